// The library's 28 cursors, read back from the compiled module: form, hot
// spots, and the shape facts of each picture, so a drawing that drifts fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "win16/system.h"
#include "win16/windows.h"

namespace {

// Width and height of the pictures. Being one past the last coordinate, 31, it also serves as the
// "none" value in Bounds and in the sand table.
constexpr int kSize = 32;
using Point = std::pair<int, int>;  // (x, y)
using Points = std::set<Point>;

// One loaded cursor: its header fields and its pixels as text-art characters.
struct Cursor {
    // The defaults match no expected header, so a cursor that could not be locked fails the header
    // comparisons.
    int x_hot = -1;
    int y_hot = -1;
    int cx = 0;
    int cy = 0;
    int row_bytes = 0;
    int planes = 0;
    int bits_per_pixel = 0;
    // Stays empty unless load() finds a 32 by 32 picture. at() and all() index it directly, so
    // rows.size() has to be 32 before they are used.
    std::vector<std::string> rows;

    // Coordinates outside the square read as transparent. The disc and shifted-face tests rely on
    // this when they probe x = -1 or a point moved past the edge.
    char at(int x, int y) const {
        if (x < 0 || y < 0 || x >= kSize || y >= kSize) return '.';
        return rows[y][x];
    }
    Points all(char kind) const {
        Points out;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (rows[y][x] == kind) out.insert({x, y});
        return out;
    }
};

// Reads a little-endian 16-bit value with its sign: bytes FF FF give -1, not 65535.
int le16(const BYTE* p) {
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

// Loads the compiled library afresh for each test and resets the simulated system on both sides.
// AUDIT_BUILD_DIR must be set, as the module's path is built from it.
class PicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        win16::reset();
        inst_ =
            LoadLibrary((std::string(std::getenv("AUDIT_BUILD_DIR")) + "/lib/busycur.so").c_str());
        // LoadLibrary reports failure as a value below HINSTANCE_ERROR, not just as zero.
        ASSERT_GE(inst_, HINSTANCE_ERROR);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has failed, when inst_ may hold an error code instead of
        // a module to free.
        if (inst_ >= HINSTANCE_ERROR) FreeLibrary(inst_);
        win16::reset();
    }

    // Decodes a cursor resource: a 12-byte header, the AND plane, then an XOR plane of the same
    // size. With 4 bytes per row the AND plane takes 128 bytes, so the XOR plane starts at byte
    // 140. Failures are recorded with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    Cursor load(WORD id) {
        Cursor c;
        const HCURSOR handle = LoadCursor(inst_, MAKEINTRESOURCE(id));
        EXPECT_NE(handle, 0) << "cursor " << id;
        const auto* p = static_cast<const BYTE*>(LockResource(handle));
        if (p == nullptr) return c;
        c.x_hot = le16(p + 0);
        c.y_hot = le16(p + 2);
        c.cx = le16(p + 4);
        c.cy = le16(p + 6);
        c.row_bytes = le16(p + 8);
        c.planes = p[10];
        c.bits_per_pixel = p[11];
        // The pixel loop needs these limits: x / 8 reaches 3, so a row shorter than 4 bytes would
        // run into the next one.
        if (c.cx == kSize && c.cy == kSize && c.row_bytes >= kSize / 8) {
            const BYTE* and_plane = p + 12;
            const BYTE* xor_plane = and_plane + c.row_bytes * c.cy;
            for (int y = 0; y < kSize; ++y) {
                std::string row;
                for (int x = 0; x < kSize; ++x) {
                    const int byte = y * c.row_bytes + x / 8;
                    // The leftmost pixel is the top bit: x = 10 lies in byte 1 under mask 0x20.
                    const int bit = 0x80 >> (x % 8);
                    const bool a = and_plane[byte] & bit;
                    const bool x_ = xor_plane[byte] & bit;
                    // The AND bit keeps the screen and the XOR bit flips it. So 0/0 is black '#',
                    // 0/1 white 'o', 1/0 transparent '.', and 1/1 inverts what is beneath, 'x'.
                    row += a ? (x_ ? 'x' : '.') : (x_ ? 'o' : '#');
                }
                c.rows.push_back(row);
            }
        }
        GlobalUnlock(handle);
        return c;
    }

    HINSTANCE inst_ = 0;
};

// Both ends are inclusive and both x values come first: span(15, 15, 8, 22) is a column of 15
// pixels. A reversed range gives an empty set.
Points span(int x0, int x1, int y0, int y1) {
    Points out;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) out.insert({x, y});
    return out;
}

Points join(std::initializer_list<Points> parts) {
    Points out;
    for (const Points& p : parts) out.insert(p.begin(), p.end());
    return out;
}

void expect_kind(const Cursor& c, const Points& points, char kind, const std::string& what) {
    for (const auto& [x, y] : points)
        EXPECT_EQ(c.at(x, y), kind) << what << " at (" << x << ", " << y << ")";
}

// Every black pixel has only black or white around it (diagonals too), as a
// one-pixel white outline gives; the square's edge counts as outside.
void expect_outlined(const Cursor& c, WORD id) {
    for (const auto& [x, y] : c.all('#'))
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = x + dx, v = y + dy;
                // at() returns '.' beyond the edge, so without this skip the black knobs in rows 0
                // and 31 would count as unoutlined.
                if (u < 0 || v < 0 || u >= kSize || v >= kSize) continue;
                EXPECT_NE(c.at(u, v), '.') << id << ": black (" << x << ", " << y << ") unoutlined";
            }
}

// Starts inside out, so the first drawn pixel sets both ends of each range. A blank picture keeps
// x0 = 32 and x1 = -1.
struct Bounds {
    int x0 = kSize, x1 = -1, y0 = kSize, y1 = -1;
};
Bounds drawn(const Cursor& c) {
    Bounds b;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (c.at(x, y) != '.') {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

struct HotSpot {
    WORD id;
    int x;
    int y;
};
// Doubles as the list of cursor ids to check, since the ids have gaps and cannot be run through as
// a range.
const HotSpot kHotSpots[] = {
    {103, 5, 23},  {107, 1, 6},   {109, 0, 0},   {110, 0, 0},   {111, 0, 0},   {112, 0, 0},
    {113, 0, 0},   {114, 0, 0},   {115, 0, 0},   {116, 0, 0},   {117, 0, 0},   {118, 0, 0},
    {119, 15, 16}, {123, 15, 16}, {129, 15, 16}, {131, 15, 16}, {132, 15, 16}, {133, 15, 16},
    {134, 15, 16}, {135, 15, 16}, {136, 15, 16}, {137, 15, 16}, {138, 15, 16}, {139, 15, 16},
    {141, 15, 16}, {142, 15, 16}, {143, 15, 16}, {144, 15, 16},
};

TEST_F(PicturesTest, EveryCursorIs32By32OneBitWithItsHotSpotAndOnlyTheIbeamInverts) {
    for (const HotSpot& h : kHotSpots) {
        const Cursor c = load(h.id);
        EXPECT_EQ(c.cx, kSize) << h.id;
        EXPECT_EQ(c.cy, kSize) << h.id;
        EXPECT_EQ(c.row_bytes, 4) << h.id;
        EXPECT_EQ(c.planes, 1) << h.id;
        EXPECT_EQ(c.bits_per_pixel, 1) << h.id;
        EXPECT_EQ(c.x_hot, h.x) << h.id;
        EXPECT_EQ(c.y_hot, h.y) << h.id;
        // Fatal, because all() below indexes 32 rows.
        ASSERT_EQ(c.rows.size(), 32u) << h.id;
        if (h.id != 119) {
            EXPECT_TRUE(c.all('x').empty()) << h.id << " has inverting pixels";
        }
    }
}

TEST_F(PicturesTest, IbeamIsItsTwentySevenInvertingPixelsAndNothingElse) {
    const Cursor c = load(119);
    // The stem gives 15 pixels and the four serifs 3 each, 27 in all. Column 15 is left open in
    // rows 7 and 23, between the serifs.
    Points expected = span(15, 15, 8, 22);
    for (int y : {7, 23})
        for (const Points& serif : {span(12, 14, y, y), span(16, 18, y, y)})
            expected.insert(serif.begin(), serif.end());
    // Checks the expectation itself: overlapping spans would merge in the set and lower the count.
    ASSERT_EQ(expected.size(), 27u);
    EXPECT_EQ(c.all('x'), expected);
    EXPECT_TRUE(c.all('#').empty());
    EXPECT_TRUE(c.all('o').empty());
}

TEST_F(PicturesTest, UprightHourglassHasItsPlatesPostsAndGlass) {
    // Parts of the upper half of frames 109..114; the lower half mirrors them.
    struct Part {
        const char* what;
        char kind;
        Points points;
    };
    const Part parts[] = {
        {"plate line", '#', span(7, 24, 2, 2)},
        {"left block", '#', span(7, 11, 1, 3)},
        {"right block", '#', span(20, 24, 1, 3)},
        {"left knob", '#', span(8, 10, 0, 0)},
        {"right knob", '#', span(21, 23, 0, 0)},
        {"beside the knobs", 'o', {{7, 0}, {11, 0}, {20, 0}, {24, 0}}},
        {"left post", '#', span(8, 9, 4, 15)},
        {"right post", '#', span(22, 23, 4, 15)},
        {"glass top", '#', span(15, 16, 4, 4)},
        {"bulb's widest rows", '#', join({span(11, 11, 6, 9), span(20, 20, 6, 9)})},
        {"outside the bulb", 'o', join({span(10, 10, 6, 9), span(21, 21, 6, 9)})},
        {"neck", '#', span(15, 16, 15, 15)},
        {"beside the neck", 'o', {{14, 15}, {17, 15}}},
    };
    for (WORD id = 109; id <= 114; ++id) {
        const Cursor c = load(id);
        ASSERT_EQ(c.rows.size(), 32u);
        const Bounds b = drawn(c);
        // The plates' black runs from x = 7 to 24, and the white outline adds one column on each
        // side. Vertically the knobs already touch rows 0 and 31, leaving no room for an outline
        // there.
        EXPECT_EQ(b.x0, 6) << id;
        EXPECT_EQ(b.x1, 25) << id;
        EXPECT_EQ(b.y0, 0) << id;
        EXPECT_EQ(b.y1, 31) << id;
        for (const Part& part : parts) {
            expect_kind(c, part.points, part.kind, std::to_string(id) + " " + part.what);
            Points mirrored;
            // Row y maps to 31 - y, so the plate line in row 2 is expected again in row 29.
            for (const auto& [x, y] : part.points) mirrored.insert({x, 31 - y});
            expect_kind(c, mirrored, part.kind, std::to_string(id) + " lower " + part.what);
        }
        expect_outlined(c, id);
    }
}

// Black pixels of row y strictly inside the glass's outline.
int sand_in_row(const Cursor& c, int y) {
    int left = -1, right = -1;
    // Columns 10 to 21 take in the glass but leave out the posts at 8, 9, 22 and 23, which would
    // otherwise be taken for its walls.
    for (int x = 10; x <= 21; ++x)
        if (c.at(x, y) == '#') {
            if (left < 0) left = x;
            right = x;
        }
    int count = 0;
    // The outermost black pixels count as walls. Black at 11, 15, 16 and 20 gives 2; a row with
    // one black pixel or none gives 0.
    for (int x = left + 1; x < right; ++x) count += c.at(x, y) == '#';
    return count;
}

TEST_F(PicturesTest, SandRunsFromTheUpperBulbIntoAGrowingHeap) {
    // First row with sand above the neck, and first row of the heap below it
    // (a row with more than the stream's one grain); kSize: none; -1: not given.
    struct Sand {
        WORD id;
        int above;
        int heap;
    };
    // For 110, rows 5 to 7 must hold no sand above the neck and rows 8 to 14 some. A kSize entry
    // makes y >= 32 false throughout, so those rows must all be empty, while -1 skips the upper
    // check altogether.
    const Sand frames[] = {{109, 6, kSize}, {110, 8, 25},  {111, -1, 24},
                           {112, -1, 23},   {113, 11, 22}, {114, kSize, 21}};
    for (const Sand& f : frames) {
        const Cursor c = load(f.id);
        ASSERT_EQ(c.rows.size(), 32u);
        for (int y = 5; y <= 14 && f.above >= 0; ++y) {
            EXPECT_EQ(sand_in_row(c, y) > 0, y >= f.above) << f.id << " row " << y;
        }
        // No stream in the first and last frame: no grain above the heap.
        const bool stream = f.id != 109 && f.id != 114;
        for (int y = 17; y <= 26; ++y) {
            // The falling stream may put one grain in a row, so while it runs a heap row needs at
            // least two. In 113, rows 17 to 21 may hold one grain and rows 22 to 26 must hold
            // more; in 114, without a stream, a single grain already counts.
            EXPECT_EQ(sand_in_row(c, y) > (stream ? 1 : 0), y >= f.heap) << f.id << " row " << y;
        }
    }
}

// Points in a that are not in b; an empty result means a lies within b. std::set_difference needs
// sorted input, which the sets supply.
Points minus(const Points& a, const Points& b) {
    Points out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
    return out;
}

TEST_F(PicturesTest, UprightSandOnlyFallsFromFrameToFrame) {
    // Black pixels of the upper bulb's sand, and of the heap beside the stream.
    auto upper = [](const Cursor& c) {
        Points out;
        for (const auto& [x, y] : c.all('#'))
            if (y >= 5 && y <= 14) out.insert({x, y});
        return out;
    };
    auto heap = [](const Cursor& c) {
        Points out;
        // Columns 15 and 16 carry the stream, whose grains may vanish between frames without the
        // heap losing sand.
        for (const auto& [x, y] : c.all('#'))
            if (y >= 17 && y <= 26 && x != 15 && x != 16) out.insert({x, y});
        return out;
    };
    Cursor before = load(109);
    ASSERT_EQ(before.rows.size(), 32u);
    for (WORD id = 110; id <= 114; ++id) {
        const Cursor after = load(id);
        ASSERT_EQ(after.rows.size(), 32u);
        // The two differences run in opposite directions: the upper sand may only lose pixels, the
        // heap may only gain them.
        EXPECT_EQ(minus(upper(after), upper(before)), Points{})
            << id << ": sand climbed back into the upper bulb";
        EXPECT_EQ(minus(heap(before), heap(after)), Points{}) << id << ": sand left the heap";
        // Moves the reference on, so a frame is compared with its direct predecessor and not with
        // 109.
        before = after;
    }
}

TEST_F(PicturesTest, TurnedHourglassFillsTheSquare) {
    struct Extent {
        WORD id;
        int y0;
        int y1;
    };
    // All three span the full width, but 116 takes only the 18 rows from 7 to 24, while 115 and
    // 117 also reach the top and bottom.
    for (const Extent& e : {Extent{115, 0, 31}, Extent{116, 7, 24}, Extent{117, 0, 31}}) {
        const Cursor c = load(e.id);
        ASSERT_EQ(c.rows.size(), 32u);
        const Bounds b = drawn(c);
        EXPECT_EQ(b.x0, 0) << e.id;
        EXPECT_EQ(b.x1, 31) << e.id;
        EXPECT_EQ(b.y0, e.y0) << e.id;
        EXPECT_EQ(b.y1, e.y1) << e.id;
        expect_outlined(c, e.id);
    }
}

// The rim of the disc: in 141, black exactly where a pixel has a transparent
// side-neighbour (or the square's edge), white elsewhere inside.
TEST_F(PicturesTest, BlankDiscIsAWhiteDiscWithAOnePixelBlackRim) {
    const Cursor disc = load(141);
    ASSERT_EQ(disc.rows.size(), 32u);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const char k = disc.at(x, y);
            if (k == '.') continue;
            // Diagonal neighbours do not count: a pixel that touches transparency only at a corner
            // must be white, which keeps the rim thin.
            const bool edge = disc.at(x - 1, y) == '.' || disc.at(x + 1, y) == '.' ||
                              disc.at(x, y - 1) == '.' || disc.at(x, y + 1) == '.' || x == 0 ||
                              y == 0 || x == 31 || y == 31;
            EXPECT_EQ(k, edge ? '#' : 'o') << "(" << x << ", " << y << ")";
        }
    // It touches all four sides with the rim's runs of 8 pixels.
    Points runs = span(12, 19, 0, 0);
    for (const Points& side : {span(12, 19, 31, 31), span(0, 0, 12, 19), span(31, 31, 12, 19)})
        runs.insert(side.begin(), side.end());
    expect_kind(disc, runs, '#', "rim");
    // These pixels sit just beyond the ends of the four runs, so a run longer than 12 to 19 fails.
    expect_kind(disc, {{11, 0}, {20, 0}, {11, 31}, {20, 31}, {0, 11}, {0, 20}, {31, 11}, {31, 20}},
                '.', "outside the disc");
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            EXPECT_EQ(disc.at(x, y), disc.at(31 - x, y)) << "(" << x << ", " << y << ")";
            // Swapping x and y, together with the left-right mirror above, also proves the
            // top-bottom mirror: (x, y) equals (y, x), then (31 - y, x), then (x, 31 - y).
            EXPECT_EQ(disc.at(x, y), disc.at(y, x)) << "(" << x << ", " << y << ")";
        }
}

struct Move {
    WORD id;
    int dx;
    int dy;
};
// Offsets are measured from the centred face, 134; positive dx is right and positive dy is down.
// Entries with opposite dx share the same dy.
const Move kMoves[] = {
    {123, 23, 0}, {129, 16, 0}, {131, 11, 1},  {132, 7, 0},   {133, 2, 0},
    {135, -2, 0}, {136, -7, 0}, {137, -11, 1}, {138, -16, 0}, {139, -23, 0},
};

// The face of a picture: its black pixels where the blank disc is white.
Points face_of(const Cursor& c, const Cursor& disc) {
    Points out;
    // The rim is black in the blank disc as well, so it is excluded and only the drawing inside
    // remains.
    for (const auto& p : c.all('#'))
        if (disc.at(p.first, p.second) == 'o') out.insert(p);
    return out;
}

TEST_F(PicturesTest, EveryFacePictureKeepsTheDiscAndItsRim) {
    const Cursor disc = load(141);
    for (WORD id : {123, 129, 131, 132, 133, 134, 135, 136, 137, 138, 139, 142, 143, 144}) {
        const Cursor c = load(id);
        ASSERT_EQ(c.rows.size(), 32u);
        // Equal transparent areas mean that the disc's outline neither grew nor shrank; the loop
        // below then requires the rim to stay black. Only the inner pixels are free to differ.
        EXPECT_EQ(c.all('.'), disc.all('.')) << id << ": the face left the disc";
        for (const auto& p : disc.all('#'))
            EXPECT_EQ(c.at(p.first, p.second), '#')
                << id << ": rim broken at (" << p.first << ", " << p.second << ")";
    }
}

TEST_F(PicturesTest, CentredFaceIsSymmetricAndHasItsEyesAndMouth) {
    const Cursor c = load(134);
    ASSERT_EQ(c.rows.size(), 32u);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize / 2; ++x)
            EXPECT_EQ(c.at(x, y), c.at(31 - x, y)) << "(" << x << ", " << y << ")";
    // Lists the left half and the runs that cross the middle; the mirror below supplies the rest.
    // The eye at x 10 to 13 gives the other at 18 to 21, while a run such as 11 to 20 maps onto
    // itself.
    Points black = span(11, 12, 8, 8);
    for (const Points& part :
         {span(10, 13, 9, 13), span(11, 12, 14, 14), span(4, 7, 18, 18), span(8, 8, 15, 16),
          span(7, 7, 17, 17), span(8, 8, 19, 19), span(9, 9, 20, 20), span(9, 10, 21, 21),
          span(10, 12, 22, 22), span(11, 20, 23, 23), span(12, 19, 24, 24), span(13, 18, 25, 25),
          span(14, 17, 26, 26)})
        black.insert(part.begin(), part.end());
    Points mirrored;
    for (const auto& [x, y] : black) mirrored.insert({31 - x, y});
    black.insert(mirrored.begin(), mirrored.end());
    EXPECT_EQ(face_of(c, load(141)), black);
}

TEST_F(PicturesTest, MovedFacesAreTheCentredFaceShiftedAndCutAtTheRim) {
    const Cursor disc = load(141);
    const Points centred = face_of(load(134), disc);
    for (const Move& m : kMoves) {
        Points expected;
        // Shifts the centred face and keeps just the points that land on the disc's white. Points
        // on the rim or outside the square are cut, the latter because at() returns '.' there.
        for (const auto& [x, y] : centred)
            if (disc.at(x + m.dx, y + m.dy) == 'o') expected.insert({x + m.dx, y + m.dy});
        EXPECT_EQ(face_of(load(m.id), disc), expected) << m.id;
    }
    // At the edges only the mouth's corner shows.
    Points right = span(27, 30, 18, 18), left = span(1, 4, 18, 18);
    right.insert({30, 17});
    left.insert({1, 17});
    EXPECT_EQ(face_of(load(123), disc), right);
    EXPECT_EQ(face_of(load(139), disc), left);
}

TEST_F(PicturesTest, BlinkingFacesChangeOnlyTheirEyesAndMouth) {
    const Cursor disc = load(141);
    const Points centred = face_of(load(134), disc);
    struct Change {
        WORD id;
        Points black;  // what the frame draws in rows 8..14 and 23..28
    };
    // Adds the left-right mirror image, so the table needs only one side. Runs centred on the
    // middle map onto themselves and the set merges the duplicates.
    auto both = [&](Points p) {
        Points out = p;
        for (const auto& [x, y] : p) out.insert({31 - x, y});
        return out;
    };
    // The eyes shrink from rows 9 to 13 in 142, to 10 to 12 in 143, to row 11 alone in 144, while
    // the mouth's lowest row moves from 26 to 27 to 28. Mirroring the closing rows of 144 would
    // wrongly add (14, 27) and (17, 28).
    const Change changes[] = {
        {142, both(join({span(11, 12, 9, 9), span(10, 13, 10, 12), span(11, 12, 13, 13),
                         span(11, 20, 23, 23), span(12, 13, 24, 24), span(13, 14, 25, 25),
                         span(14, 17, 26, 26)}))},
        {143, both(join({span(11, 12, 10, 10), span(10, 13, 11, 11), span(11, 12, 12, 12),
                         span(11, 20, 23, 23), span(12, 12, 24, 24), span(13, 13, 25, 26),
                         span(14, 17, 27, 27)}))},
        // The widest mouth closes at x 14..16, so it is not mirrored.
        {144, join({both(join({span(10, 13, 11, 11), span(10, 10, 23, 24), span(11, 11, 25, 25),
                               span(12, 12, 26, 26)})),
                    span(13, 18, 23, 23), span(13, 13, 27, 27), span(17, 18, 27, 27),
                    span(14, 16, 28, 28)})},
    };
    for (const Change& ch : changes) {
        Points expected;
        // Rows 15 to 22 hold the mouth's corners and sides, which must match the centred face. The
        // rows above and below come only from the table, so leftover pixels of the open eyes or
        // old mouth fail the comparison.
        for (const auto& p : centred)
            if ((p.second > 14 && p.second < 23)) expected.insert(p);
        expected.insert(ch.black.begin(), ch.black.end());
        EXPECT_EQ(face_of(load(ch.id), disc), expected) << ch.id;
    }
}

}  // namespace
