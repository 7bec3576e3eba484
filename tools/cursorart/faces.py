"""Writes the face pictures (123, 129, 131-139, 141-144) into cursorlib/cursors/.

All fifteen come from one disc and one face so that the frames cannot drift
apart: a moved frame is the centred face shifted and then cut at the rim.

    python3 tools/cursorart/faces.py [output-dir]
"""

import os
import sys

import artfile

HOTSPOT = (15, 16)

# The face in rows 8 to 28, drawn centred; eyes, cheeks and lips are separate
# so the blinking frames swap only what changes.
EYES = {
    "open": [
        "...........##......##...........",  # 8
        "..........####....####..........",  # 9
        "..........####....####..........",  # 10
        "..........####....####..........",  # 11
        "..........####....####..........",  # 12
        "..........####....####..........",  # 13
        "...........##......##...........",  # 14
    ],
    "closing": [
        "................................",  # 8
        "...........##......##...........",  # 9
        "..........####....####..........",  # 10
        "..........####....####..........",  # 11
        "..........####....####..........",  # 12
        "...........##......##...........",  # 13
        "................................",  # 14
    ],
    "half": [
        "................................",  # 8
        "................................",  # 9
        "...........##......##...........",  # 10
        "..........####....####..........",  # 11
        "...........##......##...........",  # 12
        "................................",  # 13
        "................................",  # 14
    ],
    "shut": [
        "................................",  # 8
        "................................",  # 9
        "................................",  # 10
        "..........####....####..........",  # 11
        "................................",  # 12
        "................................",  # 13
        "................................",  # 14
    ],
}

CHEEKS = [
    "........#..............#........",  # 15
    "........#..............#........",  # 16
    ".......#................#.......",  # 17
    "....####................####....",  # 18
    "........#..............#........",  # 19
    ".........#............#.........",  # 20
    ".........##..........##.........",  # 21
    "..........###......###..........",  # 22
]

LIPS = {
    "smile": [
        "...........##########...........",  # 23
        "............########............",  # 24
        ".............######.............",  # 25
        "..............####..............",  # 26
        "................................",  # 27
        "................................",  # 28
    ],
    "parted": [
        "...........##########...........",  # 23
        "............##....##............",  # 24
        ".............##..##.............",  # 25
        "..............####..............",  # 26
        "................................",  # 27
        "................................",  # 28
    ],
    "open": [
        "...........##########...........",  # 23
        "............#......#............",  # 24
        ".............#....#.............",  # 25
        ".............#....#.............",  # 26
        "..............####..............",  # 27
        "................................",  # 28
    ],
    # The bottom closes at x 14..16, so the right side steps in once more.
    "wide": [
        "..........#..######..#..........",  # 23
        "..........#..........#..........",  # 24
        "...........#........#...........",  # 25
        "............#......#............",  # 26
        ".............#...##.............",  # 27
        "..............###...............",  # 28
    ],
}

FACE_TOP = 8


def face(eyes, lips):
    """Returns the set of black (x, y) pixels of the centred face."""
    rows = EYES[eyes] + CHEEKS + LIPS[lips]
    return {(x, FACE_TOP + i) for i, row in enumerate(rows) for x, c in enumerate(row) if c == "#"}


def disc():
    """Returns (inside, rim): the pixels of a disc 32 across centred on the
    square, and those of them with a side-neighbour outside it."""
    centre = (artfile.SIZE - 1) / 2
    inside = {
        (x, y)
        for y in range(artfile.SIZE)
        for x in range(artfile.SIZE)
        if (x - centre) ** 2 + (y - centre) ** 2 <= 16**2
    }
    rim = {
        (x, y)
        for x, y in inside
        if any(n not in inside for n in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
    }
    return inside, rim


def picture(face_pixels, dx=0, dy=0):
    inside, rim = disc()
    grid = artfile.blank()
    for x, y in inside:
        grid[y][x] = "#" if (x, y) in rim else "o"
    for x, y in face_pixels:
        p = (x + dx, y + dy)
        if p in inside and p not in rim:
            grid[p[1]][p[0]] = "#"
    return grid


# (cursor, file word, eyes, lips, dx, dy, comment), in the order they play.
FRAMES = [
    (123, "face", "open", "smile", 23, 0, "face moved right 23"),
    (129, "face", "open", "smile", 16, 0, "face moved right 16"),
    (131, "face", "open", "smile", 11, 1, "face moved right 11, down 1"),
    (132, "face", "open", "smile", 7, 0, "face moved right 7"),
    (133, "face", "open", "smile", 2, 0, "face moved right 2"),
    (134, "face", "open", "smile", 0, 0, "face centred"),
    (142, "face", "closing", "parted", 0, 0, "eyes closing, lip parting"),
    (143, "face", "half", "open", 0, 0, "eyes half shut, mouth open"),
    (144, "face", "shut", "wide", 0, 0, "eyes shut, mouth wide open"),
    (135, "face", "open", "smile", -2, 0, "face moved left 2"),
    (136, "face", "open", "smile", -7, 0, "face moved left 7"),
    (137, "face", "open", "smile", -11, 1, "face moved left 11, down 1"),
    (138, "face", "open", "smile", -16, 0, "face moved left 16"),
    (139, "face", "open", "smile", -23, 0, "face moved left 23"),
    (141, "disc", None, None, 0, 0, "the disc alone"),
]


def main(out_dir):
    for number, word, eyes, lips, dx, dy, comment in FRAMES:
        pixels = face(eyes, lips) if eyes else set()
        artfile.write(
            os.path.join(out_dir, f"{number}-{word}.art"),
            HOTSPOT,
            picture(pixels, dx, dy),
            [f"{comment}; generated by tools/cursorart/faces.py, do not edit"],
        )


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "cursorlib", "cursors"))
