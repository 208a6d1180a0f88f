#!/usr/bin/env python3
"""The layering check: passes the real tree, fails on each kind of wrong include and on an error
code passed as a bare number in a fixture."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(SOURCE, "tools", "check_layers.py")


def run_check(src):
    done = subprocess.run([sys.executable, SCRIPT, src], capture_output=True, text=True)
    return done.returncode, done.stderr


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def includes(*headers):
    return "".join(f'#include "{h}"\n' for h in headers)


# (name, files of a fixture src/, the fault expected, or None for a clean tree)
CASES = [
    ("downward and own-module includes pass",
     {"table/a.cpp": includes("table/a.h", "errors/errors.h", "platform/files.h") + "#include <string>\n",
      "table/a.h": "", "app/main.cpp": includes("dialogs/message_box.h", "table/table.h", "b.h")},
     None),
    ("a module includes what the modules it uses use",
     {"output/output.cpp": includes("datetime/dates.h"),
      "viewer/viewer.cpp": includes("screen/screen.h", "runtime/runtime.h"),
      "browse/browse.cpp": includes("dialogs/message_box.h", "forms/forms.h"),
      "companions/check.cpp": includes("schema/tables.h", "datetime/dates.h", "index/check.h"),
      "app/reports.cpp": includes("browse/browse.h", "companions/companions.h")},
     None),
    ("a companion including a module that draws fails",
     {"companions/export_csv.cpp": includes("schema/csv.h", "screen/screen.h")},
     'src/companions/export_csv.cpp:2: "screen/screen.h": sideways include, '
     'companions does not use screen'),
    ("a companion including the dialogs fails",
     {"companions/import_csv.cpp": includes("dialogs/message_box.h")},
     '"dialogs/message_box.h": sideways include, companions does not use dialogs'),
    ("the table engine including the screen fails",
     {"table/activity.cpp": includes("runtime/interface.h", "screen/screen.h")},
     '"screen/screen.h": wrong-way include, table is below screen'),
    ("the index engine including the screen fails",
     {"index/build.cpp": includes("screen/engine_hooks.h")},
     '"screen/engine_hooks.h": sideways include, index does not use screen'),
    ("a module beside another does not include it",
     {"viewer/viewer.cpp": includes("forms/forms.h")},
     '"forms/forms.h": sideways include, viewer does not use forms'),
    ("an include upwards fails",
     {"table/pack.cpp": includes("errors/errors.h", "index/index.h")},
     'src/table/pack.cpp:2: "index/index.h": wrong-way include, table is below index'),
    ("an include upwards in angle brackets fails too",
     {"errors/halt.cpp": "#include <sys/time.h>\n#include <screen/screen.h>\n"},
     'src/errors/halt.cpp:2: "screen/screen.h": wrong-way include, errors is below screen'),
    ("an include of the same layer's neighbour above fails",
     {"datetime/clock.cpp": includes("output/output.h")},
     "wrong-way include, datetime is below output"),
    ("another module's state header fails",
     {"app/catalogue.cpp": includes("screen/state.h")},
     '"screen/state.h": internal header of screen'),
    ("another module's engine header fails",
     {"dialogs/progress.cpp": includes("index/engine.h")},
     '"index/engine.h": internal header of index'),
    ("a state header named otherwise fails",
     {"app/book_screen.cpp": includes("forms/get.h")},
     '"forms/get.h": internal header of forms'),
    ("the index engine reaches the table engine only through its hooks",
     {"index/build.cpp": includes("table/hooks.h", "table/table.h")},
     'src/index/build.cpp:2: "table/table.h": index reaches table only through table/hooks.h'),
    ("a folder outside the order fails",
     {"reports/report.cpp": includes("errors/errors.h")},
     "src/reports: reports is not a module of the layer order"),
    ("an include of a folder outside the order fails",
     {"app/main.cpp": includes("util/strings.h")},
     '"util/strings.h": util is not a module of the layer order'),
    ("named error codes and codes passed on pass",
     {"table/a.cpp": 'void A(int rc) {\n  Fail(code::kBeyondRange, "x");\n  Fail(rc, "y");\n}\n',
      "app/b.cpp": 'void B() { errors::SetError(errors::code::kFileExists, "x"); }\n',
      "index/c.cpp": 'void C(int n) { FailDelete(d, 1644); FailRead(d, 100 + n); }\n',
      "schema/d.cpp": 'bool D() { return Fail("a quote", 12); }\n',
      "browse/e.cpp": 'void E(int code) { ReportError(code, "z"); }\n'},
     None),
    ("a bare number passed to SetError fails",
     {"app/reports.cpp": 'void R() {\n  errors::SetError(80, "Error creating");\n}\n'},
     'src/app/reports.cpp:2: errors::SetError(80, ...): an error code passed as a bare number'),
    ("a bare negative number on the line after SetError( fails",
     {"errors/guard.cpp": 'void G() {\n  SetError(\n      -1, "x");\n}\n'},
     'src/errors/guard.cpp:3: SetError(-1, ...): an error code passed as a bare number'),
    ("a bare number passed to an engine's Fail fails",
     {"index/sets.cpp": 'void S() { Fail(220, "Index Order"); }\n'},
     'src/index/sets.cpp:1: Fail(220, ...): an error code passed as a bare number'),
    ("a bare number passed to the browser's ReportError fails",
     {"browse/options.cpp": 'void O() { ReportError(254, "Data definition missing"); }\n'},
     'src/browse/options.cpp:1: ReportError(254, ...): an error code passed as a bare number'),
]


class CheckLayersTest(unittest.TestCase):
    def test_the_source_tree_keeps_its_layers(self):
        code, err = run_check(os.path.join(SOURCE, "src"))
        self.assertEqual((code, err), (0, ""))

    def test_fixture_trees(self):
        for name, files, fault in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                src = os.path.join(tmp, "src")
                write_tree(src, files)
                code, err = run_check(src)
                if fault is None:
                    self.assertEqual((code, err), (0, ""))
                else:
                    self.assertEqual(code, 1, err)
                    self.assertIn(fault, err)

    def test_a_wrong_way_include_planted_in_a_copy_of_the_tree_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            shutil.copytree(os.path.join(SOURCE, "src"), src)
            with open(os.path.join(src, "base", "text.cpp"), "a") as f:
                f.write('#include "app/state.h"\n')
            code, err = run_check(src)
            self.assertEqual(code, 1)
            self.assertEqual(len(err.splitlines()), 1, err)
            self.assertIn('src/base/text.cpp:', err)
            self.assertIn('"app/state.h": wrong-way include, base is below app', err)

    def test_a_bare_error_code_planted_in_a_copy_of_the_tree_fails(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            shutil.copytree(os.path.join(SOURCE, "src"), src)
            with open(os.path.join(src, "table", "pack.cpp"), "a") as f:
                f.write('namespace table {\nvoid Planted() { errors::SetError(217, "x"); }\n}\n')
            code, err = run_check(src)
            self.assertEqual(code, 1)
            self.assertEqual(len(err.splitlines()), 1, err)
            self.assertIn('src/table/pack.cpp:', err)
            self.assertIn('errors::SetError(217, ...): an error code passed as a bare number', err)

    def test_a_new_module_is_one_line_of_modules_txt(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "src")
            shutil.copytree(os.path.join(SOURCE, "src"), src)
            write_tree(src, {"stats/stats.cpp": includes("schema/records.h")})
            code, err = run_check(src)
            self.assertIn("src/stats: stats is not a module of the layer order", err)
            with open(os.path.join(src, "modules.txt"), "a") as f:
                f.write("stats schema\n")
            self.assertEqual(run_check(src), (0, ""))


if __name__ == "__main__":
    unittest.main()
