"""Tiny fonts made on the spot, with just the characters a test wants, and a fontconfig
configuration that holds them and nothing else: a desktop whose only fonts are
symbol fonts, or have no letters, as a player's can be."""

import os
import string
import struct

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.sfnt import SFNTReader, SFNTWriter

PRINTABLE = "".join(chr(c) for c in range(0x20, 0x7F))
WITHOUT_DIGITS = "".join(c for c in PRINTABLE if c not in string.digits)

# A font's damage, for a font given as (file name, family, characters, damage):
# every entry of its glyphs' index (the loca table) far past the end of their outlines.
# Its character map is whole, so fontconfig lists every character; it draws none.
BROKEN_LOCA = "broken loca"
BROKEN_LOCA_ENTRY = 0xFFFFFFF0


def glyph_name(c):
    return "uni%04X" % ord(c)


def make_font(path, family, characters):
    """A TrueType font of `family` whose every character in `characters` is a block."""
    names = [".notdef"] + [glyph_name(c) for c in characters]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({ord(c): glyph_name(c) for c in characters})
    glyphs = {}
    for name in names:
        pen = TTGlyphPen(None)
        if name not in (".notdef", glyph_name(" ")):
            pen.moveTo((100, 0))
            pen.lineTo((100, 700))
            pen.lineTo((500, 700))
            pen.lineTo((500, 0))
            pen.closePath()
        glyphs[name] = pen.glyph()
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (600, 0) for name in names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(path)


def break_loca(path):
    """Gives the font at `path` a loca table of BROKEN_LOCA_ENTRY alone, in the long
    form that holds it; every other table stays as it was."""
    with open(path, "rb") as f:
        reader = SFNTReader(f)
        version = reader.sfntVersion
        tables = {tag: reader[tag] for tag in reader.keys()}
    glyphs = struct.unpack(">H", tables["maxp"][4:6])[0]
    tables["loca"] = struct.pack(">%dI" % (glyphs + 1), *[BROKEN_LOCA_ENTRY] * (glyphs + 1))
    head = bytearray(tables["head"])
    head[50:52] = struct.pack(">h", 1)  # indexToLocFormat: long offsets
    tables["head"] = bytes(head)
    with open(path, "wb") as f:
        writer = SFNTWriter(f, len(tables), version)
        for tag in sorted(tables):
            writer[tag] = tables[tag]
        writer.close()


def font_configuration(folder, fonts):
    """Makes each (file name, family, characters[, damage]) of `fonts` in `folder`, and
    a fontconfig file that knows them alone: its path, for FONTCONFIG_FILE."""
    font_dir = os.path.join(folder, "fonts")
    os.makedirs(font_dir, exist_ok=True)
    for name, family, characters, *damage in fonts:
        make_font(os.path.join(font_dir, name), family, characters)
        if BROKEN_LOCA in damage:
            break_loca(os.path.join(font_dir, name))
    path = os.path.join(folder, "fonts.conf")
    with open(path, "w") as conf:
        conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                   "<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n"
                   % (font_dir, os.path.join(folder, "cache")))
    return path
