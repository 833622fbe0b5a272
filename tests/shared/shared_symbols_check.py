#!/usr/bin/env python3
"""The shared code knows no program: every symbol the shared library needs
from outside itself is the backend's (the platform), the system's, or an
operation the headers declare as a variant. A symbol that only a program's
own objects define, and that is no declared variant, fails the check.

    shared_symbols_check.py SHARED_LIB BACKEND_OBJECTS PROGRAM_OBJECTS HEADERS

The last three are lists separated by ';' (as CMake passes them). A variant
is declared by a comment line "// Variant: each program links its own."
just above its declaration (other comment lines may come between).
"""
import re
import subprocess
import sys

MARKER = "// Variant: each program links its own."


def names(arguments):
    """The demangled names nm prints for the arguments, without parameters."""
    output = subprocess.run(["nm", "-C"] + arguments, check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in output.splitlines():
        parts = line.split(None, 2) if not line.startswith(" ") else ["", *line.split(None, 1)]
        if len(parts) < 3:
            continue
        kind, symbol = parts[1], parts[2]
        name = symbol.split("(", 1)[0].strip()
        if kind == "U":
            undefined.add(name)
        elif kind not in ("w", "v"):
            defined.add(name)
    return defined, undefined


def declared_variants(headers):
    """The names declared under the variant marker in the headers."""
    variants = set()
    for header in headers:
        lines = open(header, encoding="utf-8").read().splitlines()
        for index, line in enumerate(lines):
            if line.strip() != MARKER:
                continue
            following = index + 1
            while following < len(lines) and lines[following].lstrip().startswith("//"):
                following += 1
            if following == len(lines):
                continue
            declaration = lines[following].split("//", 1)[0]
            match = re.search(r"([A-Za-z_][A-Za-z_0-9]*)\s*(\(|\[|;)", declaration)
            if match:
                variants.add(match.group(1))
    return variants


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    library = sys.argv[1]
    backend = [p for p in sys.argv[2].split(";") if p]
    programs = [p for p in sys.argv[3].split(";") if p]
    headers = [p for p in sys.argv[4].split(";") if p]

    library_defined, library_needed = names([library])
    needed = library_needed - library_defined
    backend_defined, _ = names(backend)
    program_defined, _ = names(programs)
    variants = declared_variants(headers)
    if not variants:
        print("no variant declared in the headers: the marker line has changed?", file=sys.stderr)
        return 1

    offenders = sorted(n for n in needed - backend_defined if n in program_defined and n not in variants)
    if offenders:
        print("the shared library needs symbols that only a program defines and that are no declared variant:")
        for name in offenders:
            print("  " + name)
        return 1
    used = sorted(n for n in needed if n in variants)
    print("shared library needs from the programs only declared variants: " + ", ".join(used))
    return 0


if __name__ == "__main__":
    sys.exit(main())
