#!/usr/bin/python3
"""Prints the exact bounds of every glyph of a font, one line per glyph id: "id xMin yMin xMax yMax",
or "id -" for a glyph without ink. Peer of the differential tests (fontTools' BoundsPen)."""
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
glyphs = font.getGlyphSet()
out = []
for gid, name in enumerate(font.getGlyphOrder()):
    pen = BoundsPen(glyphs)
    glyphs[name].draw(pen)
    b = pen.bounds
    out.append(f"{gid} -" if b is None else f"{gid} {b[0]!r} {b[1]!r} {b[2]!r} {b[3]!r}")
sys.stdout.write("\n".join(out) + "\n")
