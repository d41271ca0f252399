#!/usr/bin/env python3
"""Draws the large family's device pictures (our own plain artwork) with the
framework's canvas, and writes a Qt resource collection file listing them
under the prefix "/Vorlant".

    make_pictures.py --out DIR --framework-artwork FRAMEWORK_ARTWORK_SCRIPT
"""

import argparse
import importlib.util
import os


def load_framework(path):
    spec = importlib.util.spec_from_file_location("make_artwork", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def converter(art, width, height):
    """A desktop converter seen from the front: a dark body, a panel with a
    status display, four video sockets and the family's name."""
    s = width / 400.0
    c = art.Canvas(width, height)
    body = (58, 62, 68)
    panel = (84, 89, 97)
    c.rect(body, 16 * s, 52 * s, 368 * s, 104 * s, radius=12 * s)
    c.rect(panel, 24 * s, 60 * s, 352 * s, 88 * s, radius=8 * s)
    # Status display with a signal bar.
    c.rect((20, 24, 30), 40 * s, 76 * s, 118 * s, 40 * s, radius=4 * s)
    c.rect(art.ACCENT, 48 * s, 102 * s, 70 * s, 6 * s, radius=2 * s)
    c.rect((120, 200, 140), 48 * s, 86 * s, 40 * s, 6 * s, radius=2 * s)
    # Four sockets.
    for k in range(4):
        cx = (200 + k * 44) * s
        c.circle((200, 200, 205), cx, 96 * s, 14 * s)
        c.circle((40, 42, 46), cx, 96 * s, 9 * s)
        c.circle((220, 180, 60), cx, 96 * s, 3 * s)
    c.circle(art.GREEN, 44 * s, 134 * s, 4 * s)
    if width >= 200:
        c.text(art.WHITE, "VORLANT", 200 * s, 134 * s, max(1, int(round(2 * s))))
    # Feet.
    c.rect((30, 32, 36), 40 * s, 156 * s, 40 * s, 6 * s, radius=2 * s)
    c.rect((30, 32, 36), 320 * s, 156 * s, 40 * s, 6 * s, radius=2 * s)
    return c


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--framework-artwork", required=True)
    args = parser.parse_args()
    art = load_framework(args.framework_artwork)
    os.makedirs(args.out, exist_ok=True)
    entries = []
    for name, width, height in (("VorlantKelmar", 400, 200), ("VorlantKelmarThumb", 100, 50)):
        art.write_if_changed(os.path.join(args.out, name + ".png"), converter(art, width, height).png())
        entries.append((name, name + ".png"))
    qrc = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/Vorlant\">\n"
    qrc += "".join("    <file alias=\"%s\">%s</file>\n" % e for e in entries)
    qrc += "</qresource>\n</RCC>\n"
    art.write_if_changed(os.path.join(args.out, "vorlant_artwork.qrc"), qrc.encode())


if __name__ == "__main__":
    main()
