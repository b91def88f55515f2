#!/usr/bin/env python3
"""Holds the sources under ROOT to the table of libraries in ROOT/docs/architecture.md.

    check_layering.py ROOT
    check_layering.py --top-folders ROOT     (prints the top folders the table's libraries lie in)

Every include of a project header, relative ones resolved first, must land in the including
library or in one it may include (directly or through those); Qt headers only where the table
allows Qt; every folder the table lists must exist, and every source file under the top folders it
names must belong to a listed library. Prints each breach as FILE:LINE: WHAT; exit 1 if there is
one, 2 when the table itself cannot be read or is out of order.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/.*)$")
TABLE_HEADER = re.compile(r"^\|\s*folder\s*\|")


class TableError(Exception):
    pass


def read_table(document):
    """The libraries in table order: [(folder, may_include list, qt allowed)]."""
    try:
        with open(document, encoding="utf-8") as text:
            lines = text.read().splitlines()
    except OSError as error:
        raise TableError(f"{document}: {error.strerror}")
    start = next((i for i, line in enumerate(lines) if TABLE_HEADER.match(line)), None)
    if start is None:
        raise TableError(f"{document}: no table of libraries (a row starting '| folder |')")
    header = [cell.strip() for cell in lines[start].strip().strip("|").split("|")]
    try:
        folder_at, may_at, qt_at = header.index("folder"), header.index("may include"), header.index("Qt")
    except ValueError:
        raise TableError(f"{document}: the table needs the columns folder, may include and Qt")
    libraries = []
    for number, line in enumerate(lines[start + 2:], start + 3):
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != len(header):
            raise TableError(f"{document}:{number}: {len(cells)} cells where the header has {len(header)}")
        folder = cells[folder_at].strip("`")
        may = [name.strip().strip("`") for name in cells[may_at].split(",") if name.strip()]
        qt = cells[qt_at].lower()
        if qt not in ("yes", "no"):
            raise TableError(f"{document}:{number}: the Qt column says '{cells[qt_at]}', not yes or no")
        listed = [known for known, _, _ in libraries]
        for name in may:
            if name not in listed:
                raise TableError(f"{document}:{number}: {folder} may include {name}, which is not listed above it")
        if folder in listed:
            raise TableError(f"{document}:{number}: {folder} is listed twice")
        libraries.append((folder, may, qt == "yes"))
    if not libraries:
        raise TableError(f"{document}: the table of libraries has no rows")
    return libraries


def reachable(libraries):
    """For each library, itself and every library it may include, directly or through others."""
    closure = {}
    for folder, names, _ in libraries:  # table order: every name's closure is known already
        seen = {folder}
        for name in names:
            seen |= closure[name]
        closure[folder] = seen
    return closure


def owner(path, folders):
    """The listed folder that holds `path` (the deepest one), or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(root, including, header, bracket, top_folders):
    """The project path an include names, relative to ROOT, or None for a header from elsewhere."""
    if bracket == '"':
        here = os.path.dirname(including)
        beside = os.path.normpath(os.path.join(here, header))
        # The compiler looks beside the including file first; a climbing name lands there whether or
        # not the file exists (a breach is a breach before it compiles).
        if header.startswith("..") or os.path.isfile(os.path.join(root, beside)):
            return beside
    path = os.path.normpath(header)
    if path.split("/")[0] in top_folders:
        return path
    return None


def source_files(root, top):
    for directory, folders, files in os.walk(os.path.join(root, top)):
        folders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root)


def check(root):
    libraries = read_table(os.path.join(root, "docs", "architecture.md"))
    folders = [folder for folder, _, _ in libraries]
    allowed = reachable(libraries)
    qt = {folder: allows for folder, _, allows in libraries}
    tops = sorted({folder.split("/")[0] for folder in folders})
    breaches = []

    for folder in folders:
        if not os.path.isdir(os.path.join(root, folder)):
            breaches.append(f"{folder}: listed in docs/architecture.md but missing")

    for top in tops:
        for path in source_files(root, top):
            mine = owner(path, folders)
            if mine is None:
                breaches.append(f"{path}: in no library of docs/architecture.md")
                continue
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    bracket, header = match.groups()
                    target = resolve(root, path, header, bracket, tops)
                    if target is None:
                        if QT_HEADER.match(header) and not qt[mine]:
                            breaches.append(f"{path}:{number}: {mine} includes Qt ({header})")
                        continue
                    theirs = owner(target, folders)
                    if theirs is None:
                        breaches.append(f"{path}:{number}: includes {target}, in no library")
                    elif theirs not in allowed[mine]:
                        breaches.append(f"{path}:{number}: {mine} includes {theirs} ({header})")
    return breaches


def top_folders(root):
    libraries = read_table(os.path.join(root, "docs", "architecture.md"))
    return sorted({folder.split("/")[0] for folder, _, _ in libraries})


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "--top-folders":
        try:
            print("\n".join(top_folders(arguments[1])))
        except TableError as error:
            print(error, file=sys.stderr)
            return 2
        return 0
    if len(arguments) != 1:
        print("usage: check_layering.py [--top-folders] ROOT", file=sys.stderr)
        return 2
    try:
        breaches = check(arguments[0])
    except TableError as error:
        print(error, file=sys.stderr)
        return 2
    for breach in breaches:
        print(breach)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
