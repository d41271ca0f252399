#!/usr/bin/env python3
"""Draws the mini family's device pictures (our own plain artwork) with the
framework's canvas, writes the FPGA revision list, and a Qt resource
collection file listing them under the prefix "/VorlantMini".

    make_pictures.py --out DIR --framework-artwork FRAMEWORK_ARTWORK_SCRIPT
"""

import argparse
import importlib.util
import os

# Model word, the short text drawn on the panel, and the FPGA revision of
# the model's image: the same values as the plug-in's model table.
MODELS = [
    ("SdiToAnalog", "SDI-ANALOG", "0x03"),
    ("AnalogToSdi", "ANALOG-SDI", "0x07"),
    ("SdiToHdmi", "SDI-HDMI", "0x0F"),
    ("HdmiToSdi", "HDMI-SDI", "0x12"),
    ("SdiToAudio", "SDI-AUDIO", "0x07"),
    ("AudioToSdi", "AUDIO-SDI", "0x05"),
    ("SdiToAnalog4K", "SDI-ANALOG 4K", "0x0E"),
    ("AnalogToSdi4K", "ANALOG-SDI 4K", "0x12"),
    ("SdiToHdmi4K", "SDI-HDMI 4K", "0x17"),
    ("HdmiToSdi4K", "HDMI-SDI 4K", "0x12"),
    ("SdiToAudio4K", "SDI-AUDIO 4K", "0x0A"),
    ("AudioToSdi4K", "AUDIO-SDI 4K", "0x10"),
    ("SdiDistribution", "SDI DIST", "0x09"),
    ("OpticalFiber", "OPTICAL", "0x06"),
    ("SyncGenerator", "SYNC GEN", "0x07"),
    ("SdiMultiplex", "SDI MUX", "0x00"),
]

MINI_BLUE = (57, 115, 221)


def load_framework(path):
    spec = importlib.util.spec_from_file_location("make_artwork", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def mini_box(art, width, height, caption, premium):
    """A small converter seen from above at an angle: a flat body, a socket
    at each end and the model's text; the premium panel has knobs and a
    display instead."""
    s = width / 360.0
    c = art.Canvas(width, height)
    body = (200, 203, 208)
    top = (226, 228, 232)
    c.rect(body, 20 * s, 40 * s, 320 * s, 86 * s, radius=10 * s)
    c.rect(top, 26 * s, 44 * s, 308 * s, 64 * s, radius=8 * s)
    for cx in (52, 308):
        c.circle((90, 92, 96), cx * s, 76 * s, 16 * s)
        c.circle((40, 42, 46), cx * s, 76 * s, 9 * s)
        c.circle((220, 180, 60), cx * s, 76 * s, 3 * s)
    if premium:
        c.rect((30, 34, 40), 90 * s, 56 * s, 100 * s, 36 * s, radius=3 * s)
        c.rect(MINI_BLUE, 98 * s, 78 * s, 60 * s, 6 * s, radius=2 * s)
        for k in range(3):
            c.circle((70, 72, 78), (214 + k * 26) * s, 74 * s, 9 * s)
            c.circle((150, 152, 158), (214 + k * 26) * s, 70 * s, 3 * s)
    else:
        c.rect(MINI_BLUE, 84 * s, 58 * s, 192 * s, 34 * s, radius=4 * s)
        if width >= 200:
            c.text(art.WHITE, caption, 180 * s, 75 * s, max(1, int(round(2 * s))))
    c.circle(art.GREEN, 180 * s, 116 * s, 3 * s)
    return c


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--framework-artwork", required=True)
    args = parser.parse_args()
    art = load_framework(args.framework_artwork)
    os.makedirs(args.out, exist_ok=True)
    entries = []
    pictures = [(word + "Panel", caption, False) for word, caption, _ in MODELS]
    pictures.append(("PremiumPanel", "", True))
    for name, caption, premium in pictures:
        for suffix, width, height in (("", 360, 150), ("Thumb", 96, 40)):
            file_name = name + suffix + ".png"
            picture = mini_box(art, width, height, caption, premium)
            art.write_if_changed(os.path.join(args.out, file_name), picture.png())
            entries.append((name + suffix, file_name))
    versions = "".join("Tolvane%s_fpga %s\n" % (word, revision) for word, _, revision in MODELS)
    art.write_if_changed(os.path.join(args.out, "FpgaVersions.txt"), versions.encode())
    entries.append(("FpgaVersions", "FpgaVersions.txt"))
    qrc = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/VorlantMini\">\n"
    qrc += "".join("    <file alias=\"%s\">%s</file>\n" % e for e in entries)
    qrc += "</qresource>\n</RCC>\n"
    art.write_if_changed(os.path.join(args.out, "vorlantmini_artwork.qrc"), qrc.encode())


if __name__ == "__main__":
    main()
