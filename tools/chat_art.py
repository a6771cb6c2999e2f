#!/usr/bin/env python3
"""Draws the chat game's pictures (assets/img/Dalvo/*.svg): the six contacts and the player as flat
portraits, the list and talk screen frames, bubbles, hearts, the won mark, the switch and the ending
picture. Gradients use userSpaceOnUse units (the rasteriser draws fractional units flat). Run it from
anywhere; it rewrites every file it owns."""
import math
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "assets" / "img" / "Dalvo"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            + (f"<defs>\n{defs}\n</defs>\n" if defs else "") + body + "\n</svg>\n")


def lin(id_, y0, y1, stops, x0="0%", x1="0%"):
    s = "".join(f'<stop offset="{o}%" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, a in stops)
    return f'<linearGradient id="{id_}" gradientUnits="userSpaceOnUse" x1="{x0}" y1="{y0}" x2="{x1}" y2="{y1}">{s}</linearGradient>'


def heart_path(cx, cy, s):
    """A heart of width about 2s centred on (cx, cy)."""
    return (f"M {cx} {cy + s * 0.9} C {cx - s * 1.4} {cy} {cx - s * 1.1} {cy - s * 1.0} {cx} {cy - s * 0.45} "
            f"C {cx + s * 1.1} {cy - s * 1.0} {cx + s * 1.4} {cy} {cx} {cy + s * 0.9} Z")


# ---------------------------------------------------------------- portraits

PEOPLE = [
    # bg, blouse, skin, hair, style, extra
    dict(bg="#ffd6e4", top="#ffffff", collar="#e86a92", skin="#ffe0cc", hair="#3a2420", style="long", extra="clip"),
    dict(bg="#d7ecff", top="#2f4f8f", collar="#ffffff", skin="#f9d9c0", hair="#1d1d2b", style="bob", extra="glasses"),
    dict(bg="#fff1c9", top="#f29b38", collar="#ffffff", skin="#ffe3cf", hair="#7a4a2a", style="ponytail", extra="none"),
    dict(bg="#e6dcff", top="#4b3b7a", collar="#d9c9ff", skin="#f6d5bd", hair="#2a1a1a", style="bun", extra="earrings"),
    dict(bg="#d8f5e6", top="#3c9a78", collar="#ffffff", skin="#fbdcc6", hair="#5a3424", style="short", extra="earrings"),
    dict(bg="#ffe0d6", top="#b2304a", collar="#ffd1a8", skin="#ffe4d2", hair="#8c3b2e", style="wavy", extra="earrings"),
]


def face(p, man=False):
    s, h = p["skin"], p["hair"]
    parts = []
    parts.append(f'<circle cx="80" cy="80" r="78" fill="{p["bg"]}"/>')
    parts.append('<circle cx="80" cy="80" r="78" fill="url(#shine)"/>')
    st = p["style"]
    # hair behind the head
    if st == "long":
        parts.append(f'<path d="M 34 74 Q 34 28 80 26 Q 126 28 126 74 L 130 140 Q 80 150 30 140 Z" fill="{h}"/>')
    elif st == "wavy":
        parts.append(f'<path d="M 32 76 Q 30 26 80 24 Q 130 26 128 76 Q 138 100 128 120 Q 136 136 122 146 '
                     f'L 38 146 Q 24 136 32 120 Q 22 100 32 76 Z" fill="{h}"/>')
    elif st == "bob":
        parts.append(f'<path d="M 36 78 Q 34 28 80 26 Q 126 28 124 78 L 126 112 Q 112 118 100 112 L 60 112 '
                     f'Q 48 118 34 112 Z" fill="{h}"/>')
    elif st == "ponytail":
        parts.append(f'<path d="M 118 50 Q 150 60 140 104 Q 134 124 122 126 Q 132 96 114 70 Z" fill="{h}"/>')
    elif st == "bun":
        parts.append(f'<circle cx="80" cy="24" r="17" fill="{h}"/>')
    # shoulders and collar
    parts.append(f'<path d="M 22 160 Q 26 118 64 112 L 96 112 Q 134 118 138 160 Z" fill="{p["top"]}"/>')
    parts.append(f'<path d="M 64 112 L 80 134 L 96 112 L 90 110 L 80 122 L 70 110 Z" fill="{p["collar"]}"/>')
    if man:
        parts.append('<path d="M 77 124 L 83 124 L 86 152 L 80 158 L 74 152 Z" fill="#c23a4a"/>')
    # neck and head
    parts.append(f'<rect x="70" y="96" width="20" height="20" rx="6" fill="{s}"/>')
    parts.append('<rect x="70" y="104" width="20" height="6" fill="#000" opacity="0.08"/>')
    parts.append(f'<ellipse cx="80" cy="70" rx="32" ry="36" fill="{s}"/>')
    parts.append(f'<ellipse cx="47" cy="74" rx="5" ry="8" fill="{s}"/><ellipse cx="113" cy="74" rx="5" ry="8" fill="{s}"/>')
    # fringe
    if man:
        parts.append(f'<path d="M 46 64 Q 44 30 80 30 Q 118 30 114 64 Q 108 48 94 44 Q 78 52 58 48 Q 50 54 46 64 Z" fill="{h}"/>')
    elif st in ("long", "wavy"):
        parts.append(f'<path d="M 46 72 Q 44 32 80 32 Q 116 32 114 72 Q 104 50 84 44 Q 70 58 46 72 Z" fill="{h}"/>')
    elif st == "bob":
        parts.append(f'<path d="M 46 70 Q 46 32 80 32 Q 114 32 114 70 L 112 56 L 48 56 Z" fill="{h}"/>')
    elif st == "short":
        parts.append(f'<path d="M 44 76 Q 40 30 80 30 Q 120 30 116 76 Q 110 50 92 46 Q 74 56 52 52 Q 46 60 44 76 Z" fill="{h}"/>')
    else:
        parts.append(f'<path d="M 46 68 Q 46 32 80 32 Q 114 32 114 68 Q 100 44 80 46 Q 60 44 46 68 Z" fill="{h}"/>')
    # eyes, brows, blush, mouth
    for x in (66, 94):
        parts.append(f'<ellipse cx="{x}" cy="74" rx="4.2" ry="5.2" fill="#2b1d1d"/>')
        parts.append(f'<circle cx="{x + 1.5}" cy="72" r="1.5" fill="#ffffff"/>')
        parts.append(f'<path d="M {x - 7} {63} Q {x} {59} {x + 7} {63}" stroke="{h}" stroke-width="2.4" fill="none" stroke-linecap="round"/>')
    if not man:
        parts.append('<ellipse cx="60" cy="86" rx="7" ry="4" fill="#ff7a9a" opacity="0.35"/>')
        parts.append('<ellipse cx="100" cy="86" rx="7" ry="4" fill="#ff7a9a" opacity="0.35"/>')
        parts.append('<path d="M 72 90 Q 80 97 88 90" stroke="#c2405c" stroke-width="2.6" fill="none" stroke-linecap="round"/>')
    else:
        parts.append('<path d="M 72 91 Q 80 96 88 91" stroke="#8a4a3a" stroke-width="2.6" fill="none" stroke-linecap="round"/>')
    ex = p.get("extra")
    if ex == "glasses":
        for x in (66, 94):
            parts.append(f'<rect x="{x - 10}" y="66" width="20" height="16" rx="6" fill="#ffffff" fill-opacity="0.15" stroke="#2b2b3b" stroke-width="2.2"/>')
        parts.append('<path d="M 76 73 L 84 73" stroke="#2b2b3b" stroke-width="2.2"/>')
    elif ex == "clip":
        parts.append('<path d="M 98 42 L 112 36 L 114 42 L 100 48 Z" fill="#ff6f9a"/><circle cx="106" cy="41" r="3" fill="#ffe0ea"/>')
    elif ex == "earrings":
        parts.append('<circle cx="47" cy="86" r="3.2" fill="#ffd36b"/><circle cx="113" cy="86" r="3.2" fill="#ffd36b"/>')
    if st == "ponytail":
        parts.append('<rect x="112" y="52" width="10" height="7" rx="3" fill="#ff6f6f" transform="rotate(30 117 55)"/>')
    if st == "bun":
        parts.append('<rect x="68" y="34" width="24" height="5" rx="2.5" fill="#d9c9ff"/>')
    parts.append('<circle cx="80" cy="80" r="77" fill="none" stroke="#ffffff" stroke-width="3"/>')
    defs = ('<radialGradient id="shine" gradientUnits="userSpaceOnUse" cx="60" cy="40" r="110">'
            '<stop offset="0%" stop-color="#ffffff" stop-opacity="0.55"/><stop offset="100%" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
    return svg(160, 160, "\n".join(parts), defs)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    files = {}
    for i, p in enumerate(PEOPLE):
        files[f"img_head{i}"] = face(p)
    files["img_role"] = face(dict(bg="#cfe7ff", top="#ffffff", collar="#dfe8f5", skin="#f7d6bd", hair="#23201f",
                                  style="short", extra="none"), man=True)

    # backgrounds
    dots = []
    for k in range(40):
        x = (k * 137) % 720
        y = (k * 263) % 1280
        r = 6 + (k * 7) % 10
        dots.append(f'<path d="{heart_path(x, y, r)}" fill="#ffffff" opacity="0.18"/>')
    files["bg_chat"] = svg(720, 1280,
                           '<rect width="720" height="1280" fill="url(#bg)"/>\n' + "\n".join(dots),
                           lin("bg", 0, 1280, [(0, "#ffd3e2", None), (55, "#f4d7f5", None), (100, "#d9d6ff", None)]))
    files["top_bar"] = svg(720, 120,
                           '<rect width="720" height="120" fill="url(#b)"/><rect y="116" width="720" height="4" fill="#000" opacity="0.12"/>'
                           '<rect width="720" height="40" fill="#ffffff" opacity="0.18"/>',
                           lin("b", 0, 120, [(0, "#ff8fb1", None), (100, "#e0558a", None)]))
    files["bar_bottom"] = svg(720, 260, '<rect width="720" height="260" fill="#fff7fb" opacity="0.92"/>'
                              '<rect width="720" height="3" fill="#e0558a" opacity="0.4"/>')
    files["load_bg"] = svg(720, 1280, '<rect width="720" height="1280" fill="#fff2f7" opacity="0.55"/>')

    # rows, bubbles
    files["row_bg"] = svg(660, 200,
                          '<rect x="3" y="7" width="654" height="190" rx="28" fill="#b04a7a" opacity="0.18"/>'
                          '<rect x="2" y="2" width="656" height="188" rx="28" fill="#ffffff"/>'
                          '<rect x="2" y="2" width="656" height="188" rx="28" fill="url(#r)"/>'
                          '<rect x="3.5" y="3.5" width="653" height="185" rx="27" fill="none" stroke="#ffb3cb" stroke-width="2"/>',
                          lin("r", 0, 200, [(0, "#ffffff", 0.0), (100, "#ffe6ef", 0.8)]))
    files["bubble1"] = svg(460, 120,
                           '<rect x="14" y="4" width="444" height="112" rx="26" fill="#c08aa6" opacity="0.25"/>'
                           '<path d="M 16 30 L 0 22 L 18 50 Z" fill="#ffffff"/>'
                           '<rect x="12" y="2" width="444" height="110" rx="26" fill="#ffffff"/>')
    files["bubble0"] = svg(460, 120,
                           '<rect x="2" y="4" width="444" height="112" rx="26" fill="#3f8f4a" opacity="0.25"/>'
                           '<path d="M 444 30 L 460 22 L 442 50 Z" fill="#9ee6a0"/>'
                           '<rect x="4" y="2" width="444" height="110" rx="26" fill="url(#g)"/>',
                           lin("g", 0, 112, [(0, "#b8f2b5", None), (100, "#8fdc92", None)]))
    files["btn_answer"] = svg(660, 88,
                              '<rect x="2" y="6" width="656" height="82" rx="30" fill="#b04a7a" opacity="0.25"/>'
                              '<rect x="2" y="2" width="656" height="80" rx="30" fill="#ffffff"/>'
                              '<rect x="3.5" y="3.5" width="653" height="77" rx="29" fill="none" stroke="#ff7fa6" stroke-width="3"/>')
    files["btn_answer_down"] = svg(660, 88,
                                   '<rect x="2" y="6" width="656" height="80" rx="30" fill="#ffd6e4"/>'
                                   '<rect x="3.5" y="7.5" width="653" height="77" rx="29" fill="none" stroke="#e0558a" stroke-width="3"/>')

    # tabs and titles
    def tab(top, bottom, edge):
        return svg(300, 84, f'<rect x="2" y="6" width="296" height="78" rx="30" fill="#000" opacity="0.12"/>'
                            f'<rect x="2" y="2" width="296" height="76" rx="30" fill="url(#t)"/>'
                            f'<rect x="3.5" y="3.5" width="293" height="73" rx="29" fill="none" stroke="{edge}" stroke-width="2"/>',
                   lin("t", 0, 80, [(0, top, None), (100, bottom, None)]))
    for a in (0, 1):
        files[f"img_btn_d{a}_0"] = tab("#ff8fb1", "#e0558a", "#ffffff")
        files[f"img_btn_d{a}_1"] = tab("#ffffff", "#f1e6f0", "#f0b6cb")

    def title(c0, c1, icon):
        return svg(660, 72, f'<rect x="0" y="4" width="660" height="64" rx="32" fill="url(#t)"/>'
                            f'<rect x="6" y="8" width="648" height="22" rx="11" fill="#ffffff" opacity="0.25"/>{icon}',
                   lin("t", 4, 68, [(0, c0, None), (100, c1, None)]))
    hearts = "".join(f'<path d="{heart_path(x, 36, 9)}" fill="#ffffff" opacity="{o}"/>'
                     for x, o in ((40, 0.9), (72, 0.6), (620, 0.9), (588, 0.6)))
    pins = "".join(f'<path d="M {x} 52 Q {x - 14} 34 {x - 12} 28 A 12 12 0 1 1 {x + 12} 28 Q {x + 14} 34 {x} 52 Z" fill="#ffffff" opacity="{o}"/>'
                   f'<circle cx="{x}" cy="27" r="5" fill="#39a7a0" opacity="{o}"/>'
                   for x, o in ((40, 0.9), (620, 0.9)))
    rings = "".join(f'<circle cx="{x}" cy="36" r="{r}" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.5"/>'
                    for x, r in ((80, 10), (80, 18), (580, 10), (580, 18)))
    files["img_title0"] = title("#ff9dbb", "#e8588d", hearts)
    files["img_title1"] = title("#7fd8cf", "#2f9c96", pins + rings)

    # hearts, won mark, switch
    files["img_xin"] = svg(40, 40, f'<path d="{heart_path(20, 21, 14)}" fill="#b0123f" opacity="0.35" transform="translate(0 2)"/>'
                                   f'<path d="{heart_path(20, 20, 14)}" fill="url(#h)"/>'
                                   '<ellipse cx="13" cy="13" rx="4" ry="3" fill="#ffffff" opacity="0.7"/>',
                           lin("h", 6, 34, [(0, "#ff8aa8", None), (100, "#e8244f", None)]))
    files["img_re_lian"] = svg(72, 72, '<circle cx="36" cy="38" r="33" fill="#7a0f2f" opacity="0.3"/>'
                                       '<circle cx="36" cy="35" r="33" fill="url(#m)"/>'
                                       '<circle cx="36" cy="35" r="29" fill="none" stroke="#ffe6a8" stroke-width="3"/>'
                                       f'<path d="{heart_path(36, 36, 15)}" fill="#ffffff"/>',
                               lin("m", 2, 68, [(0, "#ff6f91", None), (100, "#d61c4e", None)]))
    files["btn_on"] = svg(140, 70, '<rect x="2" y="4" width="136" height="64" rx="32" fill="#000" opacity="0.15"/>'
                                   '<rect x="2" y="2" width="136" height="64" rx="32" fill="#5ccf7a"/>'
                                   '<circle cx="104" cy="34" r="27" fill="#ffffff"/>'
                                   '<path d="M 30 26 L 40 26 L 52 16 L 52 52 L 40 42 L 30 42 Z" fill="#ffffff"/>')
    files["btn_off"] = svg(140, 70, '<rect x="2" y="4" width="136" height="64" rx="32" fill="#000" opacity="0.15"/>'
                                    '<rect x="2" y="2" width="136" height="64" rx="32" fill="#b8b2c6"/>'
                                    '<circle cx="36" cy="34" r="27" fill="#ffffff"/>'
                                    '<path d="M 84 26 L 94 26 L 106 16 L 106 52 L 94 42 L 84 42 Z" fill="#ffffff"/>'
                                    '<path d="M 112 24 L 124 44 M 124 24 L 112 44" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>')
    files["btn_set"] = svg(72, 72, '<circle cx="36" cy="36" r="32" fill="#ffffff" opacity="0.3"/>' +
                           "".join(f'<rect x="31" y="8" width="10" height="16" rx="3" fill="#ffffff" transform="rotate({a} 36 36)"/>'
                                   for a in range(0, 360, 45)) +
                           '<circle cx="36" cy="36" r="17" fill="#ffffff"/><circle cx="36" cy="36" r="7" fill="#e0558a"/>')
    files["btn_back"] = svg(72, 72, '<circle cx="36" cy="36" r="32" fill="#ffffff" opacity="0.3"/>'
                            '<path d="M 42 18 L 24 36 L 42 54" stroke="#ffffff" stroke-width="8" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')

    # the ending picture: fireworks over the river, two figures on the bank
    parts = ['<rect width="720" height="1280" fill="url(#sky)"/>']
    for k, (cx, cy, col, r) in enumerate(((200, 300, "#ffd36b", 120), (520, 240, "#ff7fa6", 140),
                                           (380, 460, "#9fe3ff", 100), (600, 520, "#c6a8ff", 80), (110, 560, "#ff9f7a", 70))):
        for a in range(0, 360, 15):
            t = math.radians(a + k * 7)
            x1, y1 = cx + math.cos(t) * r * 0.25, cy + math.sin(t) * r * 0.25
            x2, y2 = cx + math.cos(t) * r, cy + math.sin(t) * r
            parts.append(f'<path d="M {x1:.1f} {y1:.1f} L {x2:.1f} {y2:.1f}" stroke="{col}" stroke-width="4" stroke-linecap="round" opacity="0.85"/>')
            parts.append(f'<circle cx="{x2:.1f}" cy="{y2:.1f}" r="4" fill="#ffffff" opacity="0.8"/>')
    for k in range(60):
        x, y = (k * 97) % 720, (k * 151) % 700
        parts.append(f'<circle cx="{x}" cy="{y}" r="{1 + k % 3 * 0.6:.1f}" fill="#ffffff" opacity="0.5"/>')
    # skyline
    x = 0
    k = 0
    while x < 720:
        w = 40 + (k * 23) % 50
        h = 120 + (k * 67) % 180
        parts.append(f'<rect x="{x}" y="{820 - h}" width="{w}" height="{h}" fill="#1c1840"/>')
        for wy in range(820 - h + 14, 810, 22):
            for wx in range(x + 8, x + w - 8, 14):
                if (wx * 7 + wy * 3 + k) % 5 < 2:
                    parts.append(f'<rect x="{wx}" y="{wy}" width="6" height="9" fill="#ffd98a" opacity="0.8"/>')
        x += w + 4
        k += 1
    parts.append('<rect y="820" width="720" height="240" fill="url(#river)"/>')
    for k in range(30):
        y = 840 + k * 7
        parts.append(f'<rect x="{(k * 131) % 600}" y="{y}" width="{60 + k % 4 * 20}" height="2" fill="#ffd36b" opacity="0.35"/>')
    parts.append('<rect y="1040" width="720" height="240" fill="#151233"/>')
    parts.append('<rect y="1036" width="720" height="8" fill="#3a3166"/>')
    # two figures holding hands
    parts.append('<circle cx="320" cy="930" r="26" fill="#0c0a20"/><path d="M 290 1040 L 296 970 Q 320 950 344 970 L 350 1040 Z" fill="#0c0a20"/>')
    parts.append('<circle cx="400" cy="942" r="23" fill="#0c0a20"/><path d="M 372 900 Q 410 902 422 960 L 380 960 Z" fill="#0c0a20"/>'
                 '<path d="M 366 1040 L 376 1010 L 370 985 Q 400 958 430 985 L 424 1010 L 434 1040 Z" fill="#0c0a20"/>')
    parts.append('<path d="M 344 990 Q 358 1002 372 990" stroke="#0c0a20" stroke-width="9" fill="none" stroke-linecap="round"/>')
    parts.append(f'<path d="{heart_path(360, 860, 30)}" fill="#ff5d8a"/>')
    parts.append(f'<path d="{heart_path(300, 820, 14)}" fill="#ff9dbb" opacity="0.8"/>')
    parts.append(f'<path d="{heart_path(424, 800, 18)}" fill="#ff9dbb" opacity="0.8"/>')
    files["cg_end"] = svg(720, 1280, "\n".join(parts),
                          lin("sky", 0, 820, [(0, "#0b0b2e", None), (60, "#2b1f5a", None), (100, "#5a2f6e", None)]) + "\n" +
                          lin("river", 820, 1060, [(0, "#3a2a6a", None), (100, "#120f33", None)]))

    for name, text in files.items():
        (OUT / f"{name}.svg").write_text(text, encoding="utf-8")
    print(f"{len(files)} pictures in {OUT}")


if __name__ == "__main__":
    main()
