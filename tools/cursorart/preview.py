"""Renders .art files side by side into one PNG, to look at them.

    python3 tools/cursorart/preview.py out.png cursorlib/cursors/1*.art
"""

import sys

import artfile

if __name__ == "__main__":
    artfile.png(sys.argv[1], [artfile.read(p)[1] for p in sys.argv[2:]])
