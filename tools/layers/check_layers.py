#!/usr/bin/env python3
"""Holds desktop/'s build targets to their layers.

usage: check_layers.py MANIFEST DESKTOP_DIR EXCEPTIONS [--core-qt=HEADER,...] WIDGETS_INCLUDE_DIR...

MANIFEST is written by desktop/CMakeLists.txt: one line per target,
"name<TAB>kind<TAB>dependencies<TAB>sources", kind being interface, core
(no widgets) or widgets, the dependencies the target's own desktop targets,
the sources paths under DESKTOP_DIR. --core-qt names the headers of the Qt
platform layer that need no widgets (vexaqt_core's, "qt/paths.h").

Fails when
- a source file of desktop/ (tests aside) belongs to no target, or to two;
- the targets depend on each other in a circle;
- a file includes a file of a target its own target does not depend on,
  unless that include stands in EXCEPTIONS ("file header" per line);
- a common target includes a subsystem;
- a core target depends on a target with widgets, includes a header of the
  Qt platform layer's part with widgets (qt/ outside --core-qt: vexaqt,
  which links them) or reaches, itself or through the headers it includes,
  a header of the widget modules;
- a line of EXCEPTIONS no longer matches an include (the list only shrinks).
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def read_manifest(path):
    targets = {}
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line:
            continue
        name, kind, deps, sources = (line.split("\t") + ["", "", ""])[:4]
        targets[name] = {"kind": kind, "deps": deps.split(), "sources": sources.split()}
    return targets


def read_exceptions(path):
    found = set()
    if not os.path.exists(path):
        return found
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].split()
        if len(line) == 2:
            found.add((line[0], line[1]))
    return found


def find_circle(targets):
    state = {}
    stack = []

    def visit(t):
        state[t] = 1
        stack.append(t)
        for d in targets[t]["deps"]:
            if d not in targets:
                continue
            if state.get(d) == 1:
                return stack[stack.index(d):] + [d]
            if d not in state:
                circle = visit(d)
                if circle:
                    return circle
        stack.pop()
        state[t] = 2
        return None

    for t in sorted(targets):
        if t not in state:
            circle = visit(t)
            if circle:
                return circle
    return None


def closure(targets, t, memo):
    if t not in memo:
        memo[t] = set()
        for d in targets[t]["deps"]:
            if d in targets:
                memo[t] |= {d} | closure(targets, d, memo)
    return memo[t]


def includes(path):
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError:
        return []
    return INCLUDE.findall(text)


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    manifest, desktop, exceptions_file = argv[1], argv[2], argv[3]
    core_qt = set()
    rest = []
    for a in argv[4:]:
        if a.startswith("--core-qt="):
            core_qt |= {h for h in a.split("=", 1)[1].split(",") if h}
        else:
            rest.append(a)
    widget_headers = set()
    for d in rest:
        if os.path.isdir(d):
            widget_headers |= set(os.listdir(d))
    top = os.path.dirname(os.path.abspath(desktop))
    search = [desktop, os.path.join(top, "platform"), os.path.join(top, "engine", "interface")]
    targets = read_manifest(manifest)
    allowed = read_exceptions(exceptions_file)
    used = set()
    faults = []

    owner = {}
    for t, info in targets.items():
        for s in info["sources"]:
            if s in owner:
                faults.append(f"{s} belongs to both {owner[s]} and {t}")
            owner[s] = t
    for root, dirs, files in os.walk(desktop):
        dirs[:] = [d for d in dirs if d != "tests"]
        for f in files:
            rel = os.path.relpath(os.path.join(root, f), desktop)
            if f.endswith((".cpp", ".h")) and rel not in owner:
                faults.append(f"{rel} belongs to no target: add it to a target's sources in desktop/CMakeLists.txt")

    circle = find_circle(targets)
    if circle:
        faults.append("the targets depend on each other in a circle: " + " -> ".join(circle))
        circle_free = False
    else:
        circle_free = True

    memo = {}
    for t, info in sorted(targets.items()):
        below = closure(targets, t, memo) if circle_free else set(info["deps"])
        common = t.startswith("desktop_common")
        for s in info["sources"]:
            for kind, h in includes(os.path.join(desktop, s)):
                if kind != '"' or h not in owner:
                    continue
                u = owner[h]
                if u == t or u in below:
                    continue
                if (s, h) in allowed:
                    used.add((s, h))
                    continue
                if common and not targets[u]["kind"] == "interface" and not u.startswith("desktop_common"):
                    faults.append(f"{s} of {t} includes the subsystem header {h} ({u}): common includes no subsystem")
                else:
                    faults.append(f"{s} of {t} includes {h} of {u}, which {t} does not depend on")
        if info["kind"] == "core":
            for d in sorted(below):
                if targets[d]["kind"] == "widgets":
                    faults.append(f"{t} has no widgets but depends on {d}, which has")
            faults += widget_faults(t, info["sources"], desktop, search, widget_headers, core_qt)

    for s, h in sorted(allowed - used):
        faults.append(f"{exceptions_file}: '{s} {h}' is no longer needed: take it off the list")

    for f in faults:
        print(f)
    if faults:
        return 1
    edges = sum(len([d for d in i["deps"] if d in targets]) for i in targets.values())
    print(f"{len(targets)} targets, {edges} dependencies, {len(used)} listed exceptions left")
    return 0


def widget_faults(t, sources, desktop, search, widget_headers, core_qt):
    faults = []
    seen = {}

    def reach(path):
        # The widget header this file reaches through its includes, as a chain.
        if path in seen:
            return seen[path]
        seen[path] = None
        for kind, h in includes(path):
            name = h.rsplit("/", 1)[-1]
            if kind == "<" and (name in widget_headers or "Widgets/" in h):
                seen[path] = [h]
                return seen[path]
            if kind == '"':
                for base in [os.path.dirname(path)] + search:
                    p = os.path.normpath(os.path.join(base, h))
                    if os.path.isfile(p):
                        chain = reach(p)
                        if chain:
                            seen[path] = [h] + chain
                            return seen[path]
                        break
        return None

    for s in sources:
        for kind, h in includes(os.path.join(desktop, s)):
            if kind == '"' and h.startswith("qt/") and h not in core_qt:
                faults.append(f"{s} of {t} includes {h}: that part of the Qt platform layer (vexaqt) links the widgets")
        chain = reach(os.path.join(desktop, s))
        if chain:
            faults.append(f"{s} of {t} reaches a widget header: " + " > ".join(chain))
    return faults


if __name__ == "__main__":
    sys.exit(main(sys.argv))
