#!/usr/bin/python3
"""Lays every generated picture out on one PNG, grouped, each labelled with its id and size, so a person can
look them over. Transparent parts show the checkerboard behind them.

    contact_sheet.py --font wqy-microhei.ttc --manifest DIR/manifest.tsv --pictures DIR/pictures --out sheet.png
        [--zoom 2] [--group tile ...]
"""

import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

SHEET_WIDTH = 1800
MAX_CELL = 360  # larger pictures are shown scaled down
LABEL_H = 14


def read_manifest(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            id, kind, w, h, transparent, group, name, role = line.rstrip("\n").split("\t")
            rows.append(dict(id=int(id), type=kind, w=int(w), h=int(h), group=group, name=name, role=role))
    return rows


def checker(w, h, step=6):
    img = Image.new("RGB", (w, h), (200, 200, 200))
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range(0, w, step):
            if (x // step + y // step) % 2:
                d.rectangle((x, y, x + step - 1, y + step - 1), fill=(160, 160, 160))
    return img


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--font", required=True)
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--pictures", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--zoom", type=int, default=1, help="enlarge small pictures by this factor")
    ap.add_argument("--group", action="append", help="only these groups")
    args = ap.parse_args()
    label_font = ImageFont.truetype(args.font, 11, index=0)
    head_font = ImageFont.truetype(args.font, 16, index=0)

    rows = read_manifest(args.manifest)
    if args.group:
        rows = [r for r in rows if r["group"] in args.group]
    groups = []
    for r in rows:
        if not groups or groups[-1][0] != r["group"]:
            groups.append((r["group"], []))
        groups[-1][1].append(r)
    # Tiles read best set by set.
    ordered = []
    for name, items in groups:
        if name == "tile":
            for s in range(5):
                ordered.append((f"tile set {s}", [r for r in items if (r["id"] - 201) // 36 == s]))
        else:
            ordered.append((name, items))

    cells = []
    for name, items in ordered:
        placed = []
        for r in items:
            path = os.path.join(args.pictures, f"{r['id']}.{r['type'].lower()}")
            img = Image.open(path)
            img.load()
            if img.size != (r["w"], r["h"]):
                sys.exit(f"{path}: size {img.size}, manifest says {(r['w'], r['h'])}")
            img = img.convert("RGBA")
            z = args.zoom if max(img.size) * args.zoom <= MAX_CELL else 1
            if z > 1:
                img = img.resize((img.width * z, img.height * z), Image.NEAREST)
            if max(img.size) > MAX_CELL:
                f = MAX_CELL / max(img.size)
                img = img.resize((max(1, int(img.width * f)), max(1, int(img.height * f))), Image.LANCZOS)
            placed.append((r, img))
        cells.append((name, placed))

    # Lay out row by row.
    pad = 8
    y = pad
    layout = []
    for name, placed in cells:
        layout.append(("head", name, (pad, y)))
        y += 22
        x, row_h = pad, 0
        for r, img in placed:
            w = max(img.width, 54)
            if x + w > SHEET_WIDTH - pad and x > pad:
                x, y = pad, y + row_h + LABEL_H + pad
                row_h = 0
            layout.append(("pic", (r, img), (x, y)))
            x += w + pad
            row_h = max(row_h, img.height)
        y += row_h + LABEL_H + pad * 2
    sheet = Image.new("RGB", (SHEET_WIDTH, y), (250, 250, 248))
    d = ImageDraw.Draw(sheet)
    for kind, what, (x, yy) in layout:
        if kind == "head":
            d.text((x, yy), what, font=head_font, fill=(20, 20, 20))
            continue
        r, img = what
        back = checker(img.width, img.height)
        back.paste(img, (0, 0), img)
        sheet.paste(back, (x, yy))
        d.text((x, yy + img.height + 1), f"{r['id']} {r['w']}x{r['h']}", font=label_font, fill=(40, 40, 40))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    sheet.save(args.out, "PNG")


if __name__ == "__main__":
    main()
