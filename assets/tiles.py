"""Tile faces and backs of the five picture sets."""

from PIL import Image, ImageDraw

import draw
from draw import Pic, shade, text_at

FELT = (27, 92, 60)
IVORY = (246, 241, 226)
IVORY_EDGE = (214, 204, 176)
BACK = (30, 118, 78)
BACK_DARK = (16, 78, 50)
OUTLINE = (92, 84, 64)

SUIT_NAMES = ["honours", "条", "万", "筒"]
SUIT_CHARS = ["", "条", "万", "筒"]
SUIT_COLOURS = [None, (18, 128, 56), (196, 28, 34), (28, 74, 178)]
HONOURS = "东南西北中发白"
HONOUR_NAMES = ["east wind", "south wind", "west wind", "north wind", "red dragon", "green dragon", "white dragon"]
HONOUR_COLOURS = [(34, 40, 92)] * 4 + [(200, 30, 34), (20, 128, 60), (34, 80, 190)]

# Per set: face picture size, where the tile's thickness shows, how the face turns, and the two back sizes.
# stacked: the rank above the suit character, else beside it (the small top faces, wider than high).
# rotate: 0 upright, 180 upside down, 'cw' top turned to the right (left seat), 'ccw' top turned to the left.
SETS = [
    dict(name="bottom lying", stacked=True, face=(50, 58), band="bottom", band_h=13, rotate=0, back7=(50, 77), back8=(38, 56)),
    dict(name="left lying", stacked=True, face=(59, 46), band="bottom", band_h=12, rotate="cw", back7=(33, 66), back8=(50, 44)),
    dict(name="top lying", stacked=False, face=(34, 37), band="bottom", band_h=7, rotate=180, back7=(34, 50), back8=(33, 37)),
    dict(name="right lying", stacked=True, face=(59, 46), band="bottom", band_h=12, rotate="ccw", back7=(34, 66), back8=(50, 44)),
    dict(name="own standing", stacked=True, face=(50, 77), band="top", band_h=8, rotate=0, back7=(50, 77), back8=(38, 56)),
]


def _numeral(img, box, rank, colour, stroke):
    """The rank, large; 6 and 9 are underlined so that an upside-down tile still tells them apart. Every rank
    leaves the bar's room, so all numerals of a set have one size."""
    x0, y0, x1, y1 = box
    bar = max(1, round((y1 - y0) * 0.07))
    gap = max(1, round((y1 - y0) * 0.04))
    inner = (x0, y0, x1, y1 - bar - gap)
    px = text_at(img, inner, str(rank), colour, stroke=stroke)
    if rank not in (6, 9):
        return
    l, t, r, b = draw._measure(str(rank), px, stroke)
    cx, cy = (inner[0] + inner[2]) / 2, (inner[1] + inner[3]) / 2
    half_w, half_h = (r - l) / 2, (b - t) / 2
    top = round(cy + half_h + gap)
    ImageDraw.Draw(img).rectangle((round(cx - half_w), top, round(cx + half_w) - 1, top + bar - 1), fill=colour)


def _content(w, h, suit, rank, stacked):
    """The face's drawing, upright, on a transparent w x h image."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if suit == 0:
        colour = HONOUR_COLOURS[rank - 1]
        ch = HONOURS[rank - 1]
        if ch == "白":
            # The white dragon keeps its traditional frame around the character.
            p = Pic(w, h)
            inset = max(1.5, min(w, h) * 0.08)
            p.rrect((inset, inset, w - inset, h - inset), max(1, min(w, h) * 0.08), outline=colour + (255,),
                    width=max(1.2, min(w, h) * 0.06))
            img = p.finish()
            m = inset + max(2, min(w, h) * 0.1)
            text_at(img, (m, m, w - m, h - m), ch, colour + (255,))
        else:
            pad = max(1, round(min(w, h) * 0.04))
            text_at(img, (pad, pad, w - pad, h - pad), ch, colour + (255,), stroke=0)
        return img
    colour = SUIT_COLOURS[suit] + (255,)
    if stacked:
        # Stacked: the rank large above the suit character.
        split = h * 0.58
        _numeral(img, (0, 0, w, split), rank, colour, 1 if w >= 30 else 0)
        text_at(img, (w * 0.12, split, w * 0.88, h), SUIT_CHARS[suit], colour)
    else:
        split = w * 0.52
        _numeral(img, (0, 0, split, h), rank, colour, 1 if h >= 30 else 0)
        text_at(img, (split, h * 0.12, w, h * 0.88), SUIT_CHARS[suit], colour)
    return img


def _turn(img, rotate):
    if rotate == 180:
        return img.transpose(Image.ROTATE_180)
    if rotate == "cw":
        return img.transpose(Image.ROTATE_270)
    if rotate == "ccw":
        return img.transpose(Image.ROTATE_90)
    return img


def _body(p, w, h, band, band_h, face_colour):
    """Tile body: a rounded ivory block whose thickness shows as a band (ivory side, then the green back)."""
    r = max(2, min(w, h) * 0.1)
    p.rrect((0, 0, w, h), r, fill=BACK_DARK + (255,))
    if band == "bottom":
        p.rrect((0, 0, w, h - band_h * 0.45), r, fill=IVORY_EDGE + (255,))
        p.rrect((0, 0, w, h - band_h), r, fill=face_colour + (255,))
        p.rrect((0.6, 0.6, w - 0.6, h - band_h - 0.6), r, outline=OUTLINE + (170,), width=0.8)
        return (0, 0, w, h - band_h)
    p.rrect((0, band_h * 0.55, w, h), r, fill=IVORY_EDGE + (255,))
    p.rrect((0, band_h, w, h), r, fill=face_colour + (255,))
    p.rrect((0.6, band_h + 0.6, w - 0.6, h - 0.6), r, outline=OUTLINE + (170,), width=0.8)
    return (0, band_h, w, h)


def tile_face(set_index, suit, rank):
    s = SETS[set_index]
    w, h = s["face"]
    p = Pic(w, h)
    fx0, fy0, fx1, fy1 = _body(p, w, h, s["band"], s["band_h"], IVORY)
    inset = 2 if min(w, h) >= 40 else 1.5
    box = (fx0 + inset, fy0 + inset, fx1 - inset, fy1 - inset)
    bw, bh = int(box[2] - box[0]), int(box[3] - box[1])
    upright = (bh, bw) if s["rotate"] in ("cw", "ccw") else (bw, bh)
    content = _turn(_content(upright[0], upright[1], suit, rank, s["stacked"]), s["rotate"])
    p.overlay(content, (int(box[0]), int(box[1])))
    return p.finish()


def tile_back_standing(set_index):
    """A standing tile seen from behind: all green, the ivory top edge showing."""
    w, h = SETS[set_index]["back7"]
    p = Pic(w, h)
    r = max(2, min(w, h) * 0.12)
    p.rrect((0, 0, w, h), r, fill=IVORY_EDGE + (255,))
    p.vgradient((0, h * 0.14, w, h), shade(BACK, 0.15), BACK_DARK, radius=r)
    p.rrect((w * 0.16, h * 0.24, w * 0.84, h * 0.9), r * 0.7, outline=shade(BACK, 0.35) + (200,), width=1)
    p.rrect((0.5, 0.5, w - 0.5, h - 0.5), r, outline=OUTLINE + (200,), width=0.8)
    return p.finish()


def tile_back_lying(set_index):
    """A face-down lying tile (wall stacks, concealed kongs): green top, ivory thickness below."""
    w, h = SETS[set_index]["back8"]
    p = Pic(w, h)
    r = max(2, min(w, h) * 0.12)
    band = max(5, h * 0.24)
    p.rrect((0, 0, w, h), r, fill=IVORY_EDGE + (255,))
    p.rrect((0, h - band, w, h), r, fill=shade(IVORY_EDGE, -0.12) + (255,))
    p.vgradient((0, 0, w, h - band), shade(BACK, 0.25), BACK, radius=r)
    # A diamond on the back tells the wall from an upright back at a glance.
    cx, cy = w / 2, (h - band) / 2
    dx, dy = w * 0.2, (h - band) * 0.22
    p.polygon([(cx, cy - dy), (cx + dx, cy), (cx, cy + dy), (cx - dx, cy)], fill=shade(BACK, 0.4) + (255,))
    p.rrect((0.5, 0.5, w - 0.5, h - 0.5), r, outline=OUTLINE + (200,), width=0.8)
    return p.finish()


def tile_entries():
    """(picture index, role, draw function, size) for the 180 entries of the five sets."""
    out = []
    for set_index, s in enumerate(SETS):
        for suit in range(4):
            for rank in range(1, 10):
                idx = 36 * set_index + 9 * suit + rank - 1
                if suit == 0 and rank == 8:
                    out.append((idx, f"set {set_index} ({s['name']}): standing back", s["back7"],
                                lambda si=set_index: tile_back_standing(si)))
                elif suit == 0 and rank == 9:
                    out.append((idx, f"set {set_index} ({s['name']}): face-down lying back", s["back8"],
                                lambda si=set_index: tile_back_lying(si)))
                else:
                    if suit == 0:
                        name = f"{HONOUR_NAMES[rank - 1]} {HONOURS[rank - 1]}"
                    else:
                        name = f"{rank}{SUIT_CHARS[suit]}"
                    out.append((idx, f"set {set_index} ({s['name']}): {name}", s["face"],
                                lambda si=set_index, su=suit, ra=rank: tile_face(si, su, ra)))
    return out
