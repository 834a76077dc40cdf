#!/usr/bin/env python3
"""Generates the Torvane device-font data set from the metrics of installed
TrueType fonts (Debian's fonts-liberation2 and fonts-dejavu-core):

  fonts.tvrc   the resident-font lists (type 265, one per model) and the font
               metric records (type 258) in the aligned layout
  ARDENCND.PFM a soft font in the packed layout (bitmap, proportional)
  LEDGER.PCM   a cartridge of two scalable fonts in the aligned layout
  VJKEW2F0.DFM the double-byte metrics file of the TL 1800 J: three
               double-byte fonts in the aligned layout

Usage: mkfonts.py OUTDIR [FONTDIR]. The output is the same for the same input
fonts; the committed files are this script's output.

Aligned metric record (all offsets from the record start, little-endian):
    0 W version 0x200        2 W record size          4 D record size
    8 60 bytes copyright    68 W type               70 W points
   72 W vertical res        74 W horizontal res     76 W ascent
   78 W internal leading    80 W external leading   82 B italic
   83 B underline           84 B strike-out         85 B 0
   86 W weight              88 W character set      90 W pixel width
   92 W pixel height        94 W pitch and family (bit 0: variable pitch)
   96 W average width       98 W maximum width     100 B first, 101 B last
  102 B default, 103 B break                       104 W width bytes
  106 W 0                  108 D device name       112 D face name
  116 D bits pointer       120 D bits offset       124 W 0
  126 width table (variable pitch: last - first + 2 words), then the
      extension: W size 32, W 0, D extended metrics, D extent table,
      D origin table, D pair kerning, D track kerning, D driver information,
      D 0.
Packed record: the Windows PFM layout (header packed from byte 66 to 117,
width table at 117 for variable pitch, then a 30-byte extension).
Driver information: W total size, W version 1, items {W type, W size, data}:
  1: D printer memory, D offset of the selection string (from the
     information's start); 2: W ascender, W descender; 3: D offset of the
     second string (0xFFFF: none), W symbol-set value; 4: 10-byte PANOSE;
  5: 24-byte font signature (code-page masks at 16 and 20); 6: code-range
     table. Strings follow the items, NUL-terminated, inside the total size.
Kerning pairs: 4 bytes each, W codes (first low byte, second high), W amount.
Cartridge file: D 3244, D file size, D number of fonts, D offset of the first
metric record; records follow each other, each of the size at its byte 2.
Double-byte metrics file: D number of fonts N, N x D offset of a metric
record from the file's start; the records follow the offsets in file order.
"""
import os
import struct
import sys

FONTDIR = "/usr/share/fonts/truetype"
ESC = "\x1b"


class TrueType:
    """The few tables of a TrueType file the metrics come from."""

    def __init__(self, path):
        self.data = open(path, "rb").read()
        count = struct.unpack(">H", self.data[4:6])[0]
        self.tables = {}
        for i in range(count):
            tag, _, off, length = struct.unpack(">4sIII", self.data[12 + 16 * i:28 + 16 * i])
            self.tables[tag.decode()] = (off, length)
        head = self.table("head")
        self.upm = struct.unpack(">H", head[18:20])[0]
        hhea = self.table("hhea")
        self.ascender, self.descender, self.lineGap, self.advanceMax = struct.unpack(">hhhH", hhea[4:12])
        nmetrics = struct.unpack(">H", hhea[34:36])[0]
        hmtx = self.table("hmtx")
        self.advances = [struct.unpack(">H", hmtx[4 * i:4 * i + 2])[0] for i in range(nmetrics)]
        os2 = self.table("OS/2")
        self.avgWidth, self.weight = struct.unpack(">hH", os2[2:6])
        self.panose = os2[32:42]
        self.unicodeRange = os2[42:58]
        self.codePages = struct.unpack(">II", os2[78:86])
        self.capHeight = struct.unpack(">h", os2[88:90])[0] if len(os2) >= 90 else self.ascender * 7 // 10
        self.xHeight = struct.unpack(">h", os2[86:88])[0] if len(os2) >= 88 else self.ascender // 2
        (self.subX, self.subY, self.subXOff, self.subYOff, self.supX, self.supY, self.supXOff, self.supYOff,
         self.strikeSize, self.strikePos) = struct.unpack(">hhhhhhhhhh", os2[10:30])
        post = self.table("post")
        self.italicAngle = struct.unpack(">i", post[4:8])[0] / 65536.0
        self.underlinePos, self.underlineThick = struct.unpack(">hh", post[8:12])
        self.cmap = self.read_cmap()
        self.kern = self.read_kern()

    def table(self, tag):
        off, length = self.tables[tag]
        return self.data[off:off + length]

    def read_cmap(self):
        cmap = self.table("cmap")
        n = struct.unpack(">H", cmap[2:4])[0]
        for i in range(n):
            platform, encoding, off = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
            if platform == 3 and encoding == 1 and struct.unpack(">H", cmap[off:off + 2])[0] == 4:
                sub = cmap[off:]
                segs = struct.unpack(">H", sub[6:8])[0] // 2
                ends = struct.unpack(">%dH" % segs, sub[14:14 + 2 * segs])
                starts = struct.unpack(">%dH" % segs, sub[16 + 2 * segs:16 + 4 * segs])
                deltas = struct.unpack(">%dh" % segs, sub[16 + 4 * segs:16 + 6 * segs])
                roff = 16 + 6 * segs
                ranges = struct.unpack(">%dH" % segs, sub[roff:roff + 2 * segs])
                result = {}
                for s in range(segs):
                    for c in range(starts[s], ends[s] + 1):
                        if c == 0xFFFF:
                            continue
                        if ranges[s] == 0:
                            g = (c + deltas[s]) & 0xFFFF
                        else:
                            at = roff + 2 * s + ranges[s] + 2 * (c - starts[s])
                            g = struct.unpack(">H", sub[at:at + 2])[0]
                            if g:
                                g = (g + deltas[s]) & 0xFFFF
                        if g:
                            result[c] = g
                return result
        raise SystemExit("no Unicode cmap")

    def read_kern(self):
        if "kern" not in self.tables:
            return {}
        kern = self.table("kern")
        if struct.unpack(">H", kern[2:4])[0] < 1:
            return {}
        coverage = struct.unpack(">H", kern[8:10])[0]
        if coverage >> 8 != 0:
            return {}
        npairs = struct.unpack(">H", kern[10:12])[0]
        pairs = {}
        for i in range(npairs):
            left, right, value = struct.unpack(">HHh", kern[18 + 6 * i:24 + 6 * i])
            pairs[(left, right)] = value
        return pairs

    def advance(self, code):
        g = self.cmap.get(code, 0)
        return self.advances[min(g, len(self.advances) - 1)]


# The Adobe Symbol encoding of the printable ASCII codes, as published.
SYMBOL_ASCII = (" !\u2200#\u2203%&\u220b()\u2217+,\u2212./0123456789:;<=>?"
                "\u2245\u0391\u0392\u03a7\u0394\u0395\u03a6\u0393\u0397\u0399\u03d1\u039a\u039b\u039c\u039d"
                "\u039f\u03a0\u0398\u03a1\u03a3\u03a4\u03a5\u03c2\u03a9\u039e\u03a8\u0396[\u2234]\u22a5_"
                "\uf8e5\u03b1\u03b2\u03c7\u03b4\u03b5\u03c6\u03b3\u03b7\u03b9\u03d5\u03ba\u03bb\u03bc\u03bd"
                "\u03bf\u03c0\u03b8\u03c1\u03c3\u03c4\u03c5\u03d6\u03c9\u03be\u03c8\u03b6{|}\u223c")


def unicode_of(code, encoding):
    if encoding == "symbol":
        return ord(SYMBOL_ASCII[code - 0x20]) if 0x20 <= code <= 0x7E else 0
    try:
        return ord(bytes([code]).decode("cp1252"))
    except UnicodeDecodeError:
        return 0


class Font:
    """One device font: where its metrics come from and how it is offered."""

    def __init__(self, face, ttf, select, **kw):
        self.face = face
        self.ttf = ttf
        self.select = select
        self.second = kw.get("second")
        self.scalable = kw.get("scalable", True)
        self.fixed = kw.get("fixed", False)
        self.italic = kw.get("italic", 0)
        self.weight = kw.get("weight")
        self.charset = kw.get("charset", 0)
        self.encoding = kw.get("encoding", "cp1252")
        self.points = kw.get("points", 12)
        self.resolution = kw.get("resolution", 600)
        self.kerning = kw.get("kerning", False)
        self.dbcs = kw.get("dbcs", False)
        self.memory = kw.get("memory", 0)
        self.signature = kw.get("signature")
        self.first = 0x20
        self.last = 0x7E if self.encoding == "symbol" else 0xFF


# Code ranges of the double-byte faces: Basic Latin, the CJK punctuation,
# kana, the unified ideographs and the half-width forms.
DBCS_RANGES = [(0x0020, 0x007E), (0x3000, 0x30FF), (0x4E00, 0x9FFF), (0xFF01, 0xFF9F)]


def code_range_table(ranges):
    """The code-range table: 2S at byte 18, end codes at 28, a pad, start
    codes at 30 + 2S and index deltas at 30 + 4S; the last segment ends at
    0xFFFF. Indices run on through the segments."""
    segs = list(ranges) + [(0xFFFF, 0xFFFF)]
    s = len(segs)
    out = bytearray(30 + 6 * s)
    struct.pack_into("<H", out, 0, 3)
    struct.pack_into("<H", out, 2, len(out))
    struct.pack_into("<H", out, 18, 2 * s)
    index = 0
    for i, (start, end) in enumerate(segs):
        struct.pack_into("<H", out, 28 + 2 * i, end)
        struct.pack_into("<H", out, 30 + 2 * s + 2 * i, start)
        delta = (index - start) & 0xFFFF if end != 0xFFFF else 1
        struct.pack_into("<H", out, 30 + 4 * s + 2 * i, delta)
        index += end - start + 1
    return bytes(out)


class Metrics:
    """The values of one font's metric record, in the units it is written in."""

    def __init__(self, font):
        t = font.ttf
        self.font = font
        upm = t.upm
        if font.scalable:
            scale = 1.0
            self.master = upm
        else:
            # A bitmap font: pixels at the font's point size and resolution.
            scale = font.points * font.resolution / 72.0 / upm
            self.master = 0

        def px(v):
            return int(round(v * scale))

        self.ascent = px(t.ascender)
        self.descent = px(-t.descender)
        self.pixHeight = self.ascent + self.descent
        self.internalLeading = self.pixHeight - px(upm)
        self.externalLeading = px(max(t.lineGap, 0))
        self.widths = []
        for code in range(font.first, font.last + 1):
            u = unicode_of(code, font.encoding)
            self.widths.append(px(t.advance(u)) if u else px(t.advance(0x20)))
        self.widths.append(px(t.advance(0x20)))  # the width of the default character
        if font.dbcs:
            self.avgWidth = px(upm / 2)
            self.maxWidth = px(upm)
        elif font.fixed:
            self.avgWidth = px(t.advance(0x20))
            self.maxWidth = self.avgWidth
        else:
            self.avgWidth = px(t.avgWidth)
            self.maxWidth = max(self.widths)
        self.pixWidth = self.avgWidth if font.fixed or font.dbcs else 0
        self.weight = font.weight if font.weight is not None else t.weight
        pitch = 0x30 if font.fixed or font.dbcs else 0x20 | 1  # modern fixed, swiss variable
        if "Serif" in os.path.basename(font.ttf.path) and not font.fixed:
            pitch = 0x10 | 1
        self.pitch = pitch
        self.kerns = []
        if font.kerning:
            codes = {}
            for code in range(font.first, font.last + 1):
                u = unicode_of(code, font.encoding)
                if u and (chr(u).isalpha() or chr(u) in ".,") and u < 0x80:
                    codes[t.cmap.get(u, 0)] = code
            for (left, right), value in sorted(t.kern.items()):
                if left in codes and right in codes and value:
                    self.kerns.append((codes[left], codes[right], px(value)))

    def etm(self):
        t, f = self.font.ttf, self.font
        return struct.pack("<26h", 52, f.points * 20, 0, t.upm, 4, 999, t.upm, t.capHeight, t.xHeight,
                           t.xHeight, -t.descender, int(round(t.italicAngle * 10)), -t.supYOff, t.subYOff,
                           t.supY, t.subY, -t.underlinePos, t.underlineThick, -t.underlinePos,
                           -t.underlinePos + 2 * t.underlineThick, t.underlineThick, t.underlineThick,
                           t.strikePos, t.strikeSize, len(self.kerns), 0)

    def driver_info(self):
        f, t = self.font, self.font.ttf
        items = []
        strings = bytearray()
        fixed_items = 4 + 12 + 8 + 10 + 14 + 28
        table = code_range_table(DBCS_RANGES) if f.dbcs else None
        if table:
            fixed_items += 4 + len(table)
        select_off = fixed_items
        strings += f.select.encode("latin-1") + b"\0"
        second_off = 0xFFFF
        if f.second:
            second_off = fixed_items + len(strings)
            strings += f.second.encode("latin-1") + b"\0"
        sym = symbol_set_of(f.select)
        if f.scalable:
            up, down = t.ascender, -t.descender
        else:
            up, down = self.ascent, self.descent
        memory = f.memory
        if memory < 0:  # the printer memory the downloaded glyphs take
            memory = (f.last - f.first + 1) * (self.pixHeight * ((self.avgWidth + 7) // 8) + 63)
        items.append(struct.pack("<HHII", 1, 8, memory, select_off))
        items.append(struct.pack("<HHHH", 2, 4, up & 0xFFFF, down & 0xFFFF))
        items.append(struct.pack("<HHIH", 3, 6, second_off, sym))
        items.append(struct.pack("<HH", 4, 10) + bytes(t.panose))
        signature = f.signature if f.signature is not None else (bytes(t.unicodeRange) + struct.pack("<II", *t.codePages))
        items.append(struct.pack("<HH", 5, 24) + signature)
        if table:
            items.append(struct.pack("<HH", 6, len(table)) + table)
        body = b"".join(items)
        assert 4 + len(body) == fixed_items, (4 + len(body), fixed_items)
        total = 4 + len(body) + len(strings)
        return struct.pack("<HH", total, 1) + body + bytes(strings)


def symbol_set_of(select):
    at = select.find(ESC + "(")
    while at >= 0:
        j = at + 2
        while j < len(select) and select[j].isdigit():
            j += 1
        if j > at + 2 and j < len(select) and "A" <= select[j] <= "Z":
            return int(select[at + 2:j]) * 32 + ord(select[j]) - 64
        at = select.find(ESC + "(", at + 1)
    return 0


COPYRIGHT = "Metrics from the fonts-liberation2 and fonts-dejavu-core files"


def header_values(m):
    f = m.font
    return dict(type=0x80 if f.scalable else 0x81, points=f.points, vres=f.resolution, hres=f.resolution,
                ascent=m.ascent, ileading=m.internalLeading, eleading=m.externalLeading, italic=f.italic,
                weight=m.weight, charset=f.charset, pixwidth=m.pixWidth, pixheight=m.pixHeight,
                pitch=m.pitch, avg=m.avgWidth, max=m.maxWidth, first=f.first, last=f.last,
                default=0x7F - f.first if f.last > 0x7F else 0, brk=0x20 - f.first)


def tail_parts(m):
    """Extended metrics, extent table, kerning pairs, driver information and the
    two names, in this order, as (name, bytes)."""
    parts = []
    if m.font.scalable:
        parts.append(("etm", m.etm()))
        parts.append(("extent", struct.pack("<%dH" % len(m.widths), *m.widths)))
    if m.kerns:
        parts.append(("kern", b"".join(struct.pack("<BBh", a, b, v) for a, b, v in m.kerns)))
    parts.append(("driver", m.driver_info()))
    parts.append(("device", b"PCL\0"))
    parts.append(("face", m.font.face.encode("latin-1") + b"\0"))
    return parts


def aligned_record(font):
    m = Metrics(font)
    h = header_values(m)
    variable = h["pitch"] & 1
    widths = struct.pack("<%dH" % len(m.widths), *m.widths) if variable else b""
    ext_at = 126 + len(widths)
    at = ext_at + 32
    offsets = {}
    body = bytearray()
    for name, data in tail_parts(m):
        if at % 2:
            body += b"\0"
            at += 1
        offsets[name] = at
        body += data
        at += len(data)
    size = at
    rec = bytearray(126)
    struct.pack_into("<HHI", rec, 0, 0x200, size if size < 0x10000 else 0, size)
    rec[8:8 + len(COPYRIGHT)] = COPYRIGHT.encode()
    struct.pack_into("<7H3Bx", rec, 68, h["type"], h["points"], h["vres"], h["hres"], h["ascent"], h["ileading"],
                     h["eleading"], h["italic"], 0, 0)
    struct.pack_into("<6H", rec, 86, h["weight"], h["charset"], h["pixwidth"], h["pixheight"], h["pitch"], h["avg"])
    struct.pack_into("<H4BHH", rec, 98, h["max"], h["first"], h["last"], h["default"], h["brk"],
                     (h["avg"] + 7) // 8 if not font.scalable else 0, 0)
    struct.pack_into("<IIIIH", rec, 108, offsets["device"], offsets["face"], 0, 0, 0)
    ext = struct.pack("<HHIIIIIII", 32, 0, offsets.get("etm", 0), offsets.get("extent", 0), 0,
                      offsets.get("kern", 0), 0, offsets["driver"], 0)
    out = bytes(rec) + widths + ext + bytes(body)
    assert len(out) == size
    return out


def packed_record(font):
    m = Metrics(font)
    h = header_values(m)
    variable = h["pitch"] & 1
    widths = struct.pack("<%dH" % len(m.widths), *m.widths) if variable else b""
    ext_at = 117 + len(widths)
    at = ext_at + 30
    offsets = {}
    body = bytearray()
    for name, data in tail_parts(m):
        offsets[name] = at
        body += data
        at += len(data)
    rec = bytearray(117)
    struct.pack_into("<HI", rec, 0, 0x100, at)
    rec[6:6 + len(COPYRIGHT)] = COPYRIGHT.encode()
    struct.pack_into("<7H3BHBHHBHH4BHIIII", rec, 66, h["type"], h["points"], h["vres"], h["hres"], h["ascent"],
                     h["ileading"], h["eleading"], h["italic"], 0, 0, h["weight"], h["charset"], h["pixwidth"],
                     h["pixheight"], h["pitch"], h["avg"], h["max"], h["first"], h["last"], h["default"], h["brk"],
                     (h["avg"] + 7) // 8, offsets["device"], offsets["face"], 0, 0)
    ext = struct.pack("<HIIIIIII", 30, offsets.get("etm", 0), offsets.get("extent", 0), 0, offsets.get("kern", 0), 0,
                      offsets["driver"], 0)
    out = bytes(rec) + widths + ext + bytes(body)
    assert len(out) == at
    return out


def cartridge(fonts):
    records = [aligned_record(f) for f in fonts]
    total = 16 + sum(len(r) for r in records)
    return struct.pack("<IIII", 3244, total, len(records), 16) + b"".join(records)


def double_byte_file(fonts):
    records = [aligned_record(f) for f in fonts]
    out = struct.pack("<I", len(records))
    at = 4 + 4 * len(records)
    for r in records:
        out += struct.pack("<I", at)
        at += len(r)
    return out + b"".join(records)


def scalable_select(symset, spacing, style, weight, typeface):
    return "%s(%s%s(s%dp%ss%db%dT" % (ESC, symset, ESC, spacing, style, weight, typeface)


def main():
    out = sys.argv[1]
    root = sys.argv[2] if len(sys.argv) > 2 else FONTDIR

    def ttf(name):
        folder = "liberation2" if name.startswith("Liberation") else "dejavu"
        t = TrueType(os.path.join(root, folder, name + ".ttf"))
        t.path = name
        return t

    sans, sansB, sansI, sansBI = (ttf("LiberationSans-" + s) for s in ("Regular", "Bold", "Italic", "BoldItalic"))
    serif, serifB, serifI = (ttf("LiberationSerif-" + s) for s in ("Regular", "Bold", "Italic"))
    mono, monoB = ttf("LiberationMono-Regular"), ttf("LiberationMono-Bold")
    dv, dvB, dvMono, dvCond, dvSerif = (ttf(n) for n in ("DejaVuSans", "DejaVuSans-Bold", "DejaVuSansMono",
                                                          "DejaVuSansCondensed", "DejaVuSerif"))
    latin = "19U"   # Windows 3.1 Latin 1
    roman8 = "8U"
    # code-page masks: Latin 1 only, for the double-byte faces Latin 1 and JIS
    latin1_only = bytes(16) + struct.pack("<II", 0x1, 0)
    jis = bytes(16) + struct.pack("<II", 0x1 | 0x20000, 0)
    fonts = [
        Font("Arden Sans", sans, scalable_select(latin, 1, "0", 0, 24580)),
        Font("Arden Sans", sansB, scalable_select(latin, 1, "0", 3, 24580)),
        Font("Arden Sans", sansI, scalable_select(latin, 1, "1", 0, 24580), italic=1),
        Font("Arden Sans", sansBI, scalable_select(latin, 1, "1", 3, 24580), italic=1),
        Font("Arden Serif", serif, scalable_select(latin, 1, "0", 0, 24581)),
        Font("Arden Serif", serifB, scalable_select(latin, 1, "0", 3, 24581)),
        Font("Arden Serif", serifI, scalable_select(latin, 1, "1", 0, 24581), italic=1),
        Font("Arden Mono", mono, scalable_select(roman8, 0, "0", 0, 24582), fixed=True),
        Font("Arden Mono", monoB, scalable_select(roman8, 0, "0", 3, 24582), fixed=True),
        Font("Kestrel", dv, scalable_select(latin, 1, "0", 0, 24590), kerning=True),
        Font("Kestrel", dvB, scalable_select(latin, 1, "0", 3, 24590), kerning=True),
        Font("Line Printer", dvMono, "%s(10U%s(s0p16.67h8.5v0s0b0T" % (ESC, ESC), scalable=False, fixed=True,
             points=8, resolution=300, signature=latin1_only),
        Font("Symbol", dv, scalable_select("19M", 1, "0", 0, 16686), charset=2, encoding="symbol",
             signature=bytes(24)),
        Font("Torvane Mincho", dvMono, "%s(19K%s(s0p0s0b28825T" % (ESC, ESC), second="%s(0K" % ESC, charset=128,
             dbcs=True, fixed=True, signature=jis),
        Font("Torvane Gothic", dvMono, "%s(19K%s(s0p0s3b28826T" % (ESC, ESC), second="%s(0K" % ESC, charset=128,
             dbcs=True, fixed=True, weight=700, signature=jis),
    ]
    index = {i: f for i, f in enumerate(fonts)}
    lists = [
        ("TL 1200", [0, 1, 4, 5, 7, 11, 12]),
        ("TL 2400 XL", [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12]),
        ("TC 3500", [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12]),
        ("TL 1800 J", [0, 1, 4, 7, 13, 14]),
        ("TL 1600 CS", [0, 1, 4, 5, 7, 9, 11, 12]),
    ]
    lines = ["# Generated by resources/fonts/mkfonts.py from the metrics of fonts-liberation2",
             "# and fonts-dejavu-core; do not edit. Resident-font lists (type 265, id =",
             "# model table index + 1): font indices, ended by -1. Font metric records",
             "# (type 258, id = font index + 1) in the aligned layout the script describes.",
             "LANGUAGE 0"]
    for n, (model, members) in enumerate(lists):
        lines.append("RESOURCE 265 %d {  # %s" % (n + 1, model))
        lines.append("  WORD " + " ".join(str(i) for i in members) + " -1")
        lines.append("}")
    for i, f in index.items():
        rec = aligned_record(f)
        lines.append("RESOURCE 258 %d {  # %s, %s%s" % (i + 1, f.face, f.ttf.path,
                                                        "" if f.scalable else ", bitmap"))
        for at in range(0, len(rec), 16):
            lines.append("  BYTE " + " ".join("0x%02x" % b for b in rec[at:at + 16]))
        lines.append("}")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "fonts.tvrc"), "w") as fh:
        fh.write("\n".join(lines) + "\n")
    soft = Font("Arden Condensed", dvCond, "%s(8U%s(s1p10v0s0b24583T" % (ESC, ESC), scalable=False, points=10,
                resolution=300, memory=-1, signature=latin1_only)
    with open(os.path.join(out, "ARDENCND.PFM"), "wb") as fh:
        fh.write(packed_record(soft))
    cart = [Font("Ledger Mono", monoB, scalable_select(roman8, 0, "0", 3, 24600), fixed=True),
            Font("Ledger Serif", dvSerif, scalable_select(latin, 1, "0", 0, 24601))]
    with open(os.path.join(out, "LEDGER.PCM"), "wb") as fh:
        fh.write(cartridge(cart))
    # Not in name order, so that a list shows them in file order.
    dbcs = [Font("Torvane PMincho", dvMono, "%s(19K%s(s1p0s0b28827T" % (ESC, ESC), second="%s(0K" % ESC,
                 charset=128, dbcs=True, signature=jis),
            Font("Torvane PGothic", dvMono, "%s(19K%s(s1p0s3b28828T" % (ESC, ESC), second="%s(0K" % ESC,
                 charset=128, dbcs=True, weight=700, signature=jis),
            Font("Torvane Kaisho", dvMono, "%s(19K%s(s0p0s0b28829T" % (ESC, ESC), second="%s(0K" % ESC,
                 charset=128, dbcs=True, fixed=True, signature=jis)]
    with open(os.path.join(out, "VJKEW2F0.DFM"), "wb") as fh:
        fh.write(double_byte_file(dbcs))


if __name__ == "__main__":
    main()
