/*
 * Runs the DOS-style findfirst/findnext search against FAT12, FAT16 and FAT32 disk images and
 * compares the names it returns, in order. A test builds an Image from a small text script, may
 * then damage bytes of it, maps it as drive C through DOS_DRIVE_C, and searches it, mostly through
 * names(). Changes to the image have to come before use_drive_c, or be followed by another
 * dos::reset_drives(), so that the search meets the changed bytes. The first tests cover masks,
 * wildcards, paths and block state on sound disks; the CorruptTest ones cover broken chains,
 * shared clusters and bad boot sectors.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/dir.h"
#include "drives.h"
#include "fat_image.h"

using fat_image::Fat;
using fat_image::Image;

namespace {

// FA_LABEL is left out because adding it brings the volume label into the results. FA_ARCH is
// absent too, but makes no difference: a file with the archive bit is found even with mask 0.
constexpr int all_but_label = FA_RDONLY | FA_HIDDEN | FA_SYSTEM | FA_DIREC;

// The variable is set before the reset, so that drive state built after the reset comes from the
// new image and not from that of an earlier test or loop round.
void use_drive_c(const Image& image) {
    ::setenv("DOS_DRIVE_C", image.path().c_str(), 1);
    dos::reset_drives();
}

// Every name the search returns, in order; "!" when findfirst fails.
std::vector<std::string> names(const char* path, int attrib) {
    // A failed findfirst gives the one-element list {"!"}, so the result is never empty and a size
    // of 1 alone does not prove a match.
    std::vector<std::string> found;
    ffblk block;
    if (findfirst(path, &block, attrib) != 0) return {"!"};
    // findfirst has already filled the block with the first match, so the name is taken before
    // findnext overwrites it.
    do {
        found.emplace_back(block.ff_name);
    } while (findnext(&block) == 0);
    return found;
}

using Names = std::vector<std::string>;

class FindTest : public ::testing::Test {
  protected:
    // The Image is a local of the test body and is gone by now, so the drive must not go on
    // pointing at it when the next test starts.
    void TearDown() override {
        ::unsetenv("DOS_DRIVE_C");
        dos::reset_drives();
    }
};

// Hidden, system and directory entries appear only if each such bit they carry is also in the
// mask. HIDSUB carries two, so FA_DIREC alone returns SUB but not HIDSUB, and FA_HIDDEN | FA_DIREC
// returns both. Read-only and archive bits never keep a file out. FA_LABEL adds the label to the
// ordinary files and does not replace them.
TEST_F(FindTest, AttributeMaskKeepsOutOnlyHiddenSystemAndDirectoryBits) {
    Image image(Fat::Fat12,
                "label MYDISK\n"
                "file PLAIN.EXE 1\n"
                "file RDONLY.EXE 1\nattr RDONLY.EXE +r\n"
                "file ARCH.EXE 1\nattr ARCH.EXE +a\n"
                "file HIDDEN.EXE 1\nattr HIDDEN.EXE +h\n"
                "file SYSTEM.EXE 1\nattr SYSTEM.EXE +s\n"
                "dir SUB\n"
                "dir HIDSUB\nattr HIDSUB +h\n");
    use_drive_c(image);
    struct Case {
        int mask;
        Names expected;
    };
    const Case cases[] = {
        {0x00, {"PLAIN.EXE", "RDONLY.EXE", "ARCH.EXE"}},
        {FA_RDONLY | FA_ARCH, {"PLAIN.EXE", "RDONLY.EXE", "ARCH.EXE"}},
        {FA_HIDDEN, {"PLAIN.EXE", "RDONLY.EXE", "ARCH.EXE", "HIDDEN.EXE"}},
        {FA_DIREC, {"PLAIN.EXE", "RDONLY.EXE", "ARCH.EXE", "SUB"}},
        {FA_HIDDEN | FA_DIREC,
         {"PLAIN.EXE", "RDONLY.EXE", "ARCH.EXE", "HIDDEN.EXE", "SUB", "HIDSUB"}},
        {all_but_label,
         {"PLAIN.EXE", "RDONLY.EXE", "ARCH.EXE", "HIDDEN.EXE", "SYSTEM.EXE", "SUB", "HIDSUB"}},
        {all_but_label | FA_LABEL,
         {"MYDISK", "PLAIN.EXE", "RDONLY.EXE", "ARCH.EXE", "HIDDEN.EXE", "SYSTEM.EXE", "SUB",
          "HIDSUB"}},
        {FA_LABEL, {"MYDISK", "PLAIN.EXE", "RDONLY.EXE", "ARCH.EXE"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(names("C:\\*.*", c.mask), c.expected) << "mask " << c.mask;
    }
}

// A star fills the rest of its field with question marks, and a question mark also matches a
// blank. So A*.EX? finds AB.EX, whose extension has two letters, while ?.* finds only names of one
// letter. A pattern without a dot has a blank extension, which is why * alone finds README and
// nothing else.
TEST_F(FindTest, WildcardsMatchThroughTheTemplateIgnoringCase) {
    Image image(Fat::Fat16,
                "file README 1\nfile A.EXE 1\nfile AB.EX 1\nfile B.COM 1\nfile ABC.EXE 1\n");
    use_drive_c(image);
    struct Case {
        const char* path;
        Names expected;
    };
    const Case cases[] = {
        {"C:\\*.*", {"README", "A.EXE", "AB.EX", "B.COM", "ABC.EXE"}},
        {"C:\\*", {"README"}},
        {"C:\\*.EXE", {"A.EXE", "ABC.EXE"}},
        {"c:\\*.exe", {"A.EXE", "ABC.EXE"}},
        {"C:\\?.*", {"A.EXE", "B.COM"}},
        {"C:\\A*.EX?", {"A.EXE", "AB.EX", "ABC.EXE"}},
        {"C:\\AB.EX", {"AB.EX"}},
        {"C:\\README.*", {"README"}},
        {"C:\\*.TXT", {"!"}},
        {"C:\\ABCDEFGHIJ.EXE", {"!"}},  // cut to ABCDEFGH.EXE, which is not there
    };
    for (const Case& c : cases) EXPECT_EQ(names(c.path, 0), c.expected) << c.path;
}

// The root has no dot entries, so its listing starts with SUB, while SUB lists both of its own
// under FA_DIREC. The last search walks through .. and . inside the path and must end in SUB
// again.
TEST_F(FindTest, DotEntriesInSubdirectoriesOnly) {
    Image image(Fat::Fat12, "dir SUB\nfile SUB/X.EXE 1\n");
    use_drive_c(image);
    EXPECT_EQ(names("C:\\*.*", FA_DIREC), (Names{"SUB"}));
    EXPECT_EQ(names("C:\\SUB\\*.*", FA_DIREC), (Names{".", "..", "X.EXE"}));
    EXPECT_EQ(names("C:\\SUB\\..\\SUB\\.\\*.EXE", 0), (Names{"X.EXE"}));
}

// Covers three forms of a stored name: a deleted entry is skipped, a lower-case name comes back in
// upper case, and a name without extension comes back without a dot.
TEST_F(FindTest, NamesAsDosFormsThem) {
    Image image(Fat::Fat12,
                "file GONE.EXE 1\nfile KEEP.EXE 1\nfile longname.exe 1\n"
                "file E5NAME.EXE 1\nfile NOEXT 1\ndel GONE.EXE\n");
    use_drive_c(image);
    // A first byte 0x05 stands for 0xE5 and is not a deleted entry.
    image.write(image.entry_offset("E5NAME.EXE"), {0x05});
    // The byte was written after the drive had been set up, so the drives are reset once more
    // before the search.
    dos::reset_drives();
    // The expected name is split into two literals because a hex escape takes every hex digit that
    // follows: "\xE55" would be read as one escape.
    EXPECT_EQ(names("C:\\*.*", 0), (Names{"KEEP.EXE", "LONGNAME.EXE",
                                          "\xE5"
                                          "5NAME.EXE",
                                          "NOEXT"}));
}

TEST_F(FindTest, FieldsOfTheFoundEntry) {
    Image image(Fat::Fat12, "file SIZED.EXE 1234\nattr SIZED.EXE +r +h\n");
    use_drive_c(image);
    ffblk block;
    // FA_HIDDEN is needed for this file to be found at all; its read-only bit needs nothing in the
    // mask.
    ASSERT_EQ(findfirst("C:\\SIZED.EXE", &block, FA_HIDDEN), 0);
    // Packed fields are copied out: a reference to them would be misaligned.
    const std::int32_t size = block.ff_fsize;
    const std::uint16_t date = block.ff_fdate;
    const int attrib = block.ff_attrib;
    EXPECT_EQ(size, 1234);
    // The script sets only +r and +h; the archive bit is already on the file as the image is made.
    EXPECT_EQ(attrib, FA_RDONLY | FA_HIDDEN | FA_ARCH);
    EXPECT_STREQ(block.ff_name, "SIZED.EXE");
    EXPECT_NE(date, 0);
    // Asked twice, since a finished search has to stay finished and not start over or return the
    // last entry again.
    EXPECT_EQ(findnext(&block), -1);
    EXPECT_EQ(findnext(&block), -1);
}

// The rejected paths are searched with the widest mask short of the label, so none of them can
// fail merely because an attribute hid the entry. Among them are a file used as a directory, a
// wildcard in a directory part, a step above the root, a doubled separator and a name with two
// dots. The two searches at the end show that lower case and forward slashes are accepted.
TEST_F(FindTest, PathSyntaxAsDosChecksIt) {
    Image image(Fat::Fat12, "dir SUB\nfile SUB/X.EXE 1\nfile FILE.TXT 1\n");
    use_drive_c(image);
    const char* rejected[] = {
        "C::\\*.*",
        "CD:\\*.*",
        "C:\\FILE.TXT\\*.*",
        "C:\\NOPE\\*.*",
        "Q:\\*.*",
        "C:\\",
        "",
        "C",
        "C:\\SUB\\\\*.*",
        "C:\\S*\\*.*",
        "C:\\..\\*.*",
        "C:\\SUB\\A.B.C",
        "1:\\*.*",
    };
    for (const char* path : rejected) EXPECT_EQ(names(path, all_but_label), (Names{"!"})) << path;
    EXPECT_EQ(names("c:\\sub\\*.*", 0), (Names{"X.EXE"}));
    EXPECT_EQ(names("C:/SUB/*.*", 0), (Names{"X.EXE"}));
}

// Two searches run in turns, so any position or pattern kept outside the blocks would mix their
// results. D1 yields F0000 to F0019, 20 names; the pattern F000? on D2 yields only F0000 to F0009,
// 10 names.
TEST_F(FindTest, SearchesKeepTheirWholeStateInTheirBlocks) {
    Image image(Fat::Fat12, "dir D1\nmany D1 20\ndir D2\nmany D2 20\n");
    use_drive_c(image);
    char path1[] = "C:\\D1\\*.TXT";
    char path2[] = "C:\\D2\\F000?.*";
    ffblk one;
    ffblk two;
    ASSERT_EQ(findfirst(path1, &one, 0), 0);
    ASSERT_EQ(findfirst(path2, &two, 0), 0);
    path1[0] = path2[0] = 'X';  // find next must not need the path
    Names seen_one{one.ff_name};
    Names seen_two{two.ff_name};
    // Both searches are advanced in each round, even when one has ended. The second fails from
    // round 10 on and must keep failing until the first ends in round 20, when the loop stops.
    for (;;) {
        const bool more_one = findnext(&one) == 0;
        if (more_one) seen_one.emplace_back(one.ff_name);
        const bool more_two = findnext(&two) == 0;
        if (more_two) seen_two.emplace_back(two.ff_name);
        if (!more_one && !more_two) break;
    }
    ASSERT_EQ(seen_one.size(), 20u);
    EXPECT_EQ(seen_one.front(), "F0000.TXT");
    EXPECT_EQ(seen_one.back(), "F0019.TXT");
    EXPECT_EQ(seen_two.size(), 10u);
    EXPECT_EQ(seen_two.back(), "F0009.TXT");
}

TEST_F(FindTest, EveryFatTypeByClusterCount) {
    struct Case {
        Fat fat;
        dos::FatType type;
    };
    const Case cases[] = {{Fat::Fat12, dos::FatType::Fat12},
                          {Fat::Fat16, dos::FatType::Fat16},
                          {Fat::Fat32, dos::FatType::Fat32}};
    for (const Case& c : cases) {
        // 60 entries span several clusters of a directory, and of the FAT32 root.
        Image image(c.fat, "dir A\ndir A/B\nmany A/B 60\nmany / 60\n");
        use_drive_c(image);
        // Drive numbers count from 0 for A, so 2 is drive C.
        const dos::Volume* volume = dos::drive_volume(2);
        ASSERT_NE(volume, nullptr);
        EXPECT_EQ(volume->type, c.type);
        const Names inner = names("C:\\A\\B\\*.TXT", 0);
        // This has to stop the test on a mismatch: a failed search gives a list of one element,
        // and inner[59] would then read past its end.
        ASSERT_EQ(inner.size(), 60u);
        EXPECT_EQ(inner[59], "F0059.TXT");
        EXPECT_EQ(names("C:\\*.TXT", 0).size(), 60u);
    }
}

// Adds nothing to the fixture; it groups the tests on damaged images under a name of their own and
// inherits the drive cleanup.
class CorruptTest : public FindTest {};

// With the two dot entries, D holds 42 entries in three clusters. The first cluster gives 14
// files, F0000 to F0013, and the second 16 more, up to F0029. The altered link then leads back to
// the first cluster, where reading must stop, so 30 names come out and the third cluster is never
// reached.
TEST_F(CorruptTest, LoopingDirectoryChainIsReadOnce) {
    // 16 entries fill the 512-byte cluster, so the chain decides what follows.
    Image image(Fat::Fat12, "dir D\nmany D 40\n");
    const std::uint32_t first = image.entry_cluster("D");
    image.set_fat(image.fat(first), first);  // the second cluster leads back to the first
    use_drive_c(image);
    const Names found = names("C:\\D\\*.TXT", 0);
    ASSERT_EQ(found.size(), 30u);
    EXPECT_EQ(found.back(), "F0029.TXT");
}

TEST_F(CorruptTest, ChainIntoAClusterOutOfRangeEnds) {
    Image image(Fat::Fat16, "dir D\nmany D 40\n");
    // 0xFFF0 lies below the FAT16 end marks, which start at 0xFFF8, so it reads as a link to a
    // cluster this volume does not have. The files of the first cluster are still returned: 16
    // entries less the two dot entries make 14.
    image.set_fat(image.entry_cluster("D"), 0xFFF0);
    use_drive_c(image);
    EXPECT_EQ(names("C:\\D\\*.TXT", 0).size(), 14u);
}

TEST_F(CorruptTest, DirectoryStartingOutOfRangeCannotBeSearched) {
    Image image(Fat::Fat32, "dir D\nfile D/X.EXE 1\n");
    // Bytes 20 and 21 of a directory entry are the high half of its first cluster on FAT32, so D
    // now starts at 0x0FFF0000 or above. Listing the root does not follow that number, so D itself
    // is still found there.
    image.write_le16(image.entry_offset("D") + 20, 0x0FFF);
    use_drive_c(image);
    EXPECT_EQ(names("C:\\D\\*.*", all_but_label), (Names{"!"}));
    EXPECT_EQ(names("C:\\*.*", all_but_label), (Names{"D"}));
}

// B is made to start at its own parent's cluster and R at the root, so following either would give
// paths without end. Both still appear when A is listed; only a search inside them fails.
TEST_F(CorruptTest, DirectoryPointingBackAtAnAncestorCannotBeSearched) {
    for (Fat fat : {Fat::Fat12, Fat::Fat32}) {
        Image image(fat, "dir A\ndir A/B\ndir A/R\nfile A/X.EXE 1\n");
        const std::uint32_t a = image.entry_cluster("A");
        // Bytes 26 and 27 hold the low half of the first cluster; the high half FAT32 keeps
        // elsewhere in the entry is left as it is.
        image.write_le16(image.entry_offset("B") + 26, static_cast<std::uint16_t>(a));
        image.write_le16(image.entry_offset("R") + 26, 0);  // the root
        use_drive_c(image);
        EXPECT_EQ(names("C:\\A\\*.*", FA_DIREC), (Names{".", "..", "B", "R", "X.EXE"}));
        EXPECT_EQ(names("C:\\A\\B\\*.*", FA_DIREC), (Names{"!"}));
        EXPECT_EQ(names("C:\\A\\R\\*.*", FA_DIREC), (Names{"!"}));
    }
}

// A and B share one first cluster, and the path that gets there first keeps it. The order of the
// searches is therefore part of the test: searching A before B would turn the results round.
TEST_F(CorruptTest, CrossLinkedDirectoryKeepsTheFirstPathThatReachesIt) {
    for (Fat fat : {Fat::Fat12, Fat::Fat32}) {
        Image image(fat, "dir A\nfile A/X.EXE 1\ndir A/S\nfile A/S/Y.EXE 1\ndir B\n");
        image.set_entry_cluster("B", image.entry_cluster("A"));
        use_drive_c(image);
        // B is reached first here, so A is the entry without a way in.
        EXPECT_EQ(names("C:\\B\\*.EXE", 0), (Names{"X.EXE"}));
        EXPECT_EQ(names("C:\\A\\*.EXE", 0), (Names{"!"}));
        EXPECT_EQ(names("C:\\A\\S\\*.EXE", 0), (Names{"!"}));
        // Going up from S and down again returns to directories already reached by this same path,
        // which must not be taken for a second way in.
        EXPECT_EQ(names("C:\\B\\S\\..\\.\\S\\*.EXE", 0), (Names{"Y.EXE"}));
        // The refusal concerns only entering A; its entry in the root is still listed.
        EXPECT_EQ(names("C:\\*.*", FA_DIREC), (Names{"A", "B"}));
    }
}

// The first entry named SUB decides, whatever it is. In the second case that is a file, so the
// path fails although a directory of the same name follows it. In the third, both are directories
// and only the files of the first are seen.
TEST_F(CorruptTest, FirstEntryOfADuplicatedNameIsTheOneFound) {
    struct Case {
        const char* tree;
        Names expected;
    };
    // mtools makes no duplicates: the second entry is renamed to SUB after.
    const Case cases[] = {
        {"dir SUB\nfile SUB/X.EXE 1\nfile SUZ 1\n", {"X.EXE"}},
        {"file SUZ 1\ndir SUB\nfile SUB/X.EXE 1\n", {"!"}},
        {"dir SUB\nfile SUB/X.EXE 1\ndir SUZ\nfile SUZ/Y.EXE 1\n", {"X.EXE"}},
    };
    for (const Case& c : cases) {
        Image image(Fat::Fat12, c.tree);
        // The entry is looked up under its old name, and byte 2 is the third letter, so SUZ
        // becomes SUB.
        image.write(image.entry_offset("SUZ") + 2, {'B'});
        use_drive_c(image);
        EXPECT_EQ(names("C:\\SUB\\*.EXE", 0), c.expected) << c.tree;
    }
}

// Each row breaks one boot-sector field of an otherwise good image, so each check is tried by
// itself. Values are stored low byte first: {0x01, 0x03} at offset 11 is 0x0301, or 769 bytes per
// sector. Three sectors per cluster fails because the count has to be a power of two.
TEST_F(CorruptTest, BadBootSectorMeansNoDrive) {
    struct Case {
        const char* what;
        std::uint64_t offset;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"zero bytes per sector", 11, {0, 0}},  {"odd bytes per sector", 11, {0x01, 0x03}},
        {"no sectors per cluster", 13, {0}},    {"three sectors per cluster", 13, {3}},
        {"no reserved sectors", 14, {0, 0}},    {"no FAT", 16, {0}},
        {"no root entries", 17, {0, 0}},        {"no sectors", 19, {0, 0}},
        {"FAT past the end", 22, {0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        Image image(Fat::Fat12, "file X.EXE 1\n");
        image.write(c.offset, c.bytes);
        use_drive_c(image);
        EXPECT_EQ(names("C:\\*.*", 0), (Names{"!"})) << c.what;
    }
}

TEST_F(CorruptTest, TruncatedImageReadsWhatIsThere) {
    Image image(Fat::Fat12, "dir D\nfile D/X.EXE 1\nfile Y.EXE 1\n");
    // 1.44 MB layout: boot sector, two FATs of 9 sectors, 14 root sectors.
    const std::uint64_t d_offset = (33 + image.entry_cluster("D") - 2) * 512;
    ASSERT_EQ(::truncate(image.path().c_str(), static_cast<off_t>(d_offset)), 0);
    use_drive_c(image);
    EXPECT_EQ(names("C:\\*.*", FA_DIREC), (Names{"D", "Y.EXE"}));
    EXPECT_EQ(names("C:\\D\\*.*", FA_DIREC), (Names{"!"}));

    // 100 bytes are less than one boot sector, so this time the drive itself is lost, and not just
    // one directory.
    ASSERT_EQ(::truncate(image.path().c_str(), 100), 0);
    dos::reset_drives();
    EXPECT_EQ(names("C:\\*.*", FA_DIREC), (Names{"!"}));
}

}  // namespace
