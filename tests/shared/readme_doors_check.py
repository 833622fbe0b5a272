#!/usr/bin/env python3
"""README's first steps, run as README writes them, so that a change of a
door or of the build cannot leave README behind:

  - every `make TARGET` that README quotes is a target of the Makefile
    (make -n runs it dry);
  - the packages README lists for each door are those its recipe installs
    (scripts/install-deps.sh --list of the sets the dry run names), and a
    door that installs the Debian package tools says so;
  - make run builds the three programs alone, as README says;
  - the recipe for other systems (the cmake lines after "On other
    systems") runs as written, with a build directory and a prefix of the
    test's own in place of build/ and /usr/local: every option it gives
    is one the project uses, it builds no test build, and the programs it
    installs name their installed manual when the default document is
    missing;
  - a configuration that asks for the tests on a machine without
    GoogleTest still configures, saying that the tests are left out.

  readme_doors_check.py SOURCE_DIR
"""

import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import fcntl
import time

PROGRAMS = ["lexivant", "lexivant-util", "tomely-util"]
# The programs that read LEXIVANT.TXT when no document is named
# (tomely-util opens its file picker instead).
DEFAULT_DOCUMENT_READERS = ["lexivant", "lexivant-util"]

failures = []


def fail(text):
    failures.append(text)
    print("readme_doors_check: " + text, file=sys.stderr)


def run(argv, cwd, env=None, timeout=600):
    """Runs a command; returns (status, standard output and error)."""
    completed = subprocess.run(argv, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, timeout=timeout)
    return completed.returncode, completed.stdout.decode(errors="replace")


def quoted_make_targets(readme):
    """Every target of `make TARGET` in README, in backticks or code lines."""
    targets = set(re.findall(r"`make ([a-z][a-z-]*)[^`]*`", readme))
    targets |= set(re.findall(r"^    make ([a-z][a-z-]*)", readme, re.M))
    return targets


def dry_run(source, target):
    """The commands of make TARGET, not run; None when make has no such target."""
    env = dict(os.environ)
    for name in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL"):
        env.pop(name, None)
    status, output = run(["make", "-n", "--no-print-directory", target], source, env)
    return output if status == 0 else None


def door_package_rows(readme):
    """The rows of README's table of what each door installs: door -> cell."""
    rows = {}
    for match in re.finditer(r"^\| `make ([a-z-]+)` \| (.*) \|$", readme, re.M):
        rows[match.group(1)] = match.group(2)
    return rows


def check_doors(source, readme):
    targets = quoted_make_targets(readme)
    if not {"run", "test"} <= targets:
        fail("README quotes no `make run` and `make test` doors")
    dry = {}
    for target in sorted(targets):
        dry[target] = dry_run(source, target)
        if dry[target] is None:
            fail("README quotes `make %s`, which the Makefile has no target for" % target)
    rows = door_package_rows(readme)
    for door in ("run", "test"):
        if door not in rows:
            fail("README lists no packages for `make %s`" % door)
    for door, cell in rows.items():
        commands = dry.get(door) or dry_run(source, door)
        if commands is None:
            fail("README lists packages for `make %s`, which the Makefile has no target for" % door)
            continue
        sets = []
        for line in re.findall(r"scripts/install-deps\.sh ([a-z ]+)", commands):
            sets.extend(line.split())
        listed = set()
        if sets:
            status, output = run(["bash", "scripts/install-deps.sh", "--list"] + sets, source)
            if status != 0:
                fail("install-deps.sh --list %s fails: %s" % (" ".join(sets), output))
            listed = set(output.split())
        named = set(re.findall(r"`([a-z0-9][a-z0-9.+-]*)`", cell)) - {"make " + door}
        named.discard("scripts/install-deb-deps.sh")
        if named != listed:
            fail("README's packages for `make %s` are not what it installs: README names %s, the door "
                 "installs %s" % (door, ", ".join(sorted(named)) or "none", ", ".join(sorted(listed)) or "none"))
        deb_tools = "install-deb-deps.sh" in commands
        if deb_tools != ("install-deb-deps.sh" in cell):
            fail("README's row for `make %s` %s the Debian package tools, which the door %s" %
                 (door, "leaves out" if deb_tools else "names", "installs" if deb_tools else "does not install"))
    run_commands = dry.get("run") or ""
    builds = [line for line in run_commands.splitlines() if re.match(r"cmake --build ", line)]
    if not builds or any("--target " + " ".join(PROGRAMS) not in line or line.rstrip().split("--target ")[1]
                         != " ".join(PROGRAMS) for line in builds):
        fail("make run does not build the three programs alone: %s" % builds)


def recipe_commands(readme):
    """The cmake commands of the code block after "On other systems"."""
    at = readme.find("On other systems")
    if at < 0:
        return []
    commands = []
    started = False
    for line in readme[at:].splitlines()[1:]:
        if line.startswith("    "):
            started = True
            text = line.strip().split("  #")[0].strip()
            for command in text.split("&&"):
                if command.strip():
                    commands.append(command.strip().split())
        elif started and line.strip():
            break
        elif started:
            break
    return commands


def manual_named_at_start(program, directory, manual):
    """Runs the installed program with no document in an empty directory, in
    a pseudo-terminal of 80x25, and returns what it wrote."""
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.chdir(directory)
            env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8", "HOME": directory}
            os.execve(program, [program], env)
        finally:
            os._exit(127)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    output = bytearray()
    deadline = time.monotonic() + 20
    status = None
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.1)
            if ready:
                try:
                    chunk = os.read(master, 65536)
                except OSError:
                    chunk = b""
                if not chunk:
                    break
                output += chunk
                # Answer a cursor position request as a terminal would.
                if b"\x1b[6n" in chunk:
                    os.write(master, b"\x1b[1;1R")
            done, code = os.waitpid(pid, os.WNOHANG)
            if done:
                status = code
                pid = 0
    finally:
        if pid:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
        os.close(master)
    return output.decode(errors="replace")


def check_recipe(source, readme, work):
    commands = recipe_commands(readme)
    if not commands or commands[0][:1] != ["cmake"]:
        fail("README has no cmake recipe after \"On other systems\"")
        return
    build = os.path.join(work, "build")
    prefix = os.path.join(work, "prefix")

    def ours(word):
        word = word.replace("/usr/local", prefix)
        return build if word == "build" else word

    options = [word[2:].split("=")[0] for command in commands for word in command if word.startswith("-D")]
    env = dict(os.environ)
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", str(min(os.cpu_count() or 2, 4)))
    for command in commands:
        argv = [ours(word) for word in command]
        status, output = run(argv, source, env)
        if status != 0:
            fail("README's `%s` fails:\n%s" % (" ".join(command), output[-3000:]))
            return
        unused = output.split("Manually-specified variables were not used by the project:")
        if len(unused) > 1:
            for option in options:
                if re.search(r"^\s+%s$" % re.escape(option), unused[1], re.M):
                    fail("README's option -D%s is not one the project uses" % option)
    if os.path.isdir(os.path.join(build, "sim")):
        fail("README's recipe builds the test builds (build/sim) too")
    for program in PROGRAMS:
        if not os.access(os.path.join(prefix, "bin", program), os.X_OK):
            fail("README's recipe installs no bin/%s" % program)
            return
    manual = os.path.join(prefix, "share", "doc", "lexivant", "LEXIVANT.TXT")
    if not os.path.isfile(manual):
        fail("README's recipe installs no %s" % manual)
        return
    empty = os.path.join(work, "empty")
    os.mkdir(empty)
    for program in DEFAULT_DOCUMENT_READERS:
        said = manual_named_at_start(os.path.join(prefix, "bin", program), empty, manual)
        expected = "%s: LEXIVANT.TXT: No such file or directory; the manual is %s" % (program, manual)
        if expected not in said:
            fail("the installed %s, started with no document, does not say \"%s\":\n%r" %
                 (program, expected, said[-600:]))
        status, helped = run([os.path.join(prefix, "bin", program), "--help"], empty)
        if manual not in helped:
            fail("the installed %s --help does not name %s" % (program, manual))


def check_without_googletest(source, work):
    build = os.path.join(work, "no-googletest")
    status, output = run(["cmake", "-S", source, "-B", build, "-DLEXIVANT_TESTS=ON",
                          "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"], source)
    if status != 0:
        fail("without GoogleTest, a configuration with the tests fails:\n%s" % output[-3000:])
    elif "GoogleTest was not found" not in output:
        fail("without GoogleTest, the configuration does not say that the tests are left out:\n%s" % output[-3000:])


def main():
    if len(sys.argv) != 2:
        print("usage: readme_doors_check.py SOURCE_DIR", file=sys.stderr)
        return 2
    source = os.path.abspath(sys.argv[1])
    with open(os.path.join(source, "README.md")) as f:
        readme = f.read()
    work = tempfile.mkdtemp(prefix="lexivant-readme-")
    try:
        check_doors(source, readme)
        check_recipe(source, readme, work)
        check_without_googletest(source, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        return 1
    print("README's doors and recipe: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
