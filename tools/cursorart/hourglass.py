"""Writes the hourglass frames 109-117 into cursorlib/cursors/.

One glass is drawn as parts (plates, posts, the glass's filled shape, the
neck); each frame adds its sand. The upright frames use the parts as they
are; the turned frames sample the same parts turned about the centre.

    python3 tools/cursorart/hourglass.py [output-dir]
"""

import math
import os
import sys

import artfile

HOTSPOT = (0, 0)
N = artfile.SIZE

# Upright parts, by pixel: the rows of the top plate (y 0..3; the bottom
# plate mirrors it), the posts, and per row of the upper half the glass's
# filled extent from x to 31 - x (its outline included; the lower half
# mirrors it). Rows 15 and 16 are the solid neck.
PLATE = [
    "........###..........###........",  # 0 knobs
    ".......#####........#####.......",  # 1
    ".......##################.......",  # 2
    ".......#####........#####.......",  # 3
]
POSTS = (8, 9, 22, 23)
GLASS_TOP = 4
GLASS_LEFT = {4: 13, 5: 12, 6: 11, 7: 11, 8: 11, 9: 11, 10: 12, 11: 12, 12: 13, 13: 13, 14: 14, 15: 15}
NECK = (15, 16)


def upright_parts(outer_block=True):
    """Returns (solid, glass): black pixels of plates, posts and neck, and the
    glass's filled shape. Without outer_block the blocks lose their outer
    column (the side-lying glass is two pixels slimmer)."""
    solid, glass = set(), set()
    for y, row in enumerate(PLATE):
        for x, c in enumerate(row):
            if c == "#" and (outer_block or x not in (7, 24)):
                solid |= {(x, y), (x, N - 1 - y)}
    for y in range(GLASS_TOP, N - GLASS_TOP):
        solid |= {(x, y) for x in POSTS}
        left = GLASS_LEFT[min(y, N - 1 - y)]
        glass |= {(x, y) for x in range(left, N - left)}
    solid |= {(x, y) for x in NECK for y in (15, 16)}
    return solid, glass


def upright_sand(upper_top, lower_top, stream):
    """Sand as a height per column pair: upper_top[d] and lower_top[d] give the
    first sand row of columns 15-d and 16+d (None: no sand there); the
    stream is a dotted line at x 15 from the neck down to the heap."""
    sand = set()
    for d in range(4):
        for x in (15 - d, 16 + d):
            if upper_top and upper_top[d] is not None:
                sand |= {(x, y) for y in range(upper_top[d], 15)}
            if lower_top and lower_top[d] is not None:
                sand |= {(x, y) for y in range(lower_top[d], N - GLASS_TOP)}
    if stream:
        heap = min(t for t in lower_top if t is not None)
        sand |= {(15, y) for y in range(17, heap)}
    return sand


def compose(solid, glass, sand):
    """Glass outline = filled pixels with a side-neighbour outside; inside is
    white, sand a checkerboard; a white outline goes round all black."""
    grid = artfile.blank()
    for x, y in glass:
        edge = any(n not in glass for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
        if edge:
            grid[y][x] = "#"
        elif (x, y) in sand and (x + y) % 2 == 0:
            grid[y][x] = "#"
        else:
            grid[y][x] = "o"
    for x, y in solid:
        grid[y][x] = "#"
    return artfile.add_outline(grid)


def turned(points, degrees, scale):
    """Samples a set of upright pixels turned clockwise about the centre and
    shrunk by scale: each output pixel takes the upright pixel under it."""
    c = (N - 1) / 2
    a = math.radians(degrees)
    out = set()
    for y in range(N):
        for x in range(N):
            # Back to the upright picture: turn anticlockwise, grow.
            dx, dy = (x - c) / scale, (y - c) / scale
            ux = dx * math.cos(a) + dy * math.sin(a)
            uy = -dx * math.sin(a) + dy * math.cos(a)
            if (round(ux + c), round(uy + c)) in points:
                out.add((x, y))
    return out


# Sand per upright frame: (upper_top, lower_top, stream), columns d = 0..3
# out from the middle; a larger top row is less sand. Sand only falls: from
# frame to frame no column's upper top gets smaller, nor its lower top larger.
UPRIGHT = [
    (109, ([6, 6, 6, 6], None, False), "sand above, from y 6 to the neck"),
    (110, ([9, 8, 8, 8], [25, 25, 26, None], True), "sand sinking, heap begun"),
    (111, ([12, 9, 8, 8], [24, 24, 25, 25], True), "funnel opening"),
    (112, ([13, 10, 9, 8], [23, 23, 24, 25], True), "funnel deeper"),
    (113, ([13, 11, None, None], [22, 22, 23, 24], True), "a little sand left"),
    (114, (None, [21, 21, 21, 22], False), "all sand below"),
]


def frames():
    """Returns [(number, grid, comment)] for 109..117."""
    out = []
    solid, glass = upright_parts()
    for number, (upper, lower, stream), comment in UPRIGHT:
        out.append((number, compose(solid, glass, upright_sand(upper, lower, stream)), comment))
    full = upright_sand(None, [17, 19, 21, 22], False)
    tilted = [turned(s, 45, 0.88) for s in (solid, glass, full)]
    out.append((115, compose(*tilted), "turned 45 degrees, sand lower left"))
    slim, _ = upright_parts(outer_block=False)
    out.append((116, compose(*(turned(s, 90, 1.0) for s in (slim, glass, full))), "on its side, sand left"))
    flipped = [{(x, N - 1 - y) for x, y in s} for s in tilted]
    out.append((117, compose(*flipped), "turned 135 degrees, sand upper left"))
    return out


def main(out_dir):
    for number, grid, comment in frames():
        artfile.write(
            os.path.join(out_dir, f"{number}-hourglass{number - 109}.art"),
            HOTSPOT,
            grid,
            [f"{comment}; generated by tools/cursorart/hourglass.py, do not edit"],
        )


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "cursorlib", "cursors"))
