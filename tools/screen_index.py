#!/usr/bin/env python3
"""Writes the index of every screen template, its root component and every button's handler into
docs/automation.md, between the markers below. `--check` only says whether the index is current
(the test suite runs it), so the reference cannot fall behind the templates."""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCREENS = ROOT / "assets" / "screens"
DOC = ROOT / "docs" / "automation.md"
BEGIN = "<!-- screen-index:begin (written by tools/screen_index.py) -->"
END = "<!-- screen-index:end -->"


def load(path):
    text = path.read_text(encoding="utf-8")
    # Strip // and /* */ comments outside strings.
    out, i, n, in_str = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_str:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1]); i += 2; continue
            if c == '"':
                in_str = False
        elif c == '"':
            in_str = True; out.append(c)
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2; continue
        else:
            out.append(c)
        i += 1
    return json.loads("".join(out))


def label_of(node):
    lab = node.get("label")
    if isinstance(lab, str):
        return lab
    if isinstance(lab, dict):
        return lab.get("text", "")
    return ""


def walk(node, path, rows):
    btn = node.get("button")
    if btn is not None:
        handler = btn if isinstance(btn, str) else btn.get("handler", "")
        arg = "" if isinstance(btn, str) else str(btn.get("arg", ""))
        rows.append((path, label_of(node).replace("\n", " "), handler, arg))
    for child in node.get("children", []):
        name = child.get("name") or (child.get("include", "").split("/")[-1]) or "node"
        walk(child, f"{path}/{name}" if path else name, rows)
        if "include" in child:
            rows.append((f"{path}/{name}" if path else name, "", f"(includes `{child['include']}`)", ""))


def index():
    lines = [BEGIN, "", "## Index of templates and buttons", "",
             "Every template under `assets/screens/`, the components its root carries, and every button",
             "in it with its handler and argument (node paths from the template's root).", ""]
    for path in sorted(SCREENS.rglob("*.json")):
        rel = path.relative_to(ROOT / "assets").with_suffix("").as_posix()
        t = load(path)
        comps = list(t.get("components", {}).keys())
        for key, comp in (("picture", "Picture"), ("label", "Label"), ("button", "Button")):
            if key in t:
                comps.append(comp)
        root = t.get("name", path.stem)
        lines.append(f"### `{rel}`")
        lines.append("")
        lines.append(f"Root `{root}`" + (f", carries {', '.join(f'`{c}`' for c in comps)}." if comps else "."))
        rows = []
        walk(t, "", rows)
        buttons = [r for r in rows if not r[2].startswith("(includes")]
        includes = sorted({r[2] for r in rows if r[2].startswith("(includes")})
        if buttons:
            lines += ["", "| Node | Label | Handler | Arg |", "|---|---|---|---|"]
            for p, lab, h, a in buttons:
                lines.append(f"| `{p or root}` | {lab} | `{h}` | {a or '0'} |")
        if includes:
            lines += ["", "Includes: " + ", ".join(i[len('(includes '):-1] for i in includes) + "."]
        lines.append("")
    lines.append(END)
    return "\n".join(lines)


def main():
    doc = DOC.read_text(encoding="utf-8")
    new_index = index()
    if BEGIN in doc:
        before = doc[: doc.index(BEGIN)]
        after = doc[doc.index(END) + len(END):]
        new_doc = before + new_index + after
    else:
        new_doc = doc.rstrip("\n") + "\n\n" + new_index + "\n"
    if "--check" in sys.argv:
        if new_doc != doc:
            print("docs/automation.md: the template index is out of date; run tools/screen_index.py")
            return 1
        print("docs/automation.md: template index is current")
        return 0
    DOC.write_text(new_doc, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
