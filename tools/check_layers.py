#!/usr/bin/env python3
"""Checks every #include under a source tree against the layer order of the modules.

    check_layers.py [SRC]     (SRC defaults to src/ beside this script's folder)

The modules, bottom up (ARCHITECTURE.md, "Layers"); each uses only the modules below it:

    platform errors table index screen datetime output forms viewer dialogs browse app

A file in src/<module>/ may include
  - any header of its own module;
  - a public header of a module below it.
It may not include a header of its own layer or above (a wrong-way include), a header of a folder
that is not in the order above (a new module is placed in the order first), nor an internal header
of another module.

Internal headers are the ones that hold a module's state, the one struct each module keeps with its
Reset(), and the engine internals built on that state: any module's state.h and engine.h, and the
three that are named otherwise (forms/get.h, table/workarea.h, platform/term_state.h). Other modules
reach that state only through the module's functions. Tests of a module may include them; this
check reads src/ only.

The table engine builds, runs and is tested without the index engine, so the two meet only through
the procedure tables of table/hooks.h: that is the one table header the index engine includes.

Prints one line per fault ("src/table/pack.cpp:12: ...") and exits 1 when there is any.
"""

import os
import re
import sys

LAYERS = ["platform", "layouts", "errors", "table", "index", "screen", "datetime", "output", "forms",
          "viewer", "dialogs", "browse", "app"]

INTERNAL_EVERYWHERE = {"state.h", "engine.h"}
INTERNAL = {
    "forms": {"get.h"},
    "table": {"workarea.h"},
    "platform": {"term_state.h"},
}

# (module, lower module): the only headers of the lower module the module may include.
ONLY_THROUGH = {
    ("index", "table"): {"hooks.h"},
}

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# <module/header.h> reaches the same files through the include path; other <...> are the system's.
ANGLE_INCLUDE = re.compile(r'^\s*#\s*include\s*<(([a-z]+)/[^>]+)>')


def is_internal(module, header):
    return header in INTERNAL_EVERYWHERE or header in INTERNAL.get(module, set())


def include_fault(module, included):
    """The fault of `#include "included"` in a file of `module`, or None."""
    if "/" not in included:
        return None  # beside the including file, in its own module
    target, header = included.split("/", 1)
    if target == module:
        return None
    if target not in LAYERS:
        return f'"{included}": {target} is not a module of the layer order'
    if LAYERS.index(target) > LAYERS.index(module):
        return f'"{included}": wrong-way include, {module} is below {target}'
    if is_internal(target, header):
        return f'"{included}": internal header of {target}'
    allowed = ONLY_THROUGH.get((module, target))
    if allowed is not None and header not in allowed:
        return f'"{included}": {module} reaches {target} only through ' + ", ".join(
            f"{target}/{h}" for h in sorted(allowed))
    return None


def check_file(path, module, shown):
    faults = []
    with open(path, encoding="latin-1") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            angle = ANGLE_INCLUDE.match(line)
            if angle and angle.group(2) in LAYERS:
                m = angle
            if not m:
                continue
            fault = include_fault(module, m.group(1))
            if fault:
                faults.append(f"{shown}:{number}: {fault}")
    return faults


def check_tree(src):
    faults = []
    for module in sorted(os.listdir(src)):
        folder = os.path.join(src, module)
        if not os.path.isdir(folder):
            continue
        if module not in LAYERS:
            faults.append(f"{os.path.join(os.path.basename(src), module)}: "
                          f"{module} is not a module of the layer order")
            continue
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(root, name)
                shown = os.path.join(os.path.basename(src), os.path.relpath(path, src))
                faults.extend(check_file(path, module, shown))
    return faults


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    src = argv[1] if len(argv) > 1 else os.path.join(here, "..", "src")
    if not os.path.isdir(src):
        print(f"check_layers: {src} is not a folder", file=sys.stderr)
        return 2
    faults = check_tree(os.path.normpath(src))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
