/*
 * Runs the built progscan binary from the folder named by AUDIT_BUILD_DIR and collects its output,
 * error text and exit status.
 */
#include "progscan_fixture.h"

#include <cstdlib>
#include <stdexcept>

ScanResult progscan(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const char* build = std::getenv("AUDIT_BUILD_DIR");
    if (build == nullptr) throw std::runtime_error("AUDIT_BUILD_DIR is not set");
    std::vector<std::string> argv{std::string(build) + "/bin/progscan"};
    argv.insert(argv.end(), args.begin(), args.end());
    ScanResult result;
    result.status = fat_image::run(argv, env, &result.out, &result.err);
    return result;
}

ScanResult progscan(const std::vector<std::string>& args,
                    const std::vector<std::pair<char, const fat_image::Image*>>& drives) {
    std::vector<std::string> env;
    // Each pair becomes one variable, such as DOS_DRIVE_D=path, and the images must outlive the
    // run.
    for (const auto& [letter, image] : drives) {
        env.push_back(std::string("DOS_DRIVE_") + letter + "=" + image->path());
    }
    return progscan(args, env);
}
