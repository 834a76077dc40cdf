#!/usr/bin/python3
"""Makes the small TrueType fonts of the download tests with fontTools.

usage: make_font.py OUT.ttf [--symbol] [--no-pclt]

The font "Tvr Test" has 600 glyphs: .notdef, "A" (a square), "B" (a composite
of "A" and "A" moved), "C" (a composite of "B", nesting), and empty glyphs
after them up to index 599, where "Z" holds a triangle. Short loca offsets,
units per em 1000, a PCLT table unless --no-pclt, and a Windows cmap of
encoding 1, or of the symbol encoding 0 with codes in the 0xF000 page when
--symbol is given.
"""
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables.O_S_2f_2 import Panose
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent


def square():
    pen = TTGlyphPen(None)
    pen.moveTo((100, 0))
    pen.lineTo((100, 700))
    pen.lineTo((500, 700))
    pen.lineTo((500, 0))
    pen.closePath()
    return pen.glyph()


def triangle():
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((300, 600))
    pen.lineTo((600, 0))
    pen.closePath()
    return pen.glyph()


def composite(parts):
    g = Glyph()
    g.numberOfContours = -1
    g.components = []
    for name, dx in parts:
        c = GlyphComponent()
        c.glyphName = name
        c.x, c.y = dx, 0
        c.flags = 0x0004  # round to grid; arguments as bytes or words by value
        g.components.append(c)
    return g


def panose():
    p = Panose()
    p.bFamilyType, p.bSerifStyle, p.bWeight, p.bProportion = 2, 3, 8, 9
    p.bContrast, p.bStrokeVariation, p.bArmStyle, p.bLetterForm, p.bMidline, p.bXHeight = 1, 2, 3, 4, 5, 6
    return p


def main(argv):
    out = argv[1]
    symbol = "--symbol" in argv
    pclt = "--no-pclt" not in argv
    names = [".notdef", "A", "B", "C"] + ["e%d" % i for i in range(4, 599)] + ["Z"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    base = 0xF000 if symbol else 0
    cmap = {base + 0x41: "A", base + 0x42: "B", base + 0x43: "C", base + 0x5A: "Z", base + 0x20: "e4"}
    fb.setupCharacterMap(cmap)
    empty = TTGlyphPen(None).glyph()
    glyphs = {n: empty for n in names}
    glyphs["A"] = square()
    glyphs["Z"] = triangle()
    glyphs["B"] = composite([("A", 0), ("A", 300)])
    glyphs["C"] = composite([("B", 0)])
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (600, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Tvr Test", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=900, usWinDescent=200, xAvgCharWidth=600,
                usWeightClass=400, panose=panose())
    fb.setupPost(isFixedPitch=1)
    fb.font["head"].indexToLocFormat = 0
    if symbol:
        for t in fb.font["cmap"].tables:
            t.platEncID = 0 if t.platformID == 3 else t.platEncID
    if pclt:
        # version, fontNumber, pitch, xHeight, style, typeFamily, capHeight,
        # symbolSet, typeface, characterComplement, fileName, strokeWeight,
        # widthType, serifStyle, reserved: 54 bytes.
        t = DefaultTable("PCLT")
        t.data = struct.pack(">IIHHHHHH16s8s6sbbBB", 0x00010000, 0x12345678, 600, 500, 0x0102, 0x4321, 700, 0,
                             b"Tvr Test        ", b"\xff" * 7 + b"\xfe", b"TVRTST", 3, -2, 0x45, 0)
        fb.font["PCLT"] = t
    fb.font.save(out)


if __name__ == "__main__":
    main(sys.argv)
