#!/usr/bin/env python3
"""Draws the video-over-IP family's device pictures (our own plain artwork)
with the framework's canvas, and a Qt resource collection file listing them
under the prefix "/Quessa".

    make_pictures.py --out DIR --framework-artwork FRAMEWORK_ARTWORK_SCRIPT
"""

import argparse
import importlib.util
import os

BLUE = (57, 115, 221)


def load_framework(path):
    spec = importlib.util.spec_from_file_location("make_artwork", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def quessa_box(art, width, height, premium):
    """A flat half-rack unit seen from the front: two SDI sockets, a network
    socket, the model's word on a blue band; the premium panel adds a
    display and knobs."""
    s = width / 360.0
    c = art.Canvas(width, height)
    c.rect((190, 194, 200), 14 * s, 34 * s, 332 * s, 92 * s, radius=8 * s)
    c.rect((222, 225, 230), 20 * s, 40 * s, 320 * s, 80 * s, radius=6 * s)
    for cx in (50, 92):
        c.circle((90, 92, 96), cx * s, 80 * s, 15 * s)
        c.circle((40, 42, 46), cx * s, 80 * s, 8 * s)
        c.circle((220, 180, 60), cx * s, 80 * s, 3 * s)
    c.rect((60, 62, 66), 290 * s, 66 * s, 32 * s, 28 * s, radius=2 * s)
    c.rect((30, 32, 36), 296 * s, 72 * s, 20 * s, 16 * s)
    if premium:
        c.rect((30, 34, 40), 124 * s, 58 * s, 90 * s, 40 * s, radius=3 * s)
        c.rect(BLUE, 132 * s, 84 * s, 50 * s, 6 * s, radius=2 * s)
        for k in range(2):
            c.circle((70, 72, 78), (236 + k * 28) * s, 78 * s, 10 * s)
    else:
        c.rect(BLUE, 124 * s, 62 * s, 150 * s, 34 * s, radius=4 * s)
        if width >= 200:
            c.text(art.WHITE, "QUESSA 12G", 199 * s, 79 * s, max(1, int(round(2 * s))))
    c.circle(art.GREEN, 180 * s, 112 * s, 3 * s)
    return c


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--framework-artwork", required=True)
    args = parser.parse_args()
    art = load_framework(args.framework_artwork)
    os.makedirs(args.out, exist_ok=True)
    entries = []
    for name, premium in (("QuessaPanel", False), ("PremiumPanel", True)):
        for suffix, width, height in (("", 360, 150), ("Thumb", 96, 40)):
            file_name = name + suffix + ".png"
            picture = quessa_box(art, width, height, premium)
            art.write_if_changed(os.path.join(args.out, file_name), picture.png())
            entries.append((name + suffix, file_name))
    qrc = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/Quessa\">\n"
    qrc += "".join("    <file alias=\"%s\">%s</file>\n" % e for e in entries)
    qrc += "</qresource>\n</RCC>\n"
    art.write_if_changed(os.path.join(args.out, "quessa_artwork.qrc"), qrc.encode())


if __name__ == "__main__":
    main()
