#!/usr/bin/python3
"""Generates the client's stand-in pictures.

Writes <out>/pictures/<id>.gif (the GIF resources, ids 101-605) and <out>/pictures/<id>.png (the window designs'
pictures, ids 2001 and up), the manifest (<out>/manifest.tsv and .json: id, type, size, transparency, group, role)
and a C++ header with the same table (<out>/include/qm_assets/asset_manifest.h). Everything is drawn from code with
one font, so the output is the same on every run.

    gen_pictures.py --font wqy-microhei.ttc --out DIR [--design-header src/table/design_pictures.h] [--stamp FILE]

The build runs it (assets/CMakeLists.txt); tests/table/assets_test.cpp checks the result against the sizes the
client's layout needs.
"""

import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import draw  # noqa: E402
import design  # noqa: E402
import tiles  # noqa: E402
import widgets as wd  # noqa: E402

FELT = tiles.FELT
DOCK = design.DOCK
CREAM = wd.CREAM


class Entry:
    def __init__(self, id, size, group, role, fn, matte=FELT, kind="GIF", name=None):
        self.id, self.size, self.group, self.role, self.fn = id, size, group, role, fn
        self.matte, self.kind, self.name = matte, kind, name


def gif_resources():
    out = []

    def add(id, size, group, role, fn, matte=FELT):
        out.append(Entry(id, size, group, role, fn, matte))

    # Toolbar: ButtonPictures 0..19 -> 101..120 (full layout), 2..19 -> 381..398 (small layout).
    toolbar = [("send", "发送"), ("chat history", "聊天"), ("start", "开始"), ("continue", "继续"),
               ("settings", "设置"), ("hide", "隐藏"), ("record", "记录"), ("history", "历史"), ("rules", "规则"),
               ("exit", "退出")]
    for b, (role, caption) in enumerate(toolbar):
        for hover in (0, 1):
            entry = 2 * b + hover
            state = "hover" if hover else "normal"
            look = "toolbar_hover" if hover else "toolbar"
            size = (48, 30) if b == 0 else (55, 31)
            add(101 + entry, size, "toolbar", f"toolbar {role} {caption}, {state}",
                lambda s=size, c=caption, l=look: wd.button(s[0], s[1], c, l), DOCK)
            if b > 0:
                add(379 + entry, (43, 24), "toolbar-small", f"small toolbar {role} {caption}, {state}",
                    lambda c=caption, l=look: wd.button(43, 24, c, l), DOCK)

    # Compass for own seat index 0..3.
    for i in range(4):
        add(126 + i, (77, 77), "compass", f"compass for own seat index {i} ({wd.SEAT_WINDS[i]} at the bottom)",
            lambda i=i: wd.compass(i))

    # Dialog buttons 130..137.
    dialog = [(130, (70, 29), "OK 确定, normal", "确定", "blue"), (131, (70, 29), "OK 确定, hover", "确定", "blue_hover"),
              (132, (70, 29), "cancel 取消, normal", "取消", "brown"),
              (133, (70, 29), "cancel 取消, hover", "取消", "brown_hover"),
              (134, (64, 26), "switch-off 关闭 (shown while the option is on)", "关闭", "red"),
              (135, (64, 26), "switch-on 开启 (shown while the option is off)", "开启", "green"),
              (136, (64, 26), "switch-off 关闭, pressed (no procedure shows it)", "关闭", "red_dark"),
              (137, (64, 26), "fourth sound switch 关闭, inert", "关闭", "grey")]
    for id, size, role, caption, look in dialog:
        add(id, size, "dialog", f"dialog button {role}", lambda s=size, c=caption, l=look: wd.button(s[0], s[1], c, l))

    # Claim buttons: OperationPictures 3..17 -> 144..158.
    claims = [("peng", "碰"), ("kong", "杠"), ("hu", "胡"), ("pass", "过"), ("spare", "吃")]
    for b, (role, caption) in enumerate(claims, start=1):
        for k, state in enumerate(("idle", "offered", "pressed")):
            id = 141 + 3 * b + k
            note = " (no procedure shows it)" if state == "pressed" or role == "spare" else ""
            add(id, (50, 71), "claim", f"claim button {role} {caption}, {state}{note}",
                lambda c=caption, s=state: wd.claim_button(c, s))

    # Dice: faces 1..6, then ten tumbling frames of different sizes.
    for v in range(1, 7):
        add(160 + v, (50, 50), "dice", f"dice face {v}", lambda v=v: wd.die(50, v))
    tumble_sizes = [46, 52, 48, 54, 44, 50, 56, 47, 53, 49]
    for f in range(10):
        s = tumble_sizes[f]
        add(167 + f, (s, s), "dice", f"tumbling dice frame {f + 1}",
            lambda s=s, f=f: wd.tumbling_die(s, f % 6 + 1, 17 + f * 31, f))

    # Call words: WordPictures 1..7 -> 184..190.
    words = [(184, (52, 52), "peng 碰", "碰", (250, 160, 30)), (185, (46, 52), "kong 杠", "杠", (190, 110, 240)),
             (186, (84, 46), "concealed kong 暗杠", "暗杠", (120, 170, 255)),
             (187, (84, 30), "red-dragon kong 红中杠", "红中杠", (255, 80, 70)),
             (188, (84, 46), "wild-tile kong 混杠", "混杠", (255, 200, 60)),
             (189, (84, 46), "added kong 开杠", "开杠", (110, 220, 130)),
             (190, (58, 58), "hu 胡", "胡", (255, 60, 50))]
    for id, size, role, text, colour in words:
        add(id, size, "word", f"call word {role}", lambda s=size, t=text, c=colour: wd.call_word(s[0], s[1], t, c),
            CREAM)

    # Portraits: AvatarPictures 0..9 -> 191..200 (male set), 10..19 -> 401..410 (female set).
    for i in range(20):
        id = 191 + i if i < 10 else 391 + i
        add(id, (85, 90), "portrait", f"portrait {i} ({'female' if i >= 10 else 'male'} set)",
            lambda i=i: wd.portrait(i))

    # Tiles: TilePictures i -> 201 + i.
    for idx, role, size, fn in tiles.tile_entries():
        add(201 + idx, size, "tile", f"tile {role}", fn)

    # Decision bubbles: 420..428 (groups 拉庄, 坐庄, 再拉一下), 440..442 (铲); tails towards views 1..3.
    tails = {1: "left", 2: "top", 3: "right"}
    groups = [(420, (130, 102), "拉庄", (200, 30, 30)), (423, (130, 102), "坐庄", (30, 80, 190)),
              (426, (215, 141), "再拉一下", (220, 90, 20)), (440, (93, 116), "铲", (170, 20, 20))]
    for base, size, text, colour in groups:
        for view in (1, 2, 3):
            add(base + view - 1, size, "bubble", f"bubble {text}, tail towards view {view} ({tails[view]})",
                lambda s=size, v=view, t=text, c=colour: wd.decision_bubble(s[0], s[1], v, t, c))

    # Dealer-decision buttons: DecisionPictures 0..7 -> 430..437.
    decisions = ["拉庄", "再拉一下", "坐庄", "过"]
    for k, caption in enumerate(decisions):
        add(430 + k, (66, 38), "decision", f"dealer-decision button {caption}, normal",
            lambda c=caption: wd.button(66, 38, c, "gold"))
        add(434 + k, (66, 38), "decision", f"dealer-decision button {caption}, hover",
            lambda c=caption: wd.button(66, 38, c, "red"))

    # Quick-phrase buttons and the bank button.
    for k, caption in enumerate(("短语1", "短语2")):
        add(500 + 2 * k, (57, 13), "phrase", f"quick-phrase button {caption}, normal",
            lambda c=caption: wd.button(57, 13, c, "phrase", radius=3), DOCK)
        add(501 + 2 * k, (57, 13), "phrase", f"quick-phrase button {caption}, hover",
            lambda c=caption: wd.button(57, 13, c, "phrase_hover", radius=3), DOCK)
    add(550, (55, 31), "bank", "bank button 仓库, normal", lambda: wd.button(55, 31, "仓库", "brown"), DOCK)
    add(551, (55, 31), "bank", "bank button 仓库, hover", lambda: wd.button(55, 31, "仓库", "gold_hover"), DOCK)

    # Small dice faces: DiceResultPictures 0..5 -> 600..605.
    for v in range(1, 7):
        add(599 + v, (24, 24), "dice-small", f"small dice face {v}", lambda v=v: wd.die(24, v, small=True))
    return out


def design_pictures():
    """The window designs' pictures, by the name the window code uses (src/table/design_pictures.h)."""
    out = []

    def add(id, name, size, role, fn):
        out.append(Entry(id, size, "design", role, fn, kind="PNG", name=name))

    add(2001, "TableBackground", (1024, 768), "table surface Pic1, 1024x768 layout",
        lambda: design.table_background(1024, 768))
    add(2002, "TableBackgroundSmall", (800, 600), "small-screen table surface Pic2, 800x600 layout",
        lambda: design.table_background(800, 600))
    for v in range(4):
        bubble = design.SPEAKBOX[v]
        add(2010 + v, f"SpeakBox{v}", bubble["size"],
            f"bubble window imgSpeakBox({v}), tail {bubble['tail']}, surround colour FF00FF",
            lambda v=v: design.speakbox(v))
    add(2020, "SkinFrame", (46, 220), "frame picture Skin (690x3300 twips)", design.skin_frame)
    for k, state in enumerate(("normal", "hover", "pressed")):
        add(2021 + k, f"Close{state.capitalize()}", (16, 16), f"frame close button ImgClose({k + 1}), {state}",
            lambda s=state: design.chrome_button("close", s))
    for k, state in enumerate(("normal", "hover", "pressed")):
        add(2024 + k, f"Minimize{state.capitalize()}", (16, 16), f"frame minimise button ImgMin({k + 1}), {state}",
            lambda s=state: design.chrome_button("min", s))
    add(2027, "WindowIcon", (32, 32), "window icon (caption icon ImgIcon)", design.window_icon)
    add(2030, "WildTilePanel", (165, 129), "wild-tile panel frame Ombrel", design.wild_panel)
    add(2031, "FourWindsWild", (121, 89), "variant-rule picture imgTol (the four winds are wild)",
        design.four_winds_wild)
    add(2032, "LocationStrip", (394, 39), "strip imgLocation behind the quick-phrase buttons", design.location_strip)
    add(2033, "Clock", (81, 38), "countdown clock Time_Img", design.clock)
    add(2034, "DealerPlate", (71, 25), "dealer plate Host", design.dealer_plate)
    add(2035, "ReadyMark", (41, 49), "ready mark OK", design.ready_mark)
    add(2036, "Bird", (82, 80), "picture Bird at the lower right (under the advertisement panel)", design.bird)
    add(2037, "DiceMultiplier", (50, 28), "dice-multiplier picture imgBeishu",
        lambda: design.caption_plate(50, 28, "加倍", (200, 70, 40), (130, 30, 20)))
    add(2038, "WealthMultiplier", (50, 28), "wealth-multiplier picture Imgwealth",
        lambda: design.caption_plate(50, 28, "财富", (180, 130, 30), (110, 70, 10)))
    add(2039, "ShufflePanel", (320, 90), "seat-shuffle picture ImgShuffle", design.shuffle_panel)
    for v in (1, 2, 3):
        add(2039 + v, f"CallBubble{v}", (81, 81), f"call bubble Speak({v - 1}), tail towards view {v}",
            lambda v=v: design.call_bubble(v))
    add(2043, "ChiButton", (50, 71), "chi claim button Operation(0) 吃", design.chi_button)
    add(2050, "SoundWindowBackground", (221, 331), "sound switches window VosSet background", design.sound_window)
    for k, (name, caption) in enumerate((("Music", "背景音乐"), ("Voice", "语音"), ("Effects", "音效"),
                                         ("Other", "其他"))):
        add(2051 + k, f"SoundLabel{name}", (90, 36), f"sound window label Image1({k}) {caption}",
            lambda c=caption: design.sound_label(c))
    add(2060, "PlayerCardBackground", (220, 330), "player card Information background", design.player_card)
    return out


def has_transparency(img):
    return img.getchannel("A").point(lambda a: 255 if a < 128 else 0).getbbox() is not None


def check_header(entries, header_path):
    """The window code names design pictures through the header; both must list the same names and ids."""
    text = open(header_path, encoding="utf-8").read()
    declared = {m.group(1): int(m.group(2)) for m in re.finditer(r"constexpr\s+int\s+(\w+)\s*=\s*(\d+)\s*;", text)}
    generated = {e.name: e.id for e in entries if e.name}
    if declared != generated:
        missing = sorted(set(generated.items()) - set(declared.items()))
        extra = sorted(set(declared.items()) - set(generated.items()))
        sys.exit(f"{header_path} does not match the design pictures: missing {missing}, unexpected {extra}")


def manifest_rows(entries, transparency):
    rows = []
    for e in entries:
        rows.append(dict(id=e.id, type=e.kind, width=e.size[0], height=e.size[1],
                         transparent=bool(transparency[e.id]), group=e.group, name=e.name or "", role=e.role))
    return rows


def manifest_tsv(rows):
    lines = ["# id\ttype\twidth\theight\ttransparent\tgroup\tname\trole"]
    for r in rows:
        lines.append(f"{r['id']}\t{r['type']}\t{r['width']}\t{r['height']}\t{int(r['transparent'])}\t{r['group']}\t"
                     f"{r['name']}\t{r['role']}")
    return "\n".join(lines) + "\n"


def cpp_string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def manifest_header(rows):
    out = ["// Generated by assets/gen_pictures.py: every picture compiled into the program, with its size.",
           "#pragma once", "", "namespace qm::assets {", "",
           "struct PictureInfo {", "    int id;", "    const char* type; // \"GIF\" or \"PNG\"", "    int width;",
           "    int height;", "    bool transparent; // has pixels of the transparent colour or alpha",
           "    const char* group;", "    const char* name; // design pictures: the constant's name", "    const char* role;",
           "};", "", "inline constexpr PictureInfo Pictures[] = {"]
    for r in rows:
        out.append(f"    {{{r['id']}, {cpp_string(r['type'])}, {r['width']}, {r['height']}, "
                   f"{'true' if r['transparent'] else 'false'}, {cpp_string(r['group'])}, {cpp_string(r['name'])}, "
                   f"{cpp_string(r['role'])}}},")
    out += ["};", "", "} // namespace qm::assets", ""]
    return "\n".join(out)


def write_if_changed(path, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--font", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--design-header")
    ap.add_argument("--stamp", help="file touched after a successful run")
    args = ap.parse_args()
    if not os.path.isfile(args.font):
        sys.exit(f"font not found: {args.font}")
    draw.set_font(args.font)

    entries = gif_resources() + design_pictures()
    ids = [e.id for e in entries]
    assert len(ids) == len(set(ids)), "duplicate picture id"
    if args.design_header:
        check_header(entries, args.design_header)

    pic_dir = os.path.join(args.out, "pictures")
    os.makedirs(pic_dir, exist_ok=True)
    transparency = {}
    written = set()
    for e in sorted(entries, key=lambda e: e.id):
        img = e.fn().convert("RGBA")
        if img.size != tuple(e.size):
            sys.exit(f"picture {e.id} drawn {img.size}, expected {e.size}")
        transparency[e.id] = has_transparency(img)
        if e.kind == "GIF":
            data, name = draw.to_gif(img, e.matte), f"{e.id}.gif"
        else:
            data, name = draw.to_png(img), f"{e.id}.png"
        write_if_changed(os.path.join(pic_dir, name), data)
        written.add(name)
    # A picture dropped from the table must not linger in the folder that is compiled in.
    for name in os.listdir(pic_dir):
        if name not in written:
            os.remove(os.path.join(pic_dir, name))

    rows = manifest_rows(sorted(entries, key=lambda e: e.id), transparency)
    tsv = manifest_tsv(rows)
    write_if_changed(os.path.join(args.out, "manifest.tsv"), tsv)
    write_if_changed(os.path.join(args.out, "manifest.json"), json.dumps(rows, ensure_ascii=False, indent=1) + "\n")
    write_if_changed(os.path.join(args.out, "include", "qm_assets", "asset_manifest.h"), manifest_header(rows))
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write(f"{len(entries)} pictures\n")


if __name__ == "__main__":
    main()
