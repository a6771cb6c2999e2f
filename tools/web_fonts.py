#!/usr/bin/python3
"""The browser build's fonts: subsets of Noto Sans CJK SC (regular and bold) and of Noto Color Emoji
holding every character the game can show, and the check that none is missing.

  web_fonts.py subset OUTDIR   writes OUTDIR/text-regular.otf, text-bold.otf and emoji.ttf
  web_fonts.py check OUTDIR    fails (status 1, the characters listed) when a character the game
                               can show is in none of the subsets

The characters: every one in the screen templates, the tables, the chat files and the game's source
(its texts are literals there), and printable ASCII (numbers, names typed in scripts).
"""
import pathlib
import subprocess
import sys
import unicodedata

ROOT = pathlib.Path(__file__).resolve().parent.parent
TEXT_FONTS = {
    "text-regular.otf": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "text-bold.otf": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
}
SC_FACE = 2  # the Simplified Chinese face inside the Noto CJK collections
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
SOURCES = [
    ("assets/screens", "*.json"),
    ("assets/data", "*.csv"),
    ("assets/StreamingAssets", "*.csv"),
    ("src", "*.cpp"),
    ("src", "*.h"),
]
# Characters that are never drawn as a glyph of their own.
# pyftsubset, as the fontTools module that Debian installs it with.
PYFTSUBSET = [sys.executable, "-m", "fontTools.subset"]
INVISIBLE = {"\n", "\r", "\t", "\u200d", "\ufe0e", "\ufe0f"}
# What the shaper applies to horizontal Chinese and Latin text by default (no 'locl': the faces'
# default forms are already the Simplified Chinese ones).
TEXT_FEATURES = "ccmp,kern,liga,clig,calt,rlig,mark,mkmk"


def written_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder, pattern in SOURCES:
        for f in sorted((ROOT / folder).rglob(pattern)):
            chars |= set(f.read_text(encoding="utf-8"))
    return chars


def shown_characters():
    return {c for c in written_characters() if c not in INVISIBLE and unicodedata.category(c) not in ("Cc", "Cs")}


def subset(out):
    out.mkdir(parents=True, exist_ok=True)
    # The joiner only where a text joins emoji with it: with it, the emoji face would bring every
    # joined sequence its emoji can form (a third of its bytes), which no text of the game shows.
    chars = shown_characters() | {"\ufe0f"} | (written_characters() & {"\u200d"})
    text = out / "characters.txt"
    text.write_text("".join(sorted(chars)), encoding="utf-8")
    common = ["--text-file=" + str(text), "--no-hinting", "--desubroutinize", "--notdef-outline"]
    # The text faces keep only the layout features horizontal text is shaped with. Every feature
    # ("*") would bring along each character's alternates (the other regions' forms, vertical and
    # full-width ones), about as many glyphs again, which the game never shows. No vertical metrics
    # either: nothing is set vertically.
    text_only = ["--layout-features=" + TEXT_FEATURES, "--drop-tables+=vmtx,vhea,VORG"]
    for name, src in TEXT_FONTS.items():
        subprocess.run(PYFTSUBSET + [src, "--font-number=%d" % SC_FACE, "--output-file=" + str(out / name)]
                       + common + text_only, check=True)
    # The emoji face keeps every feature: its sequences (flags, joined and toned emoji) are ligatures.
    subprocess.run(PYFTSUBSET + [EMOJI_FONT, "--output-file=" + str(out / "emoji.ttf"), "--layout-features=*"]
                   + common, check=True)


def check(out):
    from fontTools.ttLib import TTFont

    covered = set()
    for name in list(TEXT_FONTS) + ["emoji.ttf"]:
        covered |= {chr(c) for c in TTFont(str(out / name)).getBestCmap()}
    missing = sorted(shown_characters() - covered)
    if missing:
        print("web fonts: %d character(s) the game can show are in no font subset:" % len(missing))
        for c in missing:
            print("  U+%04X %s %s" % (ord(c), c, unicodedata.name(c, "?")))
        return 1
    print("web fonts: all %d characters the game can show are covered" % len(shown_characters()))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("subset", "check"):
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[2])
    if sys.argv[1] == "subset":
        subset(out)
    else:
        sys.exit(check(out))
