#!/usr/bin/env python3
"""Makes the framework's compiled-in resources: the interface pictures (our
own plain artwork, drawn here), the About picture, and the three application
fonts (Open Sans from the system, renamed to the family names the font roles
ask for). Writes them and a Qt resource collection file listing them.

    make_artwork.py --out DIR --fonts OPEN_SANS_DIR

Only the standard library is used.
"""

import argparse
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------- pictures


def png_bytes(width, height, pixels):
    """pixels: list of rows, each a bytearray of RGBA."""
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


class Canvas:
    SAMPLES = 3  # per axis, for smooth edges

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.rgba = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def paint(self, colour, inside, box=None):
        """Blends colour (r, g, b[, a]) over every pixel, weighted by the share
        of its sample points for which inside(x, y) holds."""
        r, g, b = colour[:3]
        a = colour[3] / 255.0 if len(colour) > 3 else 1.0
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.width, int(math.ceil(x1))), min(self.height, int(math.ceil(y1)))
        n = self.SAMPLES
        offsets = [(i + 0.5) / n for i in range(n)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = sum(1 for dy in offsets for dx in offsets if inside(x + dx, y + dy))
                if not hits:
                    continue
                cover = a * hits / (n * n)
                p = self.rgba[y * self.width + x]
                out_a = cover + p[3] * (1 - cover)
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * cover + p[i] * p[3] * (1 - cover)) / out_a if out_a else 0
                p[3] = out_a

    # shapes ----------------------------------------------------------
    def rect(self, colour, x, y, w, h, radius=0):
        def inside(px, py):
            if not (x <= px < x + w and y <= py < y + h):
                return False
            if radius <= 0:
                return True
            cx = min(max(px, x + radius), x + w - radius)
            cy = min(max(py, y + radius), y + h - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius
        self.paint(colour, inside, (x, y, x + w, y + h))

    def circle(self, colour, cx, cy, radius, ring=0):
        def inside(px, py):
            d = math.hypot(px - cx, py - cy)
            return d <= radius and (ring <= 0 or d >= radius - ring)
        self.paint(colour, inside, (cx - radius, cy - radius, cx + radius + 1, cy + radius + 1))

    def line(self, colour, x0, y0, x1, y1, width):
        length = math.hypot(x1 - x0, y1 - y0) or 1.0

        def inside(px, py):
            t = max(0.0, min(1.0, ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / length ** 2))
            return math.hypot(px - (x0 + t * (x1 - x0)), py - (y0 + t * (y1 - y0))) <= width / 2
        pad = width
        self.paint(colour, inside, (min(x0, x1) - pad, min(y0, y1) - pad,
                                    max(x0, x1) + pad, max(y0, y1) + pad))

    def polygon(self, colour, points):
        def inside(px, py):
            result = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    result = not result
                j = i
            return result
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.paint(colour, inside, (min(xs), min(ys), max(xs) + 1, max(ys) + 1))

    def text(self, colour, message, cx, cy, scale=1):
        """Capital letters and digits in a 5 × 7 pixel font, centred."""
        width = (6 * len(message) - 1) * scale
        left = cx - width / 2.0
        top = cy - 7 * scale / 2.0
        for index, char in enumerate(message.upper()):
            rows = GLYPHS.get(char)
            if rows is None:
                continue
            for row, bits in enumerate(rows):
                for col in range(5):
                    if bits & (0x10 >> col):
                        self.rect(colour, left + (index * 6 + col) * scale, top + row * scale, scale, scale)

    def png(self):
        rows = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                r, g, b, a = self.rgba[y * self.width + x]
                row += bytes((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))
            rows.append(row)
        return png_bytes(self.width, self.height, rows)


GLYPHS = {
    "A": (0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11), "B": (0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E),
    "C": (0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E), "D": (0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E),
    "E": (0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F), "F": (0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10),
    "G": (0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F), "H": (0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11),
    "I": (0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E), "J": (0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C),
    "K": (0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11), "L": (0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F),
    "M": (0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11), "N": (0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11),
    "O": (0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E), "P": (0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10),
    "Q": (0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D), "R": (0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11),
    "S": (0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E), "T": (0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04),
    "U": (0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E), "V": (0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04),
    "W": (0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A), "X": (0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11),
    "Y": (0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04), "Z": (0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F),
    "0": (0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E), "1": (0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E),
    "2": (0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F), "3": (0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E),
    "4": (0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02), "5": (0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E),
    "6": (0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E), "7": (0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08),
    "8": (0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E), "9": (0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C),
    "!": (0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04), "?": (0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04),
    "/": (0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10), "-": (0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00),
}

ACCENT = (42, 120, 200)
DARK = (71, 71, 71)
MID = (146, 146, 146)
LIGHT = (208, 208, 208)
PALE = (241, 241, 241)
WHITE = (255, 255, 255)
RED = (225, 50, 50)
GREEN = (60, 170, 80)
HOVER = (94, 94, 94)


def state_colour(name):
    """The colour of a control picture by the state its name ends in."""
    if name.endswith("_Disabled"):
        return LIGHT
    if name.endswith("_Push"):
        return (23, 23, 23)
    if name.endswith("Hover") or name.endswith("_Set"):
        return ACCENT
    return DARK


def label_picture(w, h, text, colour, scale=1, frame=True):
    c = Canvas(w, h)
    if frame:
        c.rect(PALE, 1, 1, w - 2, h - 2, radius=min(w, h) / 6)
        c.rect(colour, 1, 1, w - 2, 2)
    c.text(colour, text, w / 2, h / 2 + (1 if frame else 0), scale)
    return c


def arrow(w, h, direction, colour):
    c = Canvas(w, h)
    mx, my = w / 2, h / 2
    if direction == "left":
        pts = [(mx + 6, my - 14), (mx - 6, my), (mx + 6, my + 14)]
    else:
        pts = [(mx - 6, my - 14), (mx + 6, my), (mx - 6, my + 14)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(colour, x0, y0, x1, y1, 3)
    return c


def busy_frame(index):
    c = Canvas(32, 32)
    for spoke in range(12):
        angle = (spoke - 3) * math.pi / 6
        age = (index - 1 - spoke) % 12
        shade = int(208 - 137 * max(0, 4 - age) / 4)
        x0, y0 = 16 + 7 * math.cos(angle), 16 + 7 * math.sin(angle)
        x1, y1 = 16 + 13 * math.cos(angle), 16 + 13 * math.sin(angle)
        c.line((shade, shade, shade), x0, y0, x1, y1, 2.5)
    return c


def cross(w, h, colour, ring=False):
    c = Canvas(w, h)
    if ring:
        c.circle(colour, w / 2, h / 2, min(w, h) / 2 - 1, ring=2)
    m = min(w, h) * 0.3
    c.line(colour, w / 2 - m, h / 2 - m, w / 2 + m, h / 2 + m, 2.2)
    c.line(colour, w / 2 + m, h / 2 - m, w / 2 - m, h / 2 + m, 2.2)
    return c


def plus(w, h, colour):
    """An upright cross in a ring: the footer's menu button, whose menu adds
    a device."""
    c = Canvas(w, h)
    c.circle(colour, w / 2, h / 2, min(w, h) / 2 - 1, ring=2)
    m = min(w, h) * 0.27
    c.line(colour, w / 2, h / 2 - m, w / 2, h / 2 + m, 2.2)
    c.line(colour, w / 2 - m, h / 2, w / 2 + m, h / 2, 2.2)
    return c


def checkbox(name):
    c = Canvas(18, 18)
    colour = LIGHT if "Disabled" in name else (ACCENT if "Hover" in name else MID)
    c.rect(colour, 1, 1, 16, 16, radius=3)
    c.rect(WHITE, 2.5, 2.5, 13, 13, radius=2)
    if "Active" in name:
        tick = LIGHT if "Disabled" in name else ACCENT
        c.line(tick, 5, 9, 8, 12.5, 2.2)
        c.line(tick, 8, 12.5, 13.5, 5.5, 2.2)
    return c


def radio(name):
    c = Canvas(18, 18)
    colour = LIGHT if "Disabled" in name else (ACCENT if "Hover" in name else MID)
    c.circle(colour, 9, 9, 8)
    c.circle(WHITE, 9, 9, 6.5)
    if "Active" in name:
        c.circle(LIGHT if "Disabled" in name else ACCENT, 9, 9, 4)
    return c


def connection(prefix, kind):
    w, h = (20, 16) if prefix == "Card" else (22, 18)
    c = Canvas(w, h)
    colour = DARK
    if kind in ("USB", "Both"):
        c.line(colour, 3, h / 2, w - 5, h / 2, 2)
        c.polygon(colour, [(w - 6, h / 2 - 3), (w - 1, h / 2), (w - 6, h / 2 + 3)])
        c.circle(colour, 4, h / 2, 2.5)
    if kind in ("Network", "Both"):
        c.rect(colour, w / 2 - 4, 1, 8, 6, radius=1)
        c.line(colour, w / 2, 7, w / 2, h - 4, 1.5)
        c.rect(colour, 2, h - 5, w - 4, 2)
    return c


def picture(name):
    """Draws the picture of that resource name."""
    if name == "AboutIcon":
        c = Canvas(64, 64)
        c.rect(ACCENT, 2, 2, 60, 60, radius=12)
        c.text(WHITE, "PV", 32, 33, 3)
        return c
    if name == "NoDevice":
        c = Canvas(400, 200)
        c.rect(LIGHT, 100, 50, 200, 100, radius=10)
        c.rect(PALE, 104, 54, 192, 92, radius=8)
        c.text(MID, "NO DEVICE", 200, 100, 3)
        return c
    if name == "Logo":
        return label_picture(152, 48, "PELLOMARIS", WHITE, 2, frame=False)
    if name.startswith("LeftArrow") or name.startswith("RightArrow"):
        colour = ACCENT if name.endswith("Hover") else MID
        return arrow(32, 60, "left" if name.startswith("Left") else "right", colour)
    if name.startswith("Setup"):
        c = Canvas(38, 38)
        colour = state_colour(name)
        c.circle(colour, 19, 19, 17, ring=3)
        for k in range(8):
            a = k * math.pi / 4
            c.line(colour, 19 + 6 * math.cos(a), 19 + 6 * math.sin(a),
                   19 + 11 * math.cos(a), 19 + 11 * math.sin(a), 3)
        c.circle(colour, 19, 19, 5, ring=2)
        return c
    if name.startswith("Dot_"):
        c = Canvas(22, 22)
        c.circle(ACCENT if name == "Dot_On" else LIGHT, 11, 11, 5)
        return c
    if name.startswith("Cross"):
        # Drawn on the footer's dark ground, so lighter than other controls.
        return plus(24, 24, ACCENT if name.endswith("Hover") else LIGHT)
    if name in ("Gallery", "GalleryHover"):
        c = Canvas(23, 20)
        colour = state_colour(name)
        for x in (1, 12):
            for y in (1, 11):
                c.rect(colour, x, y, 10, 8, radius=1)
        return c
    if name in ("List", "ListHover", "ListSetup", "ListSetupHover"):
        c = Canvas(24, 16) if name.startswith("List") and "Setup" not in name else Canvas(24, 24)
        colour = state_colour(name)
        rows = 3 if c.height == 16 else 4
        for i in range(rows):
            y = 1 + i * (c.height - 2) / rows
            c.rect(colour, 1, y, 4, 3)
            c.rect(colour, 7, y, 16, 3)
        return c
    if name.startswith("Busy_Frame_"):
        return busy_frame(int(name.rsplit("_", 1)[1]))
    if name.startswith("Busy_Close"):
        return cross(32, 32, state_colour(name), ring=True)
    if name.startswith("Close"):
        return cross(16, 16, state_colour(name))
    if name == "Field_Icon_Alert":
        c = Canvas(16, 16)
        c.circle(RED, 8, 8, 7.5)
        c.text(WHITE, "!", 8, 8)
        return c
    if name == "Field_Icon_OK":
        c = Canvas(16, 16)
        c.circle(GREEN, 8, 8, 7.5)
        c.line(WHITE, 4.5, 8, 7, 10.5, 2)
        c.line(WHITE, 7, 10.5, 11.5, 5, 2)
        return c
    if name == "Tick":
        c = Canvas(16, 16)
        c.line(ACCENT, 3, 8, 6.5, 11.5, 2.2)
        c.line(ACCENT, 6.5, 11.5, 13, 4, 2.2)
        return c
    if name.startswith("Checkbox"):
        return checkbox(name)
    if name.startswith("Radio"):
        return radio(name)
    if name.startswith("SliderNode"):
        c = Canvas(18, 18)
        colour = state_colour(name)
        c.circle(colour, 9, 9, 8)
        c.circle(WHITE, 9, 9, 5.5)
        return c
    if name.startswith("Dropdown_Arrow"):
        c = Canvas(10, 6)
        c.polygon(LIGHT if "Disabled" in name else DARK, [(0, 0), (10, 0), (5, 6)])
        return c
    if name.startswith("Link") or name.startswith("Unlink"):
        c = Canvas(20, 20)
        colour = LIGHT if "Disabled" in name else DARK
        gap = 3 if name.startswith("Unlink") else 0
        c.rect(colour, 2, 3 - gap, 6, 8, radius=3)
        c.rect(colour, 12, 9 + gap, 6, 8, radius=3)
        if not gap:
            c.line(colour, 6, 7, 14, 13, 2)
        return c
    if name.startswith("Refresh"):
        c = Canvas(20, 20)
        colour = state_colour(name)
        c.circle(colour, 10, 10, 7, ring=2)
        c.polygon(colour, [(13, 1), (18, 4), (13, 7)])
        return c
    if name.startswith("Card_Connection_") or name.startswith("Launcher_Connection_"):
        prefix, _, kind = name.split("_", 2)
        return connection(prefix, kind)
    if name == "Info":
        c = Canvas(40, 40)
        c.circle(ACCENT, 20, 20, 18)
        c.text(WHITE, "I", 20, 20, 3)
        return c
    if name.startswith("Warning_"):
        # A red disc with what the user is to reach for instead, so that
        # the pictures of a warning row tell their ways apart.
        c = Canvas(40, 40)
        c.circle(RED, 20, 20, 18)
        kind = name[len("Warning_"):]
        if kind == "USB":
            # A USB plug's trident.
            c.line(WHITE, 9, 20, 29, 20, 2.5)
            c.polygon(WHITE, [(28, 15), (34, 20), (28, 25)])
            c.circle(WHITE, 9, 20, 3)
            c.line(WHITE, 14, 20, 18, 13, 2)
            c.line(WHITE, 18, 13, 23, 13, 2)
            c.rect(WHITE, 22, 11, 4, 4)
            c.line(WHITE, 17, 20, 21, 27, 2)
            c.line(WHITE, 21, 27, 25, 27, 2)
            c.circle(WHITE, 25, 27, 2)
        elif kind == "Network":
            # Three devices joined by the network's lines.
            c.rect(WHITE, 14, 7, 12, 9, radius=1.5)
            c.line(WHITE, 20, 16, 20, 21, 2)
            c.line(WHITE, 11, 21, 29, 21, 2)
            c.line(WHITE, 11, 21, 11, 24, 2)
            c.line(WHITE, 29, 21, 29, 24, 2)
            c.rect(WHITE, 5, 24, 12, 9, radius=1.5)
            c.rect(WHITE, 23, 24, 12, 9, radius=1.5)
        elif kind == "Panel":
            # A front panel with its display and knobs.
            c.rect(WHITE, 7, 13, 26, 15, radius=2)
            c.rect(RED, 10, 16, 9, 5)
            c.circle(RED, 24, 20, 2)
            c.circle(RED, 29, 20, 2)
            c.rect(RED, 10, 23, 20, 2)
        else:
            raise SystemExit("make_artwork.py: no drawing for picture %r" % name)
        return c
    if name.startswith("HD_To_SD"):
        c = Canvas(80, 60)
        c.rect(LIGHT, 0, 0, 80, 60)
        if name.endswith("Letterbox"):
            c.rect(DARK, 0, 12, 80, 36)
        elif name.endswith("CenterCut"):
            c.rect(DARK, 10, 0, 60, 60)
        else:
            c.rect(DARK, 0, 0, 80, 60)
            c.circle(PALE, 40, 30, 20)
        return c
    if name in ("Lock", "Lock_Push", "RemoteLock", "RemoteLock_Push", "PanelLock", "PanelLock_Set"):
        c = Canvas(24, 24)
        colour = state_colour(name)
        c.circle(colour, 12, 9, 6, ring=2)
        c.rect(colour, 5, 10, 14, 12, radius=2)
        if name.startswith("Remote"):
            c.circle(WHITE, 12, 16, 2)
        if name.startswith("Panel"):
            c.rect(WHITE, 8, 14, 8, 2)
        return c
    if name.startswith("Settings"):
        c = Canvas(24, 24)
        colour = state_colour(name)
        for k in range(8):
            a = k * math.pi / 4
            c.line(colour, 12 + 5 * math.cos(a), 12 + 5 * math.sin(a),
                   12 + 10 * math.cos(a), 12 + 10 * math.sin(a), 3)
        c.circle(colour, 12, 12, 6, ring=2.5)
        return c
    if name.startswith("AddDevice") or name.startswith("RemoveDevice"):
        c = Canvas(24, 24)
        colour = state_colour(name)
        c.circle(colour, 12, 12, 11, ring=2)
        c.line(colour, 7, 12, 17, 12, 2.5)
        if name.startswith("Add"):
            c.line(colour, 12, 7, 12, 17, 2.5)
        return c
    if name.startswith("Direction_"):
        c = Canvas(24, 24)
        colour = state_colour(name)
        kind = name.split("_", 1)[1]
        if kind in ("In", "Auto", "Hover"):
            c.polygon(colour, [(2, 6), (12, 12), (2, 18)])
        if kind in ("Out", "Auto", "Hover"):
            c.polygon(colour, [(22, 6), (12, 12), (22, 18)])
        return c
    if name in ("TextBackground", "TitleBackground"):
        c = Canvas(10, 30)
        c.rect(PALE if name == "TextBackground" else LIGHT, 0, 0, 10, 30)
        return c
    if name == "Timecode":
        return label_picture(60, 60, "TC", DARK, 2)
    if name in ("Freeze", "Black", "Still", "Input"):
        c = Canvas(60, 60)
        fill = {"Black": (23, 23, 23), "Freeze": (160, 200, 235), "Still": PALE, "Input": LIGHT}[name]
        c.rect(fill, 4, 10, 52, 40, radius=4)
        c.text(WHITE if name == "Black" else DARK, name[:2], 30, 30, 2)
        return c
    # Connector pictures, with "_Small" variants.
    small = name.endswith("_Small")
    base = name[:-6] if small else name
    texts = {"SDI": "SDI", "HDMI": "HDMI", "Optical": "OPT", "Component": "YPP", "Composite": "CVBS",
             "SVideo": "Y/C", "SVideoAndComposite": "Y/C+", "AES": "AES", "XLR": "XLR", "RCA": "RCA",
             "Quarter_Jack": "1/4"}
    if base in texts:
        return label_picture(30 if small else 60, 30 if small else 60, texts[base], DARK, 1 if small else 2)
    raise SystemExit("make_artwork.py: no drawing for picture %r" % name)


PICTURES = """AES AddDevice AddDevice_Push Black Busy_Close Busy_Close_Push
Card_Connection_Both Card_Connection_Network Card_Connection_USB Checkbox Checkbox_Active
Checkbox_Active_Disabled Checkbox_Disabled Checkbox_Hover Close Close_Push Component Component_Small
Composite Composite_Small Cross Cross_Hover Direction_Auto Direction_Hover Direction_In Direction_Out
Dot_Off Dot_On Dropdown_Arrow Dropdown_Arrow_Disabled Field_Icon_Alert Field_Icon_OK Freeze Gallery
GalleryHover HDMI HDMI_Small HD_To_SDAnamorphic HD_To_SDCenterCut HD_To_SDLetterbox Info Input
Launcher_Connection_Both Launcher_Connection_Network Launcher_Connection_USB LeftArrow LeftArrow_Hover
Link Link_Disabled List ListHover ListSetup ListSetupHover Lock Lock_Push Logo NoDevice Optical
Optical_Small PanelLock PanelLock_Set Quarter_Jack RCA Radio Radio_Active Radio_Active_Disabled
Radio_Disabled Radio_Hover Refresh Refresh_Hover RemoteLock RemoteLock_Push RemoveDevice
RemoveDevice_Push RightArrow RightArrow_Hover SDI SDI_Small SVideo SVideoAndComposite SVideo_Small
Settings Settings_Push Setup Setup_Hover SliderNode SliderNode_Disabled SliderNode_Hover
SliderNode_Push Still TextBackground Tick Timecode TitleBackground Unlink Unlink_Disabled
Warning_Network Warning_Panel Warning_USB XLR""".split() + ["Busy_Frame_%d" % i for i in range(1, 13)]

# ------------------------------------------------------------------- fonts

FONTS = [
    # (resource name, file in the system directory, family name)
    ("OpenSans-Light", "OpenSans-Light.ttf", "QZN Open Sans Light"),
    ("OpenSans-Regular", "OpenSans-Regular.ttf", "QZN Open Sans"),
    ("OpenSans-Semibold", "OpenSans-Semibold.ttf", "QZN Open Sans Semibold"),
]


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def renamed_font(data, family):
    """The TrueType font with its naming table rewritten: family `family`,
    sub-family "Regular", no typographic family. The digital signature table
    is dropped (it would no longer match)."""
    num_tables = struct.unpack(">H", data[4:6])[0]
    tables = {}
    order = []
    for i in range(num_tables):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        if offset + length > len(data):
            raise SystemExit("make_artwork.py: damaged font table %r" % tag)
        tables[tag] = data[offset:offset + length]
        order.append(tag)
    order = [t for t in order if t != b"DSIG"]

    # Keep the original records that do not name the font (copyright, version,
    # licence), replace the naming ones.
    name = tables[b"name"]
    count, string_offset = struct.unpack(">HH", name[2:6])
    replaced = {1, 2, 3, 4, 6, 16, 17, 18, 21, 22}
    records = []
    for i in range(count):
        pid, eid, lid, nid, length, offset = struct.unpack(">6H", name[6 + 12 * i:18 + 12 * i])
        if nid in replaced:
            continue
        raw = name[string_offset + offset:string_offset + offset + length]
        records.append((pid, eid, lid, nid, raw))
    postscript = family.replace(" ", "")
    texts = {1: family, 2: "Regular", 3: postscript + "-Regular", 4: family, 6: postscript}
    for nid, text in texts.items():
        records.append((1, 0, 0, nid, text.encode("latin-1")))
        records.append((3, 1, 0x409, nid, text.encode("utf-16-be")))
    records.sort(key=lambda r: r[:4])
    strings = b""
    entries = b""
    for pid, eid, lid, nid, raw in records:
        entries += struct.pack(">6H", pid, eid, lid, nid, len(raw), len(strings))
        strings += raw
    tables[b"name"] = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records)) + entries + strings

    # The head table's whole-file checksum is recomputed below.
    head = bytearray(tables[b"head"])
    head[8:12] = b"\0\0\0\0"
    tables[b"head"] = bytes(head)

    n = len(order)
    power = 1 << (n.bit_length() - 1)
    header = struct.pack(">IHHHH", 0x00010000, n, power * 16, power.bit_length() - 1, n * 16 - power * 16)
    offset = 12 + 16 * n
    directory = b""
    body = b""
    head_offset = None
    for tag in sorted(order):
        table = tables[tag]
        if tag == b"head":
            head_offset = offset + len(body)
        directory += struct.pack(">4sIII", tag, checksum(table), offset + len(body), len(table))
        body += table + b"\0" * (-len(table) % 4)
    font = bytearray(header + directory + body)
    adjustment = (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF
    font[head_offset + 8:head_offset + 12] = struct.pack(">I", adjustment)
    return bytes(font)


# -------------------------------------------------------------------- main


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--fonts", required=True, help="directory of the Open Sans TrueType files")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    entries = []
    for resource, filename, family in FONTS:
        source = os.path.join(args.fonts, filename)
        try:
            with open(source, "rb") as f:
                data = f.read()
        except OSError as error:
            sys.exit("make_artwork.py: cannot read %s (%s); install fonts-open-sans" % (source, error))
        write_if_changed(os.path.join(args.out, resource + ".ttf"), renamed_font(data, family))
        entries.append((resource, resource + ".ttf"))
    for name in ["AboutIcon"] + PICTURES:
        write_if_changed(os.path.join(args.out, name + ".png"), picture(name).png())
        entries.append((name, name + ".png"))

    qrc = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n"
    qrc += "".join("    <file alias=\"%s\">%s</file>\n" % e for e in entries)
    qrc += "</qresource>\n</RCC>\n"
    with open(os.path.join(args.out, "tessaly_artwork.qrc"), "w") as f:
        f.write(qrc)


if __name__ == "__main__":
    main()
