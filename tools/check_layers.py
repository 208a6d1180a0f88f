#!/usr/bin/env python3
"""Checks every #include under a source tree against the modules each module uses, and that no
error code is passed as a bare number.

    check_layers.py [SRC]     (SRC defaults to src/ beside this script's folder)

The modules and what each uses directly are the lines of SRC/modules.txt (the file CMake builds
the libraries from; a tree without one, such as the fixtures of this check's test, is read
against the real src/modules.txt). A file in src/<module>/ may include
  - any header of its own module;
  - a public header of a module it uses, directly or through the modules it uses.
It may not include a header of a module below which it stands (a wrong-way include), of a module
it does not use (a sideways include: the command-line companions, for one, use no module that
draws or reads keys), of a folder that is not a module (a new module is given its line in
modules.txt first), nor an internal header of another module.

Internal headers are the ones that hold a module's state, the one struct each module keeps with its
Reset(), and the engine internals built on that state: any module's state.h and engine.h, and the
three that are named otherwise (forms/get.h, table/workarea.h, platform/term_state.h). Other modules
reach that state only through the module's functions. Tests of a module may include them; this
check reads src/ only.

The table engine builds, runs and is tested without the index engine, so the two meet only through
the procedure tables of table/hooks.h: that is the one table header the index engine includes.

Error codes have names (errors/codes.h, and platform/io_codes.h below the error service): a call
that passes a code as a number, SetError(220, ...) or errors::SetError(-1, ...), is refused, as is
the same in the engines' and the browser's own reporting helpers that take a code first (Fail,
ReportError).

Prints one line per fault ("src/table/pack.cpp:12: ...") and exits 1 when there is any. The layers
and the design behind them are described in docs/ARCHITECTURE.md.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REAL_MODULES = os.path.join(HERE, "..", "src", "modules.txt")


def read_modules(path):
    """{module: the modules it uses directly}, in the order of the file."""
    uses = {}
    with open(path) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                uses[words[0]] = words[1:]
    return uses


def closure(uses):
    """{module: every module it may include from}, through the modules it uses."""
    reach = {}
    for module in uses:  # bottom up: what a module uses stands before it
        below = set()
        for dep in uses[module]:
            below.add(dep)
            below |= reach.get(dep, set())
        reach[module] = below
    return reach


MODULES = {}
REACH = {}


def load(src):
    path = os.path.join(src, "modules.txt")
    MODULES.clear()
    MODULES.update(read_modules(path if os.path.exists(path) else REAL_MODULES))
    REACH.clear()
    REACH.update(closure(MODULES))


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
    if target not in MODULES:
        return f'"{included}": {target} is not a module of the layer order'
    if target not in REACH[module]:
        if module in REACH[target]:
            return f'"{included}": wrong-way include, {module} is below {target}'
        return f'"{included}": sideways include, {module} does not use {target}'
    if is_internal(target, header):
        return f'"{included}": internal header of {target}'
    allowed = ONLY_THROUGH.get((module, target))
    if allowed is not None and header not in allowed:
        return f'"{included}": {module} reaches {target} only through ' + ", ".join(
            f"{target}/{h}" for h in sorted(allowed))
    return None


# A call that reports an error with its code first, the code written as a number (the argument may
# stand on the next line).
BARE_CODE = re.compile(r"\b((?:errors::)?(?:SetError|Fail|ReportError))\(\s*(-?\d+)")


def bare_code_faults(text, shown):
    faults = []
    for m in BARE_CODE.finditer(text):
        number = text.count("\n", 0, m.start(2)) + 1
        faults.append(f"{shown}:{number}: {m.group(1)}({m.group(2)}, ...): an error code passed "
                      f"as a bare number; name it from errors/codes.h")
    return faults


def check_file(path, module, shown):
    faults = []
    with open(path, encoding="latin-1") as f:
        text = f.read()
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        angle = ANGLE_INCLUDE.match(line)
        if angle and angle.group(2) in MODULES:
            m = angle
        if not m:
            continue
        fault = include_fault(module, m.group(1))
        if fault:
            faults.append(f"{shown}:{number}: {fault}")
    return faults + bare_code_faults(text, shown)


def check_tree(src):
    faults = []
    for module in sorted(os.listdir(src)):
        folder = os.path.join(src, module)
        if not os.path.isdir(folder):
            continue
        if module not in MODULES:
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
    src = argv[1] if len(argv) > 1 else os.path.join(HERE, "..", "src")
    if not os.path.isdir(src):
        print(f"check_layers: {src} is not a folder", file=sys.stderr)
        return 2
    load(os.path.normpath(src))
    faults = check_tree(os.path.normpath(src))
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
