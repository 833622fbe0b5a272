#!/usr/bin/env python3
"""Side-by-side benchmark of lexivant and less in one 80x25 pseudo-terminal.

Both programs read the same generated documents (sectioned text: title
lines at the left margin, indented body lines). For each program and
document the driver starts the program several times, the two programs
taking turns, and measures in each run:

  first page   time from fork to the arrival of a word of document line 20
               (also over further starts timed to the first page only)
  keys         bytes written to the terminal for Down, Up, PgDn, PgUp, End,
               Home and a search that moves the page: a key is sent, then
               output is read until it has been quiet for 150 ms
  idle         processor time while waiting for a key, as % of one core
  memory       peak resident memory (VmHWM) just before quitting

A document of 200 MB is timed to its first page only. With --micro, the
in-process benchmarks run first. One table of medians follows, with the
ratio lexivant/less and the figures each must hold; the exit status is 1
when one falls short. Only the standard library is used; every child is
ended and reaped, and the documents removed, whatever happens.

  pty_bench.py LEXIVANT [--less PATH] [--runs N] [--starts N] [--idle S]
               [--micro BENCHMARK_BINARY] [--big MEGABYTES]
"""

import argparse
import fcntl
import os
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

ROWS = 25
COLUMNS = 80
QUIET_S = 0.15          # output quiet for this long: the program has answered
ANSWER_TIMEOUT_S = 5.0  # a program that is still writing after this is stuck
START_TIMEOUT_S = 10.0
TERM = "xterm-256color"

# Key sequences as xterm sends them in keypad-transmit mode (its terminfo).
KEY_SEQUENCES = {
    "Down": b"\x1bOB",
    "Up": b"\x1bOA",
    "PgDn": b"\x1b[6~",
    "PgUp": b"\x1b[5~",
    "End": b"\x1bOF",
    "Home": b"\x1bOH",
}
KEY_ORDER = ["Down", "Up", "PgDn", "PgUp", "End", "Home"]

# The word the search looks for: first found far below the first page.
SEARCH_WORD = "quillwort"
# A word of the found line that the search text does not hold.
FOUND_LINE_WORD = "grows"
# A word that occurs once in the document, on line 20 (the first page).
FIRST_PAGE_WORD = "Kilimanjaro"

WORDS = (
    "the of and to in a is that for it as was with be by on not he this are or his from at which but have an "
    "they you were her she there been one all we their has would when if so no what up out more said who will "
    "about them can into only other time new some could these two may first then do any like my now over such "
    "our man me even most made after also did many before must through back years where much your way well "
    "down should because each just those people how too little state good very make world still own see men "
    "work long get here between both life being under never day same another know while last might us great "
    "old year off come since against go came right used take three harbour mill river meadow lantern orchard "
    "granite ledger compass voyage thistle willow beacon furrow quarry tide"
).split()


# ---- documents ----------------------------------------------------------------

class Rng:
    """A small linear congruential generator: the same documents every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        return (self.state >> 33) % bound


def body_line(rng, width):
    words = []
    length = 4
    while True:
        word = WORDS[rng.next(len(WORDS))]
        if length + len(word) + 1 > width:
            break
        words.append(word)
        length += len(word) + 1
    return "    " + " ".join(words)


def generate_document(line_count, seed):
    """Sectioned text: title lines at the left margin, indented body lines,
    an empty line between paragraphs; no line wider than 76 characters, so
    both programs show every line whole on one row."""
    rng = Rng(seed)
    lines = []
    section = 0
    while len(lines) < line_count:
        section += 1
        title_words = " ".join(WORDS[rng.next(len(WORDS))].capitalize() for _ in range(2 + rng.next(4)))
        lines.append("%d. %s" % (section, title_words))
        lines.append("")
        for _ in range(2 + rng.next(4)):
            for _ in range(3 + rng.next(6)):
                lines.append(body_line(rng, 50 + rng.next(27)))
            lines.append("")
    lines = lines[:line_count]
    lines[19] = "    the summit of %s shows on the first page of the document" % FIRST_PAGE_WORD
    lines[line_count * 6 // 10] = "    a %s grows by the water at the foot of the quarry" % SEARCH_WORD
    text = "\n".join(lines) + "\n"
    assert text.count(FIRST_PAGE_WORD) == 1 and text.count(SEARCH_WORD) == 1
    return text


# ---- the pseudo-terminal -------------------------------------------------------

class Child:
    """A program on the slave side of a new 80x25 pseudo-terminal."""

    def __init__(self, argv, cwd, env):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.started = time.monotonic()
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(self.master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                if slave > 2:
                    os.close(slave)
                os.chdir(cwd)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        os.close(slave)
        self.output = bytearray()
        self.status = None

    def read_for(self, seconds):
        """Reads what the program writes for up to 'seconds'; returns the bytes."""
        got = bytearray()
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            chunk = self._read_chunk(left)
            if chunk is None:
                break
            got += chunk
        return bytes(got)

    def _read_chunk(self, timeout):
        """One read within 'timeout'; b"" when nothing came, None at the end."""
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return b""
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            return None
        if not chunk:
            return None
        self.output += chunk
        # Answer a cursor position request as a terminal would.
        if b"\x1b[6n" in chunk:
            os.write(self.master, b"\x1b[1;1R")
        return chunk

    def read_until(self, needle, timeout):
        """Reads until the output holds 'needle'; returns the time it came."""
        deadline = time.monotonic() + timeout
        while needle not in self.output:
            left = deadline - time.monotonic()
            if left <= 0 or self._read_chunk(left) is None:
                raise RuntimeError("no %r from the program (%d bytes came)" % (needle, len(self.output)))
        return time.monotonic()

    def read_until_quiet(self):
        """Reads until nothing has come for QUIET_S; returns the byte count."""
        count = 0
        deadline = time.monotonic() + ANSWER_TIMEOUT_S
        while time.monotonic() < deadline:
            chunk = self._read_chunk(QUIET_S)
            if chunk is None or chunk == b"":
                return count
            count += len(chunk)
        raise RuntimeError("the program did not stop writing")

    def send(self, data):
        os.write(self.master, data)

    def cpu_ns(self):
        """Processor time used so far: the scheduler's nanoseconds when the
        kernel keeps them, else utime + stime in clock ticks."""
        try:
            with open("/proc/%d/schedstat" % self.pid) as f:
                return int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            with open("/proc/%d/stat" % self.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks = int(fields[11]) + int(fields[12])
            return ticks * 1_000_000_000 // os.sysconf("SC_CLK_TCK")

    def bytes_read(self):
        """Bytes the program has read so far (rchar of /proc/<pid>/io)."""
        with open("/proc/%d/io" % self.pid) as f:
            for line in f:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
        raise RuntimeError("no rchar")

    def peak_kb(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise RuntimeError("no VmHWM")

    def finish(self, quit_keys, timeout):
        """Sends the quit keys, waits for the end; kills after 'timeout'."""
        try:
            if quit_keys:
                self.send(quit_keys)
            deadline = time.monotonic() + timeout
            while time.monotonic() < deadline:
                done, status = os.waitpid(self.pid, os.WNOHANG)
                if done:
                    self.status = status
                    break
                self._read_chunk(0.02)
        finally:
            self.close()

    def close(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            _, self.status = os.waitpid(self.pid, 0)
        if self.master >= 0:
            os.close(self.master)
            self.master = -1


# ---- the programs ----------------------------------------------------------------

class Program:
    def __init__(self, name, argv_prefix, search_keys, end_search, quit_keys, quit_timeout):
        self.name = name
        self.argv_prefix = argv_prefix
        self.search_keys = search_keys  # key strings typed one at a time
        self.end_search = end_search    # sent after the search (not counted)
        self.quit_keys = quit_keys
        self.quit_timeout = quit_timeout


def environment():
    env = {
        "PATH": "/usr/bin:/bin",
        "HOME": os.environ.get("HOME", "/tmp"),
        "TERM": TERM,
        "LANG": "C.UTF-8",
        "LC_ALL": "C.UTF-8",
        "LESSHISTFILE": "-",
    }
    return env


def one_run(program, document, cwd, idle_s):
    """Starts the program on the document and takes every measurement."""
    child = Child(program.argv_prefix + [document], cwd, environment())
    result = {}
    try:
        arrived = child.read_until(FIRST_PAGE_WORD.encode(), START_TIMEOUT_S)
        result["first page ms"] = (arrived - child.started) * 1000
        child.read_until_quiet()
        # The first key after start also carries what changes once, from
        # the start-up picture to the page as keys leave it (lexivant's
        # status line): it is shown on its own row, and the keys are
        # measured after Down and Up have been pressed once.
        child.send(KEY_SEQUENCES["Down"])
        result["first Down bytes"] = child.read_until_quiet()
        child.send(KEY_SEQUENCES["Up"])
        child.read_until_quiet()
        for key in KEY_ORDER:
            child.send(KEY_SEQUENCES[key])
            result[key + " bytes"] = child.read_until_quiet()
        count = 0
        for keys in program.search_keys:
            child.send(keys)
            count += child.read_until_quiet()
        if count == 0 or FOUND_LINE_WORD.encode() not in child.output[-count:]:
            raise RuntimeError("%s: the search did not show the found line" % program.name)
        result["search bytes"] = count
        if program.end_search:
            child.send(program.end_search)
            child.read_until_quiet()
        before = child.cpu_ns()
        idle_start = time.monotonic()
        idle_output = child.read_for(idle_s)
        idle_elapsed = time.monotonic() - idle_start
        result["idle % core"] = (child.cpu_ns() - before) / (idle_elapsed * 1e9) * 100
        result["idle bytes"] = len(idle_output)
        result["peak KB"] = child.peak_kb()
    finally:
        child.finish(program.quit_keys, program.quit_timeout)
    return result


def first_page_only(program, document, cwd, reads):
    """One start of the program, timed to its first page; then it is told to
    end (SIGTERM, which both programs answer at once). With reads, also
    the bytes it had read when the first page came and after a while more:
    a reader that shows its first page while it goes on loading has read
    far less by then."""
    child = Child(program.argv_prefix + [document], cwd, environment())
    try:
        arrived = child.read_until(FIRST_PAGE_WORD.encode(), START_TIMEOUT_S)
        sample = {"first page ms": (arrived - child.started) * 1000}
        if reads:
            sample["read by first page KB"] = child.bytes_read() / 1024
            child.read_for(0.3)
            sample["read in all KB"] = child.bytes_read() / 1024
        return sample
    finally:
        try:
            os.kill(child.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        child.finish(None, 2.0)


def write_big_document(path, megabytes):
    """A document of the size, made of one generated part repeated."""
    block = generate_document(1000, 7).encode()
    with open(path, "wb") as f:
        written = 0
        while written < megabytes * 1024 * 1024:
            f.write(block)
            written += len(block)


def run_micro(binary):
    """The in-process benchmarks: median real time of each, in its unit."""
    import json
    import subprocess

    completed = subprocess.run(
        [binary, "--benchmark_format=json", "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True, timeout=300)
    report = json.loads(completed.stdout)
    medians = {}
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            medians[entry["run_name"]] = (entry["real_time"], entry["time_unit"])
    return medians


# What is shown of the side-by-side runs: (measurement, target text,
# whether a value holds it; None for figures shown without a target).
MEASUREMENTS = [
    ("first page ms", "ratio <= 1.0", lambda ours, ratio: ratio <= 1.0),
    ("first Down bytes", "", None),
    ("Down bytes", "ratio <= 1.5", lambda ours, ratio: ratio <= 1.5),
    ("Up bytes", "ratio <= 1.5", lambda ours, ratio: ratio <= 1.5),
    ("PgDn bytes", "ratio <= 1.2", lambda ours, ratio: ratio <= 1.2),
    ("PgUp bytes", "ratio <= 1.2", lambda ours, ratio: ratio <= 1.2),
    ("End bytes", "", None),
    ("Home bytes", "", None),
    ("search bytes", "", None),
    ("idle % core", "ours < 0.5", lambda ours, ratio: ours < 0.5),
    ("idle bytes", "", None),
    ("peak KB", "ratio <= 1.5", lambda ours, ratio: ratio <= 1.5),
]

# The in-process benchmarks shown: (benchmark, row name, target text, test).
MICRO_ROWS = [
    ("load_document_10000_lines", "load_document, 10,000 lines", "", None),
    ("paint_page", "page painted (viewer_step)", "", None),
    ("search_lines_rare_word", "search_lines, 10,000 lines", "< 2 ms", lambda ms: ms < 2.0),
    ("search_lines_common_prefix", "search_lines, partial matches", "< 2 ms", lambda ms: ms < 2.0),
]

TABLE_FORMAT = "%-13s %-32s %10s %10s %7s  %-13s %s"


def format_value(value):
    if value >= 100:
        return "%.0f" % value
    if value >= 10:
        return "%.1f" % value
    return "%.2f" % value


def table_row(document, measurement, ours, theirs, target, test):
    """Prints one row; returns False when the figure falls short."""
    if theirs is None:
        ratio_text, ratio = "", None
    elif theirs:
        ratio = ours / theirs
        ratio_text = "%.2f" % ratio
    else:
        # Nothing to compare with (less used no processor time it could
        # measure, or wrote nothing).
        ratio = float("inf") if ours else 1.0
        ratio_text = "-"
    verdict = None if test is None else test(ours, ratio)
    mark = "" if verdict is None else ("ok" if verdict else "FAILS")
    print(TABLE_FORMAT % (document, measurement, format_value(ours), "" if theirs is None else format_value(theirs),
                          ratio_text, target, mark))
    return verdict is not False


def machine_text():
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%d processors, %s" % (os.cpu_count() or 0, cpu)


def less_version(less):
    import subprocess

    try:
        text = subprocess.run([less, "--version"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=10).stdout.decode(errors="replace")
        return text.splitlines()[0].strip()
    except (OSError, IndexError, subprocess.SubprocessError):
        return "less"


def progress(text):
    """Shows what runs now on the line of a terminal (nothing elsewhere)."""
    if sys.stderr.isatty():
        print("\r%-70s\r%s" % ("", text), end="", file=sys.stderr, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("lexivant")
    parser.add_argument("--less", default="/usr/bin/less")
    parser.add_argument("--runs", type=int, default=5, help="full runs of each program on each document")
    parser.add_argument("--starts", type=int, default=20,
                        help="further starts of each program on each document, timed to the first page only")
    parser.add_argument("--idle", type=float, default=5.0, help="seconds of idling measured")
    parser.add_argument("--micro", help="the in-process benchmark binary, run first")
    parser.add_argument("--big", type=int, default=200, help="megabytes of the large document (0: none)")
    args = parser.parse_args()

    lexivant = os.path.abspath(args.lexivant)
    programs = [
        # The search is "f", the word and Enter; Esc then ends the search
        # passes. Esc quits; the closing box stays for one to two seconds.
        Program("lexivant", [lexivant], [b"f"] + [c.encode() for c in SEARCH_WORD] + [b"\r"], b"\x1b", b"\x1b",
                6.0),
        Program("less", [args.less], [b"/"] + [c.encode() for c in SEARCH_WORD] + [b"\r"], None, b"q", 3.0),
    ]

    micro = None
    if args.micro:
        progress("in-process benchmarks")
        micro = run_micro(args.micro)

    results = {}
    first_pages = {}
    with tempfile.TemporaryDirectory(prefix="lexivant-bench-") as workdir:
        documents = []
        for lines, seed in ((10000, 1), (1000, 2)):
            name = "%s lines" % format(lines, ",")
            path = os.path.join(workdir, "doc%d.txt" % lines)
            with open(path, "w") as f:
                f.write(generate_document(lines, seed))
            documents.append((name, path, True))
        if args.big:
            path = os.path.join(workdir, "big.txt")
            write_big_document(path, args.big)
            documents.append(("%d MB" % args.big, path, False))
        for name, path, full in documents:
            for program in programs:
                results[(name, program.name)] = []
                first_pages[(name, program.name)] = []
            # The programs take turns, so that both see the same machine.
            for run in range(args.runs if full else 0):
                for program in programs:
                    progress("%s, %s, run %d of %d" % (name, program.name, run + 1, args.runs))
                    result = one_run(program, path, workdir, args.idle)
                    results[(name, program.name)].append(result)
                    first_pages[(name, program.name)].append(result["first page ms"])
            for start in range(args.starts):
                for program in programs:
                    progress("%s, %s, start %d of %d" % (name, program.name, start + 1, args.starts))
                    sample = first_page_only(program, path, workdir, reads=not full)
                    first_pages[(name, program.name)].append(sample["first page ms"])
                    if not full:
                        results[(name, program.name)].append(sample)
        progress("")

        print("lexivant against %s in one %dx%d pseudo-terminal (TERM=%s, C.UTF-8)" %
              (less_version(args.less), COLUMNS, ROWS, TERM))
        print("%s; %s" % (machine_text(), time.strftime("%Y-%m-%d %H:%M")))
        print("Medians: first page over %d starts of each program, the rest over %d runs." %
              (args.runs + args.starts, args.runs))
        print()
        header = TABLE_FORMAT % ("document", "measurement", "lexivant", "less", "ratio", "target", "")
        print(header)
        print("-" * len(header))
        all_hold = True
        for name, path, full in documents:
            for measurement, target, test in MEASUREMENTS:
                if measurement == "first page ms":
                    ours = statistics.median(first_pages[(name, "lexivant")])
                    theirs = statistics.median(first_pages[(name, "less")])
                elif full and results[(name, "lexivant")]:
                    ours = statistics.median(r[measurement] for r in results[(name, "lexivant")])
                    theirs = statistics.median(r[measurement] for r in results[(name, "less")])
                else:
                    continue
                all_hold = table_row(name, measurement, ours, theirs, target, test) and all_hold
            if not full and results[(name, "lexivant")]:
                # The first page shows while the rest of the document loads.
                by_page = statistics.median(r["read by first page KB"] for r in results[(name, "lexivant")])
                in_all = statistics.median(r["read in all KB"] for r in results[(name, "lexivant")])
                theirs = statistics.median(r["read by first page KB"] for r in results[(name, "less")])
                all_hold = table_row(name, "read by first page KB", by_page, theirs, "", None) and all_hold
                all_hold = table_row(name, "read in all KB", in_all, None, "> by first page",
                                     lambda ours, ratio: ours > by_page) and all_hold
        if micro:
            for benchmark, row, target, test in MICRO_ROWS:
                if benchmark not in micro:
                    print(TABLE_FORMAT % ("in-process", row, "missing", "", "", target, "FAILS"))
                    all_hold = False
                    continue
                value, unit = micro[benchmark]
                ms = value / {"ns": 1e6, "us": 1e3, "ms": 1.0, "s": 1e-3}[unit]
                shown = "%s %s" % (row, "us" if unit == "us" else "ms")
                number = value if unit == "us" else ms
                all_hold = table_row("in-process", shown, number, None, target,
                                     None if test is None else lambda ours, ratio, t=test, v=ms: t(v)) and all_hold
    print()
    print("All figures hold." if all_hold else "Some figures fall short (FAILS).")
    return 0 if all_hold else 1


if __name__ == "__main__":
    sys.exit(main())
