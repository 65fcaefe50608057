#!/usr/bin/env python3
"""Counts the places where code of one desktop folder reaches into the
controls or timers of a window that another folder owns.

A window is a QWidget class declared in a header of desktop/<folder>/; its
controls are its public pointer members and its control-like value members
(image lists, imaging, transfer and speech controls), its timers its
vexa::qt::Timer members; a public std::array or std::vector of control pointers is a row of
controls, each reached as `row[n]`. A reach is `Form<W>().member`, `var.member` /
`var->member` where `var` is bound to W in the same file, or `f().member`
where `f()` hands back W (`W& f() {...}`) in the file or a header it
includes, in a file of a folder other than W's. A member function of W defined in another folder
counts each control or timer it names as a kind of its own. Tests count with the folder they
sit in.

Kinds:
  main-controls  the main window's controls outside shell/
  main-timers    the main window's timers outside shell/
  other-writes   writes to the controls or timers of any other window
  other-reads    every other use of them
  member-uses    controls and timers named by a window's member functions
                 that another folder defines

  count_reaches.py [--list KIND] [--check CEILINGS]

Without options it prints the count of each kind. --list prints every reach
of a kind with its place. --check fails when a kind counts more than the
ceilings file allows (lines "kind count"), so a reach that comes back is
caught; a kind below its ceiling is reported so the ceiling can be lowered.
"""
import os
import re
import sys

TOP = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DESKTOP = os.path.join(TOP, "desktop")
MAIN = "MainInterface"
VALUE_CONTROLS = re.compile(
    r"^\s*(?:vexa::qt::)?(?:ImageList|ImagingControl|InternetTransfer|"
    r"std::unique_ptr<vexa::qt::Speech\w+>)\s+([\w\s,]+);")
POINTER_MEMBER = re.compile(r"^\s*(?:[\w:]+(?:<[\w:, ]+>)?)\s*\*\s*(\w+(?:\s*,\s*\*?\s*\w+)*)\s*(?:=\s*nullptr\s*)?;")
# A row of controls, `std::array<QCheckBox*, 13> Check;` or
# `std::vector<PickSurface*> Palette;`, reached as `Check[n]`.
ARRAY_MEMBER = re.compile(
    r"^\s*std::(?:array<\s*[\w:]+\s*\*\s*,\s*\w+\s*>|vector<\s*[\w:]+\s*\*\s*>)\s+(\w+)\s*(?:\{\s*\})?;")
TIMER_MEMBER = re.compile(r"^\s*(?:vexa::qt::)?Timer\s+(\w+)\s*[{;]")
WRITE = re.compile(
    r"^\s*(?:\.|->)\s*(?:set\w*|clear|append\w*|insert\w*|hide|show|move|resize|raise|lower|add\w+|remove\w*|"
    r"take\w*|Set\w*|Clear\w*|Load\w*|Add\w*|Remove\w*|Start\w*|Stop\w*|select\w*|update|repaint|start|stop|"
    r"installEventFilter|Speak\w*|Pause|Resume|Refresh|Cls|Enabled\s*=)\b")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def class_bodies(text):
    for m in re.finditer(r"\bclass\s+(\w+)\s*(?:final\s*)?:\s*public\s+QWidget\s*\{", text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        yield m.group(1), text[m.end():i - 1]


def public_lines(body):
    public = False
    depth = 0
    # A declaration wrapped over lines is read as one line.
    body = re.sub(r",\s*\n\s*", ", ", body)
    for line in body.split("\n"):
        s = line.strip()
        if depth == 0 and re.match(r"^(public|private|protected)\s*:", s):
            public = s.startswith("public")
            continue
        if depth == 0 and public:
            yield line
        depth += line.count("{") - line.count("}")


def windows():
    found = {}
    for folder in sorted(os.listdir(DESKTOP)):
        path = os.path.join(DESKTOP, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(".h"):
                continue
            text = strip_comments(open(os.path.join(path, name), encoding="utf-8", errors="replace").read())
            for cls, body in class_bodies(text):
                controls, timers = set(), set()
                for line in public_lines(body):
                    if "(" in line.split("=")[0]:
                        continue
                    t = TIMER_MEMBER.match(line)
                    if t:
                        timers.add(t.group(1))
                        continue
                    for rx in (VALUE_CONTROLS, POINTER_MEMBER, ARRAY_MEMBER):
                        c = rx.match(line)
                        if c:
                            controls.update(n.strip(" *") for n in c.group(1).split(","))
                            break
                found[cls] = (folder, controls, timers)
    return found


def sources():
    for folder in sorted(os.listdir(DESKTOP)):
        path = os.path.join(DESKTOP, folder)
        if not os.path.isdir(path):
            continue
        for root, _, files in os.walk(path):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield folder, os.path.join(root, name)


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def read(path):
    return strip_comments(open(path, encoding="utf-8", errors="replace").read())


def accessors(path, wins, seen=None):
    """{window: names of `W& name() {...}`} in `path` and the project headers
    it includes."""
    seen = set() if seen is None else seen
    if path in seen or not os.path.isfile(path):
        return {}
    seen.add(path)
    text = read(path)
    found = {}
    for cls in wins:
        if cls in text:
            names = re.findall(r"\b" + cls + r"\s*&\s*(\w+)\s*\(\s*\)\s*(?:const\s*)?\{", text)
            if names:
                found.setdefault(cls, set()).update(names)
    for inc in INCLUDE.findall(text):
        for base in (os.path.dirname(path), DESKTOP, os.path.join(TOP, "platform")):
            candidate = os.path.normpath(os.path.join(base, inc))
            if os.path.isfile(candidate):
                for cls, names in accessors(candidate, wins, seen).items():
                    found.setdefault(cls, set()).update(names)
                break
    return found


def member_bodies(text, cls):
    """The bodies of `cls::name(...) {...}` defined in `text`."""
    for m in re.finditer(r"\b" + cls + r"::~?\w+\s*\([^;{]*\)\s*(?:const\s*)?(?::[^{;]*)?\{", text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        yield m.end(), text[m.end():i - 1]


def reaches():
    wins = windows()
    out = []
    for folder, path in sources():
        text = read(path)
        rel = os.path.relpath(path, TOP)
        handed = accessors(path, wins)
        for cls, (owner, controls, timers) in wins.items():
            if owner == folder or (cls not in text and cls not in handed):
                continue
            members = controls | timers
            if not members:
                continue
            names = set()
            for rx in (r"\b" + cls + r"\s*[&*]\s*(\w+)",
                       r"\bauto\s*[&*]\s*(\w+)\s*=\s*[^;]*(?:Form|IfLoaded)<" + cls + r">",
                       r"\b(\w+)\s*=\s*&?\s*(?:vexa::qt::)?(?:FormRegistry::)?(?:Form|IfLoaded)<" + cls + r">"):
                names.update(re.findall(rx, text))
            heads = [r"(?:Form|IfLoaded)<" + cls + r">\(\)"] + [r"\b" + re.escape(n) + r"\b" for n in names]
            heads += [r"\b" + re.escape(n) + r"\(\)" for n in sorted(handed.get(cls, ()))]
            rx = re.compile(r"(?:" + "|".join(heads) + r")\s*(?:\.|->)\s*(" + "|".join(sorted(members)) + r")\b")
            spans = []
            for m in rx.finditer(text):
                spans.append((m.start(1), m.group(1), m.end(1)))
            for start, body in member_bodies(text, cls):
                for m in re.finditer(r"(?<![\w.>:])(" + "|".join(sorted(members)) + r")\b", body):
                    spans.append((start + m.start(1), m.group(1), start + m.end(1), True))
            spans = [s + (False,) if len(s) == 3 else s for s in spans]
            for pos, member, end, bare in sorted(set(spans)):
                line = text.count("\n", 0, pos) + 1
                after = text[end:end + 60]
                index = re.match(r"\s*\[[^\]]*\]", after)
                write = bool(WRITE.match(after[index.end():] if index else after))
                if bare:
                    kind = "member-uses"
                elif cls == MAIN:
                    kind = "main-timers" if member in timers else "main-controls"
                else:
                    kind = "other-writes" if write else "other-reads"
                out.append((kind, rel, line, cls, member))
    return out


KINDS = ["main-controls", "main-timers", "other-writes", "other-reads", "member-uses"]


def main(argv):
    found = reaches()
    counts = {k: sum(1 for r in found if r[0] == k) for k in KINDS}
    if len(argv) == 3 and argv[1] == "--list":
        for kind, rel, line, cls, member in found:
            if kind == argv[2]:
                print(f"{rel}:{line}: {cls}.{member}")
        return 0
    if len(argv) == 3 and argv[1] == "--check":
        ceilings = {}
        for line in open(argv[2], encoding="utf-8"):
            parts = line.split("#")[0].split()
            if len(parts) == 2:
                ceilings[parts[0]] = int(parts[1])
        bad = 0
        for k in KINDS:
            allowed = ceilings.get(k, 0)
            if counts[k] > allowed:
                print(f"{k}: {counts[k]} reaches into another folder's window, at most {allowed} allowed:")
                print(f"  see tools/reaches/count_reaches.py --list {k}; give the owning window a named operation")
                bad = 1
            elif counts[k] < allowed:
                print(f"{k}: {counts[k]} (the ceiling of {allowed} in {argv[2]} can come down)")
        return bad
    for k in KINDS:
        tests = sum(1 for r in found if r[0] == k and "/tests/" in r[1])
        print(f"{k} {counts[k]} (sources {counts[k] - tests}, tests {tests})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
