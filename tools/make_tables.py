#!/usr/bin/env python3
"""Source of truth for the eleven game data tables in assets/data/.

    python3 tools/make_tables.py            write the tables, then print the balance report
    python3 tools/make_tables.py --check    re-read every table and verify its shape
    python3 tools/make_tables.py --balance  print the balance report only

Every table is written as UTF-8 with CR LF between lines and no line break after
the last line: two heading lines (captions, then column ids) and then the data
rows.  The game reads the column count from the first heading line, so both
heading lines carry exactly one field per column.

The numbers below are the game's balance; docs/balance.md explains the reasoning.
Tune them here and run the script again; never edit the CSV files by hand.
"""

import math
import random
import re
import struct
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DATA_DIR = ROOT / "assets" / "data"

# ---------------------------------------------------------------------------
# Value indices 0..15 and their names, shown beside every value in the game.
# ---------------------------------------------------------------------------
VALUE_NAMES = [
    "攻击", "生命", "防御", "敏捷",
    "击晕", "暴击", "连击", "闪避", "反击", "吸血",
    "抗击晕", "抗暴击", "抗连击", "抗闪避", "抗反击", "抗吸血",
]
VALUE_IDS = [
    "atk", "hp", "def", "agi",
    "yun", "baoji", "lianji", "shanbi", "fanji", "xixue",
    "k_yun", "k_baoji", "k_lianji", "k_shanbi", "k_fanji", "k_xixue",
]

# ---------------------------------------------------------------------------
# Styling pieces: eight types, each with the base of all sixteen values.
# Attributes (0..3) every piece carries; a chance (4..9) only when the piece
# rolled that effect (quality 2+), a resistance (10..15) likewise (quality 4+).
# Each type leans to one role so that swapping pieces is a real choice.
# ---------------------------------------------------------------------------
#            name      atk life def agi | yun crit combo dodge counter steal | six resistances
EQUIP_TYPES = [
    ("发型",   [6,  40, 2, 7,   3.0, 2.5, 3.0, 4.0, 2.0, 2.0,  3.0, 3.0, 3.0, 3.0, 3.0, 3.0]),
    ("西装",   [5,  70, 5, 2,   2.0, 2.0, 2.0, 2.5, 4.0, 2.5,  4.0, 4.0, 3.0, 3.0, 4.0, 3.5]),
    ("衬衫",   [5,  60, 4, 3,   2.0, 2.0, 2.5, 3.0, 3.0, 3.5,  3.5, 3.0, 3.5, 3.0, 3.0, 4.0]),
    ("领带",   [9,  35, 2, 4,   2.5, 4.0, 3.0, 2.0, 2.5, 2.5,  3.0, 3.5, 3.0, 3.5, 3.0, 3.0]),
    ("手表",   [7,  40, 3, 6,   3.0, 3.0, 4.0, 3.0, 2.0, 2.0,  3.0, 3.0, 4.0, 3.0, 3.0, 3.0]),
    ("公文包", [10, 40, 3, 2,   4.0, 3.5, 2.5, 2.0, 2.5, 3.0,  3.0, 3.0, 3.0, 3.0, 3.5, 3.0]),
    ("皮鞋",   [5,  45, 3, 8,   2.0, 2.0, 3.5, 4.0, 3.0, 2.0,  3.0, 3.0, 3.0, 4.0, 3.0, 3.0]),
    ("眼镜",   [8,  35, 2, 5,   2.5, 4.0, 2.5, 2.5, 2.5, 3.5,  3.0, 4.0, 3.0, 3.0, 3.0, 3.0]),
]

# Two looks per type: row n + 2t of equip_name is look n of type t.
EQUIP_NAMES = [
    ("商务背头", "干练短发"),
    ("藏青西装", "双排扣西装"),
    ("白衬衫", "条纹衬衫"),
    ("真丝领带", "斜纹领带"),
    ("机械腕表", "智能手表"),
    ("真皮公文包", "商务电脑包"),
    ("牛津皮鞋", "乐福鞋"),
    ("金丝眼镜", "黑框眼镜"),
]

# Quality 0..8: name, multiplier of attributes, of chances, of resistances,
# name colour.  A classic rarity ramp, every colour bright enough for a dark panel.
QUALITIES = [
    # Name colours follow the quality frames of the art kit (ui/q0 .. ui/q8).
    ("地摊货", 1.00, 0.60, 0.60, (170, 170, 180)),
    ("普通款", 1.25, 0.80, 0.80, (240, 240, 245)),
    ("精品",   1.55, 1.00, 1.00, (110, 220, 110)),
    ("名牌",   1.90, 1.30, 1.30, (80, 160, 255)),
    ("轻奢",   2.35, 1.60, 1.60, (190, 110, 255)),
    ("奢侈品", 2.90, 2.00, 2.00, (255, 160, 50)),
    ("高定",   3.60, 2.50, 2.50, (255, 80, 80)),
    ("限量版", 4.50, 3.10, 3.10, (255, 120, 200)),
    ("孤品",   5.60, 3.80, 3.80, (255, 215, 60)),
]

# Promotion tiers: tier b covers overall levels 10b+1 .. 10b+10 as shown.
# The cost is what the promotion out of tier b takes; the last tier has no
# next tier, its cost is kept only so that every row has the same shape.
TIER_NAMES = [
    "见习造型师", "初级造型师", "中级造型师", "高级造型师", "资深造型师", "造型组长", "造型主管",
    "造型经理", "造型总监", "首席造型师", "创意总监", "艺术总监", "品牌副总裁", "首席执行官", "董事长",
    "时尚教父",
    # The long game, for a player who plays every day for months.
    "时尚泰斗", "潮流宗师", "风格大师", "美学权威", "行业领袖", "时尚元老", "潮流传奇", "殿堂造型师",
    "时尚巨擘", "风尚缔造者", "终身成就者",
    # A season of videos every day: the player who watches one whenever it helps climbs about as far
    # in three months as these reach, so the top stays ahead of it.
    "传世造型师", "时尚领航者", "潮流掌门", "风尚名宿", "美学宗匠", "造型圣手", "潮流帝师", "风格宗主",
    "时尚星魁", "殿堂宗师", "美学至尊", "时尚不朽", "潮流永恒", "风尚神话", "造型传说", "时尚之巅",
    "造型之神",
]
EARLY_TIER_COST = [50, 100, 150, 200, 250, 300, 400, 500, 600, 700, 800]


def tier_cost(b):
    """Cash of the promotion out of tier b. From tier 11 on 50 more a tier: about what a player
    without videos earns while forging through a tier (stage wins and task rewards, 150-300 a day,
    a tier in five to seven days, since the daily stamina grows with the tier), so the cash of a
    season is spent as it comes in, neither piling up unused nor holding the level for days."""
    if b < len(EARLY_TIER_COST):
        return EARLY_TIER_COST[b]
    return 1000 + 50 * (b - 11)


TIERS = [(name, tier_cost(b)) for b, name in enumerate(TIER_NAMES)]

# The chance in percent that a won stage battle (工作) drops an ability stone,
# by promotion tier; the stones are what colleagues grow on without videos.
def stage_stone_chance(tier):
    return 20.0


# The stamina a new day tops the character up to, by promotion tier: the day's forges.
def daily_stamina(tier):
    return 100 + 10 * tier


# Furnace ("电脑") levels 0..8: upgrade price and the odds of quality 0..8 in
# percent.  Each column sums to 100; higher levels move the weight up the ramp.
# The top level's price is never asked for.
FURNACE_COST = [30, 60, 120, 200, 300, 450, 650, 900, 1200]
FURNACE_ODDS = [
    [60.0, 30.0, 9.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0],
    [45.0, 35.0, 15.0, 4.5, 0.5, 0.0, 0.0, 0.0, 0.0],
    [30.0, 35.0, 22.0, 10.0, 2.5, 0.5, 0.0, 0.0, 0.0],
    [20.0, 30.0, 27.0, 15.0, 6.0, 1.8, 0.2, 0.0, 0.0],
    [12.0, 24.0, 28.0, 20.0, 11.0, 4.0, 0.9, 0.1, 0.0],
    [6.0, 18.0, 26.0, 24.0, 16.0, 7.0, 2.5, 0.45, 0.05],
    [3.0, 12.0, 22.0, 26.0, 20.0, 11.0, 4.6, 1.2, 0.2],
    [1.0, 7.0, 17.0, 25.0, 24.0, 15.0, 7.5, 3.0, 0.5],
    [0.0, 4.0, 12.0, 22.0, 26.0, 19.0, 11.0, 4.8, 1.2],
]

# Stage opponents.  Value = base + growth*T + extra[small_gk % 5]*T, with T the
# overall stage number (10*chapter + stage).  The extra column makes the 5th and
# the 10th stage of a chapter its small and big boss.  Chances start at zero, so
# the first chapter is a plain exchange of blows.
#                base   growth  extra growth by stage mod 5
ENEMY = [
    ("攻击",     5.0,  6.00, [0.00, 0.18, 0.36, 0.54, 1.08]),
    ("生命",    35.0, 40.00, [0.00, 1.20, 2.40, 3.60, 7.20]),
    ("防御",     1.0,  2.20, [0.00, 0.07, 0.14, 0.21, 0.42]),
    ("敏捷",     3.0,  3.60, [0.00, 0.11, 0.22, 0.33, 0.66]),
    ("击晕",     0.0,  0.030, [0.0, 0.0, 0.0, 0.0, 0.010]),
    ("暴击",     0.0,  0.060, [0.0, 0.0, 0.0, 0.0, 0.020]),
    ("连击",     0.0,  0.050, [0.0, 0.0, 0.0, 0.0, 0.020]),
    ("闪避",     0.0,  0.050, [0.0, 0.0, 0.0, 0.0, 0.010]),
    ("反击",     0.0,  0.040, [0.0, 0.0, 0.0, 0.0, 0.010]),
    ("吸血",     0.0,  0.050, [0.0, 0.0, 0.0, 0.0, 0.010]),
    ("抗击晕",   0.0,  0.050, [0.0, 0.0, 0.0, 0.0, 0.010]),
    ("抗暴击",   0.0,  0.050, [0.0, 0.0, 0.0, 0.0, 0.010]),
    ("抗连击",   0.0,  0.050, [0.0, 0.0, 0.0, 0.0, 0.010]),
    ("抗闪避",   0.0,  0.050, [0.0, 0.0, 0.0, 0.0, 0.010]),
    ("抗反击",   0.0,  0.050, [0.0, 0.0, 0.0, 0.0, 0.010]),
    ("抗吸血",   0.0,  0.050, [0.0, 0.0, 0.0, 0.0, 0.010]),
]

# Interns: name, bonus text, bonus at level 0, bonus per level, bonus index
# (0..3 percent of an attribute, 4..15 points of a chance or resistance,
# 20..23 extra damage in percent).  The last row is never drawn by recruiting
# nor given to opponents: it is kept for a special intern outside the draw.
INTERNS = [
    ("复印小能手", "攻击", 5, 2, 0),
    ("咖啡续命王", "生命", 6, 2, 1),
    ("表格达人", "防御", 6, 2, 2),
    ("跑腿冠军", "敏捷", 6, 2, 3),
    ("会议催眠师", "击晕", 2, 1, 4),
    ("毒舌文案", "暴击", 3, 1, 5),
    ("PPT连环手", "连击", 3, 1, 6),
    ("摸鱼高手", "闪避", 3, 1, 7),
    ("甩锅专家", "反击", 3, 1, 8),
    ("蹭饭达人", "吸血", 3, 1, 9),
    ("抗压新人", "抗击晕", 4, 1, 10),
    ("加班狂人", "暴击增伤", 20, 5, 22),
    ("老板的外甥", "击晕增伤", 30, 5, 20),
]

# Contracts won in the contract challenge (the soul boss): name, damage needed
# in units of 10000, flat bonus to attack/life/defence/agility (only the newest
# contract counts), quality counted from 1.
CONTRACTS = [
    ("实习合同", 0.12, 20, 200, 8, 10, 3),
    ("劳务合同", 2.0, 60, 600, 24, 30, 4),
    ("正式合同", 6.0, 150, 1500, 60, 70, 5),
    ("年薪合同", 15.0, 350, 3500, 140, 160, 6),
    ("期权合同", 30.0, 700, 7000, 280, 320, 8),
    ("合伙人合同", 60.0, 1300, 13000, 520, 600, 9),
]

# Colleagues: name, opening need (a chapter index, or "video"), talent text,
# talent per affection step, talent value index (4..9).
PARTNERS = [
    ("前台小美", "0", "暴击", 2, 5),
    ("财务老王", "2", "闪避", 2, 7),
    ("技术阿杰", "5", "连击", 3, 6),
    ("人事琳达", "video", "吸血", 3, 9),
]

# Task chain, one row per kind of action in this order: forge, start a stage
# battle, start a contract challenge, recruit an intern, break a piece down.
# The main screen writes "<text> ( count / target ) 次".  The rewards of row r
# are paid when the task before it is collected (row 0 after the fifth task).
TASKS = [
    ("完成造型", 30, 6, 100, 225, 5),
    ("参加开会掰头", 5, 1, 30, 75, 2),
    ("发起合同挑战", 1, 0, 40, 90, 2),
    ("招聘实习生", 1, 0, 40, 120, 3),
    ("分解装备", 10, 3, 50, 120, 3),
]

# Martial soul opponents ("茅台" training), star levels 0..4 of one day.
# Star 0 is meant for a character around overall level 10-20, star 4 for the
# late game.
#            star 0  1     2     3      4
WUHUN = [
    ("攻击",   [150,  260,  480,  950,  1900]),
    ("生命",   [900,  1600, 3100, 6000, 12000]),
    ("防御",   [55,   95,   180,  360,  700]),
    ("敏捷",   [90,   160,  300,  560,  1100]),
    ("击晕",   [1,    2,    3,    5,    7]),
    ("暴击",   [2,    3,    5,    7,    10]),
    ("连击",   [2,    3,    5,    7,    10]),
    ("闪避",   [2,    3,    4,    6,    8]),
    ("反击",   [1,    2,    4,    6,    8]),
    ("吸血",   [2,    3,    4,    6,    8]),
    ("抗击晕", [2,    3,    5,    7,    10]),
    ("抗暴击", [2,    3,    5,    7,    10]),
    ("抗连击", [2,    3,    5,    7,    10]),
    ("抗闪避", [2,    3,    5,    7,    10]),
    ("抗反击", [2,    3,    5,    7,    10]),
    ("抗吸血", [2,    3,    5,    7,    10]),
]


# ---------------------------------------------------------------------------
# Table building
# ---------------------------------------------------------------------------
def dec(x):
    """A decimal cell: plain digits with '.' and no exponent, trailing zeros cut."""
    text = f"{x:.4f}".rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def build_tables():
    """Every table as (caption line, id line, data rows), keyed by file name."""
    t = {}

    rows = [["属性"] + VALUE_NAMES]
    for name, values in EQUIP_TYPES:
        rows.append([name] + [dec(v) for v in values])
    t["equip_value.csv"] = (["部位"] + VALUE_NAMES, ["type"] + VALUE_IDS, rows)

    rows = []
    for ti, looks in enumerate(EQUIP_NAMES):
        for n, look in enumerate(looks):
            rows.append([str(n + 2 * ti), look])
    t["equip_name.csv"] = (["编号", "名称"], ["id", "name"], rows)

    rows = [[n, dec(a), dec(c), dec(r), str(rgb[0]), str(rgb[1]), str(rgb[2])]
            for n, a, c, r, rgb in QUALITIES]
    t["equip_quality.csv"] = (
        ["品质", "属性倍率", "几率倍率", "抗性倍率", "红", "绿", "蓝"],
        ["name", "mult_attr", "mult_chance", "mult_resist", "r", "g", "b"], rows)

    rows = [[name, f"{10 * b + 1}-{10 * b + 10}", str(cost), dec(stage_stone_chance(b)), str(daily_stamina(b))]
            for b, (name, cost) in enumerate(TIERS)]
    t["level_name.csv"] = (["职称", "等级", "升职现金", "工作能力石几率", "每日体力"],
                           ["title", "level", "cost", "stage_stone", "daily_power"], rows)

    levels = len(FURNACE_COST)
    rows = [["升级现金"] + [str(c) for c in FURNACE_COST]]
    for q, (qname, *_rest) in enumerate(QUALITIES):
        rows.append([qname + "几率"] + [dec(FURNACE_ODDS[k][q]) for k in range(levels)])
    t["luzi.csv"] = (["项目"] + [f"{k + 1}级" for k in range(levels)],
                     ["item"] + [f"lv{k}" for k in range(levels)], rows)

    rows = [[name, dec(a), dec(b)] + [dec(c) for c in extra] for name, a, b, extra in ENEMY]
    t["enemy.csv"] = (
        ["属性", "基础", "每关成长", "额外成长0", "额外成长1", "额外成长2", "额外成长3", "额外成长4"],
        ["value", "base", "grow", "extra0", "extra1", "extra2", "extra3", "extra4"], rows)

    rows = [[n, text, str(b), str(p), str(i)] for n, text, b, p, i in INTERNS]
    t["yao_shou.csv"] = (["名称", "加成文字", "初始加成", "每级加成", "加成类型"],
                         ["name", "info", "base", "per_level", "buff"], rows)

    rows = [[n, dec(d), str(a), str(h), str(df), str(ag), str(q)]
            for n, d, a, h, df, ag, q in CONTRACTS]
    t["hun.csv"] = (["合同", "所需伤害万", "攻击", "生命", "防御", "敏捷", "品质"],
                    ["name", "need_10k", "atk", "hp", "def", "agi", "quality"], rows)

    rows = [[n, need, text, str(v), str(i)] for n, need, text, v, i in PARTNERS]
    t["partner.csv"] = (["同事", "开启条件", "天赋文字", "每阶加成", "加成类型"],
                        ["name", "need", "info", "value", "buff"], rows)

    rows = [[text, str(a), str(b), str(s), str(c), str(h)] for text, a, b, s, c, h in TASKS]
    t["task.csv"] = (["任务", "首轮次数", "每轮增加", "体力奖励", "现金奖励", "能力石奖励"],
                     ["text", "count", "count_add", "power", "money", "haoshi"], rows)

    rows = [[name] + [str(v) for v in stars] for name, stars in WUHUN]
    t["wuhun.csv"] = (["属性"] + [f"{s}星" for s in range(5)],
                      ["value"] + [f"star{s}" for s in range(5)], rows)
    return t


def file_bytes(captions, ids, rows):
    for field in captions + ids + [f for r in rows for f in r]:
        if any(c in field for c in ',"\r\n'):
            raise TableError(f"field {field!r} holds a comma, quote or line break")
    lines = [",".join(captions), ",".join(ids)] + [",".join(r) for r in rows]
    return "\r\n".join(lines).encode("utf-8")


def write_tables():
    DATA_DIR.mkdir(parents=True, exist_ok=True)
    for name, (captions, ids, rows) in build_tables().items():
        (DATA_DIR / name).write_bytes(file_bytes(captions, ids, rows))
        print(f"wrote {name}: {len(captions)} columns, {len(rows)} rows")


# ---------------------------------------------------------------------------
# Verification: re-read the files exactly as the game's reader does.
# ---------------------------------------------------------------------------
INT_RE = re.compile(r"-?[0-9]+")
DEC_RE = re.compile(r"-?[0-9]+(\.[0-9]+)?")


class TableError(Exception):
    pass


def require(cond, message):
    if not cond:
        raise TableError(message)


class Grid:
    def __init__(self, name):
        self.name = name
        raw = (DATA_DIR / name).read_bytes()
        require(not raw.startswith(b"\xef\xbb\xbf"), f"{name}: byte order mark")
        text = raw.decode("utf-8")
        require(not text.endswith("\r\n") and not text.endswith("\n"), f"{name}: line break at the end")
        lines = text.split("\r\n")
        for n, line in enumerate(lines, 1):
            require("\r" not in line and "\n" not in line, f"{name} line {n}: lone CR or LF")
            require('"' not in line, f"{name} line {n}: quote")
        require(len(lines) >= 2, f"{name}: heading lines missing")
        self.cols = len(lines[0].split(","))
        require(len(lines[1].split(",")) == self.cols, f"{name}: second heading has another field count")
        self.rows = len(lines) - 2
        self.cells = []
        for n, line in enumerate(lines[2:], 3):
            fields = line.split(",")
            require(len(fields) >= self.cols, f"{name} line {n}: {len(fields)} fields, need {self.cols}")
            self.cells.append(fields[: self.cols])

    def cell(self, col, row):
        require(0 <= col < self.cols and 0 <= row < self.rows, f"{self.name}: no cell [{col}][{row}]")
        return self.cells[row][col]

    def where(self, col, row):
        return f"{self.name} line {row + 3} column {col}"

    def text(self, col, row):
        v = self.cell(col, row)
        require(v.strip() != "" and v == v.strip(), f"{self.where(col, row)}: bad text {v!r}")
        return v

    def int(self, col, row):
        v = self.cell(col, row)
        require(INT_RE.fullmatch(v), f"{self.where(col, row)}: not an int: {v!r}")
        n = int(v)
        require(-2**31 <= n < 2**31, f"{self.where(col, row)}: outside 32 bits")
        return n

    def dec(self, col, row):
        v = self.cell(col, row)
        require(DEC_RE.fullmatch(v), f"{self.where(col, row)}: not a decimal: {v!r}")
        f = struct.unpack("f", struct.pack("f", float(v)))[0]
        require(math.isfinite(f), f"{self.where(col, row)}: not finite")
        return f


def shape(g, rows=None, min_rows=0, cols=None, min_cols=0):
    """Row and column counts; the game reads rows and columns by fixed numbers."""
    if rows is not None:
        require(g.rows == rows, f"{g.name}: {g.rows} rows, the game reads {rows}")
    require(g.rows >= min_rows, f"{g.name}: {g.rows} rows, the game needs at least {min_rows}")
    if cols is not None:
        require(g.cols == cols, f"{g.name}: {g.cols} columns, expected {cols}")
    require(g.cols >= min_cols, f"{g.name}: {g.cols} columns, the game reads {min_cols}")


def at_least(g, col, row, value, low, high=None):
    require(value >= low and (high is None or value <= high),
            f"{g.where(col, row)}: {value} outside {low}..{'' if high is None else high}")


def check():
    g = Grid("equip_value.csv")
    shape(g, min_rows=2, min_cols=17)
    types = g.rows - 1
    require(types <= 16, f"{g.name}: {types} item types, the main screen has 16 slots")
    for i in range(16):
        g.text(i + 1, 0)
    for t in range(types):
        g.text(0, t + 1)
        for i in range(16):
            at_least(g, i + 1, t + 1, g.dec(i + 1, t + 1), 0)

    g = Grid("equip_name.csv")
    shape(g, min_rows=2 * types, min_cols=2)
    for r in range(2 * types):
        g.text(1, r)

    g = Grid("equip_quality.csv")
    shape(g, rows=9, min_cols=7)
    for q in range(9):
        g.text(0, q)
        for c in (1, 2, 3):
            at_least(g, c, q, g.dec(c, q), 0.001)
        for c in (4, 5, 6):
            at_least(g, c, q, g.int(c, q), 0, 255)

    g = Grid("level_name.csv")
    shape(g, min_rows=12, min_cols=5)  # twelve tiers reach overall level 110
    for b in range(g.rows):
        g.text(0, b)
        g.text(1, b)
        at_least(g, 2, b, g.int(2, b), 1)
        at_least(g, 3, b, g.dec(3, b), 0, 100)
        at_least(g, 4, b, g.int(4, b), 0, 1000000)

    g = Grid("luzi.csv")
    shape(g, rows=10, cols=10)  # the label column and nine furnace levels
    for k in range(9):
        at_least(g, k + 1, 0, g.int(k + 1, 0), 1)
        odds = [g.dec(k + 1, q + 1) for q in range(9)]
        for q, p in enumerate(odds):
            at_least(g, k + 1, q + 1, p, 0, 100)
        weights = [int(struct.unpack("f", struct.pack("f", 100.0 * p))[0]) for p in odds]
        require(sum(weights) > 0, f"{g.name} furnace level {k}: no quality can come out")
        require(abs(sum(odds) - 100.0) < 0.01, f"{g.name} furnace level {k}: odds sum to {sum(odds)}")

    g = Grid("enemy.csv")
    shape(g, rows=16, min_cols=8)
    for i in range(16):
        for c in range(1, 8):
            g.dec(c, i)

    g = Grid("yao_shou.csv")
    shape(g, min_rows=2, min_cols=5)  # the last row is never drawn
    for y in range(g.rows):
        g.text(0, y)
        g.text(1, y)
        g.int(2, y)
        g.int(3, y)
        buff = g.int(4, y)
        require(buff in range(16) or buff in range(20, 24), f"{g.where(4, y)}: no bonus index {buff}")

    g = Grid("hun.csv")
    shape(g, rows=6, min_cols=7)
    for h in range(6):
        g.text(0, h)
        at_least(g, 1, h, g.dec(1, h), 0.0001)
        for c in range(2, 6):
            g.int(c, h)
        at_least(g, 6, h, g.int(6, h), 1, 9)

    g = Grid("partner.csv")
    shape(g, rows=4, min_cols=5)
    needs = []
    for p in range(4):
        g.text(0, p)
        needs.append(g.text(1, p))
        if needs[-1] != "video":
            at_least(g, 1, p, g.int(1, p), 0)
        g.text(2, p)
        g.int(3, p)
        at_least(g, 4, p, g.int(4, p), 4, 9)  # the partner screen totals indices 4..9
    require("video" in needs, f"{g.name}: no partner opens by video")
    require("0" in needs, f"{g.name}: no partner opens at the first start")

    g = Grid("task.csv")
    shape(g, rows=5, min_cols=6)
    for j in range(5):
        g.text(0, j)
        at_least(g, 1, j, g.int(1, j), 1)
        at_least(g, 2, j, g.int(2, j), 0)
        for c in (3, 4, 5):
            at_least(g, c, j, g.int(c, j), 0)

    g = Grid("wuhun.csv")
    shape(g, rows=16, cols=6)  # the label column and star levels 0..4
    for s in range(5):
        for i in range(16):
            g.int(s + 1, i)

    for name, (captions, ids, rows) in build_tables().items():
        require((DATA_DIR / name).read_bytes() == file_bytes(captions, ids, rows),
                f"{name}: differs from what this script writes (edit the script, not the table)")
    print("check: all eleven tables hold their shape")


# ---------------------------------------------------------------------------
# Balance model: a greedy player, the stat formulas and a battle simulation.
# Rough by intent: it shows where the curves cross, not the exact odds.
# ---------------------------------------------------------------------------
def item_value(t, q, lv, i):
    base = EQUIP_TYPES[t][1][i]
    mult = QUALITIES[q][1] if i < 4 else QUALITIES[q][2] if i < 10 else QUALITIES[q][3]
    return base * mult * (1 + 0.1 * (lv - 1) if i < 4 else 1.0)


def forge(rng, total_lv, furnace):
    t = rng.randrange(len(EQUIP_TYPES))
    lv = rng.randint(max(0, total_lv - 2) + 1, total_lv + 1)
    q = rng.choices(range(9), weights=FURNACE_ODDS[furnace])[0]
    battle = rng.randrange(6) if q >= 2 else -1
    buff = rng.randrange(6) if q >= 4 else -1
    return (t, q, lv, battle, buff)


def piece_score(p):
    t, q, lv, battle, buff = p
    s = (4 * item_value(t, q, lv, 0) + 0.5 * item_value(t, q, lv, 1)
         + 4 * item_value(t, q, lv, 2) + 2 * item_value(t, q, lv, 3))
    if battle >= 0:
        s *= 1.05
    return s


def kit_values(kit, ring=0):
    v = [0.0] * 16
    for t, q, lv, battle, buff in kit.values():
        for i in range(4):
            v[i] += item_value(t, q, lv, i)
        if battle >= 0:
            v[4 + battle] += item_value(t, q, lv, 4 + battle)
        if buff >= 0:
            v[10 + buff] += item_value(t, q, lv, 10 + buff)
    if ring > 0:
        bonus = CONTRACTS[ring - 1][2:6]
        for i in range(4):
            v[i] += bonus[i]
    return v


def furnace_plan(lv):
    """Furnace level a player has bought by overall level lv (cash from stages and tasks)."""
    return min(8, (lv + 6) // 12)


def ring_plan(lv):
    """Contracts won by overall level lv."""
    return sum(lv >= x for x in (15, 30, 50, 75, 100, 130))


def grow_player(rng, top_lv):
    """Forge like a player who keeps the better piece of each type; yields (level, kit)."""
    kit = {}
    for lv in range(top_lv + 1):
        exp_needed = 10 * lv + 20
        exp = 0
        while exp < exp_needed:
            p = forge(rng, lv, furnace_plan(lv))
            old = kit.get(p[0])
            if old is None:
                kit[p[0]] = p
                exp += 1
            elif piece_score(p) > piece_score(old):
                kit[p[0]] = p
                exp += 10
            else:
                exp += 10
        yield lv, dict(kit)


def enemy_base(T, i):
    _n, a, b, extra = ENEMY[i]
    return a + b * T + extra[(T % 10) % 5] * T


def enemy_values(T):
    v = [enemy_base(T, i) for i in range(16)]
    # Opponent interns from stage 20, 30 and 60 on, averaged over the kinds they can be.
    kinds = INTERNS[:-1]
    for L in (T // d for d in (20, 30, 60)):
        if L < 1:
            continue
        for _n, _t, b, p, idx in kinds:
            bonus = (b + (L - 1) * p) / len(kinds)
            if idx < 4:
                v[idx] += enemy_base(T, idx) * bonus / 100
            elif idx < 16:
                v[idx] += bonus
    return v


def chance(rng, c, r):
    t = min(100.0, max(0.0, c - r))
    return rng.uniform(0, 100) <= t


class Fighter:
    """One side of a battle; `special` holds the damage bonuses 20..23 of its interns."""

    def __init__(self, v, special=None):
        self.v = v
        self.sp = special or {}
        self.hp = max(0, int(v[1]))
        self.max_hp = self.hp
        self.stun = False
        self.lianji = False
        self.lianji_count = 1


def battle(rng, pv, ev, soul=False, rounds=15):
    """One battle; returns (player won, damage dealt by the player)."""
    P, E = Fighter(pv), Fighter(ev)
    if soul:
        E.hp = E.max_hp = 10000
    dealt = [0]
    first, second = (P, E) if pv[3] >= ev[3] else (E, P)

    def hit(A, T, fanji):
        crit = steal = False
        if not fanji:
            if chance(rng, A.v[4], T.v[10]):
                T.stun = True
            elif not T.stun and chance(rng, T.v[7], A.v[13]):
                return "miss"
            crit = chance(rng, A.v[5], T.v[11])
            steal = chance(rng, A.v[9], T.v[15])
        B = max(1, int(A.v[0] - T.v[2]))
        D = int(A.sp.get(22, 0) * B / 100 + 2 * B) if crit else B
        if T.stun:
            D += int(A.sp.get(20, 0) * D / 100)
        if A.lianji:
            D += int(A.sp.get(21, 0) * D / 100)
        if fanji:
            D += int(A.sp.get(23, 0) * D / 100)
        if soul and T is E:
            T.hp -= 1
            dealt[0] += D
        else:
            T.hp -= D
            if A is P:
                dealt[0] += D
        T.hp = max(0, T.hp)
        if steal:
            A.hp = min(A.max_hp, A.hp + (1 if D < 10 else D // 10))
        if not fanji and not T.stun and chance(rng, T.v[8], A.v[14]):
            return "counter"
        return "hit"

    def over():
        return P.hp <= 0 or E.hp <= 0

    for _ in range(rounds):
        for f in (P, E):
            f.lianji_count, f.lianji = 1, False
        for A, T in ((first, second), (second, first)):
            while True:
                if over():
                    return P.hp > 0, dealt[0]
                if A.stun:
                    A.stun = False
                    break
                res = hit(A, T, False)
                if res == "counter":
                    if over():
                        return P.hp > 0, dealt[0]
                    hit(T, A, True)
                    break
                if chance(rng, A.v[6] / A.lianji_count, T.v[12]):
                    A.lianji_count *= 2
                    A.lianji = True
                    continue
                A.lianji = False
                break
        if over():
            return P.hp > 0, dealt[0]
    return False, dealt[0]


def win_rate(rng, pv, ev, n=200):
    return sum(battle(rng, pv, ev)[0] for _ in range(n)) / n


def best_stage(rng, pv, start=0):
    """Last stage of an unbroken run of wins from `start`: the stage after it is
    the first one the player wins less than half of the time (stages are fought
    in order and may be retried for free, so that stage is where he stops)."""
    T = max(0, start)
    while win_rate(rng, pv, enemy_values(T), 60) >= 0.5:
        T += 1
    return T - 1


def fmt(v):
    return "/".join(f"{x:.0f}" for x in v[:4])


def balance():
    rng = random.Random(7)
    print("== one or two first pieces against stages 1-1 .. 1-8: win rate ==")
    for t, (tname, _v) in enumerate(EQUIP_TYPES):
        kit = {t: (t, 0, 1, -1, -1)}
        rates = [win_rate(rng, kit_values(kit), enemy_values(T), 100) for T in range(8)]
        print(f"  {tname}1级地摊货: " + " ".join(f"{r:4.0%}" for r in rates))
    pairs = [((3, 0, 2), (6, 1, 3)), ((1, 0, 1), (2, 0, 2)), ((0, 0, 3), (4, 2, 3)),
             ((5, 1, 2), (7, 0, 3))]
    for a, b in pairs:
        kit = {a[0]: (a[0], a[1], a[2], -1, -1), b[0]: (b[0], b[1], b[2], -1, -1)}
        rates = [win_rate(rng, kit_values(kit), enemy_values(T), 100) for T in range(8)]
        names = (f"{EQUIP_TYPES[a[0]][0]}{a[2]}级{QUALITIES[a[1]][0]}"
                 f"+{EQUIP_TYPES[b[0]][0]}{b[2]}级{QUALITIES[b[1]][0]}")
        print(f"  {names}: " + " ".join(f"{r:4.0%}" for r in rates))

    print("== greedy player (furnace and contracts by plan, no interns) ==")
    print("  level furnace contracts  player atk/hp/def/agi  best chance | best stage | enemy there atk/hp/def/agi")
    checkpoints = {0, 4, 9, 14, 19, 29, 39, 49, 59, 79, 99, 119, 139, 159}
    runs = [list(grow_player(random.Random(seed), 159)) for seed in range(3)]
    report = []
    for lv in sorted(checkpoints):
        vals = [kit_values(run[lv][1], ring_plan(lv)) for run in runs]
        pv = [sum(v[i] for v in vals) / len(vals) for i in range(16)]
        T = best_stage(rng, pv, report[-1][2] + 1 if report else 0)
        report.append((lv, pv, T))
        print(f"  {lv + 1:>4}级 {furnace_plan(lv) + 1:>3} {ring_plan(lv):>5}    {fmt(pv):<24} "
              f"{max(pv[4:10]):4.1f}%/{max(pv[10:16]):4.1f}% | "
              f"{T // 10 + 1:>3}-{T % 10 + 1:<2} ({T:>3}) | {fmt(enemy_values(max(T, 0)))}")

    print("== contract challenge: damage of one 15-round battle, battles per contract ==")
    for lv, pv, _T in report:
        if lv < 9:
            continue
        dmg = sum(battle(rng, pv, [1] + [0] * 15, soul=True)[1] for _ in range(40)) / 40
        h = min(ring_plan(lv), 5)
        need = CONTRACTS[h][1] * 10000
        print(f"  {lv + 1:>4}级: {dmg:>8.0f} per battle, next {CONTRACTS[h][0]} needs "
              f"{need:.0f} = {math.ceil(need / max(dmg, 1))} battles")

    print("== martial soul opponents: win rate by level ==")
    for lv, pv, _T in report:
        if lv < 9:
            continue
        rates = []
        for s in range(5):
            wv = [float(stars[s]) for _n, stars in WUHUN]
            rates.append(win_rate(rng, pv, wv, 100))
        print(f"  {lv + 1:>4}级: " + "  ".join(f"{s}星 {r:.0%}" for s, r in enumerate(rates)))

    print("== cash: earned from stage wins by that level vs. promotions and furnace bought ==")
    for lv, _pv, T in report:
        earned = 10 + 10 * (T + 1)
        spent = sum(c for _n, c in TIERS[: lv // 10]) + sum(FURNACE_COST[: furnace_plan(lv)])
        print(f"  {lv + 1:>4}级: earned {earned:>5}, spent {spent:>5}, "
              f"{'videos/tasks cover ' + str(spent - earned) if spent > earned else 'spare ' + str(earned - spent)}")
    forges = sum(math.ceil((10 * lv + 20) / 10) for lv in range(100))
    print(f"  about {forges} forges (stamina) from level 1 to 100; start 200, a video 100")


def main(argv):
    if "--check" in argv:
        try:
            check()
        except (TableError, OSError, UnicodeDecodeError) as e:
            sys.exit(f"check failed: {e}")
    elif "--balance" in argv:
        balance()
    else:
        write_tables()
        check()
        balance()


if __name__ == "__main__":
    main(sys.argv[1:])
