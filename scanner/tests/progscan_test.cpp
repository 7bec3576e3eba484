/*
 * Runs progscan against generated FAT images and compares its complete output byte for byte. A
 * test describes a volume as lines of text, builds an Image from them, sometimes patches directory
 * entries or FAT links by hand, and passes the result to expect_listing. Expected listings follow
 * the program's two passes: .EXE matches for all arguments, then .COM matches, with a directory's
 * own lines after those of its subdirectories. Columns are padded to 15, 15 and 40 characters and
 * lines end in CR LF.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fat_image.h"
#include "progscan_fixture.h"

using fat_image::Fat;
using fat_image::Image;

namespace {

// Beyond the listing itself, nothing may reach the error stream and the exit status must be 0,
// even when a drive is unusable or nothing matches.
void expect_listing(const ScanResult& result, const std::string& expected) {
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

// The root holds A, X.EXE and B in that order; A holds A1.
constexpr const char* walk_tree =
    "dir A\n"
    "file X.EXE 40\n"
    "dir B\n"
    "dir A/A1\n"
    "file A/AX.EXE 20\n"
    "file A/A1/A1.COM 50\n"
    "file A/A1/A1X.EXE 10\n"
    "file B/BX.EXE 30\n"
    "file Y.COM 60\n";

// The walk enters A, then A1, before any line is printed, so A1X.EXE comes first and the root's
// X.EXE last, although X.EXE stands before B in the root. The .COM pass repeats the whole walk,
// which is why Y.COM follows A1.COM at the end.
TEST(Progscan, WalksPostOrderOnEveryFatType) {
    const std::string expected =
        "A1X.EXE        10             D:\\A\\A1\\                                \r\n"
        "AX.EXE         20             D:\\A\\                                   \r\n"
        "BX.EXE         30             D:\\B\\                                   \r\n"
        "X.EXE          40             D:\\                                     \r\n"
        "A1.COM         50             D:\\A\\A1\\                                \r\n"
        "Y.COM          60             D:\\                                     \r\n";
    for (Fat fat : {Fat::Fat12, Fat::Fat16, Fat::Fat32}) {
        Image image(fat, walk_tree);
        expect_listing(progscan({"D"}, {{'D', &image}}), expected);
    }
}

TEST(Progscan, EveryExeLineOfEveryArgumentBeforeTheComLines) {
    Image d(Fat::Fat12, "file P.EXE 5\nfile Q.COM 7\n");
    Image e(Fat::Fat12, "dir S\nfile S/R.EXE 9\n");
    // Repeated arguments repeat; a lower-case letter keeps its case; what
    // names no drive lists nothing and leaves the others alone.
    const std::vector<std::string> args{"D", "D:", "E", "DE", "/?", "D:\\", "Q", "D", "d"};
    const std::string expected =
        "P.EXE          5              D:\\                                     \r\n"
        "R.EXE          9              E:\\S\\                                   \r\n"
        "P.EXE          5              D:\\                                     \r\n"
        "P.EXE          5              d:\\                                     \r\n"
        "Q.COM          7              D:\\                                     \r\n"
        "Q.COM          7              D:\\                                     \r\n"
        "Q.COM          7              d:\\                                     \r\n";
    expect_listing(progscan(args, {{'D', &d}, {'E', &e}}), expected);
}

TEST(Progscan, RunsThatFindNothingWriteNothing) {
    Image d(Fat::Fat12, "file P.EXE 5\n");
    Image empty(Fat::Fat16, "");
    // The two long arguments sit on either side of the limit: 91 + 2 = 93 equals MAXDIR and is
    // still handed to the walk, while 92 + 2 = 94 is skipped before the copy. The 5000-character
    // one would overrun the path buffer without that check. An empty argument list ends the
    // program before either pass.
    const std::vector<std::vector<std::string>> runs{
        {},
        {"E"},
        {"D:"},
        {""},
        {std::string(91, 'D')},
        {std::string(92, 'D')},
        {std::string(5000, 'D')},
    };
    for (const auto& args : runs) {
        expect_listing(progscan(args, {{'D', &d}, {'E', &empty}}), "");
    }
}

TEST(Progscan, EntersOnlyPlainSubdirectoriesAndListsEveryMatch) {
    // A directory is entered when its attribute is exactly the directory bit, so a read-only,
    // archive, hidden or system bit keeps the walk out. The file search asks for hidden, system
    // and directory entries as well, so HIDSUB.EXE is listed by name although IN3.EXE inside it is
    // not. TOOLS.EXE is both entered and listed.
    Image d(Fat::Fat12,
            "dir SUB\nfile SUB/IN.EXE 1\n"
            "dir ROSUB\nfile ROSUB/IN1.EXE 1\nattr ROSUB +r\n"
            "dir ARSUB\nfile ARSUB/IN2.EXE 1\nattr ARSUB +a\n"
            "dir HIDSUB.EXE\nfile HIDSUB.EXE/IN3.EXE 1\nattr HIDSUB.EXE +h\n"
            "dir SYSSUB\nfile SYSSUB/IN5.EXE 1\nattr SYSSUB +s\n"
            "dir TOOLS.EXE\nfile TOOLS.EXE/IN4.EXE 1\n"
            "file HID.EXE 2\nattr HID.EXE +h\n"
            "file SYS.EXE 3\nattr SYS.EXE +s\n"
            "file RO.EXE 4\nattr RO.EXE +r\n");
    const std::string expected =
        "IN.EXE         1              D:\\SUB\\                                 \r\n"
        "IN4.EXE        1              D:\\TOOLS.EXE\\                           \r\n"
        "HIDSUB.EXE     0              D:\\                                     \r\n"
        "TOOLS.EXE      0              D:\\                                     \r\n"
        "HID.EXE        2              D:\\                                     \r\n"
        "SYS.EXE        3              D:\\                                     \r\n"
        "RO.EXE         4              D:\\                                     \r\n";
    expect_listing(progscan({"D"}, {{'D', &d}}), expected);
}

TEST(Progscan, SizesAreSigned32Bit) {
    Image d(Fat::Fat16, "file ZERO.EXE 0\nfile MAX.EXE 1\nfile BIG.EXE 1\nfile HUGE.EXE 1\n");
    // Offset 28 of a FAT directory entry holds the 32-bit file size. Patching it gives huge sizes
    // without storing the data, since the listing prints the size field. With the top bit set the
    // value prints as negative: 0x80000000 gives -2147483648 and 0xFFFFFFFF gives -1.
    d.write_le32(d.entry_offset("MAX.EXE") + 28, 0x7FFFFFFF);
    d.write_le32(d.entry_offset("BIG.EXE") + 28, 0x80000000);
    d.write_le32(d.entry_offset("HUGE.EXE") + 28, 0xFFFFFFFF);
    const std::string expected =
        "ZERO.EXE       0              D:\\                                     \r\n"
        "MAX.EXE        2147483647     D:\\                                     \r\n"
        "BIG.EXE        -2147483648    D:\\                                     \r\n"
        "HUGE.EXE       -1             D:\\                                     \r\n";
    expect_listing(progscan({"D"}, {{'D', &d}}), expected);
}

TEST(Progscan, DirectoryColumnIsNeverCut) {
    // The first path is 3 + 13 + 12 + 12 = 40 characters with its backslashes, and the second
    // swaps a 12 for a 13 to reach 41. The width in the format is a minimum, so the longer path is
    // printed whole.
    Image d(Fat::Fat12,
            "dir ABCDEFGH.XYZ\n"
            "dir ABCDEFGH.XYZ/ABCDEFG.XYZ\n"
            "dir ABCDEFGH.XYZ/ABCDEFG.XYZ/ABCDEFG.XYZ\n"
            "file ABCDEFGH.XYZ/ABCDEFG.XYZ/ABCDEFG.XYZ/F40.EXE 1\n"
            "dir ABCDEFGH.XYZ/ABCDEFGH.XYZ\n"
            "dir ABCDEFGH.XYZ/ABCDEFGH.XYZ/ABCDEFG.XYZ\n"
            "file ABCDEFGH.XYZ/ABCDEFGH.XYZ/ABCDEFG.XYZ/F41.EXE 1\n");
    // 40 characters fill the column exactly (72 bytes); 41 push CR LF out (73).
    const std::string expected =
        "F40.EXE        1              D:\\ABCDEFGH.XYZ\\ABCDEFG.XYZ\\ABCDEFG.XYZ\\\r\n"
        "F41.EXE        1              D:\\ABCDEFGH.XYZ\\ABCDEFGH.XYZ\\ABCDEFG.XYZ\\\r\n";
    expect_listing(progscan({"D"}, {{'D', &d}}), expected);
}

TEST(Progscan, DirectoryTooLongForTheBuffersIsPassedOver) {
    // Six levels of 13 characters: D:\ and 78 more make 81.
    std::string tree;
    std::string at;
    // The level digit keeps each name at 12 characters, 13 with its separator, and makes the names
    // distinct.
    for (int level = 1; level <= 6; ++level) {
        at += (level > 1 ? "/" : "") + std::string("ABCDEFG") + std::to_string(level) + ".XYZ";
        tree += "dir " + at + "\n";
    }
    // 81 + 12 = 93 characters: searched; 81 + 13 = 94: passed over, as is
    // everything below a searched one that would pass 93.
    tree += "dir " + at + "/ABCDEFG.XYZ\n" + "file " + at + "/ABCDEFG.XYZ/OK.EXE 1\n";
    // Q adds two characters to a path already at 93, so DEEP.EXE at 95 must not appear, while
    // OK.EXE in the directory above it must.
    tree += "dir " + at + "/ABCDEFG.XYZ/Q\n" + "file " + at + "/ABCDEFG.XYZ/Q/DEEP.EXE 1\n";
    tree += "dir " + at + "/ABCDEFGH.XYZ\n" + "file " + at + "/ABCDEFGH.XYZ/NO.EXE 1\n";
    // Skipping a long subdirectory must not end its parent's search: SIX.EXE is still listed after
    // it.
    tree += "file " + at + "/SIX.EXE 6\n";
    Image d(Fat::Fat12, tree);
    const std::string expected =
        "OK.EXE         1              "
        "D:\\ABCDEFG1.XYZ\\ABCDEFG2.XYZ\\ABCDEFG3.XYZ\\ABCDEFG4.XYZ\\ABCDEFG5.XYZ\\ABCDEFG6."
        "XYZ\\ABCDEFG.XYZ\\\r\n"
        "SIX.EXE        6              "
        "D:\\ABCDEFG1.XYZ\\ABCDEFG2.XYZ\\ABCDEFG3.XYZ\\ABCDEFG4.XYZ\\ABCDEFG5.XYZ\\ABCDEFG6."
        "XYZ\\\r\n";
    expect_listing(progscan({"D"}, {{'D', &d}}), expected);
}

TEST(Progscan, CorruptVolumesListWhatIsSafeToRead) {
    Image d(Fat::Fat12,
            "dir A\ndir A/B\nfile A/X.EXE 1\n"
            "dir L\nfile L/W.EXE 2\nmany L 40\nfile L/Z.EXE 3\n");
    // B leads back to A; L's second cluster leads back to its first.
    d.write_le16(d.entry_offset("B") + 26, static_cast<std::uint16_t>(d.entry_cluster("A")));
    const std::uint32_t l = d.entry_cluster("L");
    // d.fat(l) is the cluster after L's first, and linking it back to l closes a loop. W.EXE must
    // still be listed once, and Z.EXE, added after the many entries, is not expected.
    d.set_fat(d.fat(l), l);
    Image e(Fat::Fat12, "file E.EXE 1\n");
    // Offset 11 of the boot sector is the bytes-per-sector field; zero there makes the volume
    // unusable. E is named before and after D to show that it does not disturb D's listing.
    e.write(11, {0, 0});
    const std::string expected =
        "X.EXE          1              D:\\A\\                                   \r\n"
        "W.EXE          2              D:\\L\\                                   \r\n";
    expect_listing(progscan({"E", "D", "E"}, {{'D', &d}, {'E', &e}}), expected);
}

TEST(Progscan, CrossLinkedDirectoriesAreWalkedOnceByTheFirstEntry) {
    // Each Xn names the first cluster of its sibling Dn, which comes first.
    const char* tree =
        "dir D1\ndir X1\nfile R.EXE 1\n"
        "dir D1/D2\ndir D1/X2.EXE\nfile D1/F1.EXE 1\n"
        "dir D1/D2/D3\ndir D1/D2/X3\nfile D1/D2/F2.EXE 2\n"
        "file D1/D2/D3/F3.EXE 3\n";
    // Nothing is listed under an X, but X2.EXE's own name still matches.
    const std::string expected =
        "F3.EXE         3              D:\\D1\\D2\\D3\\                            \r\n"
        "F2.EXE         2              D:\\D1\\D2\\                               \r\n"
        "X2.EXE         0              D:\\D1\\                                  \r\n"
        "F1.EXE         1              D:\\D1\\                                  \r\n"
        "R.EXE          1              D:\\                                     \r\n";
    // After the patch both names of a pair lead to the same directory data. Each file under D1, D2
    // and D3 must appear once, under the D path.
    for (Fat fat : {Fat::Fat12, Fat::Fat32}) {
        Image d(fat, tree);
        d.set_entry_cluster("X1", d.entry_cluster("D1"));
        d.set_entry_cluster("X2.EXE", d.entry_cluster("D2"));
        d.set_entry_cluster("X3", d.entry_cluster("D3"));
        expect_listing(progscan({"D"}, {{'D', &d}}), expected);
    }
}

TEST(Progscan, DriveThatIsNoFileOrDeviceOfAVolumeListsNothing) {
    Image d(Fat::Fat12, "file P.EXE 5\n");
    // A FIFO with no writer would block an ordinary open for good.
    const std::string fifo = d.folder() + "/fifo";
    // The mode lets the owner read and write, so opening the FIFO is not refused for lack of
    // permission.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string expected =
        "P.EXE          5              D:\\                                     \r\n";
    // F comes first on the command line, so a blocked or failed open there would keep P.EXE on D
    // from being listed.
    for (const std::string& path : {fifo, d.folder(), std::string("/dev/null")}) {
        const ScanResult result =
            progscan({"F", "D"}, {"DOS_DRIVE_F=" + path, "DOS_DRIVE_D=" + d.path()});
        expect_listing(result, expected);
    }
}

}  // namespace
