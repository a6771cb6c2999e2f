#!/usr/bin/env python3
"""Writes the index of every screen template, its root component and every button's handler into
docs/automation.md, between the markers below. `--check` only says whether the index is current
(the test suite runs it), so the reference cannot fall behind the templates."""
import json
import pathlib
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


class Node:
    """A node of a template as the loader builds it, reduced to what the index shows."""

    def __init__(self, name, parent=None):
        self.name, self.parent, self.children = name, parent, []
        self.comps = []        # component classes in the order they are attached
        self.label = None      # the label's text, when it has a label
        self.button = None     # {"handler", "arg", "by": the template that last wrote the button}
        self.add_before = None

    def find(self, path):
        cur = self
        for step in path.split("/"):
            if cur is None:
                return None
            if step == "..":
                cur = cur.parent
            elif step not in ("", "."):
                cur = next((c for c in cur.children if c.name == step), None)
        return cur

    def add(self, child):
        child.parent = self
        at = self.children.index(self.add_before) if self.add_before in self.children else len(self.children)
        self.children.insert(at, child)

    def attach(self, comp):
        if comp not in self.comps:
            self.comps.append(comp)


def build_file(rel):
    t = load(ROOT / "assets" / (rel + ".json"))
    stem = rel.split("/")[-1]
    node = build_file(t["include"]) if "include" in t else Node(stem)
    node.name = stem
    apply(node, t, rel)
    return node


def build_child(parent, j, rel):
    node = build_file(j["include"]) if "include" in j else Node("node")
    parent.add(node)
    apply(node, j, rel)


def apply(node, j, rel):
    """The loader's reading of one object of node keys, for names, components, labels and buttons."""
    node.name = j.get("name", node.name)
    removed = []
    for path, keys in sorted(j.get("override", {}).items()):
        if path == "//":
            continue
        target = node.find(path)
        if keys is None:
            removed.append(target)
        else:
            apply(target, keys, rel)
    for target in removed:
        target.parent.children.remove(target)
    if "opacity" in j:
        node.attach("OpacityGroup")
    if "picture" in j:
        node.attach("Picture")
    if "label" in j:
        node.attach("Label")
        lab = j["label"]
        text = lab if isinstance(lab, str) else lab.get("text")
        if text is not None or node.label is None:
            node.label = text if text is not None else ""
    if "button" in j:
        node.attach("Button")
        btn = j["button"]
        btn = {"handler": btn} if isinstance(btn, str) else btn
        merged = dict(node.button or {"handler": "", "arg": 0})
        merged.update({k: btn[k] for k in ("handler", "arg") if k in btn})
        merged["by"] = rel
        node.button = merged
    for comp in j.get("components", {}):
        node.attach(comp)
    for child in j.get("children", []):
        build_child(node, child, rel)
    if "addBefore" in j:
        node.add_before = node.find(j["addBefore"])


def includes_of(j):
    """Every template the object `j` includes itself, in its children and overrides."""
    found = [j["include"]] if "include" in j else []
    for child in j.get("children", []):
        found += includes_of(child)
    for keys in j.get("override", {}).values():
        if isinstance(keys, dict):
            found += includes_of(keys)
    return found


def buttons(node, path, rel, rows):
    """The buttons this template writes itself (included ones are listed with their own template)."""
    if node.button is not None and node.button["by"] == rel:
        rows.append((path, (node.label or "").replace("\n", " "), node.button["handler"], str(node.button["arg"])))
    for child in node.children:
        buttons(child, f"{path}/{child.name}" if path else child.name, rel, rows)


def index():
    lines = [BEGIN, "", "## Index of templates and buttons", "",
             "Every template under `assets/screens/`, the components its root carries, and every button",
             "it writes with its handler and argument (node paths from the template's root, includes and",
             "overrides applied). A button of an included template is listed under that template, and",
             "again under the including one where that one sets the handler or the argument.", ""]
    for path in sorted(SCREENS.rglob("*.json")):
        rel = path.relative_to(ROOT / "assets").with_suffix("").as_posix()
        t = load(path)
        tree = build_file(rel)
        comps = [c for c in tree.comps if c not in ("Picture", "Label", "Button")]
        comps += [c for c in ("Picture", "Label", "Button") if c in tree.comps]
        root = tree.name
        lines.append(f"### `{rel}`")
        lines.append("")
        lines.append(f"Root `{root}`" + (f", carries {', '.join(f'`{c}`' for c in comps)}." if comps else "."))
        rows = []
        buttons(tree, "", rel, rows)
        includes = sorted(set(includes_of(t)))
        if rows:
            lines += ["", "| Node | Label | Handler | Arg |", "|---|---|---|---|"]
            for p, lab, h, a in rows:
                handler = f"`{h}`" if h else "set where included"
                lines.append(f"| `{p or root}` | {lab} | {handler} | {a or '0'} |")
        if includes:
            lines += ["", "Includes: " + ", ".join(f"`{i}`" for i in includes) + "."]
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
