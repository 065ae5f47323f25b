"""Tiny fonts made on the spot, with just the characters a test wants, and a fontconfig
configuration that holds them and nothing else: a desktop whose only fonts are
symbol fonts, or have no letters, as a player's can be."""

import os
import string

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

PRINTABLE = "".join(chr(c) for c in range(0x20, 0x7F))
WITHOUT_DIGITS = "".join(c for c in PRINTABLE if c not in string.digits)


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


def font_configuration(folder, fonts):
    """Makes each (file name, family, characters) of `fonts` in `folder`, and a
    fontconfig file that knows them alone: its path, for FONTCONFIG_FILE."""
    font_dir = os.path.join(folder, "fonts")
    os.makedirs(font_dir, exist_ok=True)
    for name, family, characters in fonts:
        make_font(os.path.join(font_dir, name), family, characters)
    path = os.path.join(folder, "fonts.conf")
    with open(path, "w") as conf:
        conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                   "<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n"
                   % (font_dir, os.path.join(folder, "cache")))
    return path
