#!/usr/bin/env python3
"""Holds the sources under ROOT to the table of libraries in ROOT/docs/architecture.md.

    check_layering.py ROOT
    check_layering.py --top-folders ROOT     (prints the top folders the table's libraries lie in)

Every include of a project header, relative ones resolved first, must land in the including
library or in one it may include (directly or through those), never in the tests or benchmarks;
Qt headers (<QString>, <QtCore/qstring.h>, <qstring.h>) only where the table allows Qt; every
folder the table lists must exist, and every source file under the top folders it names must belong
to a listed library. The second table, of the tests and benchmarks, says what their files may
include besides the files beside them: "the libraries" (any of them), and the test folders it
names. Prints each breach as FILE:LINE: WHAT; exit 1 if there is one, 2 when a table itself cannot
be read or is out of order.
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Qt's class headers (<QString>), its module folders (<QtCore/...>) and the lower-case headers
# behind them (<qstring.h>), which every Qt include folder also serves; quadmath.h is GCC's.
QT_HEADER = re.compile(r"^(Q[A-Za-z0-9_]*|Qt[A-Za-z0-9_]*/.*|q[a-z0-9_]*\.h)$")
NOT_QT = {"quadmath.h"}
TABLE_HEADER = re.compile(r"^\|\s*folder\s*\|")
TEST_TABLE_HEADER = re.compile(r"^\|\s*test folder\s*\|")
# What the tests' and benchmarks' "may include" column calls every library.
ALL_LIBRARIES = "the libraries"
# Where headers are looked for besides the including file's folder: the project's root, and the
# tests' folder, through which tests and benchmarks include what they share ("support/TempDir.h").
TESTS_INCLUDE_ROOT = "tests"
# The check's own fixtures: trees of breaches to lay over a copy of the sources, not sources.
FIXTURES = "tests/layering/breaches"


class TableError(Exception):
    pass


def table_rows(document, header_pattern, what, columns):
    """The rows of the table in `document` whose header matches `header_pattern`, as
    [(line number, {column: cell})] for the named columns."""
    try:
        with open(document, encoding="utf-8") as text:
            lines = text.read().splitlines()
    except OSError as error:
        raise TableError(f"{document}: {error.strerror}")
    start = next((i for i, line in enumerate(lines) if header_pattern.match(line)), None)
    if start is None:
        raise TableError(f"{document}: no table of {what}")
    header = [cell.strip() for cell in lines[start].strip().strip("|").split("|")]
    try:
        at = {column: header.index(column) for column in columns}
    except ValueError:
        raise TableError(f"{document}: the table of {what} needs the columns {', '.join(columns)}")
    rows = []
    for number, line in enumerate(lines[start + 2:], start + 3):
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != len(header):
            raise TableError(f"{document}:{number}: {len(cells)} cells where the header has {len(header)}")
        rows.append((number, {column: cells[index] for column, index in at.items()}))
    if not rows:
        raise TableError(f"{document}: the table of {what} has no rows")
    return rows


def names_in(cell):
    return [name.strip().strip("`") for name in cell.split(",") if name.strip()]


def read_table(document):
    """The libraries in table order: [(folder, may_include list, qt allowed)]."""
    libraries = []
    rows = table_rows(document, TABLE_HEADER, "libraries (a row starting '| folder |')",
                      ("folder", "may include", "Qt"))
    for number, row in rows:
        folder = row["folder"].strip("`")
        may = names_in(row["may include"])
        qt = row["Qt"].lower()
        if qt not in ("yes", "no"):
            raise TableError(f"{document}:{number}: the Qt column says '{row['Qt']}', not yes or no")
        listed = [known for known, _, _ in libraries]
        for name in may:
            if name not in listed:
                raise TableError(f"{document}:{number}: {folder} may include {name}, which is not listed above it")
        if folder in listed:
            raise TableError(f"{document}:{number}: {folder} is listed twice")
        libraries.append((folder, may, qt == "yes"))
    return libraries


def read_test_table(document, libraries):
    """The folders of tests and benchmarks in table order: [(folder, may include list)], where the
    list holds ALL_LIBRARIES and test folders listed above."""
    library_folders = {folder for folder, _, _ in libraries}
    folders = []
    rows = table_rows(document, TEST_TABLE_HEADER, "tests and benchmarks (a row starting '| test folder |')",
                      ("test folder", "may include"))
    for number, row in rows:
        folder = row["test folder"].strip("`")
        may = names_in(row["may include"])
        listed = [known for known, _ in folders]
        if folder in listed or folder in library_folders:
            raise TableError(f"{document}:{number}: {folder} is listed twice")
        for name in may:
            if name != ALL_LIBRARIES and name not in listed:
                raise TableError(f"{document}:{number}: {folder} may include {name}, "
                                 f"neither '{ALL_LIBRARIES}' nor a test folder listed above it")
        folders.append((folder, may))
    return folders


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
    first = path.split("/")[0]
    if first in top_folders:
        return path
    # A folder of the tests' include root is named without it, and the name says so whether or
    # not the file exists.
    if "/" in path and os.path.isdir(os.path.join(root, TESTS_INCLUDE_ROOT, first)):
        return os.path.join(TESTS_INCLUDE_ROOT, path)
    return None


def is_qt(header):
    return bool(QT_HEADER.match(header)) and header not in NOT_QT


def source_files(root, top):
    for directory, folders, files in os.walk(os.path.join(root, top)):
        folders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(directory, name), root)


def includes(root, path, tops):
    """(line number, header, the project path it names or None) for each include of `path`."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                bracket, header = match.groups()
                yield number, header, resolve(root, path, header, bracket, tops)


def check_library_file(path, mine, found, libraries, tests):
    folders = [folder for folder, _, _ in libraries]
    allowed = reachable(libraries)
    qt = {folder: allows for folder, _, allows in libraries}
    test_folders = [folder for folder, _ in tests]
    breaches = []
    for number, header, target in found:
        if target is None:
            if is_qt(header) and not qt[mine]:
                breaches.append(f"{path}:{number}: {mine} includes Qt ({header})")
            continue
        theirs = owner(target, folders)
        if theirs is None:
            test_folder = owner(target, test_folders)
            if test_folder is not None:
                breaches.append(f"{path}:{number}: {mine} includes {test_folder}, a test folder ({header})")
            else:
                breaches.append(f"{path}:{number}: includes {target}, in no library")
        elif theirs not in allowed[mine]:
            breaches.append(f"{path}:{number}: {mine} includes {theirs} ({header})")
    return breaches


def check_test_file(path, mine, found, libraries, tests):
    folders = [folder for folder, _, _ in libraries]
    may = dict(tests)[mine]
    test_folders = [folder for folder, _ in tests]
    breaches = []
    for number, header, target in found:
        if target is None or os.path.dirname(target) == os.path.dirname(path):
            continue
        if owner(target, folders) is not None:
            if ALL_LIBRARIES not in may:
                breaches.append(f"{path}:{number}: {mine} includes a library ({header})")
            continue
        theirs = owner(target, test_folders)
        if theirs is None:
            breaches.append(f"{path}:{number}: includes {target}, in no library")
        elif theirs not in may:
            breaches.append(f"{path}:{number}: {mine} includes {os.path.dirname(target)} ({header})")
    return breaches


def read_map(root):
    """The map's two tables, the folders of each, and the top folders that hold them."""
    document = os.path.join(root, "docs", "architecture.md")
    libraries = read_table(document)
    tests = read_test_table(document, libraries)
    folders = [folder for folder, _, _ in libraries]
    test_folders = [folder for folder, _ in tests]
    tops = sorted({folder.split("/")[0] for folder in folders + test_folders})
    return libraries, tests, folders, test_folders, tops


def check(root):
    libraries, tests, folders, test_folders, tops = read_map(root)
    breaches = []

    for folder in folders + test_folders:
        if not os.path.isdir(os.path.join(root, folder)):
            breaches.append(f"{folder}: listed in docs/architecture.md but missing")

    for top in tops:
        for path in source_files(root, top):
            if path.startswith(FIXTURES + "/"):
                continue
            mine = owner(path, folders)
            test_folder = owner(path, test_folders)
            found = includes(root, path, tops)
            if mine is not None:
                breaches += check_library_file(path, mine, found, libraries, tests)
            elif test_folder is not None:
                breaches += check_test_file(path, test_folder, found, libraries, tests)
            else:
                breaches.append(f"{path}: in no library of docs/architecture.md")
    return breaches


def top_folders(root):
    *_, tops = read_map(root)
    return tops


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
