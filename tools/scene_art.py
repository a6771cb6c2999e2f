#!/usr/bin/env python3
"""Draws the scene art of the UI kit that is made by script: the battle scene's backdrop
(assets/img/ui/bg_battle.svg), an office at night, the wall of windows over the city, a row of filing
cabinets with the office's clutter on them, and the floor where the two sides meet, a meeting-room
carpet under them and the desks of the department around it; the campus of the campus recruiting
screen (ui/bg_campus.svg), a job fair on a lawn at dusk seen around that screen's two panels; and the
resume card the recruiting draw shuffles (ui/resume.svg). The fighters stand at about (210, 870) and (510, 440), the interns' slots at (170, 210) and
(550, 1080); the art keeps those places calm. Gradients use userSpaceOnUse units (the rasteriser draws
fractional units flat). Deterministic: run it from anywhere, it rewrites the files it owns."""
import pathlib
import random

UI = pathlib.Path(__file__).resolve().parent.parent / "assets" / "img" / "ui"
W, H = 720, 1280
FLOOR = 700  # where the wall meets the floor


def lin(id_, y0, y1, stops, x0=0, x1=0):
    s = "".join(f'<stop offset="{o}%" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, a in stops)
    return f'<linearGradient id="{id_}" gradientUnits="userSpaceOnUse" x1="{x0}" y1="{y0}" x2="{x1}" y2="{y1}">{s}</linearGradient>'


def rad(id_, cx, cy, r, stops):
    s = "".join(f'<stop offset="{o}%" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" gradientUnits="userSpaceOnUse" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def windows(rng):
    """Four tall windows with the city behind them."""
    out = []
    for x in (30, 200, 370, 540):
        out.append(f'<rect x="{x}" y="150" width="150" height="420" rx="6" fill="#151a48" stroke="#5a63b8" '
                   f'stroke-opacity="0.5" stroke-width="3"/>')
        bx = x + 6
        while bx < x + 144:
            bw = rng.randint(12, 30)
            bw = min(bw, x + 144 - bx)
            top = rng.randint(260, 500)
            out.append(f'<rect x="{bx}" y="{top}" width="{bw}" height="{566 - top}" fill="#23296a"/>')
            for wy in range(top + 8, 560, 18):
                for wx in range(bx + 3, bx + bw - 4, 8):
                    if rng.random() < 0.45:
                        out.append(f'<rect x="{wx}" y="{wy}" width="4" height="6" fill="#ffe08a" '
                                   f'opacity="{rng.uniform(0.35, 0.8):.2f}"/>')
            bx += bw + 3
        out.append(f'<rect x="{x + 73}" y="150" width="4" height="420" fill="#5a63b8" opacity="0.45"/>')
    return out


def monitor(x, y, glow):
    """A flat screen on a stand, its picture lit; (x, y) the bottom of the stand."""
    return [f'<rect x="{x - 4}" y="{y - 12}" width="8" height="12" fill="#3a3f7a"/>',
            f'<rect x="{x - 16}" y="{y - 3}" width="32" height="4" rx="2" fill="#3a3f7a"/>',
            f'<rect x="{x - 30}" y="{y - 50}" width="60" height="40" rx="4" fill="#1b1f4d" stroke="#59609f" stroke-width="2"/>',
            f'<rect x="{x - 26}" y="{y - 46}" width="52" height="32" rx="2" fill="{glow}" opacity="0.85"/>',
            f'<rect x="{x - 22}" y="{y - 40}" width="28" height="4" fill="#ffffff" opacity="0.55"/>',
            f'<rect x="{x - 22}" y="{y - 32}" width="38" height="3" fill="#ffffff" opacity="0.35"/>',
            f'<rect x="{x - 22}" y="{y - 25}" width="20" height="3" fill="#ffffff" opacity="0.35"/>']


def plant(x, y, s=1.0):
    """A potted plant; (x, y) the bottom of the pot."""
    leaves = []
    for dx, dy, rx, ry, c in ((-14, -46, 11, 22, "#2f9e6a"), (14, -46, 11, 22, "#2f9e6a"), (0, -58, 12, 26, "#3dbd7d"),
                              (-22, -34, 9, 16, "#23825a"), (22, -34, 9, 16, "#23825a")):
        leaves.append(f'<ellipse cx="{x + dx * s:.1f}" cy="{y + dy * s:.1f}" rx="{rx * s:.1f}" ry="{ry * s:.1f}" fill="{c}"/>')
    return leaves + [f'<path d="M {x - 16 * s:.1f} {y - 24 * s:.1f} H {x + 16 * s:.1f} L {x + 12 * s:.1f} {y} H {x - 12 * s:.1f} Z" '
                     f'fill="#c8734a"/>',
                     f'<rect x="{x - 18 * s:.1f}" y="{y - 28 * s:.1f}" width="{36 * s:.1f}" height="{6 * s:.1f}" rx="2" fill="#e08a5a"/>']


def binders(x, y, rng):
    """A row of binders standing on the counter; (x, y) their bottom-left."""
    out, bx = [], x
    for c in ("#d9534f", "#4f8fd9", "#f0ad4e", "#5cb85c", "#9b6fd6"):
        h = rng.randint(34, 44)
        out.append(f'<rect x="{bx}" y="{y - h}" width="11" height="{h}" rx="1" fill="{c}"/>')
        out.append(f'<rect x="{bx + 2}" y="{y - h + 8}" width="7" height="9" fill="#ffffff" opacity="0.7"/>')
        bx += 12
    return out


def trophy(x, y):
    return [f'<rect x="{x - 12}" y="{y - 8}" width="24" height="8" rx="2" fill="#8a6a2a"/>',
            f'<rect x="{x - 3}" y="{y - 20}" width="6" height="12" fill="#e8b84a"/>',
            f'<path d="M {x - 15} {y - 44} H {x + 15} Q {x + 14} {y - 20} {x} {y - 20} Q {x - 14} {y - 20} {x - 15} {y - 44} Z" fill="#ffd36a"/>',
            f'<path d="M {x - 15} {y - 40} Q {x - 26} {y - 38} {x - 13} {y - 28}" fill="none" stroke="#ffd36a" stroke-width="3"/>',
            f'<path d="M {x + 15} {y - 40} Q {x + 26} {y - 38} {x + 13} {y - 28}" fill="none" stroke="#ffd36a" stroke-width="3"/>']


def cabinets(rng):
    """The filing cabinets along the wall, the counter on them and what stands on it."""
    out = ['<rect x="0" y="606" width="720" height="94" fill="url(#cab)"/>']
    for i, x in enumerate(range(0, 720, 90)):
        out.append(f'<rect x="{x + 4}" y="614" width="82" height="82" rx="4" fill="#2b3070" stroke="#4a52a0" stroke-width="2"/>')
        for dy in (0, 40):
            out.append(f'<rect x="{x + 10}" y="{620 + dy}" width="70" height="34" rx="3" fill="#323880" stroke="#5a63b8" '
                       f'stroke-opacity="0.6" stroke-width="1.5"/>')
            out.append(f'<rect x="{x + 33}" y="{632 + dy}" width="24" height="6" rx="3" fill="#aab0e8" opacity="0.8"/>')
            out.append(f'<rect x="{x + 37}" y="{644 + dy}" width="16" height="6" fill="#f4f1ff" opacity="0.35"/>')
    out.append('<rect x="0" y="596" width="720" height="12" fill="url(#counter)"/>')
    out.append('<rect x="0" y="596" width="720" height="2" fill="#c9cdf5" opacity="0.55"/>')
    # On the counter, left to right; the middle of the right half stays clear, behind the enemy's
    # life bar.
    out += plant(28, 596, 0.8)
    out += monitor(112, 596, "#4fd6ff")
    out += binders(160, 596, rng)
    out += trophy(252, 596)
    out += monitor(318, 596, "#7cff9a")
    out += [f'<rect x="352" y="{596 - 10 - 4 * k}" width="34" height="4" rx="1" fill="{c}"/>'
            for k, c in enumerate(("#f4f1ff", "#dfe3ff", "#f4f1ff", "#cfd4ff"))]
    out += monitor(640, 596, "#4fd6ff")
    out += plant(700, 596, 0.8)
    return out


def floor():
    out = [f'<rect x="0" y="{FLOOR}" width="720" height="{H - FLOOR}" fill="url(#floor)"/>']
    # Carpet tiles in perspective from a vanishing point above the counter.
    for i in range(-8, 9):
        x0 = 360 + i * 28
        x1 = 360 + i * 150
        out.append(f'<line x1="{x0}" y1="{FLOOR}" x2="{x1}" y2="{H}" stroke="#6b5fc0" stroke-opacity="0.16" stroke-width="2"/>')
    y, step = FLOOR, 22.0
    while y < H:
        out.append(f'<line x1="0" y1="{y:.0f}" x2="720" y2="{y:.0f}" stroke="#6b5fc0" stroke-opacity="0.12" stroke-width="2"/>')
        y += step
        step *= 1.22
    # The meeting-room carpet where the two sides face each other.
    out.append('<ellipse cx="360" cy="880" rx="330" ry="120" fill="url(#rug)"/>')
    out.append('<ellipse cx="360" cy="880" rx="330" ry="120" fill="none" stroke="#e8b84a" stroke-opacity="0.55" stroke-width="4"/>')
    out.append('<ellipse cx="360" cy="880" rx="300" ry="104" fill="none" stroke="#e8b84a" stroke-opacity="0.3" stroke-width="2" '
               'stroke-dasharray="10 8"/>')
    out.append('<path d="M 360 790 L 378 880 L 360 970 L 342 880 Z" fill="#e8b84a" opacity="0.18"/>')
    out.append('<path d="M 120 880 L 360 862 L 600 880 L 360 898 Z" fill="#e8b84a" opacity="0.12"/>')
    return out


def desks():
    """Desks of the department at the lower edge, left and right, seen from behind their chairs."""
    out = []
    # Left: a desk with a monitor and a mug, a chair in front.
    out.append('<path d="M -10 1120 L 230 1120 L 250 1168 L -10 1168 Z" fill="#3a2f6e"/>')
    out.append('<rect x="-10" y="1112" width="244" height="10" rx="3" fill="#5a4c9a"/>')
    out += monitor(110, 1112, "#4fd6ff")
    out.append('<rect x="176" y="1092" width="18" height="20" rx="3" fill="#f4f1ff"/>')
    out.append('<path d="M 194 1097 q 9 4 0 11" fill="none" stroke="#f4f1ff" stroke-width="3"/>')
    out.append('<rect x="60" y="1180" width="110" height="90" rx="26" fill="#22224f"/>')
    out.append('<rect x="74" y="1192" width="82" height="60" rx="20" fill="#2e2e66"/>')
    # Right edge: a water cooler and a tall plant, clear of the interns' slots.
    out.append('<rect x="668" y="900" width="48" height="100" rx="6" fill="#d8dcf5"/>')
    out.append('<rect x="672" y="850" width="40" height="54" rx="14" fill="#8fd4ff" opacity="0.85"/>')
    out.append('<rect x="684" y="930" width="16" height="8" rx="2" fill="#5a63b8"/>')
    out += plant(40, 1000, 1.3)
    return out


def resume():
    """A resume on a square canvas (effects draw square sprites): photo, name bar, lines, and the
    round stamp of a candidate picked."""
    body = ['<rect x="30" y="14" width="72" height="100" rx="5" fill="#000000" opacity="0.25"/>',
            '<rect x="26" y="10" width="72" height="100" rx="5" fill="url(#paper)"/>',
            '<rect x="26" y="10" width="72" height="18" rx="5" fill="#4f6fd9"/>',
            '<rect x="26" y="22" width="72" height="6" fill="#4f6fd9"/>',
            '<rect x="34" y="34" width="22" height="26" rx="3" fill="#cfd8ff"/>',
            '<circle cx="45" cy="43" r="6" fill="#f2c49b"/>',
            '<path d="M 36 60 Q 45 48 54 60 Z" fill="#4f6fd9"/>',
            '<rect x="60" y="36" width="30" height="5" rx="2" fill="#5a6090"/>',
            '<rect x="60" y="46" width="24" height="4" rx="2" fill="#9aa0c8"/>',
            '<rect x="60" y="54" width="28" height="4" rx="2" fill="#9aa0c8"/>']
    body += [f'<rect x="34" y="{y}" width="{w}" height="4" rx="2" fill="#b4b9dc"/>'
             for y, w in ((68, 56), (76, 48), (84, 54), (92, 40))]
    body += ['<circle cx="82" cy="92" r="13" fill="none" stroke="#e0403a" stroke-width="3" opacity="0.85"/>',
             '<path d="M 75 92 L 80 97 L 89 86" fill="none" stroke="#e0403a" stroke-width="3.5" '
             'stroke-linecap="round" stroke-linejoin="round" opacity="0.9"/>']
    defs = lin("paper", 10, 110, [(0, "#ffffff", None), (100, "#e4e6f5", None)])
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n'
            f"<defs>\n{defs}\n</defs>\n" + "\n".join(body) + "\n</svg>\n")


def tree(x, y, s=1.0):
    """A round campus tree; (x, y) the foot of its trunk."""
    return [f'<rect x="{x - 6 * s:.1f}" y="{y - 60 * s:.1f}" width="{12 * s:.1f}" height="{60 * s:.1f}" fill="#5a3a2a"/>',
            f'<circle cx="{x:.1f}" cy="{y - 92 * s:.1f}" r="{44 * s:.1f}" fill="#1f6b4a"/>',
            f'<circle cx="{x - 30 * s:.1f}" cy="{y - 70 * s:.1f}" r="{30 * s:.1f}" fill="#267a55"/>',
            f'<circle cx="{x + 30 * s:.1f}" cy="{y - 70 * s:.1f}" r="{30 * s:.1f}" fill="#267a55"/>',
            f'<circle cx="{x - 12 * s:.1f}" cy="{y - 108 * s:.1f}" r="{18 * s:.1f}" fill="#34905f" opacity="0.8"/>']


def student(x, y, shirt, s=1.0):
    """A student seen from afar, with a folder; (x, y) the feet."""
    return [f'<rect x="{x - 9 * s:.1f}" y="{y - 30 * s:.1f}" width="{18 * s:.1f}" height="{30 * s:.1f}" rx="{6 * s:.1f}" fill="{shirt}"/>',
            f'<circle cx="{x:.1f}" cy="{y - 38 * s:.1f}" r="{9 * s:.1f}" fill="#f2c49b"/>',
            f'<path d="M {x - 9 * s:.1f} {y - 40 * s:.1f} Q {x:.1f} {y - 54 * s:.1f} {x + 9 * s:.1f} {y - 40 * s:.1f} Z" fill="#2a2030"/>',
            f'<rect x="{x + 7 * s:.1f}" y="{y - 26 * s:.1f}" width="{10 * s:.1f}" height="{13 * s:.1f}" fill="#f4f1ff"/>']


def booth(x, y, cloth, w=120):
    """A job-fair table with its cloth, a roll-up stand behind; (x, y) the middle of the table's foot."""
    return [f'<rect x="{x - w / 2 + 16}" y="{y - 92}" width="30" height="70" rx="3" fill="#f4f1ff" opacity="0.9"/>',
            f'<rect x="{x - w / 2 + 19}" y="{y - 88}" width="24" height="12" fill="{cloth}"/>',
            f'<rect x="{x - w / 2}" y="{y - 34}" width="{w}" height="8" rx="2" fill="#e8e6f5"/>',
            f'<path d="M {x - w / 2} {y - 26} H {x + w / 2} L {x + w / 2 - 6} {y} H {x - w / 2 + 6} Z" fill="{cloth}"/>',
            f'<rect x="{x - 14}" y="{y - 20}" width="28" height="10" rx="2" fill="#ffffff" opacity="0.75"/>']


def campus():
    rng = random.Random(20261226)
    defs = "\n".join([
        lin("sky", 0, 700, [(0, "#1c1f5a", None), (55, "#6a3d86", None), (100, "#f08a5d", None)]),
        lin("lawn", 560, H, [(0, "#3f8f5a", None), (100, "#1d4a34", None)]),
        lin("path", 1100, H, [(0, "#c9a27a", None), (100, "#8a6a4a", None)]),
        rad("sun", 560, 560, 150, [(0, "#ffd98a", 0.9), (40, "#ffb36a", 0.5), (100, "#ffb36a", 0)]),
    ])
    body = ['<rect x="0" y="0" width="720" height="1280" fill="url(#sky)"/>']
    body += [f'<circle cx="{rng.randint(0, 720)}" cy="{rng.randint(0, 300)}" r="{rng.choice((1, 1.5, 2))}" fill="#ffffff" '
             f'opacity="{rng.uniform(0.3, 0.8):.2f}"/>' for _ in range(40)]
    body.append('<rect x="0" y="0" width="720" height="1280" fill="url(#sun)"/>')
    # The teaching building and its clock tower on the skyline, behind the panels.
    body += ['<rect x="120" y="380" width="480" height="200" fill="#3b2f6e"/>',
             '<rect x="300" y="250" width="120" height="330" fill="#44367a"/>',
             '<path d="M 290 252 L 360 190 L 430 252 Z" fill="#5a3a8a"/>',
             '<circle cx="360" cy="300" r="30" fill="#f4f1ff"/>',
             '<path d="M 360 300 V 280 M 360 300 H 376" stroke="#3b2f6e" stroke-width="4" stroke-linecap="round"/>']
    body += [f'<rect x="{x}" y="{y}" width="22" height="30" rx="2" fill="#ffe08a" opacity="{rng.uniform(0.4, 0.85):.2f}"/>'
             for x in range(140, 590, 40) for y in (410, 470, 530) if not 290 <= x <= 420]
    # Pennants strung across the top, over the fair.
    for y0, sag in ((150, 40), (196, 30)):
        body.append(f'<path d="M -10 {y0} Q 360 {y0 + 2 * sag} 730 {y0}" fill="none" stroke="#f4f1ff" stroke-opacity="0.6" stroke-width="2"/>')
        for i, x in enumerate(range(10, 720, 36)):
            t = x / 720
            y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * (y0 + 2 * sag) + t * t * y0
            c = ("#ff7b7b", "#ffe08a", "#7cff9a", "#8fd4ff", "#d9a6ff")[i % 5]
            body.append(f'<path d="M {x - 10} {y:.1f} L {x + 10} {y:.1f} L {x} {y + 22:.1f} Z" fill="{c}" opacity="0.9"/>')
    # The lawn, the fair's booths in the gap between the panels, a path to the button.
    body.append('<rect x="0" y="560" width="720" height="720" fill="url(#lawn)"/>')
    body += booth(90, 640, "#d9534f") + booth(250, 640, "#4f8fd9") + booth(470, 640, "#f0ad4e") + booth(630, 640, "#5cb85c")
    body += tree(20, 640, 0.9) + tree(700, 640, 0.9)
    body.append('<path d="M 300 1280 L 330 1140 H 390 L 420 1280 Z" fill="url(#path)"/>')
    for x, y, c in ((60, 1230, "#ff7b7b"), (110, 1250, "#ffe08a"), (150, 1225, "#d9a6ff"), (570, 1240, "#ffe08a"),
                    (620, 1222, "#ff7b7b"), (665, 1250, "#8fd4ff")):
        body += [f'<circle cx="{x + dx}" cy="{y + dy}" r="6" fill="{c}"/>' for dx, dy in ((0, 0), (10, 6), (-9, 7))]
    body += student(200, 1268, "#4f8fd9", 1.2) + student(240, 1262, "#d9534f", 1.1) + student(520, 1266, "#5cb85c", 1.2)
    body += tree(-10, 1290, 1.3) + tree(730, 1290, 1.3)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
            f"<defs>\n{defs}\n</defs>\n" + "\n".join(body) + "\n</svg>\n")


def battle():
    rng = random.Random(20261225)
    defs = "\n".join([
        lin("wall", 0, 760, [(0, "#0d1030", None), (55, "#242a66", None), (100, "#3b2f72", None)]),
        lin("floor", FLOOR, H, [(0, "#2a2060", None), (100, "#0a0a24", None)]),
        lin("cab", 606, 700, [(0, "#262b66", None), (100, "#1a1d4d", None)]),
        lin("counter", 596, 608, [(0, "#8b90d0", None), (100, "#4a4f96", None)]),
        rad("rug", 360, 880, 330, [(0, "#6a2f6e", 0.75), (70, "#4a2360", 0.65), (100, "#2a1a4a", 0.5)]),
        rad("spotA", 510, 500, 230, [(0, "#ff7a7a", 0.30), (100, "#ff7a7a", 0)]),
        rad("spotB", 210, 880, 250, [(0, "#7ad8ff", 0.30), (100, "#7ad8ff", 0)]),
        rad("vig", 360, 640, 820, [(0, "#000", 0), (65, "#000", 0), (100, "#000", 0.6)]),
    ])
    body = ['<rect x="0" y="0" width="720" height="760" fill="url(#wall)"/>']
    body += windows(rng)
    body += cabinets(rng)
    body += floor()
    body += desks()
    body += ['<rect x="0" y="0" width="720" height="1280" fill="url(#spotA)"/>',
             '<rect x="0" y="0" width="720" height="1280" fill="url(#spotB)"/>',
             '<rect x="0" y="0" width="720" height="1280" fill="url(#vig)"/>']
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">\n'
            f"<defs>\n{defs}\n</defs>\n" + "\n".join(body) + "\n</svg>\n")


def main():
    (UI / "bg_battle.svg").write_text(battle())
    (UI / "resume.svg").write_text(resume())
    (UI / "bg_campus.svg").write_text(campus())


if __name__ == "__main__":
    main()
