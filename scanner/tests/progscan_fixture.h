// Runs the built progscan with FAT images as its drives.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fat_image.h"

struct ScanResult {
    std::string out;
    std::string err;
    int status = -1;
};

// Runs progscan with `args` and `env` added to its environment.
ScanResult progscan(const std::vector<std::string>& args, const std::vector<std::string>& env);

// Runs progscan with `args`, each pair of `drives` giving a drive letter its image.
ScanResult progscan(const std::vector<std::string>& args,
                    const std::vector<std::pair<char, const fat_image::Image*>>& drives);
