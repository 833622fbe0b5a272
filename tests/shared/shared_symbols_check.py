#!/usr/bin/env python3
"""The shared code knows no program, and the variants are honest.

    shared_symbols_check.py SHARED_LIB BACKEND_OBJECTS PROGRAM_OBJECTS HEADERS
    shared_symbols_check.py --variants SHARED_LIB BACKEND_OBJECTS HEADERS NAME=OBJECT|OBJECT...

The first form: every symbol the shared library needs from outside itself
is the backend's (the platform), the system's, or an operation the headers
declare as a variant. A symbol that only a program's own objects define,
and that is no declared variant, fails the check.

The second form: a variant is exactly a name that shared code calls and
that every program defines. Each declared variant must be needed by the
shared library, defined by neither the shared library nor the backend (a
default there would silently stand in for a program's own), and defined
exactly once among each program's objects. Only the shared headers may
declare variants; a marker in a program's own header fails.

Lists are separated by ';' (as CMake passes them). A variant is declared by
a comment line "// Variant: each program links its own." just above its
declaration (other comment lines may come between).
"""
import re
import subprocess
import sys

MARKER = "// Variant: each program links its own."


def definitions(objects):
    """How many of the objects define each name (strong or weak)."""
    counts = {}
    for path in objects:
        defined, _ = names([path])
        for name in defined:
            counts[name] = counts.get(name, 0) + 1
    return counts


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


def program_header(path):
    """Whether a header is one program's own (programs/<name>/)."""
    return "/programs/" in path.replace("\\", "/")


def check_variants(arguments):
    """The second form: each variant called by shared code, defined once by
    every program and never by the shared code."""
    if len(arguments) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    library = arguments[0]
    backend = [p for p in arguments[1].split(";") if p]
    headers = [p for p in arguments[2].split(";") if p]
    programs = {}
    for argument in arguments[3:]:
        name, _, objects = argument.partition("=")
        programs[name] = [p for p in objects.split("|") if p]

    failures = []
    for header in headers:
        if program_header(header) and declared_variants([header]):
            failures.append("%s declares a variant; only shared headers may" % header)
    variants = declared_variants([h for h in headers if not program_header(h)])
    if not variants:
        print("no variant declared in the headers: the marker line has changed?", file=sys.stderr)
        return 1

    library_defined, library_needed = names([library])
    backend_defined, _ = names(backend)
    for variant in sorted(variants):
        if variant in library_defined:
            failures.append("%s is defined in the shared library" % variant)
        if variant in backend_defined:
            failures.append("%s is defined in the backend" % variant)
        if variant not in library_needed:
            failures.append("%s is declared a variant but no shared code calls it" % variant)
    for program, objects in sorted(programs.items()):
        counts = definitions(objects)
        for variant in sorted(variants):
            count = counts.get(variant, 0)
            if count != 1:
                failures.append("%s defines %s %d times" % (program, variant, count))
    if failures:
        print("the variants are not what the headers declare:")
        for failure in failures:
            print("  " + failure)
        return 1
    print("every program defines each variant once: " + ", ".join(sorted(variants)))
    return 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--variants":
        return check_variants(sys.argv[2:])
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
