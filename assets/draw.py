"""Drawing helpers shared by the picture generator and the contact sheet.

Shapes are drawn supersampled and scaled down (smooth edges); text is drawn afterwards at the final size, where
FreeType's own anti-aliasing keeps small CJK glyphs crisp.
"""

import io

from PIL import Image, ImageDraw, ImageFont

SS = 4  # supersampling factor for shapes

_font_path = None
_fonts = {}


def set_font(path):
    global _font_path
    _font_path = path
    _fonts.clear()


def font(px):
    px = max(4, int(px))
    if px not in _fonts:
        _fonts[px] = ImageFont.truetype(_font_path, px, index=0)
    return _fonts[px]


def _measure(text, px, stroke=0):
    d = ImageDraw.Draw(Image.new("L", (1, 1)))
    return d.textbbox((0, 0), text, font=font(px), anchor="ls", stroke_width=stroke)


def fit_size(text, w, h, stroke=0, max_px=200):
    """Largest font size whose ink fits a w x h box."""
    lo, hi = 4, max_px
    while lo < hi:
        mid = (lo + hi + 1) // 2
        l, t, r, b = _measure(text, mid, stroke)
        if r - l <= w and b - t <= h:
            lo = mid
        else:
            hi = mid - 1
    return lo


def text_at(img, box, text, fill, px=None, stroke=0, stroke_fill=None, max_px=200):
    """Draws text centred (by its ink) in box = (x0, y0, x1, y1) on an image at final size."""
    x0, y0, x1, y1 = box
    if px is None:
        px = fit_size(text, x1 - x0, y1 - y0, stroke, max_px)
    l, t, r, b = _measure(text, px, stroke)
    x = (x0 + x1) / 2 - (l + r) / 2
    y = (y0 + y1) / 2 - (t + b) / 2
    d = ImageDraw.Draw(img)
    d.text((round(x), round(y)), text, font=font(px), fill=fill, anchor="ls", stroke_width=stroke,
           stroke_fill=stroke_fill if stroke_fill is not None else fill)
    return px


def lerp(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def shade(c, f):
    """f > 0 lightens towards white, f < 0 darkens towards black."""
    if f >= 0:
        return lerp(c[:3], (255, 255, 255), f) + tuple(c[3:])
    return lerp(c[:3], (0, 0, 0), -f) + tuple(c[3:])


class Pic:
    """An RGBA picture of w x h pixels; shape coordinates are final pixels (floats allowed)."""

    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.big = Image.new("RGBA", (w * SS, h * SS), bg)
        self.texts = []
        self.overlays = []

    def _s(self, v):
        return [round(x * SS) for x in v]

    def _paint(self, fn, *colours):
        """Runs fn(ImageDraw); a colour with partial alpha is blended over what is there instead of replacing it."""
        if any(c is not None and len(c) == 4 and c[3] < 255 for c in colours):
            layer = Image.new("RGBA", self.big.size, (0, 0, 0, 0))
            fn(ImageDraw.Draw(layer))
            self.big.alpha_composite(layer)
        else:
            fn(ImageDraw.Draw(self.big))

    def _w(self, width):
        return max(1, round(width * SS))

    def rrect(self, box, r, fill=None, outline=None, width=1):
        self._paint(lambda d: d.rounded_rectangle(self._s(box), radius=r * SS, fill=fill, outline=outline,
                                                  width=self._w(width)), fill, outline)

    def rect(self, box, fill=None, outline=None, width=1):
        self._paint(lambda d: d.rectangle(self._s(box), fill=fill, outline=outline, width=self._w(width)), fill,
                    outline)

    def ellipse(self, box, fill=None, outline=None, width=1):
        self._paint(lambda d: d.ellipse(self._s(box), fill=fill, outline=outline, width=self._w(width)), fill,
                    outline)

    def polygon(self, pts, fill=None, outline=None, width=1):
        flat = [(round(x * SS), round(y * SS)) for x, y in pts]
        self._paint(lambda d: d.polygon(flat, fill=fill, outline=outline, width=self._w(width)), fill, outline)

    def line(self, pts, fill, width=1):
        flat = [(round(x * SS), round(y * SS)) for x, y in pts]
        self._paint(lambda d: d.line(flat, fill=fill, width=self._w(width), joint="curve"), fill)

    def arc(self, box, start, end, fill, width=1):
        self._paint(lambda d: d.arc(self._s(box), start, end, fill=fill, width=self._w(width)), fill)

    def pieslice(self, box, start, end, fill):
        self._paint(lambda d: d.pieslice(self._s(box), start, end, fill=fill), fill)

    def shape_mask(self, fn):
        """A mask (L, supersampled) drawn by fn(ImageDraw, scale)."""
        m = Image.new("L", self.big.size, 0)
        fn(ImageDraw.Draw(m), SS)
        return m

    def vgradient(self, box, top, bottom, mask=None, radius=0):
        """Fills box with a vertical gradient, clipped to a rounded rectangle (or the given mask)."""
        x0, y0, x1, y1 = self._s(box)
        w, h = max(1, x1 - x0), max(1, y1 - y0)
        col = Image.new("RGBA", (1, h))
        for y in range(h):
            col.putpixel((0, y), lerp(top, bottom, y / max(1, h - 1)) + (255,))
        grad = col.resize((w, h))
        if mask is None:
            m = Image.new("L", (w, h), 0)
            ImageDraw.Draw(m).rounded_rectangle((0, 0, w - 1, h - 1), radius=radius * SS, fill=255)
        else:
            m = mask.crop((x0, y0, x0 + w, y0 + h))
        self.big.paste(grad, (x0, y0), m)

    def text(self, box, text, fill, px=None, stroke=0, stroke_fill=None, max_px=200):
        self.texts.append((box, text, fill, px, stroke, stroke_fill, max_px))

    def overlay(self, img, pos):
        """An RGBA image at final size composited after scaling down (before the texts)."""
        self.overlays.append((img, pos))

    def finish(self):
        img = self.big.resize((self.w, self.h), Image.LANCZOS)
        for o, pos in self.overlays:
            img.alpha_composite(o, pos)
        for box, text, fill, px, stroke, stroke_fill, max_px in self.texts:
            text_at(img, box, text, fill, px, stroke, stroke_fill, max_px)
        return img


def to_gif(img, matte):
    """GIF89a bytes of an RGBA picture: pixels under half alpha become the transparent colour, partly
    transparent edges are blended over the matte (the colour the picture is mostly shown on)."""
    img = img.convert("RGBA")
    alpha = img.getchannel("A")
    transparent = alpha.point(lambda a: 255 if a < 128 else 0)
    has_transparency = transparent.getbbox() is not None
    rgb = Image.new("RGB", img.size, matte)
    rgb.paste(img.convert("RGB"), (0, 0), alpha)
    q = rgb.quantize(colors=255 if has_transparency else 256, method=Image.Quantize.MEDIANCUT,
                     dither=Image.Dither.NONE)
    pal = q.getpalette()[: 3 * 256]
    pal += [0] * (3 * 256 - len(pal))
    q.putpalette(pal)
    out = io.BytesIO()
    if has_transparency:
        q.paste(255, (0, 0), transparent)
        q.save(out, "GIF", transparency=255, optimize=False)
    else:
        q.save(out, "GIF", optimize=False)
    data = out.getvalue()
    # Every picture must be GIF89a; a file without extensions is valid under both headers.
    if data[:6] == b"GIF87a":
        data = b"GIF89a" + data[6:]
    return data


def to_png(img):
    out = io.BytesIO()
    img.save(out, "PNG", optimize=False, compress_level=9)
    return out.getvalue()
