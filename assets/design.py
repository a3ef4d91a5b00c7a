"""Pictures of the window designs: table backgrounds, bubble windows, the skinned frame and fixed controls."""

import math
import random

from PIL import Image, ImageDraw, ImageFilter

from draw import Pic, shade, lerp, text_at
from tiles import FELT
from widgets import CLAIM_COLOURS, bubble_shape, claim_button

FELT_CENTRE = (38, 118, 76)
FELT_EDGE = (16, 70, 44)
DOCK = (22, 42, 38)
GOLD = (206, 170, 92)

# The bubble windows take their outline from this colour; nothing inside a bubble is ever drawn in it.
SPEAKBOX_KEY = (255, 0, 255)


def table_background(w, h):
    """A calm felt: lighter in the middle, a faint weave, a thin rail, and a darker dock along the bottom."""
    scale = w / 1024
    grad = Image.radial_gradient("L").resize((w, h), Image.BICUBIC)
    centre = Image.new("RGB", (w, h), FELT_CENTRE)
    edge = Image.new("RGB", (w, h), FELT_EDGE)
    img = Image.composite(edge, centre, grad.point(lambda v: min(255, int(v * 1.15))))
    rnd = random.Random(1024 * h + w)
    noise = Image.frombytes("L", (w, h), rnd.randbytes(w * h)).filter(ImageFilter.GaussianBlur(0.8))
    light = Image.new("RGB", (w, h), shade(FELT_CENTRE, 0.12))
    img = Image.composite(light, img, noise.point(lambda v: max(0, v - 128) // 6))
    d = ImageDraw.Draw(img)
    # Rail around the playing area and a darker dock for the own seat's strip, messages and toolbar.
    dock_top = round(650 * scale)
    m = round(6 * scale)
    d.rounded_rectangle((m, m, w - 1 - m, dock_top - m), radius=round(18 * scale), outline=shade(FELT_CENTRE, 0.22),
                        width=max(1, round(2 * scale)))
    d.rounded_rectangle((m + 4, m + 4, w - 1 - m - 4, dock_top - m - 4), radius=round(15 * scale),
                        outline=shade(FELT_EDGE, -0.1), width=1)
    for y in range(dock_top, h):
        t = (y - dock_top) / max(1, h - dock_top - 1)
        d.line((0, y, w, y), fill=lerp(shade(DOCK, 0.12), DOCK, t))
    d.line((0, dock_top, w, dock_top), fill=GOLD, width=max(1, round(2 * scale)))
    # A faint centre ring where discards land.
    cx, cy, r = w / 2, h * 0.47, 150 * scale
    d.ellipse((cx - r, cy - r * 0.72, cx + r, cy + r * 0.72), outline=shade(FELT_CENTRE, 0.08), width=1)
    return img.convert("RGBA")


# labPhrase sits at these pixel boxes (twips / 15: 2100 x 750 twips = 140 x 50 pixels) in each bubble window.
SPEAKBOX = {
    0: dict(size=(174, 92), tail="bottom-left", label=(17, 12, 157, 62)),
    1: dict(size=(198, 92), tail="left", label=(38, 23, 178, 73)),
    2: dict(size=(208, 104), tail="top-left", label=(30, 41, 170, 91)),
    3: dict(size=(208, 104), tail="right", label=(18, 31, 158, 81)),
}


def speakbox(view):
    """A bubble window's picture: a hard-edged bubble on one uniform key colour (the window's shape)."""
    box = SPEAKBOX[view]
    w, h = box["size"]
    tail = box["tail"]
    if tail == "bottom-left":
        body, poly = (2, 2, w - 4, 76), [(26, 70), (6, h - 3), (56, 72)]
    elif tail == "left":
        body, poly = (28, 6, w - 4, h - 6), [(36, 34), (3, 52), (36, 60)]
    elif tail == "top-left":
        body, poly = (4, 28, w - 4, h - 3), [(30, 36), (14, 3), (66, 32)]
    else:
        body, poly = (3, 12, 170, h - 6), [(160, 40), (w - 4, 56), (160, 68)]
    lx0, ly0, lx1, ly1 = box["label"]
    assert body[0] <= lx0 - 4 and body[1] <= ly0 - 4 and body[2] >= lx1 + 4 and body[3] >= ly1 + 4, view
    # Drawn without smoothing: the window's region is cut by exact colour, so no edge pixel may blend into the key.
    inside = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(inside)
    d.rounded_rectangle(body, radius=18, fill=255)
    d.polygon(poly, fill=255)
    edge = inside.filter(ImageFilter.MaxFilter(5))
    fill = Image.new("RGB", (1, h))
    for y in range(h):
        fill.putpixel((0, y), lerp((255, 253, 240), (244, 232, 200), y / (h - 1)))
    img = Image.new("RGB", (w, h), SPEAKBOX_KEY)
    img.paste((120, 84, 40), (0, 0), edge)
    img.paste(fill.resize((w, h)), (0, 0), inside)
    # The last column never belongs to the region; keep it on the key colour.
    for y in range(h):
        img.putpixel((w - 1, y), SPEAKBOX_KEY)
    return img.convert("RGBA")


def skin_frame():
    """Frame picture 46 x 220 (690 x 3300 twips): columns 0-8, 8-16 (stretched) and 38-46; bands 0-20 caption,
    20-212 edge (stretched), 212-220 bottom."""
    w, h = 46, 220
    img = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    for y in range(20):
        c = lerp((54, 120, 132), (16, 54, 64), y / 19)
        d.line((0, y, w, y), fill=c)
    d.line((0, 0, w, 0), fill=(150, 210, 214))
    d.line((0, 19, w, 19), fill=(8, 30, 36))
    d.rectangle((0, 20, w - 1, 211), fill=(20, 62, 72))
    for x0 in (0, 38):
        for i in range(8):
            c = lerp((46, 106, 118), (12, 42, 50), abs(i - 3.5) / 3.5)
            d.line((x0 + i, 20, x0 + i, 211), fill=c)
    for y in range(212, 220):
        c = lerp((46, 106, 118), (10, 36, 42), (y - 212) / 7)
        d.line((0, y, w, y), fill=c)
    d.line((0, 0, 0, h), fill=(120, 186, 196))
    d.line((w - 1, 0, w - 1, h), fill=(8, 30, 36))
    d.line((0, h - 1, w, h - 1), fill=(8, 30, 36))
    d.line((7, 20, 7, 212), fill=(8, 30, 36))
    d.line((38, 20, 38, 212), fill=(110, 170, 180))
    d.line((8, 212, 38, 212), fill=(110, 170, 180))
    return img


def chrome_button(kind, state):
    """16 x 16 close (x) or minimise (-) button: normal, hover, pressed."""
    w = h = 16
    base = {"close": (196, 60, 50), "min": (50, 120, 150)}[kind]
    if state == "hover":
        top, bottom = shade(base, 0.45), shade(base, 0.05)
    elif state == "pressed":
        top, bottom = shade(base, -0.35), shade(base, -0.1)
    else:
        top, bottom = shade(base, 0.15), shade(base, -0.25)
    p = Pic(w, h)
    p.rrect((0, 0, w, h), 3.5, fill=shade(base, -0.55) + (255,))
    p.vgradient((1, 1, w - 1, h - 1), top, bottom, radius=3)
    fg = (255, 255, 255, 255)
    o = 0.6 if state == "pressed" else 0
    if kind == "close":
        p.line([(4.5 + o, 4.5 + o), (11.5 + o, 11.5 + o)], fill=fg, width=2)
        p.line([(11.5 + o, 4.5 + o), (4.5 + o, 11.5 + o)], fill=fg, width=2)
    else:
        p.line([(4 + o, 10.5 + o), (12 + o, 10.5 + o)], fill=fg, width=2.2)
    return p.finish()


def window_icon():
    w = h = 32
    p = Pic(w, h)
    p.rrect((4, 1, 28, 31), 4, fill=(30, 118, 78, 255))
    p.rrect((4, 1, 28, 27), 4, fill=(246, 241, 226, 255))
    p.rrect((4.5, 1.5, 27.5, 26.5), 4, outline=(92, 84, 64, 255), width=1)
    p.text((7, 3, 25, 25), "中", (200, 30, 34, 255))
    return p.finish()


def panel(w, h, title=None, radius=8, top=(44, 84, 96), bottom=(20, 44, 54), alpha=235, title_h=None):
    p = Pic(w, h)
    p.rrect((0, 0, w, h), radius, fill=(10, 24, 28, alpha))
    p.vgradient((1.5, 1.5, w - 1.5, h - 1.5), top, bottom, radius=radius - 1)
    p.rrect((1.5, 1.5, w - 1.5, h - 1.5), radius - 1, outline=GOLD + (255,), width=1.2)
    if title:
        th = title_h or min(28, h * 0.3)
        p.rrect((5, 4, w - 5, th), radius - 3, fill=(0, 0, 0, 70))
        p.text((10, 5, w - 10, th - 1), title, (252, 232, 170, 255))
    return p


def wild_panel():
    """Frame of the wild-tile panel (165 x 129): title band above row 28, the three tiles at row 60."""
    w, h = 165, 129
    p = panel(w, h, "混牌", title_h=26)
    p.text((24, 44, 65, 59), "翻牌", (220, 230, 210, 255))
    p.text((65, 44, 147, 59), "混", (255, 210, 120, 255))
    for x in (24, 65, 106):
        p.rrect((x - 1, 59, x + 42, 114), 4, fill=(0, 0, 0, 80))
    return p.finish()


def four_winds_wild():
    """Shown instead of the tiles when the four winds are wild (121 x 89)."""
    w, h = 121, 89
    p = Pic(w, h)
    p.rrect((0, 0, w, h), 8, fill=(120, 20, 24, 255))
    p.vgradient((2, 2, w - 2, h - 2), (214, 58, 52), (150, 24, 26), radius=7)
    p.rrect((3, 3, w - 3, h - 3), 6, outline=(250, 214, 120, 255), width=1.4)
    p.text((8, 6, w - 8, 50), "风为混", (255, 236, 170, 255), stroke=1, stroke_fill=(90, 10, 10, 255))
    for i, ch in enumerate("东南西北"):
        x = 10 + i * 26
        p.rrect((x, 55, x + 22, 82), 3, fill=(246, 241, 226, 255))
        p.text((x + 2, 57, x + 20, 80), ch, (34, 40, 92, 255))
    return p.finish()


def location_strip():
    w, h = 394, 39
    p = Pic(w, h)
    p.rrect((0, 0, w, h), 10, fill=(0, 0, 0, 110))
    p.rrect((1, 1, w - 1, h - 1), 9, outline=GOLD + (160,), width=1)
    return p.finish()


def clock():
    """Countdown plate 81 x 38: an alarm clock on the left, the seconds' window at 48..72 x 5..29."""
    w, h = 81, 38
    p = panel(w, h, radius=9)
    cx, cy, r = 22, 19, 13
    p.ellipse((cx - r - 3, cy - r - 5, cx - r + 5, cy - r + 3), fill=(230, 190, 80, 255))
    p.ellipse((cx + r - 5, cy - r - 5, cx + r + 3, cy - r + 3), fill=(230, 190, 80, 255))
    p.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(230, 190, 80, 255))
    p.ellipse((cx - r + 2.5, cy - r + 2.5, cx + r - 2.5, cy + r - 2.5), fill=(252, 248, 232, 255))
    p.line([(cx, cy), (cx, cy - 8)], fill=(40, 40, 40, 255), width=1.6)
    p.line([(cx, cy), (cx + 6, cy + 2)], fill=(200, 30, 30, 255), width=1.4)
    p.rrect((46, 5, 74, 31), 4, fill=(6, 20, 12, 255))
    return p.finish()


def dealer_plate():
    """Host picture 71 x 25: "庄家" on the left, the dealer caption's place from x 39 on."""
    w, h = 71, 25
    p = panel(w, h, radius=6, top=(150, 40, 34), bottom=(96, 18, 16))
    p.rrect((3, 3, 37, h - 3), 4, fill=(250, 214, 110, 255))
    p.text((5, 4, 35, h - 4), "庄家", (130, 20, 10, 255))
    return p.finish()


def ready_mark():
    w, h = 41, 49
    p = Pic(w, h)
    p.rrect((0, 0, w, h), 8, fill=(14, 80, 30, 255))
    p.vgradient((1.5, 1.5, w - 1.5, h - 1.5), (120, 220, 110), (34, 140, 50), radius=7)
    p.rrect((2, 2, w - 2, h - 2), 6, outline=(230, 255, 220, 255), width=1.2)
    p.text((5, 4, w - 5, 25), "准", (255, 255, 255, 255), stroke=1, stroke_fill=(10, 70, 20, 255))
    p.text((5, 24, w - 5, 45), "备", (255, 255, 255, 255), stroke=1, stroke_fill=(10, 70, 20, 255))
    return p.finish()


def bird():
    """The picture at the lower right (82 x 80), under the advertisement panel: a sparrow."""
    w, h = 82, 80
    p = Pic(w, h)
    p.rrect((0, 0, w, h), 10, fill=(16, 40, 34, 255))
    p.vgradient((2, 2, w - 2, h - 2), (60, 110, 90), (26, 62, 52), radius=9)
    p.line([(8, 64), (74, 64)], fill=(110, 76, 40, 255), width=3)
    body = (126, 84, 50, 255)
    p.ellipse((18, 28, 60, 60), fill=body)
    p.polygon([(22, 46), (4, 40), (8, 52)], fill=shade(body[:3], -0.3) + (255,))
    p.ellipse((42, 18, 66, 42), fill=body)
    p.ellipse((26, 40, 52, 58), fill=(232, 214, 184, 255))
    p.polygon([(64, 28), (74, 31), (64, 34)], fill=(236, 180, 40, 255))
    p.ellipse((54, 25, 59, 30), fill=(10, 10, 10, 255))
    p.polygon([(28, 38), (50, 40), (38, 54)], fill=shade(body[:3], -0.35) + (255,))
    p.line([(36, 59), (34, 65)], fill=(236, 180, 40, 255), width=1.6)
    p.line([(44, 59), (46, 65)], fill=(236, 180, 40, 255), width=1.6)
    p.text((6, 4, 40, 20), "雀", (250, 230, 170, 255))
    return p.finish()


def caption_plate(w, h, caption, top, bottom):
    p = Pic(w, h)
    p.rrect((0, 0, w, h), 6, fill=shade(bottom, -0.5) + (255,))
    p.vgradient((1, 1, w - 1, h - 1), top, bottom, radius=5)
    p.rrect((1.5, 1.5, w - 1.5, h - 1.5), 5, outline=GOLD + (255,), width=1)
    p.text((4, 3, w - 4, h - 3), caption, (255, 240, 190, 255), stroke=1, stroke_fill=shade(bottom, -0.6) + (255,))
    return p.finish()


def shuffle_panel():
    w, h = 320, 90
    p = panel(w, h, "随机换座", title_h=26)
    for i in range(4):
        x = 38 + i * 66
        p.rrect((x, 40, x + 46, 82), 6, fill=(246, 241, 226, 60))
    return p.finish()


def call_bubble(view):
    """The call bubble Speak(view - 1), 81 x 81, its tail towards the view; the call word sits inside."""
    w = h = 81
    p = Pic(w, h)
    body, tail = bubble_shape(w, h, view, body_pad=-4)
    edge = (110, 70, 30, 255)
    p.polygon(tail, fill=edge)
    p.rrect(body, 16, fill=edge)
    b = 2
    p.rrect((body[0] + b, body[1] + b, body[2] - b, body[3] - b), 14, fill=(255, 252, 236, 255))
    cx, cy = (body[0] + body[2]) / 2, (body[1] + body[3]) / 2
    inner = [(x * 0.8 + cx * 0.2, y * 0.8 + cy * 0.2) for x, y in tail]
    p.polygon(inner, fill=(255, 252, 236, 255))
    return p.finish()


def chi_button():
    return claim_button("吃", "offered")


def sound_window():
    w, h = 221, 331
    p = panel(w, h, "声音设置", radius=10, title_h=34)
    for i in range(4):
        y = 50 + i * 52
        p.rrect((12, y - 4, w - 12, y + 40), 6, fill=(0, 0, 0, 50))
    return p.finish()


def sound_label(caption):
    return caption_plate(90, 36, caption, (70, 100, 130), (36, 58, 84))


def player_card():
    w, h = 220, 330
    p = panel(w, h, "玩家信息", radius=10, title_h=34)
    for i in range(9):
        y = 46 + i * 30
        p.line([(16, y + 26), (w - 16, y + 26)], fill=(255, 255, 255, 40), width=1)
    return p.finish()
