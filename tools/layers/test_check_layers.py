#!/usr/bin/env python3
"""The layer check on a small made-up desktop tree: each rule fails on the
include that breaks it, and the tree that keeps them passes.

usage: test_check_layers.py
"""
import contextlib
import io
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# name, kind, deps, sources
MANIFEST = [
    ("desktop_state", "interface", "", "state/S.h"),
    ("desktop_common_core", "core", "desktop_state", "common/C.h"),
    ("desktop_common", "widgets", "desktop_common_core", "common/W.h"),
    ("desktop_a_core", "core", "desktop_common_core", "a/AFile.h"),
    ("desktop_a", "widgets", "desktop_common desktop_a_core", "a/AWindow.h"),
    ("desktop_b", "widgets", "desktop_common", "b/BWindow.h"),
]

GOOD = {
    "state/S.h": "#include <QString>\n",
    "common/C.h": '#include "state/S.h"\n#include "qt/paths.h"\n',
    "common/W.h": '#include "common/C.h"\n#include "qt/forms.h"\n#include <QWidget>\n',
    "a/AFile.h": '#include "common/C.h"\n',
    "a/AWindow.h": '#include "a/AFile.h"\n#include "common/W.h"\n',
    "b/BWindow.h": '#include "common/W.h"\n',
}

# A change to one file, and the words the check's complaint must hold.
CASES = [
    ("b/BWindow.h", '#include "a/AWindow.h"\n', "does not depend on"),
    ("common/C.h", '#include "a/AFile.h"\n', "common includes no subsystem"),
    ("common/W.h", '#include "b/BWindow.h"\n', "common includes no subsystem"),
    ("a/AFile.h", "#include <QLabel>\n", "reaches a widget header"),
    ("a/AFile.h", '#include "qt/local.h"\n', "reaches a widget header: qt/local.h > QWidget"),
    ("a/AFile.h", '#include "qt/forms.h"\n', "links the widgets"),
    ("a/AFile.h", '#include "common/W.h"\n', "does not depend on"),
]


def run(top, manifest, widgets):
    out = io.StringIO()
    args = ["check_layers.py", manifest, os.path.join(top, "desktop"), os.path.join(top, "none.txt"),
            "--core-qt=qt/paths.h", widgets]
    with contextlib.redirect_stdout(out):
        code = check_layers.main(args)
    return code, out.getvalue()


def write_tree(top, files, manifest_lines):
    for rel, text in files.items():
        path = os.path.join(top, "desktop", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    qt = os.path.join(top, "platform", "qt")
    os.makedirs(qt, exist_ok=True)
    for name, text in (("paths.h", "#include <QString>\n"), ("forms.h", "#include <QString>\n"),
                       ("local.h", "#include <QWidget>\n")):
        with open(os.path.join(qt, name), "w", encoding="utf-8") as f:
            f.write(text)
    widgets = os.path.join(top, "QtWidgets")
    os.makedirs(widgets, exist_ok=True)
    for name in ("QWidget", "QLabel"):
        open(os.path.join(widgets, name), "w").close()
    manifest = os.path.join(top, "layers.txt")
    with open(manifest, "w", encoding="utf-8") as f:
        for line in manifest_lines:
            f.write("\t".join(line) + "\n")
    return manifest, widgets


def judge(changes=None, manifest_lines=MANIFEST):
    # The check's answer on a fresh tree: GOOD with `changes` made.
    files = dict(GOOD)
    files.update(changes or {})
    with tempfile.TemporaryDirectory() as top:
        manifest, widgets = write_tree(top, files, manifest_lines)
        return run(top, manifest, widgets)


def main():
    faults = []
    code, out = judge()
    if code != 0:
        faults.append("the tree that keeps the rules fails:\n" + out)
    for rel, extra, words in CASES:
        code, out = judge({rel: GOOD[rel] + extra})
        if code == 0 or words not in out:
            faults.append(f"{rel} with {extra.strip()}: expected a complaint with '{words}', got:\n{out}")
    circle = [("desktop_c", "widgets", "desktop_d", "c/C.h"), ("desktop_d", "widgets", "desktop_c", "d/D.h")]
    code, out = judge({"c/C.h": "", "d/D.h": ""}, MANIFEST + circle)
    if code == 0 or "in a circle" not in out:
        faults.append("a circle of targets is not named:\n" + out)
    code, out = judge({"e/E.h": ""}, MANIFEST + [("desktop_e_core", "core", "desktop_common", "e/E.h")])
    if code == 0 or "has no widgets but depends on desktop_common" not in out:
        faults.append("a core target on a widget target passes:\n" + out)
    code, out = judge({"e/E.h": ""})
    if code == 0 or "e/E.h belongs to no target" not in out:
        faults.append("a file in no target passes:\n" + out)
    for f in faults:
        print(f)
    if not faults:
        print(f"{len(CASES) + 4} trees judged as the rules say")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
