"""Text-art cursor files: read, write and preview as PNG.

A picture is a list of 32 strings of 32 characters:
'#' black, 'o' white, '.' transparent, 'x' inverted.
"""

import struct
import zlib

SIZE = 32
KINDS = "#o.x"


def blank(fill="."):
    return [[fill] * SIZE for _ in range(SIZE)]


def read(path):
    """Returns (hotspot, rows, comments) of a .art file."""
    hotspot = None
    rows = []
    comments = []
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith(";"):
                comments.append(line)
            elif line.startswith("hotspot "):
                x, y = line.split()[1:]
                hotspot = (int(x), int(y))
            elif line:
                rows.append(line)
    if hotspot is None or len(rows) != SIZE:
        raise ValueError(f"{path}: need a hotspot line and {SIZE} rows")
    for row in rows:
        if len(row) != SIZE or any(c not in KINDS for c in row):
            raise ValueError(f"{path}: bad row {row!r}")
    return hotspot, rows, comments


def write(path, hotspot, grid, comments=()):
    rows = ["".join(r) for r in grid]
    assert len(rows) == SIZE and all(len(r) == SIZE for r in rows)
    with open(path, "w", encoding="ascii") as f:
        for c in comments:
            f.write(f"; {c}\n")
        f.write(f"hotspot {hotspot[0]} {hotspot[1]}\n")
        for r in rows:
            f.write(r + "\n")


def add_outline(grid, ink="#", edge="o"):
    """Puts `edge` on every transparent pixel that touches `ink`, diagonals
    included, so the shape reads on any background."""
    out = [row[:] for row in grid]
    for y in range(SIZE):
        for x in range(SIZE):
            if grid[y][x] != ".":
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    u, v = x + dx, y + dy
                    if 0 <= u < SIZE and 0 <= v < SIZE and grid[v][u] == ink:
                        out[y][x] = edge
    return out


_COLOURS = {"#": (0, 0, 0), "o": (255, 255, 255), ".": None, "x": (255, 0, 255)}


def png(path, pictures, scale=8, gap=8):
    """Writes the pictures side by side, each pixel scale x scale; transparent
    pixels show a grey checker so white outlines stay visible."""
    width = len(pictures) * (SIZE * scale + gap) + gap
    height = SIZE * scale + 2 * gap
    raw = bytearray()
    for py in range(height):
        raw.append(0)
        for px in range(width):
            colour = (96, 96, 160)
            cell = px - gap
            index, cx = divmod(cell, SIZE * scale + gap)
            y = (py - gap) // scale
            x = cx // scale
            if cell >= 0 and cx < SIZE * scale and 0 <= y < SIZE and index < len(pictures):
                kind = pictures[index][y][x]
                colour = _COLOURS[kind]
                if colour is None:
                    colour = (150, 150, 150) if (x + y) % 2 else (170, 170, 170)
            raw += bytes(colour)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))
