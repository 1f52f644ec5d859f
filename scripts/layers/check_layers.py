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

An include is judged by the file it reads, found as the compiler finds it:
in the including file's own folder (quoted includes only), then in the
-iquote, -I, -isystem and -idirafter folders of the compile command
(compile_commands.json of a build folder). A file that no compile command
reads is resolved against every project folder the build searches. The logic
libraries, their sources and what they link come from logic-libraries.json,
which the build writes beside compile_commands.json.

Usage: check_layers.py --root DIR --compile-commands FILE
                       [--logic-libraries FILE] [--self-test]
With --self-test the check is first run over a copy of the sources with one
planted violation of each kind, each of which must be found, and over an
unchanged copy, which must pass; then the tree itself is checked.
"""

import argparse
import json
import os
import re
import shlex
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

# Logic units allowed to include a QtCore header, with the reason. None does
# today: every logic library builds without Qt.
QT_IN_LOGIC_ALLOWED = {}

# Includes between windows of the same floor that are part of the program's
# design: (including file, included file) -> reason.
SAME_FLOOR_ALLOWED = {
    ("src/service/Informace.cpp", "src/live/Meridlo.h"):
        "a click on the information window's picture opens the live meter",
    ("src/setup/SetupActions.cpp", "src/live/Meridlo.h"):
        "the set-up window opens the live meter with the set-up being prepared",
}

# Where the hub may be included besides src/hub itself.
HUB_INCLUDERS = ("src/main.cpp", "tests/", "bench/")

# The folders whose files are checked.
CHECKED_FOLDERS = ("src", "sim", "bench", "fuzz", "tests")
SOURCE_SUFFIXES = (".cpp", ".h", ".inc")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
QT_HEADER = re.compile(r"^Qt?[A-Z]\w*(/|$)|^Qt\w*/")
QT_FOLDER = re.compile(r"/qt\d*/")


def read_includes(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return INCLUDE.findall(f.read())
    except OSError:
        return []


def project_path(path, root):
    """`path` relative to the source folder when it lies in one of the
    checked folders (or is the source folder itself), else None."""
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    if rel == ".":
        return ""
    return rel if rel.split("/")[0] in CHECKED_FOLDERS else None


class Build:
    """What the check takes from a build folder: the compile commands' search
    folders and the logic libraries. Project folders and files are kept
    relative to the source folder, so that the check also runs over a copy
    of the sources (the self-test)."""

    def __init__(self, compile_commands, logic_libraries, source_root):
        self.units = {}  # logic unit -> its library
        self.reach = {}  # logic library -> the areas it may include
        self.commands = []  # (source, quoted search, angle search)
        with open(logic_libraries, encoding="utf-8") as f:
            libraries = json.load(f)
        for library, entry in libraries.items():
            for source in entry["sources"]:
                path = project_path(os.path.join(entry["folder"], source), source_root) if source else None
                if path and path.endswith(".cpp"):
                    self.units[path] = library
        for library in libraries:
            self.reach[library] = self._reach(libraries, library, source_root, set())
        with open(compile_commands, encoding="utf-8") as f:
            entries = json.load(f)
        for e in entries:
            directory = e.get("directory", "")
            source = project_path(os.path.join(directory, e["file"]), source_root)
            if source:
                args = e.get("arguments") or shlex.split(e.get("command", ""))
                self.commands.append((source,) + self._search(args, directory, source_root))
        # Files no command reads: every project folder the commands search.
        self.fallback = []
        for _, quoted, _ in self.commands:
            for d in quoted:
                if d[0] == "project" and d not in self.fallback:
                    self.fallback.append(d)
        self.fallback = tuple(self.fallback)

    def _reach(self, libraries, library, source_root, visiting):
        entry = libraries[library]
        areas = set()
        for source in entry["sources"]:
            path = project_path(os.path.join(entry["folder"], source), source_root) if source else None
            if path and area_of(path):
                areas.add(area_of(path))
        visiting.add(library)
        for linked in entry["links"]:
            if linked in libraries and linked not in visiting:
                areas |= self._reach(libraries, linked, source_root, visiting)
        return areas

    @staticmethod
    def _search(args, directory, source_root):
        """The quoted and the angle-bracket search folders of a command."""
        kinds = {"-iquote": [], "-I": [], "-isystem": [], "-idirafter": []}
        i = 0
        while i < len(args):
            arg = args[i]
            for flag in kinds:
                if arg == flag and i + 1 < len(args):
                    i += 1
                    value = args[i]
                elif arg.startswith(flag) and len(arg) > len(flag) and flag in ("-I", "-iquote", "-isystem"):
                    value = arg[len(flag):]
                else:
                    continue
                folder = os.path.normpath(os.path.join(directory, value))
                rel = project_path(folder, source_root)
                kinds[flag].append(("project", rel) if rel is not None else ("system", folder))
                break
            i += 1
        angle = tuple(kinds["-I"] + kinds["-isystem"] + kinds["-idirafter"])
        return tuple(kinds["-iquote"]) + angle, angle


class Resolver:
    """Finds the file an include reads, under a source folder (the tree or a
    copy of it); remembers what it read."""

    def __init__(self, root):
        self.root = root
        self.includes = {}
        self.found = {}

    def forget(self, path):
        """`path` was changed: its includes are read again."""
        self.includes.pop(path, None)

    def includes_of(self, path):
        if path not in self.includes:
            self.includes[path] = read_includes(os.path.join(self.root, path))
        return self.includes[path]

    def resolve(self, including, kind, name, search):
        """("project", path) for a file of the checked folders, ("system",
        path) for another, or None when nothing is found."""
        own = os.path.dirname(including)
        key = (own if kind == '"' else None, name, search)
        if key not in self.found:
            folders = ((("project", own),) if kind == '"' else ()) + search
            self.found[key] = None
            for place, folder in folders:
                full = os.path.normpath(os.path.join(self.root if place == "project" else "/", folder, name))
                if os.path.isfile(full):
                    rel = project_path(full, self.root)
                    self.found[key] = ("project", rel) if rel else ("system", full)
                    break
        return self.found[key]

    def walk(self, start, quoted, angle):
        """Every project file that compiling `start` reads, each with its
        includes as (kind, name, what it resolves to)."""
        reads = {}
        stack = [start]
        while stack:
            current = stack.pop()
            if current in reads:
                continue
            reads[current] = []
            for kind, name in self.includes_of(current):
                found = self.resolve(current, kind, name, quoted if kind == '"' else angle)
                reads[current].append((kind, name, found))
                if found and found[0] == "project":
                    stack.append(found[1])
        return reads


def source_files(root):
    for folder in CHECKED_FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def area_of(path):
    parts = path.split("/")
    if len(parts) >= 3 and parts[0] == "src" and parts[1] in FLOORS:
        return parts[1]
    return None


def spelled(name, found):
    """The include as written, with the file it reads when the name alone
    does not say it."""
    return name if found[1] == name or found[1] == "src/" + name else f"{name} [{found[1]}]"


def check(root, build, resolver=None):
    """The problems of the tree at `root` (resolver: one kept over checks of
    the same tree)."""
    problems = []
    resolver = resolver or Resolver(root)

    # What every file includes, as the commands that read it resolve it.
    resolved = {}
    logic_reads = {}
    for source, quoted, angle in build.commands:
        if not os.path.isfile(os.path.join(root, source)):
            continue
        reads = resolver.walk(source, quoted, angle)
        for path, includes in reads.items():
            resolved.setdefault(path, set()).update(includes)
        if source in build.units:
            logic_reads.setdefault(source, {}).update(reads)

    for path in source_files(root):
        if path not in resolved:
            resolved[path] = set(resolver.walk(path, build.fallback, build.fallback)[path])
        area = area_of(path)
        for kind, name, found in sorted(resolved[path], key=lambda r: (r[0], r[1], r[2] or ())):
            if not found or found[0] != "project":
                continue
            what = spelled(name, found)
            target = area_of(found[1])
            if target == "hub" and not (area == "hub" or path.startswith(HUB_INCLUDERS)):
                problems.append(f"{path}: includes the hub ({what})")
            if area == "link" and target == "datafile":
                problems.append(f"{path}: the link includes a data-file header ({what})")
            if area is None or target is None or target == area:
                continue
            if FLOORS[target] > FLOORS[area]:
                problems.append(f"{path}: includes {what} from a higher floor ({target} above {area})")
            elif FLOORS[target] == FLOORS[area] and (path, found[1]) not in SAME_FLOOR_ALLOWED:
                problems.append(f"{path}: includes {what} from another area of its floor ({target})")

    # Logic units: every project header they read, directly or through
    # another header, is logic too.
    for unit, library in sorted(build.units.items()):
        if unit not in logic_reads and os.path.isfile(os.path.join(root, unit)):
            logic_reads[unit] = resolver.walk(unit, build.fallback, build.fallback)
        for current, includes in sorted(logic_reads.get(unit, {}).items()):
            where = current if current == unit else f"{current} (read by {unit})"
            for kind, name, found in includes:
                if not found or found[0] == "system":
                    qt = QT_HEADER.match(name) or (found and QT_FOLDER.search(found[1]))
                    if qt and current not in QT_IN_LOGIC_ALLOWED:
                        problems.append(f"{where}: a logic unit of {library} includes <{name}>")
                    continue
                target = area_of(found[1])
                if target is not None and target not in build.reach[library]:
                    problems.append(f"{where}: {library} does not link the area of {spelled(name, found)}")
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


def self_test(root, build):
    """Each planted include must be found in the file it is planted in; an
    unchanged copy must pass."""
    units = build.units
    link_unit = pick(units, "vrx_link", ".cpp")
    shell_header = pick(units, "vrx_shell", ".cpp")[: -len(".cpp")] + ".h"
    evaluation_unit = pick(units, "vrx_evaluation", ".cpp")
    window = "src/evaluation/Intervaly.cpp"
    cases = [
        ("a data-file header in the link", link_unit, '#include "datafile/DataFileFormat.h"'),
        ("a Qt header in a logic unit", evaluation_unit, "#include <QString>"),
        ("a Qt header in a header a logic unit reads", shell_header, "#include <QtCore/QObject>"),
        ("the hub in an area", "src/setup/SetupActions.cpp", '#include "hub/Vrx_20_hlavni_panel.h"'),
        ("the hub in an area, in angle brackets", window, "#include <hub/Vrx_20_hlavni_panel.h>"),
        ("the hub in an area, from the area's folder", window, '#include "../hub/Vrx_20_hlavni_panel.h"'),
        ("the hub in the emulated monitor", "sim/Monitor.h", '#include "hub/Forms.h"'),
        ("a higher floor in the ground floor", shell_header, '#include "link/Exchange.h"'),
        ("another area of the same floor", "src/quality/Kvalita.cpp", '#include "evaluation/Energie.h"'),
        ("the device link in an evaluation", evaluation_unit, '#include "link/Exchange.h"'),
        ("the device link in an evaluation, from its folder", evaluation_unit, '#include "../link/Exchange.h"'),
    ]
    failures = []
    with tempfile.TemporaryDirectory(prefix="vrx20-layers-") as copy:
        copy_sources(root, copy)
        resolver = Resolver(copy)
        if check(copy, build, resolver):
            failures.append("an unchanged copy of the sources does not pass")
        for what, path, line in cases:
            if not os.path.isfile(os.path.join(copy, path)):
                failures.append(f"{what}: {path} is missing")
                continue
            former = plant(copy, path, line)
            resolver.forget(path)
            if not any(p.startswith((path + ":", path + " (read by")) for p in check(copy, build, resolver)):
                failures.append(f"{what}: planted in {path}, not found")
            restore(copy, path, former)
            resolver.forget(path)
    for f in failures:
        print(f"check-layers self-test: {f}", file=sys.stderr)
    if not failures:
        print(f"check-layers self-test: {len(cases)} planted violations found")
    return not failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--compile-commands", required=True)
    parser.add_argument("--logic-libraries", help="default: logic-libraries.json beside the compile commands")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    libraries = args.logic_libraries or os.path.join(os.path.dirname(args.compile_commands), "logic-libraries.json")
    for needed in (args.compile_commands, libraries):
        if not os.path.isfile(needed):
            print(f"check-layers: {needed} is missing; build first (scripts/build.sh)", file=sys.stderr)
            return 2
    build = Build(args.compile_commands, libraries, root)
    if not build.units or not build.commands:
        print("check-layers: the build lists no logic library source or no compile command", file=sys.stderr)
        return 2
    if args.self_test and not self_test(root, build):
        return 1
    problems = check(root, build)
    for p in problems:
        print(f"check-layers: {p}", file=sys.stderr)
    if problems:
        return 1
    print(f"check-layers: {len(build.units)} logic units and every include of the tree follow the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
