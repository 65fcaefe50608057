#!/usr/bin/env python3
"""Holds desktop/'s libraries to the targets they declare at link time.

usage: check_links.py MANIFEST NAME=LIBRARY...

MANIFEST is the one check_layers.py reads (desktop/CMakeLists.txt writes
it); each NAME=LIBRARY names a static library of a desktop target. A
library may take a symbol only from itself and from the targets it builds
on, directly or through the targets below: a symbol it needs that only a
target above it (or beside it) defines is a link that runs against the
layers, such as a window's member function defined in a subsystem that
builds on the window. Symbols no desktop library defines (Qt, the platform
layers, the C++ library) are not the check's business.
"""
import subprocess
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from check_layers import closure, find_circle, read_manifest  # noqa: E402


def symbols(library):
    # Defined and undefined external symbols, by their linker names.
    out = subprocess.run(["nm", "-g", "-P", library], capture_output=True, text=True, check=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or parts[0].endswith(":"):
            continue
        (undefined if parts[1] in "Uw" else defined).add(parts[0])
    return defined, undefined - defined


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True).stdout
    return dict(zip(names, out.splitlines()))


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    targets = read_manifest(argv[1])
    libraries = dict(a.split("=", 1) for a in argv[2:])
    if find_circle(targets):
        print("the targets depend on each other in a circle (desktop_layers names it)")
        return 1
    defined, undefined = {}, {}
    for name, path in libraries.items():
        defined[name], undefined[name] = symbols(path)
    providers = {}
    for name, syms in defined.items():
        for s in syms:
            providers.setdefault(s, set()).add(name)
    memo = {}
    faults = []
    for name in sorted(libraries):
        below = closure(targets, name, memo) if name in targets else set()
        for s in sorted(undefined[name]):
            by = providers.get(s)
            if not by or by & below:
                continue
            faults.append((name, s, sorted(by)))
    names = demangle([s for _, s, _ in faults])
    for name, s, by in faults:
        print(f"{name} needs {names.get(s, s)}, which only {', '.join(by)} defines: {name} does not build on it")
    if faults:
        return 1
    print(f"{len(libraries)} libraries take their symbols only from the targets they build on")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
