/*
 * Feeds CUSTCUR bitmap and mask files built byte by byte and compares the system arrow with the
 * pictures they were made from. Pictures are kept top row first; bmp turns one into a file with
 * its rows bottom first, and plane gives the 128 bytes that the cursor should then hold. The files
 * live in a directory of the test's own, removed at the end. After most calls, failed ones
 * included, the open files and memory blocks are counted against the state just after the library
 * was loaded.
 */
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "busycur_fixture.h"

namespace {

namespace fs = std::filesystem;
using Row = std::array<BYTE, 4>;
using Rows = std::vector<Row>;  // top row first

// Low byte first, as bitmap files store numbers: 190 becomes BE 00 00 00. The string has to be at
// least at + 4 characters long already.
void put32(std::string& s, std::size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 1-bit 32 by 32 bitmap file's fixed part: "BM", the size field, a 40-byte
// information header and two colour entries.
std::string head(DWORD size_field) {
    std::string s(62, '\0');
    s[0] = 'B';
    s[1] = 'M';
    // Apart from "BM", the only value of the fixed part that CUSTCUR uses. It is a parameter so
    // that a test can state a size that differs from the file's real one.
    put32(s, 2, size_field);
    // The fields from here on make the file a well-formed bitmap; CUSTCUR reads past them without
    // looking at their values.
    put32(s, 10, 62);
    put32(s, 14, 40);
    put32(s, 18, 32);
    put32(s, 22, 32);
    s[26] = 1;
    s[28] = 1;
    put32(s, 58, 0x00FFFFFF);
    return s;
}

// The file rows: the picture's bottom row first.
std::string bits(const Rows& picture) {
    // Walks the picture backwards, the reverse of how READROWS fills its block, so a correct read
    // gives the picture back upright. A row of 32 one-bit pixels is 4 bytes, so no padding is
    // needed.
    std::string s;
    for (auto row = picture.rbegin(); row != picture.rend(); ++row)
        s.append(reinterpret_cast<const char*>(row->data()), 4);
    return s;
}

// States the file's true size: 32 rows give 62 + 128 = 190.
std::string bmp(const Rows& picture) {
    return head(static_cast<DWORD>(62 + 4 * picture.size())) + bits(picture);
}

// Pictures that differ in every row, so a flip or a shift shows.
Rows picture(BYTE seed, int rows = 32) {
    // The first byte alone tells the rows apart, as it goes up by one each row. Row 1 of seed 0x10
    // is 11 81 FE 17. The four bytes follow different rules, so bytes swapped within a row show as
    // well.
    Rows p;
    for (int r = 0; r < rows; ++r)
        p.push_back({static_cast<BYTE>(seed + r), static_cast<BYTE>(0x80 | r),
                     static_cast<BYTE>(~r), static_cast<BYTE>(seed ^ (r * 7))});
    return p;
}

// The plane expected from these rows: a shorter picture is filled up with zeros at the bottom, as
// the library's blocks start zeroed.
std::vector<BYTE> plane(const Rows& rows) {
    std::vector<BYTE> out;
    for (const Row& r : rows) out.insert(out.end(), r.begin(), r.end());
    out.resize(128, 0);
    return out;
}

// The cursor object is a 12-byte header, then the AND plane in bytes 12 to 139.
std::vector<BYTE> and_plane(const std::vector<BYTE>& cursor) {
    return {cursor.begin() + 12, cursor.begin() + 12 + 128};
}
// The XOR plane follows the AND plane, in bytes 140 to 267.
std::vector<BYTE> xor_plane(const std::vector<BYTE>& cursor) {
    return {cursor.begin() + 12 + 128, cursor.begin() + 12 + 256};
}

// Gives each test an empty directory and a block count to compare with.
class CustcurTest : public BusycurTest {
  protected:
    void SetUp() override {
        BusycurTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files.
        // What an earlier process with the same id left is removed first.
        dir = fs::temp_directory_path() / ("custcur_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Counted after the load, so blocks that the library holds for as long as it is loaded are
        // not taken for leaks.
        blocks = win16::live_blocks();
    }
    void TearDown() override {
        fs::remove_all(dir);
        BusycurTest::TearDown();
    }

    std::string at(const std::string& name) const { return (dir / name).string(); }
    // Replaces the whole file. The stream is a temporary that closes at the end of the statement,
    // so the bytes are on disk before the next call opens the file.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary | std::ios::trunc) << bytes;
    }
    foxext::CallResult custcur(const std::string& name, LONG x = 5, LONG y = 5) {
        return lib->call("CUSTCUR", {foxext::Value::character(name), foxext::Value::number(x),
                                     foxext::Value::number(y)});
    }
    // The call left nothing behind.
    void expect_released() const {
        // Counts both kinds of things that a call can hold. The block count also covers the cursor
        // that CUSTCUR creates and has to destroy.
        EXPECT_EQ(win16::open_files(), 0u);
        EXPECT_EQ(win16::live_blocks(), blocks);
    }
    // Looks for a part of a line, so a test can leave out results and handles that it does not
    // know.
    bool traced(const std::string& text) const {
        for (const std::string& line : win16::trace())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path dir;
    std::size_t blocks = 0;
};

// The two pictures have different seeds, so planes given in the wrong order would fail both
// comparisons.
TEST_F(CustcurTest, StandardPairGivesThePictureUprightWithTheMaskAligned) {
    write("pic.bmp", bmp(picture(0x10)));
    write("pic.msk", bmp(picture(0xA0)));
    // 62 bytes of fixed part and 32 rows of 4.
    ASSERT_EQ(fs::file_size(dir / "pic.bmp"), 190u);
    const auto result = custcur(at("pic"));
    ASSERT_TRUE(result.ok) << result.error;
    const std::vector<BYTE> cursor = arrow();
    ASSERT_EQ(cursor.size(), 12u + 256);
    EXPECT_EQ(hot_spot(cursor), std::make_pair(5, 5));
    // Between the hot spot and the planes stand 32 and 32 as words, then 4 bytes a row, one plane
    // and one bit a pixel.
    EXPECT_EQ((std::vector<BYTE>(cursor.begin() + 4, cursor.begin() + 12)),
              (std::vector<BYTE>{32, 0, 32, 0, 4, 0, 1, 1}));
    EXPECT_EQ(and_plane(cursor), plane(picture(0xA0)));
    EXPECT_EQ(xor_plane(cursor), plane(picture(0x10)));
    // The made cursor is destroyed once the arrow holds its image.
    expect_released();
}

// Pins the order of the calls: each file is read and closed before the next step, and both blocks
// are freed only after the overlay.
TEST_F(CustcurTest, CallsFollowTheStepsInOrder) {
    write("pic.bmp", bmp(picture(1)));
    write("pic.msk", bmp(picture(2)));
    win16::set_trace(true);
    ASSERT_TRUE(custcur(at("pic")).ok);
    std::vector<std::string> names;
    // Folds each run of _lread into one entry. The three reads of the fixed part become one and so
    // do the 32 row reads, and the list does not depend on how many rows a file has.
    for (const std::string& name : win16::trace_names())
        if (name != "_lread" || names.empty() || names.back() != "_lread") names.push_back(name);
    const std::vector<std::string> file = {"_lopen",     "_lread", "GlobalAlloc",
                                           "GlobalLock", "_lread", "_lclose"};
    std::vector<std::string> expected = {"wsprintf"};
    expected.insert(expected.end(), file.begin(), file.end());
    expected.push_back("wsprintf");
    expected.insert(expected.end(), file.begin(), file.end());
    // LockResource to ShowCursor is the overlay in its untimed form, with both unlocks before
    // ShowCursor. The two unlocks and two frees after it release the image and mask blocks.
    for (const char* name :
         {"GetSystemMetrics", "GetSystemMetrics", "CreateCursor", "LockResource", "LoadCursor",
          "LockResource", "GlobalSize", "GlobalUnlock", "GlobalUnlock", "ShowCursor",
          "GlobalUnlock", "GlobalUnlock", "GlobalFree", "GlobalFree", "DestroyCursor"})
        expected.push_back(name);
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(traced("_lopen(\"" + at("pic.bmp") + "\", 0x0020) = 5"));
    EXPECT_TRUE(traced("GetSystemMetrics(13) = 32"));
    EXPECT_TRUE(traced("GetSystemMetrics(14) = 32"));
    // The mask block is the AND plane, the image block the XOR plane.
    const std::vector<std::string>& t = win16::trace();
    // Collects the addresses that GlobalLock returned, in order: the image's first, then the
    // mask's. CreateCursor takes the AND plane first, so they appear there the other way round.
    std::vector<std::string> locked;
    for (const std::string& line : t)
        if (line.rfind("GlobalLock(", 0) == 0) locked.push_back(line.substr(line.find(" = ") + 3));
    ASSERT_EQ(locked.size(), 2u);
    EXPECT_TRUE(traced("CreateCursor(" + hex(inst) + ", 5, 5, 32, 32, " + locked[1] + ", " +
                       locked[0] + ")"));
}

// An AND plane of zeros lets no screen pixel through, so each pixel shows the bitmap's own colour.
TEST_F(CustcurTest, NoMaskFileGivesAnOpaqueSquare) {
    write("pic.bmp", bmp(picture(0x33)));
    ASSERT_TRUE(custcur(at("pic")).ok);
    EXPECT_EQ(and_plane(arrow()), std::vector<BYTE>(128, 0));
    EXPECT_EQ(xor_plane(arrow()), plane(picture(0x33)));
    expect_released();
}

TEST_F(CustcurTest, MaskThatCannotBeOpenedIsNoMask) {
    write("pic.bmp", bmp(picture(0x33)));
    // A directory of that name exists but cannot be opened as a file. The library sees only that
    // the open failed and goes on as if there were no mask.
    fs::create_directory(dir / "pic.msk");
    const auto result = custcur(at("pic"));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(and_plane(arrow()), std::vector<BYTE>(128, 0));
    EXPECT_EQ(xor_plane(arrow()), plane(picture(0x33)));
    expect_released();
}

// One bad file and the error text it has to give; the same contents are tried as the bitmap and as
// the mask.
struct ErrorCase {
    const char* what;
    bool mask;  // the bad file is the mask; the bitmap is then a good one
    std::string contents;
    const char* text;  // "%s" stands for the bitmap's path
};

std::string cut(const std::string& s, std::size_t n) {
    return s.substr(0, n);
}

TEST_F(CustcurTest, EveryBadFileGivesItsTextAndReleasesAll) {
    const std::string good = bmp(picture(7));
    std::vector<ErrorCase> cases;
    for (bool mask : {false, true}) {
        // The texts are written out here and not taken from the library. The bitmap's and the
        // mask's differ in wording and in their full stops.
        const char* header =
            mask ? "Could Not Read Mask Header File." : "Could Not Read Bitmap Header File";
        const char* info =
            mask ? "Could Not Read Mask Bitmap Information" : "Could Not Read Bitmap Information.";
        const char* color =
            mask ? "Could Not Read Mask Color Information" : "Could Not Read Color Information";
        const char* type = mask ? "Mask is not a valid Bitmap File." : "'%s' is not a bitmap file.";
        const char* memory = mask ? "Could Not Lock Memory For Mask" : "Could Not Allocate Memory";
        std::string lower = good, other = good;
        lower[0] = 'b';
        lower[1] = 'm';
        other[0] = 'M';
        other[1] = 'B';
        // The lengths stand on both sides of each read's end: 14 bytes for the header, 58 with the
        // information, 62 with the colour. The sizes try the count, which is the size less 62: 62
        // gives 0, 61 gives -1 and 0xFFFFFFFF gives -63, and no block can be locked for these. The
        // last case asks for one byte more than the largest block.
        cases.insert(cases.end(),
                     {
                         {"empty", mask, "", header},
                         {"13 bytes", mask, cut(good, 13), header},
                         {"13 bytes, type unread", mask, "xx" + cut(good, 11), header},
                         {"14 bytes", mask, cut(good, 14), info},
                         {"57 bytes", mask, cut(good, 57), info},
                         {"58 bytes", mask, cut(good, 58), color},
                         {"61 bytes", mask, cut(good, 61), color},
                         {"bm", mask, lower, type},
                         {"MB", mask, other, type},
                         {"type checked before length", mask, "bm" + cut(good, 20), type},
                         {"size 62", mask, head(62) + bits(picture(1)), memory},
                         {"size 61", mask, head(61) + bits(picture(1)), memory},
                         {"size 0", mask, head(0), memory},
                         {"size -1", mask, head(0xFFFFFFFF), memory},
                         {"size 2 GiB", mask, head(0x7FFFFFFF), memory},
                         {"size past the largest block", mask, head(0x00FF0000 + 62 + 1), memory},
                     });
    }
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(std::string(c.mask ? "mask: " : "bitmap: ") + c.what);
        // The other file of the pair is a good one, so the failure can come only from the file
        // under test.
        write("x.bmp", c.mask ? good : c.contents);
        write("x.msk", c.mask ? c.contents : good);
        const std::vector<BYTE> before = arrow();
        win16::set_trace(true);
        win16::clear_trace();
        const auto result = custcur(at("x"));
        EXPECT_FALSE(result.ok);
        std::string text = c.text;
        // Only the bitmap's type text names a path; the other texts hold no "%s" and stay as they
        // are.
        if (const auto s = text.find("%s"); s != std::string::npos) text.replace(s, 2, at("x.bmp"));
        EXPECT_EQ(result.error, text);
        expect_released();
        EXPECT_EQ(arrow(), before);
        EXPECT_FALSE(traced("CreateCursor"));
        // Released before the error text is made: the file, then (mask) the image block.
        std::vector<std::string> names = win16::trace_names();
        ASSERT_GE(names.size(), 4u);
        // A bad mask is found while the image block is held, so its unlock and free come between
        // closing the file and making the text. A bad bitmap has only its file to close.
        const std::vector<std::string> tail(names.end() - (c.mask ? 4 : 2), names.end());
        EXPECT_EQ(tail, c.mask ? (std::vector<std::string>{"_lclose", "GlobalUnlock", "GlobalFree",
                                                           "wsprintf"})
                               : (std::vector<std::string>{"_lclose", "wsprintf"}));
        // The mask's path is made only after the bitmap was read in full, so a bad bitmap has to
        // leave no trace of it.
        EXPECT_EQ(traced(".msk"), c.mask);
    }
}

// The mask is there and good, but the failed open of the bitmap ends the call before its path is
// made.
TEST_F(CustcurTest, MissingBitmapNeverOpensTheMask) {
    write("x.msk", bmp(picture(1)));
    win16::set_trace(true);
    const auto result = custcur(at("x"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Could Not Open File '" + at("x.bmp") + "'");
    EXPECT_FALSE(traced(".msk"));
    expect_released();
}

// A dot in the name is not taken for an extension: X.CUR gives X.CUR.bmp and X.CUR.msk.
TEST_F(CustcurTest, ExtensionsAreAppendedToTheNameUnchanged) {
    write("X.CUR.bmp", bmp(picture(3)));
    write("X.CUR.msk", bmp(picture(4)));
    win16::set_trace(true);
    ASSERT_TRUE(custcur(at("X.CUR")).ok);
    EXPECT_TRUE(traced("_lopen(\"" + at("X.CUR.bmp") + "\""));
    EXPECT_TRUE(traced("_lopen(\"" + at("X.CUR.msk") + "\""));
    EXPECT_EQ(and_plane(arrow()), plane(picture(4)));
}

TEST_F(CustcurTest, HotSpotCountsByItsLowSixteenBitsSigned) {
    write("pic.bmp", bmp(picture(5)));
    // The low 16 bits are taken and read as signed: 65541 leaves 5, 65535 leaves FFFF, which is
    // -1, and -65538 leaves FFFE, which is -2.
    const struct {
        LONG given;
        int used;
    } cases[] = {{65536 + 5, 5},  {-1, -1},         {65535, -1},
                 {32768, -32768}, {-65536 - 2, -2}, {40, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // Each value is used once as x and once as y, with 3 in the other place, so swapped
        // coordinates show.
        ASSERT_TRUE(custcur(at("pic"), c.given, 3).ok);
        EXPECT_EQ(hot_spot(arrow()), std::make_pair(c.used, 3));
        ASSERT_TRUE(custcur(at("pic"), 3, c.given).ok);
        EXPECT_EQ(hot_spot(arrow()), std::make_pair(3, c.used));
    }
    // hot_spot reads 16-bit words itself and could not tell -1 from 65535. The trace shows the
    // numbers that CreateCursor was really given.
    win16::set_trace(true);
    ASSERT_TRUE(custcur(at("pic"), -1, 65536 + 5).ok);
    EXPECT_TRUE(traced("CreateCursor(" + hex(inst) + ", -1, 5, 32, 32,"));
}

// A parameter block built byte by byte, with the name's handle made by hand.
TEST_F(CustcurTest, NameIsReadToItsLengthAndNoFurther) {
    write("pic.bmp", bmp(picture(9)));
    const FoxInfo* entry = lib->find("CUSTCUR");
    ASSERT_NE(entry, nullptr);
    const std::string name = at("pic");
    // Fills its handle to the last byte; then the same text with more after its length.
    for (const std::string& held : {name, name + "XYZ"}) {
        SCOPED_TRACE(held);
        // The test owns this handle: the library only locks and unlocks it, and it is freed at the
        // end of the round.
        const MHANDLE handle = foxext::new_value_handle(held);
        // Arguments are 20 bytes each, from offset 2: at 2, 22 and 42. Within one, the type letter
        // is at 0, a string's length at 4, a number at 6 and the handle at 18. Bytes not set stay
        // zero, which gives the numbers their high bytes.
        BYTE block[kParmBlockSize] = {};
        block[0] = 3;
        BYTE* a1 = block + 2;
        a1[0] = 'C';
        // The length of the plain name in both rounds. In the second the handle holds XYZ after
        // it, and a read beyond the length would look for another file.
        a1[4] = static_cast<BYTE>(name.size() & 0xFF);
        a1[5] = static_cast<BYTE>(name.size() >> 8);
        a1[18] = static_cast<BYTE>(handle & 0xFF);
        a1[19] = static_cast<BYTE>(handle >> 8);
        block[22] = 'I';
        block[28] = 7;
        block[42] = 'I';
        block[48] = 8;
        win16::set_trace(true);
        win16::clear_trace();
        const auto result = lib->call_raw(*entry, reinterpret_cast<ParamBlk*>(block));
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(traced("_lopen(\"" + at("pic.bmp") + "\""));
        EXPECT_EQ(hot_spot(arrow()), std::make_pair(7, 8));
        // The name's handle has to be unlocked again by the time the call returns.
        EXPECT_EQ(foxext::value_handle_locks(handle), 0);
        foxext::free_value_handle(handle);
    }
}

TEST_F(CustcurTest, LongNamesNeverOverrunAndCutThePathInTheText) {
    // The longest name that fits: 251 characters, a real file, a bad type.
    const std::string fits = at(std::string(251 - at("").size(), 'n'));
    ASSERT_EQ(fits.size(), 251u);
    std::string bad = bmp(picture(1));
    bad[0] = 'b';
    std::ofstream(fits + ".bmp", std::ios::binary) << bad;
    const std::string fits_path = fits + ".bmp";
    auto result = custcur(fits);
    // 229 characters of path and 24 of fixed text make 253, which with the closing NUL fills the
    // 254 bytes of errmsg.
    EXPECT_EQ(result.error, "'" + cut(fits_path, 229) + "' is not a bitmap file.");
    EXPECT_EQ(result.error.size(), 253u);
    // The name buffer keeps 251 of these characters, which would spell the path of the file just
    // written. The full length of 252 is what tells the library to refuse it.
    result = custcur(fits + "q");  // 252: no file is opened
    EXPECT_EQ(result.error, "Could Not Open File '" + cut(fits, 231) + "'");
    EXPECT_EQ(result.error.size(), 253u);
    win16::set_trace(true);
    // The first length that is refused, a far longer one, and the largest that the 16-bit length
    // field can hold.
    for (std::size_t length : {252u, 1000u, 65535u}) {
        SCOPED_TRACE(length);
        win16::clear_trace();
        result = custcur(std::string(length, 'L'));
        EXPECT_EQ(result.error, "Could Not Open File '" + std::string(231, 'L') + "'");
        EXPECT_FALSE(traced("_lopen"));
    }
    // A name that fits but whose text does not: the path is cut, the file looked for.
    win16::clear_trace();
    // The path is 244 characters, more than the 231 that the text takes. The open gets it whole;
    // only the text is cut.
    const std::string missing = at(std::string(240 - at("").size(), 'm'));
    result = custcur(missing);
    EXPECT_EQ(result.error, "Could Not Open File '" + cut(missing + ".bmp", 231) + "'");
    EXPECT_TRUE(traced("_lopen(\"" + missing + ".bmp\""));
    expect_released();
}

// Planes of other sizes than 32 rows: blocks are never read past, unfilled places are zero.
TEST_F(CustcurTest, OddSizedPlanesStayWithinTheirBlocks) {
    const Rows p = picture(0x40, 64);
    const Rows top(p.begin(), p.begin() + 32);
    // What 40 bytes of rows give when the size field promises 128: the ten rows read go to offsets
    // 124 down to 88, and the 22 rows above them stay zero.
    Rows bottom_ten(22, Row{});
    bottom_ten.insert(bottom_ten.end(), p.end() - 10, p.end());
    Rows last_partial = bottom_ten;
    // With 42 bytes the eleventh read, at offset 84, brings 2 bytes and ends the loop. Those 2
    // bytes stay in the block.
    last_partial[21] = {p[53][0], p[53][1], 0, 0};  // 2 bytes of the next row are all the file had
    const std::string rows64 = bits(p);
    // Rows are placed from the end of the counted block, while the cursor takes its first 128
    // bytes. So 64 rows show their top half, and a size far above the real one leaves the shown
    // part zero. A count of 3 puts the first offset at -1, so no row is read, yet the block still
    // has a full plane of zeros.
    struct {
        const char* what;
        std::string file;
        Rows shown;  // the XOR plane's rows, top first; the rest is zero
    } cases[] = {
        {"16 rows: top half, then zero", bmp(Rows(p.begin(), p.begin() + 16)),
         Rows(p.begin(), p.begin() + 16)},
        {"64 rows: the picture's top 32", bmp(p), top},
        {"size field larger than the file", head(190) + rows64.substr(0, 40), bottom_ten},
        {"and a part row", head(190) + rows64.substr(0, 42), last_partial},
        {"size 32768 + 62, one plane of bits", head(32768 + 62) + bits(top), {}},
        {"the largest block, one plane of bits", head(0x00FF0000 + 62) + bits(top), {}},
        {"3 bytes of bits: no row", head(65) + "abc", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write("odd.bmp", c.file);
        // The same file serves as the mask, so both reads go through each odd size and both planes
        // can be compared.
        write("odd.msk", c.file);
        const auto result = custcur(at("odd"));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(xor_plane(arrow()), plane(c.shown));
        EXPECT_EQ(and_plane(arrow()), plane(c.shown));
        expect_released();
    }
}

TEST_F(CustcurTest, CountNotAMultipleOfFourLeavesTheFirstBytesZero) {
    // 130 bytes of bits: rows land at 126, 122, ... 2; bytes 0 and 1 stay zero.
    std::string file = head(62 + 130);
    // Each byte's value is its place in the bits, counted from 1, so the plane tells where each
    // byte came from.
    for (int i = 0; i < 130; ++i) file += static_cast<char>(i + 1);
    write("odd.bmp", file);
    ASSERT_TRUE(custcur(at("odd")).ok);
    const std::vector<BYTE> x = xor_plane(arrow());
    // The file's last row (bytes 125..128 of the bits) is at offset 2.
    EXPECT_EQ((std::vector<BYTE>(x.begin(), x.begin() + 10)),
              (std::vector<BYTE>{0, 0, 125, 126, 127, 128, 121, 122, 123, 124}));
    // The first row read, 1 to 4, lies at 126 to 129. The plane ends at 127, so only 1 and 2 are
    // in it.
    EXPECT_EQ((std::vector<BYTE>(x.end() - 2, x.end())), (std::vector<BYTE>{1, 2}));
}

TEST_F(CustcurTest, AnimationStopsAlsoWhenTheCallFails) {
    call("HOURGLASS");
    ASSERT_EQ(win16::live_timers(), 1u);
    // Three ticks, so the arrow holds an hourglass frame that the failed call has to leave as it
    // is.
    win16::run_message_loop(450);
    const std::vector<BYTE> showing = arrow();
    win16::set_trace(true);
    const auto result = custcur(at("missing"));
    EXPECT_FALSE(result.ok);
    const std::vector<std::string> names = win16::trace_names();
    ASSERT_GE(names.size(), 2u);
    // Stopping is CUSTCUR's first step, ahead of reading its arguments, so it happens whatever
    // fails later.
    EXPECT_EQ(names[0], "KillTimer");
    EXPECT_EQ(names[1], "FreeProcInstance");
    EXPECT_EQ(win16::live_timers(), 0u);
    EXPECT_EQ(win16::live_proc_instances(), 0u);
    // More than six periods: a timer still running would have changed the arrow.
    win16::run_message_loop(1000);
    EXPECT_EQ(arrow(), showing);
}

TEST_F(CustcurTest, AnimationStopsBeforeTheNewShape) {
    write("pic.bmp", bmp(picture(0x21)));
    call("SMILE");
    win16::run_message_loop(300);
    ASSERT_TRUE(custcur(at("pic")).ok);
    EXPECT_EQ(win16::live_timers(), 0u);
    // A tick left over from SMILE would draw a face over the new shape.
    win16::run_message_loop(1000);
    EXPECT_EQ(xor_plane(arrow()), plane(picture(0x21)));
}

TEST_F(CustcurTest, FoxhostShowsTheShapeAndTheError) {
    // White top row, black body, transparent bottom row: upright shows at a glance.
    Rows image(32, Row{}), mask(32, Row{});
    // With a mask bit of 0, an image bit of 1 is white and 0 is black. A mask bit of 1 over an
    // image bit of 0 lets the screen through.
    image[0] = {0xFF, 0xFF, 0xFF, 0xFF};
    mask[31] = {0xFF, 0xFF, 0xFF, 0xFF};
    // Four white pixels at the left end of the second row, so a picture mirrored from left to
    // right shows too.
    image[1] = {0xF0, 0, 0, 0};
    write("shape.bmp", bmp(image));
    write("shape.msk", bmp(mask));
    // The second CUSTCUR names a file that does not exist, so one run shows both the drawn shape
    // and the error line.
    const std::string script = "SET LIBRARY TO " + busycur_path() + "\n=CUSTCUR(\"" + at("shape") +
                               "\", 5, 5)\nDISPLAY ARROW\n=CUSTCUR(\"" + at("none") + "\", 5, 5)\n";
    write("run.prg", script);
    const std::string command =
        std::string(std::getenv("AUDIT_BUILD_DIR")) + "/bin/foxhost " + at("run.prg") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[512];
    // Reads until the program closes its output. Only then is pclose called, which waits for the
    // program to end.
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0);
    // White is shown as o, black as # and transparent as a dot: a white row, a row that starts
    // with four white pixels, 29 black rows and a transparent one, 32 in all.
    std::string expected = "hotspot 5 5\n" + std::string(32, 'o') + "\n" + std::string(4, 'o') +
                           std::string(28, '#') + "\n";
    for (int r = 2; r < 31; ++r) expected += std::string(32, '#') + "\n";
    expected += std::string(32, '.') + "\n";
    expected += "Error: Could Not Open File '" + at("none.bmp") + "'\n";
    EXPECT_EQ(out, expected);
}

}  // namespace
