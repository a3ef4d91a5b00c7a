"""Buttons, dice, call words, portraits, the compass and the decision bubbles."""

import colorsys
import math

from PIL import Image

from draw import Pic, shade, lerp

WHITE = (255, 255, 255)
CREAM = (252, 246, 226)
DARK = (40, 30, 20)


# ---------------------------------------------------------------- buttons

# Each look: (top colour, bottom colour, border colour, text colour, text outline colour)
LOOKS = {
    "toolbar": ((38, 110, 128), (16, 58, 72), (120, 190, 200), CREAM, (10, 40, 50)),
    "toolbar_hover": ((255, 206, 84), (222, 132, 20), (255, 248, 200), (60, 28, 0), (255, 236, 170)),
    "grey": ((150, 150, 150), (104, 104, 104), (178, 178, 178), (214, 214, 214), (88, 88, 88)),
    "blue": ((74, 142, 230), (28, 82, 170), (190, 220, 255), WHITE, (14, 44, 100)),
    "blue_hover": ((140, 196, 255), (58, 128, 230), (255, 255, 255), WHITE, (14, 44, 120)),
    "brown": ((170, 128, 92), (110, 74, 44), (220, 190, 150), WHITE, (60, 36, 16)),
    "brown_hover": ((222, 182, 140), (160, 112, 64), (255, 236, 200), WHITE, (80, 46, 16)),
    "red": ((226, 84, 72), (160, 30, 28), (255, 190, 180), WHITE, (90, 10, 10)),
    "red_dark": ((168, 50, 44), (110, 18, 16), (220, 140, 130), (255, 230, 226), (70, 6, 6)),
    "green": ((86, 190, 96), (30, 120, 46), (200, 255, 200), WHITE, (10, 70, 20)),
    "green_hover": ((150, 230, 150), (60, 170, 70), (255, 255, 255), WHITE, (10, 80, 20)),
    "gold": ((250, 214, 110), (200, 140, 30), (255, 245, 200), (90, 40, 0), (255, 240, 190)),
    "gold_hover": ((255, 240, 170), (240, 180, 60), (255, 255, 255), (120, 40, 0), (255, 250, 220)),
    "phrase": ((64, 92, 140), (36, 54, 92), (120, 150, 200), (236, 240, 255), None),
    "phrase_hover": ((250, 220, 120), (226, 160, 40), (255, 250, 220), (70, 30, 0), None),
}

CLAIM_COLOURS = {
    "吃": (40, 110, 200),
    "碰": (228, 120, 20),
    "杠": (126, 62, 184),
    "胡": (210, 36, 44),
    "过": (40, 140, 80),
}


def button(w, h, caption, look, pressed=False, radius=None):
    top, bottom, border, fg, outline = LOOKS[look] if isinstance(look, str) else look
    if pressed:
        top, bottom = shade(bottom, -0.15), shade(top, -0.1)
    p = Pic(w, h)
    r = radius if radius is not None else max(2, min(w, h) * 0.22)
    p.rrect((0, 0, w, h), r, fill=shade(bottom, -0.4) + (255,))
    p.vgradient((1, 1, w - 1, h - 1), top, bottom, radius=r - 0.5)
    p.rrect((1, 1, w - 1, h - 1), r - 0.5, outline=border + (255,), width=1)
    # Gloss on the upper half, not on a pressed button.
    if not pressed and h >= 20:
        p.rrect((2.5, 2, w - 2.5, h * 0.45), r * 0.7, fill=(255, 255, 255, 46))
    stroke = 1 if h >= 20 and outline is not None else 0
    margin_x = max(2, w * (0.05 if len(caption) >= 4 else 0.1))
    margin_y = max(1, h * 0.16) if h >= 20 else 0.5
    off = 1 if pressed else 0
    p.text((margin_x + off, margin_y + off, w - margin_x + off, h - margin_y + off), caption, fg + (255,),
           stroke=stroke, stroke_fill=(outline + (255,)) if outline else None)
    return p.finish()


def claim_button(caption, state):
    """50 x 71 claim button: 'idle' grey, 'offered' in the claim's colour, 'pressed' its darker third look."""
    w, h = 50, 71
    base = CLAIM_COLOURS[caption]
    if state == "idle":
        look = ((128, 128, 128), (86, 86, 86), (160, 160, 160), (196, 196, 196), (70, 70, 70))
    else:
        look = (shade(base, 0.3), shade(base, -0.25), shade(base, 0.6), WHITE, shade(base, -0.6))
    p = Pic(w, h)
    top, bottom, border, fg, outline = look
    if state == "pressed":
        top, bottom = shade(bottom, -0.15), shade(top, -0.2)
    p.rrect((0, 0, w, h), 9, fill=shade(bottom, -0.45) + (255,))
    p.vgradient((1.5, 1.5, w - 1.5, h - 1.5), top, bottom, radius=8)
    p.rrect((1.5, 1.5, w - 1.5, h - 1.5), 8, outline=border + (255,), width=1.4)
    if state != "pressed":
        p.rrect((4, 3.5, w - 4, h * 0.42), 6, fill=(255, 255, 255, 50))
    off = 1 if state == "pressed" else 0
    p.text((5 + off, 8 + off, w - 5 + off, h - 8 + off), caption, fg + (255,), stroke=2,
           stroke_fill=outline + (255,))
    return p.finish()


# ---------------------------------------------------------------- dice

PIPS = {
    1: [(0.5, 0.5)],
    2: [(0.27, 0.27), (0.73, 0.73)],
    3: [(0.25, 0.25), (0.5, 0.5), (0.75, 0.75)],
    4: [(0.28, 0.28), (0.72, 0.28), (0.28, 0.72), (0.72, 0.72)],
    5: [(0.26, 0.26), (0.74, 0.26), (0.5, 0.5), (0.26, 0.74), (0.74, 0.74)],
    6: [(0.28, 0.24), (0.72, 0.24), (0.28, 0.5), (0.72, 0.5), (0.28, 0.76), (0.72, 0.76)],
}
PIP_RED = (206, 24, 30)
PIP_DARK = (30, 30, 44)


def _die_face(p, box, value, angle=0.0, small=False):
    """A die face in box, turned by angle degrees about its centre."""
    x0, y0, x1, y1 = box
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    s = x1 - x0
    a = math.radians(angle)

    def rot(u, v):
        dx, dy = (u - 0.5) * s, (v - 0.5) * s
        return (cx + dx * math.cos(a) - dy * math.sin(a), cy + dx * math.sin(a) + dy * math.cos(a))

    # Rounded square as a polygon so that it can turn.
    pts = []
    rr = 0.16
    for (qx, qy, start) in ((1 - rr, rr, -90), (1 - rr, 1 - rr, 0), (rr, 1 - rr, 90), (rr, rr, 180)):
        for k in range(7):
            t = math.radians(start + 15 * k)
            pts.append(rot(qx + rr * math.cos(t), qy + rr * math.sin(t)))
    p.polygon(pts, fill=(250, 250, 246, 255), outline=(120, 120, 120, 255), width=max(0.8, s * 0.03))
    colour = PIP_RED if value in (1, 4) else PIP_DARK
    radius = s * (0.15 if value == 1 else 0.095) * (1.25 if small else 1.0)
    for u, v in PIPS[value]:
        px, py = rot(u, v)
        p.ellipse((px - radius, py - radius, px + radius, py + radius), fill=colour + (255,))


def die(size, value, small=False):
    p = Pic(size, size)
    m = 1 if small else 2
    _die_face(p, (m, m, size - m, size - m), value, small=small)
    return p.finish()


def tumbling_die(size, value, angle, frame):
    """A die caught mid-roll: turned, with speed strokes behind it."""
    c = size / 2
    inner = size * 0.7
    p = Pic(size, size)
    direction = (frame % 4) * 90 + 45
    for k, spread in enumerate((-28, 0, 28)):
        a = math.radians(direction + spread)
        r0, r1 = inner * 0.62, inner * (0.74 if k != 1 else 0.8)
        p.line([(c + math.cos(a) * r0, c + math.sin(a) * r0), (c + math.cos(a) * r1, c + math.sin(a) * r1)],
               fill=(240, 240, 232, 255), width=max(1.5, size * 0.04))
    off = -math.cos(math.radians(direction)) * size * 0.04, -math.sin(math.radians(direction)) * size * 0.04
    box = (c - inner / 2 + off[0], c - inner / 2 + off[1], c + inner / 2 + off[0], c + inner / 2 + off[1])
    _die_face(p, box, value, angle)
    return p.finish()


# ---------------------------------------------------------------- call words and bubbles

def call_word(w, h, text, colour):
    p = Pic(w, h)
    stroke = 3 if h >= 40 else 2
    p.text((1, 1, w - 1, h - 1), text, colour + (255,), stroke=stroke, stroke_fill=(70, 20, 0, 255))
    return p.finish()


def bubble_shape(w, h, view, body_pad=0.0):
    """Body box and tail polygon of a bubble whose tail points to view 1 (left), 2 (top) or 3 (right)."""
    t = min(w, h) * 0.2 + body_pad
    if view == 1:
        body = (t, 2, w - 2, h - 2)
        tail = [(t + 2, h * 0.42), (1, h * 0.5), (t + 2, h * 0.66)]
    elif view == 2:
        body = (2, t, w - 2, h - 2)
        tail = [(w * 0.38, t + 2), (w * 0.5, 1), (w * 0.62, t + 2)]
    else:
        body = (2, 2, w - t, h - 2)
        tail = [(w - t - 2, h * 0.42), (w - 1, h * 0.5), (w - t - 2, h * 0.66)]
    return body, tail


def decision_bubble(w, h, view, text, colour):
    p = Pic(w, h)
    body, tail = bubble_shape(w, h, view)
    edge = (110, 70, 30, 255)
    fill = CREAM + (255,)
    p.polygon(tail, fill=edge)
    p.ellipse(body, fill=edge)
    inner_tail = [((x + (body[0] + body[2]) / 2) / 2 * 0.1 + x * 0.9, (y + (body[1] + body[3]) / 2) / 2 * 0.1 + y * 0.9)
                  for x, y in tail]
    p.polygon(inner_tail, fill=fill)
    b = 2.2
    p.ellipse((body[0] + b, body[1] + b, body[2] - b, body[3] - b), fill=fill)
    bw, bh = body[2] - body[0], body[3] - body[1]
    p.text((body[0] + bw * 0.12, body[1] + bh * 0.2, body[2] - bw * 0.12, body[3] - bh * 0.2), text,
           colour + (255,), stroke=2, stroke_fill=(255, 240, 200, 255))
    return p.finish()


# ---------------------------------------------------------------- compass

# Seat index -> wind: the seat-wind draw shows 北, 西, 南, 东 for own seat index 0..3.
SEAT_WINDS = "北西南东"


def compass(own_seat):
    """77 x 77 dial with the own seat's wind at the bottom and the other seats at their view positions."""
    w = h = 77
    p = Pic(w, h)
    p.ellipse((0.5, 0.5, w - 0.5, h - 0.5), fill=(120, 82, 36, 255))
    p.ellipse((3, 3, w - 3, h - 3), fill=(214, 172, 96, 255))
    p.ellipse((6, 6, w - 6, h - 6), fill=(24, 58, 74, 255))
    c = w / 2
    # Thin cross and a pointer towards the own seat.
    p.line([(c, 12), (c, h - 12)], fill=(90, 140, 150, 255), width=1)
    p.line([(12, c), (w - 12, c)], fill=(90, 140, 150, 255), width=1)
    p.polygon([(c - 6, c), (c + 6, c), (c, h - 22)], fill=(222, 40, 40, 255))
    p.polygon([(c - 6, c), (c + 6, c), (c, 22)], fill=(200, 200, 200, 255))
    p.ellipse((c - 3, c - 3, c + 3, c + 3), fill=(240, 210, 120, 255))
    # View 0 bottom, 1 left, 2 top, 3 right; the seat at view v is own seat - v.
    spots = [(c, h - 14.5), (14.5, c), (c, 14.5), (w - 14.5, c)]
    for view, (x, y) in enumerate(spots):
        wind = SEAT_WINDS[(own_seat - view) % 4]
        r = 9.5
        if view == 0:
            p.ellipse((x - r, y - r, x + r, y + r), fill=(250, 216, 100, 255), outline=(150, 30, 20, 255), width=1)
            p.text((x - r + 2, y - r + 2, x + r - 2, y + r - 2), wind, (176, 20, 20, 255))
        else:
            p.text((x - r + 2, y - r + 2, x + r - 2, y + r - 2), wind, (236, 236, 220, 255))
    return p.finish()


# ---------------------------------------------------------------- portraits

SKINS = [(250, 218, 186), (236, 192, 150), (222, 178, 136), (246, 206, 170), (204, 156, 112)]
HAIRS = [(40, 30, 24), (92, 56, 28), (20, 20, 24), (150, 96, 40), (70, 70, 80), (120, 40, 30), (210, 170, 90),
         (54, 36, 60), (30, 26, 50), (160, 160, 168)]
SHIRTS = [(50, 90, 170), (180, 50, 50), (40, 140, 90), (120, 70, 160), (210, 140, 40), (60, 60, 70),
          (30, 130, 150), (170, 80, 120), (90, 120, 40), (200, 90, 60)]


def portrait(index):
    """85 x 90 portrait; 0..9 the male set, 10..19 the female set."""
    w, h = 85, 90
    female = index >= 10
    k = index % 10
    hue = ((k * 0.1) + (0.05 if female else 0.0)) % 1.0
    bg_top = tuple(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.28, 0.98))
    bg_bottom = tuple(int(c * 255) for c in colorsys.hsv_to_rgb(hue, 0.5, 0.78))
    skin = SKINS[(k + (2 if female else 0)) % len(SKINS)]
    hair = HAIRS[(k * 3 + (5 if female else 0)) % len(HAIRS)]
    shirt = SHIRTS[(k * 7 + (3 if female else 0)) % len(SHIRTS)]
    p = Pic(w, h, bg=(0, 0, 0, 255))
    p.vgradient((0, 0, w, h), bg_top, bg_bottom, radius=0)
    cx, cy = w / 2, 40
    hw, hh = 19, 23
    style = k % 5
    skin_a, hair_a, shirt_a = skin + (255,), hair + (255,), shirt + (255,)
    # Hair behind the head (female long styles).
    if female and style in (0, 3):
        p.rrect((cx - hw - 5, cy - hh - 4, cx + hw + 5, cy + (30 if style == 0 else 12)), 14, fill=hair_a)
    if female and style == 1:
        p.ellipse((cx + hw - 2, cy - 14, cx + hw + 14, cy + 10), fill=hair_a)
    if female and style == 4:
        p.ellipse((cx - hw - 13, cy - 6, cx - hw + 3, cy + 12), fill=hair_a)
        p.ellipse((cx + hw - 3, cy - 6, cx + hw + 13, cy + 12), fill=hair_a)
    # Shoulders and neck.
    p.ellipse((cx - 36, 72, cx + 36, 124), fill=shirt_a)
    p.rect((cx - 7, cy + hh - 6, cx + 7, 76), fill=shade(skin, -0.08) + (255,))
    collar = shade(shirt, 0.45) + (255,)
    p.polygon([(cx - 9, 73), (cx, 82), (cx + 9, 73)], fill=collar)
    # Head, ears.
    p.ellipse((cx - hw - 4, cy - 3, cx - hw + 5, cy + 9), fill=skin_a)
    p.ellipse((cx + hw - 5, cy - 3, cx + hw + 4, cy + 9), fill=skin_a)
    p.ellipse((cx - hw, cy - hh, cx + hw, cy + hh), fill=skin_a)
    # Hair on top.
    if not female:
        if style == 0:
            p.pieslice((cx - hw - 1, cy - hh - 2, cx + hw + 1, cy + 12), 180, 360, fill=hair_a)
        elif style == 1:
            spikes = [(cx - hw - 1, cy - 4)]
            for i in range(7):
                x = cx - hw + i * (2 * hw / 6)
                spikes.append((x, cy - hh - (7 if i % 2 == 0 else 0)))
            spikes.append((cx + hw + 1, cy - 4))
            p.polygon(spikes, fill=hair_a)
        elif style == 2:
            p.polygon([(cx - hw - 1, cy - 2), (cx - hw + 2, cy - hh + 2), (cx, cy - hh - 3), (cx + hw - 2, cy - hh + 2),
                       (cx + hw + 1, cy - 2), (cx + 4, cy - hh + 9), (cx - 8, cy - hh + 6)], fill=hair_a)
        elif style == 3:
            p.pieslice((cx - hw - 2, cy - 12, cx - hw + 8, cy + 8), 90, 270, fill=hair_a)
            p.pieslice((cx + hw - 8, cy - 12, cx + hw + 2, cy + 8), 270, 90, fill=hair_a)
        else:
            cap = SHIRTS[(k + 4) % len(SHIRTS)] + (255,)
            p.pieslice((cx - hw - 1, cy - hh - 3, cx + hw + 1, cy + 6), 180, 360, fill=cap)
            p.rrect((cx - hw - 2, cy - 7, cx + hw + 12, cy - 2), 2, fill=shade(SHIRTS[(k + 4) % 10], -0.3) + (255,))
    else:
        if style == 2:
            p.ellipse((cx - 10, cy - hh - 15, cx + 10, cy - hh + 3), fill=hair_a)
        p.pieslice((cx - hw - 2, cy - hh - 3, cx + hw + 2, cy + 8), 180, 360, fill=hair_a)
        p.polygon([(cx - hw - 2, cy - 2), (cx - hw + 6, cy - 12), (cx + 4, cy - 10), (cx + hw + 2, cy - 2),
                   (cx + hw + 2, cy - 10), (cx - hw - 2, cy - 10)], fill=hair_a)
    # Face: eyes, brows, mouth.
    eye_y = cy + 1
    for ex in (cx - 8, cx + 8):
        p.ellipse((ex - 2.6, eye_y - 3, ex + 2.6, eye_y + 3), fill=(30, 24, 20, 255))
        p.ellipse((ex - 0.6, eye_y - 2, ex + 1.2, eye_y - 0.4), fill=(255, 255, 255, 255))
    if k >= 5 and not female:
        for ex in (cx - 8, cx + 8):
            p.ellipse((ex - 6, eye_y - 5.5, ex + 6, eye_y + 5.5), outline=(30, 30, 30, 255), width=1.4)
        p.line([(cx - 2, eye_y), (cx + 2, eye_y)], fill=(30, 30, 30, 255), width=1.4)
    if female:
        for ex in (cx - 12, cx + 12):
            p.ellipse((ex - 3.5, cy + 8, ex + 3.5, cy + 12), fill=(240, 130, 130, 150))
        p.arc((cx - 6, cy + 6, cx + 6, cy + 15), 20, 160, fill=(190, 40, 60, 255), width=1.8)
        if k >= 5:
            bow = SHIRTS[(k + 2) % 10] + (255,)
            bx, by = cx + hw - 4, cy - hh + 2
            p.polygon([(bx, by), (bx - 8, by - 6), (bx - 8, by + 6)], fill=bow)
            p.polygon([(bx, by), (bx + 8, by - 6), (bx + 8, by + 6)], fill=bow)
            p.ellipse((bx - 2.5, by - 2.5, bx + 2.5, by + 2.5), fill=shade(bow[:3], -0.3) + (255,))
    else:
        for ex in (cx - 8, cx + 8):
            p.line([(ex - 4, eye_y - 6), (ex + 4, eye_y - 6.5)], fill=shade(hair, -0.2) + (255,), width=1.6)
        p.arc((cx - 6, cy + 7, cx + 6, cy + 15), 30, 150, fill=(120, 50, 40, 255), width=1.8)
        if style == 3:
            p.pieslice((cx - 10, cy + 8, cx + 10, cy + 26), 0, 180, fill=hair_a)
    p.rect((0, 0, w, h), outline=(255, 255, 255, 160), width=1)
    return p.finish()
