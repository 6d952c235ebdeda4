#!/bin/sh
# The layers as the compiler sees them (cmake/Layers.cmake): with an engine file's own compile
# command, including a header of the widgets' layer above it, or Qt's QPrinter or QWidget,
# finds no file, while a file of that layer reaches the engine's PageSource.h.
set -eu
python3 - "$1/compile_commands.json" <<'PY'
import json, shlex, subprocess, sys, tempfile

entries = json.load(open(sys.argv[1]))

def command_of(source):
    for entry in entries:
        if entry["file"].endswith(source):
            args = entry.get("arguments") or shlex.split(entry["command"])
            kept, skip = [], False
            for arg in args:
                if skip:
                    skip = False
                elif arg in ("-o", "-c", "-MF", "-MT", "-MQ"):
                    skip = True
                elif arg not in ("-MD", "-MMD") and not arg.endswith(source):
                    kept.append(arg)
            return kept, entry["directory"]
    sys.exit("FAIL: no compile command for " + source)

def compiles(source, header):
    args, directory = command_of(source)
    with tempfile.NamedTemporaryFile("w", suffix=".cpp") as probe:
        probe.write(('#include <%s>\n' if header[0].isupper() else '#include "%s"\n') % header)
        probe.flush()
        run = subprocess.run(args + ["-fsyntax-only", probe.name], cwd=directory, capture_output=True, text=True)
    return run.returncode == 0, run.stderr

ok, _ = compiles("/engine/Generator.cpp", "engine/PageSource.h")
if not ok:
    sys.exit("FAIL: the engine does not reach its own header")
ok, errors = compiles("/engine/Generator.cpp", "ui/ReportViewer.h")
if ok or "No such file" not in errors:
    sys.exit("FAIL: the engine reaches the widgets' layer above it:\n" + errors)
for qt in ("QPrinter", "QWidget"):
    ok, errors = compiles("/engine/Generator.cpp", qt)
    if ok or "No such file" not in errors:
        sys.exit("FAIL: the engine reaches Qt's print support or widgets (%s):\n%s" % (qt, errors))
ok, errors = compiles("/ui/ReportViewer.cpp", "engine/PageSource.h")
if not ok:
    sys.exit("FAIL: the widgets' layer does not reach the engine below it:\n" + errors)
print("ok: the engine reaches neither ui nor Qt's print support and widgets; ui includes the engine")
PY
