#!/usr/bin/env python3
"""Checks that the includes of the program follow its layers.

The floors, from the ground up: shell < link < datafile (with the download)
< evaluation, quality, setup, live, service < hub. A file includes only its
own floor and the floors below; areas of one floor do not include each other
(the exceptions are listed below with their reasons). Besides:

- the logic libraries include no Qt header, directly or through a header of
  the project, and reach only the areas of the libraries they link (a data
  file or an evaluation never reaches the device link);
- src/link includes nothing of datafile/;
- the hub is included only by the hub, src/main.cpp, the tests and the
  benchmarks.

The logic units are the sources that the build compiles into a logic library
(read from compile_commands.json of a build folder).

Usage: check_layers.py --root DIR --compile-commands FILE [--self-test]
With --self-test the check is first run over a copy of the sources with one
planted violation of each kind, each of which must be found, and over an
unchanged copy, which must pass; then the tree itself is checked.
"""

import argparse
import json
import os
import re
import shutil
import sys
import tempfile

FLOORS = {
    "shell": 0,
    "link": 1,
    "datafile": 2,
    "evaluation": 3,
    "quality": 3,
    "setup": 3,
    "live": 3,
    "service": 3,
    "hub": 4,
}

# The areas a logic library may reach: its own and those of the libraries it
# links (see the CMakeLists of src/).
LOGIC_LIBRARIES = {
    "vrx_shell": {"shell"},
    "vrx_link": {"shell", "link"},
    "vrx_datafile": {"shell", "datafile"},
    "vrx_download": {"shell", "link", "datafile"},
    "vrx_evaluation": {"shell", "datafile", "evaluation"},
    "vrx_quality": {"shell", "datafile", "quality"},
    "vrx_setup": {"shell", "link", "setup"},
    "vrx_live": {"shell", "link", "live"},
    "vrx_service": {"shell", "link", "service"},
}

# Logic units allowed to include a QtCore header, with the reason. None does
# today: every logic library builds without Qt.
QT_IN_LOGIC_ALLOWED = {}

# Includes between windows of the same floor that are part of the program's
# design: (including file, included file) -> reason.
SAME_FLOOR_ALLOWED = {
    ("src/service/Informace.cpp", "live/Meridlo.h"):
        "a click on the information window's picture opens the live meter",
    ("src/setup/SetupActions.cpp", "live/Meridlo.h"):
        "the set-up window opens the live meter with the set-up being prepared",
}

# Where the hub may be included besides src/hub itself.
HUB_INCLUDERS = ("src/main.cpp", "tests/", "bench/")

# The folders whose files are checked.
CHECKED_FOLDERS = ("src", "sim", "bench", "fuzz", "tests")
SOURCE_SUFFIXES = (".cpp", ".h", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_HEADER = re.compile(r"^Qt?[A-Z]\w*(/|$)|^Qt\w*/")


def read_includes(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return INCLUDE.findall(f.read())
    except OSError:
        return []


def logic_units(compile_commands, source_root):
    """Maps each source of a logic library (relative to the source folder
    the build was configured from) to its library."""
    with open(compile_commands, encoding="utf-8") as f:
        entries = json.load(f)
    units = {}
    for e in entries:
        text = e.get("output") or e.get("command") or " ".join(e.get("arguments", []))
        m = re.search(r"CMakeFiles/(vrx_\w+)\.dir/", text)
        if not m or m.group(1) not in LOGIC_LIBRARIES:
            continue
        path = os.path.relpath(os.path.join(e.get("directory", ""), e["file"]), source_root)
        units[path.replace(os.sep, "/")] = m.group(1)
    return units


def source_files(root):
    for folder in CHECKED_FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def resolve(root, including, name):
    """The project file that `#include "name"` in `including` reads, or None
    (a generated header, or one of another library)."""
    for candidate in ("src/" + name, os.path.dirname(including) + "/" + name):
        if os.path.isfile(os.path.join(root, candidate)):
            return os.path.normpath(candidate).replace(os.sep, "/")
    return None


def area_of(path):
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "src" and parts[1] in FLOORS:
        return parts[1]
    return None


def included_area(name):
    head = name.split("/")[0]
    return head if "/" in name and head in FLOORS else None


def check(root, units):
    problems = []
    files = list(source_files(root))

    for path in files:
        area = area_of(path)
        for kind, name in read_includes(os.path.join(root, path)):
            if kind != '"':
                continue
            target = included_area(name)
            if target == "hub" and not (area == "hub" or path.startswith(HUB_INCLUDERS)):
                problems.append(f"{path}: includes the hub ({name})")
            if area == "link" and target == "datafile":
                problems.append(f"{path}: the link includes a data-file header ({name})")
            if area is None or target is None or target == area:
                continue
            if FLOORS[target] > FLOORS[area]:
                problems.append(f"{path}: includes {name} from a higher floor ({target} above {area})")
            elif FLOORS[target] == FLOORS[area] and (path, name) not in SAME_FLOOR_ALLOWED:
                problems.append(f"{path}: includes {name} from another area of its floor ({target})")

    # Logic units: every project header they read, directly or through
    # another header, is logic too.
    for unit, library in sorted(units.items()):
        if not os.path.isfile(os.path.join(root, unit)):
            continue
        seen = set()
        stack = [(unit, unit)]
        while stack:
            current, via = stack.pop()
            if current in seen:
                continue
            seen.add(current)
            for kind, name in read_includes(os.path.join(root, current)):
                if kind == "<":
                    if QT_HEADER.match(name) and current not in QT_IN_LOGIC_ALLOWED:
                        where = current if current == unit else f"{current} (read by {unit})"
                        problems.append(f"{where}: a logic unit of {library} includes <{name}>")
                    continue
                target = included_area(name)
                if target is not None and target not in LOGIC_LIBRARIES[library]:
                    where = current if current == unit else f"{current} (read by {unit})"
                    problems.append(f"{where}: {library} does not link the area of {name}")
                found = resolve(root, current, name)
                if found:
                    stack.append((found, unit))
    return sorted(set(problems))


def copy_sources(root, destination):
    for path in source_files(root):
        target = os.path.join(destination, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(root, path), target)


def plant(copy, path, line):
    """Puts `line` at the top of the file; returns the former text."""
    full = os.path.join(copy, path)
    with open(full, encoding="utf-8", errors="replace") as f:
        text = f.read()
    with open(full, "w", encoding="utf-8") as f:
        f.write(line + "\n" + text)
    return text


def restore(copy, path, text):
    with open(os.path.join(copy, path), "w", encoding="utf-8") as f:
        f.write(text)


def pick(units, library, suffix):
    for unit, lib in sorted(units.items()):
        if lib == library and unit.endswith(suffix):
            return unit
    raise SystemExit(f"self-test: no logic unit of {library} ending in {suffix}")


def self_test(root, units):
    """Each planted include must be found; an unchanged copy must pass."""
    link_unit = pick(units, "vrx_link", ".cpp")
    shell_header = pick(units, "vrx_shell", ".cpp")[: -len(".cpp")] + ".h"
    evaluation_unit = pick(units, "vrx_evaluation", ".cpp")
    cases = [
        ("a data-file header in the link", link_unit, '#include "datafile/DataFileFormat.h"'),
        ("a Qt header in a logic unit", evaluation_unit, "#include <QString>"),
        ("a Qt header in a header a logic unit reads", shell_header, "#include <QtCore/QObject>"),
        ("the hub in an area", "src/setup/SetupActions.cpp", '#include "hub/Vrx_20_hlavni_panel.h"'),
        ("the hub in the emulated monitor", "sim/Monitor.h", '#include "hub/Forms.h"'),
        ("a higher floor in the ground floor", shell_header, '#include "link/Exchange.h"'),
        ("another area of the same floor", "src/quality/Kvalita.cpp", '#include "evaluation/Energie.h"'),
        ("the device link in an evaluation", evaluation_unit, '#include "link/Exchange.h"'),
    ]
    failures = []
    with tempfile.TemporaryDirectory(prefix="vrx20-layers-") as copy:
        copy_sources(root, copy)
        if check(copy, units):
            failures.append("an unchanged copy of the sources does not pass")
        for what, path, line in cases:
            if not os.path.isfile(os.path.join(copy, path)):
                failures.append(f"{what}: {path} is missing")
                continue
            former = plant(copy, path, line)
            if not check(copy, units):
                failures.append(f"{what}: planted in {path}, not found")
            restore(copy, path, former)
    for f in failures:
        print(f"check-layers self-test: {f}", file=sys.stderr)
    if not failures:
        print(f"check-layers self-test: {len(cases)} planted violations found")
    return not failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--compile-commands", required=True)
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if not os.path.isfile(args.compile_commands):
        print(f"check-layers: {args.compile_commands} is missing; build first (scripts/build.sh)", file=sys.stderr)
        return 2
    units = logic_units(args.compile_commands, root)
    if not units:
        print("check-layers: the build lists no logic library source", file=sys.stderr)
        return 2
    if args.self_test and not self_test(root, units):
        return 1
    problems = check(root, units)
    for p in problems:
        print(f"check-layers: {p}", file=sys.stderr)
    if problems:
        return 1
    print(f"check-layers: {len(units)} logic units and every include of the tree follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
