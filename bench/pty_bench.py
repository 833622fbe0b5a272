#!/usr/bin/env python3
"""Side-by-side benchmark of the readers and less in one 80x25 pseudo-terminal.

Every program reads the same generated documents (sectioned text: title
lines at the left margin, indented body lines). For each program and
document the driver starts the program several times, the programs taking
turns, and measures in each run:

  first page   time from fork to the arrival of a word of document line 20
               (also over further starts timed to the first page only),
               beside less, most (when installed) and a yardstick of our
               own: a few lines of C that read the first 24 lines and write
               them in one write()
  start bytes  what the program writes from its start until its first page
               is complete (output quiet for 100 ms)
  keys         bytes written to the terminal for Down, Up, PgDn, PgUp, End,
               Home and a search that moves the page: a key is sent, then
               output is read until it has been quiet for 100 ms
  find         time from ENTER to the arrival of the found line, for a word
               that only a line in the last 1% of the document holds,
               searched from the top (FINDS_PER_RUN times a run)
  idle         processor time while waiting for a key, as % of one core
  memory       peak resident memory (VmHWM) after End and the searches
  pipes        the first page of "cat DOC | program" and a page of
               "yes | program", each beside less reading the same pipe
  UTF-8        the first page and a page down of a UTF-8 document (accented
               letters, box drawing) beside the same of its ASCII twin

The first program named is the full reader, the others its editions; the
editions refuse a document of more than 9,998 display lines, so on the
document of 10,000 lines only their first page (which shows before the
refusal) is timed. A document of 200 MB is timed to its first page only.
With --micro, the in-process benchmarks run first. One table of medians
follows, each beside less's with their ratio, the spread of the timings,
the kind of target each row is held to and the figure it must hold: a
byte count (which never varies) its figure in the baseline, bench/baseline.txt
(a rise is a miss, a fall is printed as the figure to take); a timing its
ratio to less's, unless the spread of the run reaches the target; peak
memory its ratio; idle time and the in-process searches limits of their
own. The exit status is 1 when one clearly falls short. --take-baseline
writes the run's byte counts into the baseline. Only the standard library
is used; every child is ended and reaped, and the documents removed,
whatever happens.

  pty_bench.py READER [EDITION...] [--less PATH] [--most PATH]
               [--yardstick PATH] [--runs N] [--starts N] [--idle S]
               [--micro BENCHMARK_BINARY] [--big MEGABYTES] [--pipe-starts N]
               [--baseline FILE] [--take-baseline] [--markdown]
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
QUIET_S = 0.1           # output quiet for this long: the program has answered
ANSWER_TIMEOUT_S = 5.0  # a program that is still writing after this is stuck
START_TIMEOUT_S = 10.0
FINDS_PER_RUN = 3       # timed searches in each run
TERM = "xterm-256color"
CAT = "/bin/cat"
YES = "/usr/bin/yes"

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

# The word the searches look for: only a line in the last 1% of the
# document holds it.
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
    every program shows every line whole on one row and each line is one
    display line of the editions."""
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
    lines[line_count - line_count // 200] = "    a %s grows by the water at the foot of the quarry" % SEARCH_WORD
    text = "\n".join(lines) + "\n"
    assert text.count(FIRST_PAGE_WORD) == 1 and text.count(SEARCH_WORD) == 1
    return text


def utf8_twin(text):
    """The UTF-8 twin of a document: the same lines, a body line's indent
    holding a box-drawing bar ("  \u2502 ") and the first e of every fourth
    word accented (\u00e9), wherever the line stays within 78 bytes (every
    line still one display line of each edition) and holds none of the
    words the driver looks for. The same rule as the in-process benchmark's
    twin."""
    lines = []
    for line in text.split("\n"):
        if line.startswith("    ") and FIRST_PAGE_WORD not in line and SEARCH_WORD not in line:
            changed = "  \u2502 "
            word = 0
            accented = False
            for c in line[4:]:
                if c == " ":
                    word += 1
                    accented = False
                if c == "e" and word % 4 == 3 and not accented:
                    changed += "\u00e9"
                    accented = True
                else:
                    changed += c
            if len(changed.encode()) <= 78:
                line = changed
        lines.append(line)
    return "\n".join(lines)


def markdown_document(line_count, seed):
    """A README-like Markdown document of the lines: "## " headings, setext
    headings now and then, paragraphs whose lines start at the margin (as
    Markdown's do), lists, and fenced code blocks that hold "# " comments;
    no line wider than 76 characters. Its first page holds the word the
    driver looks for on line 20."""
    rng = Rng(seed)
    lines = []
    section = 0
    while len(lines) < line_count:
        section += 1
        title = " ".join(WORDS[rng.next(len(WORDS))].capitalize() for _ in range(2 + rng.next(3)))
        if section % 5 == 0:
            lines += [title, "-" * len(title), ""]
        else:
            lines += ["## %d. %s" % (section, title), ""]
        for _ in range(2 + rng.next(3)):
            for _ in range(2 + rng.next(4)):
                lines.append(body_line(rng, 50 + rng.next(27)).strip())
            lines.append("")
        if rng.next(3) == 0:
            lines += ["```sh", "# %s %s" % (WORDS[rng.next(len(WORDS))], WORDS[rng.next(len(WORDS))]),
                      "make %s" % WORDS[rng.next(len(WORDS))], "```", ""]
        else:
            lines += ["- %s" % body_line(rng, 40).strip(), "- %s" % body_line(rng, 40).strip(), ""]
    lines = lines[:line_count]
    lines[19] = "the summit of %s shows on the first page of the document" % FIRST_PAGE_WORD
    text = "\n".join(lines) + "\n"
    assert text.count(FIRST_PAGE_WORD) == 1
    return text


# ---- the pseudo-terminal -------------------------------------------------------

class Child:
    """A program on the slave side of a new 80x25 pseudo-terminal."""

    def __init__(self, argv, cwd, env, feed=None):
        """With feed (a command's argv, such as cat DOC or yes), standard
        input is a pipe from that command, started first as a shell
        pipeline starts it; the pseudo-terminal stays the program's
        controlling terminal, which it reads keys from."""
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.feeder = None
        self.started = time.monotonic()
        pipe_read = -1
        if feed:
            pipe_read, pipe_write = os.pipe()
            self.feeder = os.fork()
            if self.feeder == 0:
                try:
                    nothing = os.open(os.devnull, os.O_RDWR)
                    os.dup2(nothing, 0)
                    os.dup2(pipe_write, 1)
                    # yes reports the closed pipe on standard error.
                    os.dup2(nothing, 2)
                    os.execv(feed[0], feed)
                finally:
                    os._exit(127)
            os.close(pipe_write)
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(self.master)
                os.setsid()
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                if pipe_read >= 0:
                    os.dup2(pipe_read, 0)
                if slave > 2:
                    os.close(slave)
                os.chdir(cwd)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        os.close(slave)
        if pipe_read >= 0:
            os.close(pipe_read)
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

    def read_until(self, needle, timeout, after=0):
        """Reads until the output from byte 'after' on holds 'needle';
        returns the time it came."""
        deadline = time.monotonic() + timeout
        while self.output.find(needle, after) < 0:
            left = deadline - time.monotonic()
            if left <= 0 or self._read_chunk(left) is None:
                raise RuntimeError("no %r from the program (%d bytes came)" % (needle, len(self.output)))
        return time.monotonic()

    def read_until_count(self, needle, count, timeout):
        """Reads until the output holds 'needle' 'count' times; returns the
        time it came."""
        deadline = time.monotonic() + timeout
        while self.output.count(needle) < count:
            left = deadline - time.monotonic()
            if left <= 0 or self._read_chunk(left) is None:
                raise RuntimeError("no %d of %r from the program (%d bytes came)" % (count, needle, len(self.output)))
        return time.monotonic()

    def read_until_quiet(self):
        """Reads until nothing has come for QUIET_S; returns the byte count."""
        return self.read_until_quiet_timed()[0]

    def read_until_quiet_timed(self):
        """Reads until nothing has come for QUIET_S; returns the byte count
        and the time the last of them came."""
        count = 0
        last = time.monotonic()
        deadline = last + ANSWER_TIMEOUT_S
        while time.monotonic() < deadline:
            chunk = self._read_chunk(QUIET_S)
            if chunk is None or chunk == b"":
                return count, last
            count += len(chunk)
            last = time.monotonic()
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
        if self.feeder:
            try:
                os.kill(self.feeder, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.feeder, 0)
            self.feeder = None
        if self.master >= 0:
            os.close(self.master)
            self.master = -1


# ---- the programs ----------------------------------------------------------------

class Program:
    def __init__(self, name, path, kind, find_key):
        self.name = name
        self.argv_prefix = [path]
        self.kind = kind          # "reader" (the full reader), "edition" or "less"
        self.find_key = find_key  # opens the search prompt
        # After a match the readers wait for an answer: Esc ends the search.
        self.end_search = None if kind == "less" else b"\x1b"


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


def timed_find(child, program):
    """From the top, one search for the word: the prompt and the word are
    sent, then ENTER, timed to the arrival of the found line. Returns the
    time in ms."""
    child.send(KEY_SEQUENCES["Home"])
    child.read_until_quiet()
    child.send(program.find_key + SEARCH_WORD.encode())
    child.read_until_quiet()
    mark = len(child.output)
    sent = time.monotonic()
    child.send(b"\r")
    arrived = child.read_until(FOUND_LINE_WORD.encode(), ANSWER_TIMEOUT_S, after=mark)
    child.read_until_quiet()
    if program.end_search:
        child.send(program.end_search)
        child.read_until_quiet()
    return (arrived - sent) * 1000


def end_child(child):
    """Ends the program at once (SIGTERM, which every one answers so):
    nothing is measured at its end."""
    try:
        os.kill(child.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    child.finish(None, 3.0)


def one_run(program, document, cwd, idle_s):
    """Starts the program on the document and takes every measurement."""
    child = Child(program.argv_prefix + [document], cwd, environment())
    result = {}
    try:
        arrived = child.read_until(FIRST_PAGE_WORD.encode(), START_TIMEOUT_S)
        result["first page ms"] = (arrived - child.started) * 1000
        child.read_until_quiet()
        result["start bytes"] = len(child.output)
        # The first key after start also carries what changes once, from
        # the start-up picture to the page as keys leave it (the readers'
        # status line): it is shown on its own row, and the keys are
        # measured after Down and Up have been pressed once.
        child.send(KEY_SEQUENCES["Down"])
        result["first Down bytes"] = child.read_until_quiet()
        child.send(KEY_SEQUENCES["Up"])
        child.read_until_quiet()
        for key in KEY_ORDER:
            child.send(KEY_SEQUENCES[key])
            result[key + " bytes"] = child.read_until_quiet()
        # The first search typed one key at a time, its bytes counted.
        count = 0
        for keys in [program.find_key] + [c.encode() for c in SEARCH_WORD] + [b"\r"]:
            child.send(keys)
            count += child.read_until_quiet()
        if count == 0 or FOUND_LINE_WORD.encode() not in child.output[-count:]:
            raise RuntimeError("%s: the search did not show the found line" % program.name)
        result["search bytes"] = count
        if program.end_search:
            child.send(program.end_search)
            child.read_until_quiet()
        result["find ms"] = [timed_find(child, program) for _ in range(FINDS_PER_RUN)]
        before = child.cpu_ns()
        idle_start = time.monotonic()
        idle_output = child.read_for(idle_s)
        idle_elapsed = time.monotonic() - idle_start
        result["idle % core"] = (child.cpu_ns() - before) / (idle_elapsed * 1e9) * 100
        result["idle bytes"] = len(idle_output)
        result["peak KB"] = child.peak_kb()
    finally:
        end_child(child)
    return result


def first_page_only(program, document, cwd, reads):
    """One start of the program, timed to its first page; then it is told to
    end. With reads, also the bytes it had read when the first page came
    and after a while more: a reader that shows its first page while it
    goes on loading has read far less by then."""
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
        end_child(child)


def piped_page(program, feed, cwd):
    """One start of the program reading a pipe from the feed, timed from
    the fork to its page; then it is told to end. The page of "cat DOC" is
    the first page's word; that of "yes" is a page of "y" rows (one "y" on
    each of the 24 page rows) for lexivant and less, and the refusal
    ("Can't Load") for the editions, which refuse a document of more than
    9,998 display lines."""
    child = Child(program.argv_prefix, cwd, environment(), feed=feed)
    try:
        if feed[0] != YES:
            arrived = child.read_until(FIRST_PAGE_WORD.encode(), START_TIMEOUT_S)
        elif program.kind == "edition":
            arrived = child.read_until(b"Can't Load", START_TIMEOUT_S)
        else:
            arrived = child.read_until_count(b"y", ROWS - 1, START_TIMEOUT_S)
        return (arrived - child.started) * 1000
    finally:
        end_child(child)


def paging_run(program, document, cwd):
    """One start timed to the first page, then a page down in the running
    state: its bytes and the time to the last of them."""
    child = Child(program.argv_prefix + [document], cwd, environment())
    try:
        arrived = child.read_until(FIRST_PAGE_WORD.encode(), START_TIMEOUT_S)
        sample = {"first page ms": (arrived - child.started) * 1000}
        # Every program writes its scroll bar's start mark on the status
        # line once the whole document is loaded (indexed): "Start" in the
        # full reader, "Home" in the editions.
        loaded = child.read_until(b"Start" if program.kind == "reader" else b"Home", START_TIMEOUT_S)
        sample["loaded ms"] = (loaded - child.started) * 1000
        child.read_until_quiet()
        for key in ("Down", "Up"):
            child.send(KEY_SEQUENCES[key])
            child.read_until_quiet()
        sent = time.monotonic()
        child.send(KEY_SEQUENCES["PgDn"])
        count, last = child.read_until_quiet_timed()
        sample["PgDn bytes"] = count
        sample["PgDn ms"] = (last - sent) * 1000
        return sample
    finally:
        end_child(child)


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


# ---- the figures and their targets ------------------------------------------------

# How each timing and memory figure is judged, by the program's kind:
# (target text, limit), or absent for a figure shown without a target. A
# ratio to less's figure must be at most the limit; "idle % core" is the
# program's own share. Byte counts are held to the baseline instead (below).
TARGETS = {
    "first page ms": {"reader": ("ratio <= 1.0", 1.0), "edition": ("ratio <= 1.0", 1.0)},
    "first page ms, yardstick": {"reader": ("ratio <= 1.1", 1.1), "edition": ("ratio <= 1.1", 1.1)},
    "first page ms, cat |": {"reader": ("ratio <= 1.0", 1.0), "edition": ("ratio <= 1.0", 1.0)},
    "page ms, yes |": {"reader": ("ratio <= 1.0", 1.0), "edition": ("ratio <= 1.0", 1.0)},
    "find ms": {"reader": ("ratio <= 1.0", 1.0), "edition": ("ratio <= 1.0", 1.0)},
    "idle % core": {"reader": ("ours < 0.5", 0.5), "edition": ("ours < 0.5", 0.5)},
    "peak KB": {"reader": ("ratio <= 1.1", 1.1), "edition": ("ratio <= 0.85", 0.85)},
}

# A UTF-8 document beside its ASCII twin, and a Markdown document beside
# the same text as plain text, every program that reads it so: the ratio
# of each timing at most 1.1 (its page's bytes are held to the baseline).
UTF8_TARGETS = {"first page ms": ("ratio <= 1.1", 1.1), "loaded ms": ("ratio <= 1.1", 1.1),
                "PgDn ms": ("ratio <= 1.1", 1.1)}

# Timings vary from start to start; their spread is shown, and a timing
# misses only when it misses clearly (below).
TIMINGS = {"first page ms", "first page ms, yardstick", "first page ms, cat |", "page ms, yes |", "loaded ms", "find ms", "idle % core", "PgDn ms"}

# The figures of a full run, in the order shown: every one for the full
# reader's documents, and those asked of the editions on theirs. On the
# editions' document every program's timings are held to the editions'
# targets (the full reader's peak memory to its own).
EDITION_TARGETS = {"first page ms", "first page ms, yardstick", "find ms", "idle % core", "peak KB"}
READER_ROWS = ["first page ms", "first page ms, yardstick", "start bytes", "first Down bytes", "Down bytes",
               "Up bytes", "PgDn bytes", "PgUp bytes", "End bytes", "Home bytes", "search bytes", "find ms",
               "idle % core", "idle bytes", "peak KB"]
EDITION_ROWS = ["first page ms", "first page ms, yardstick", "start bytes", "first Down bytes", "Down bytes",
                "PgDn bytes", "PgUp bytes", "End bytes", "Home bytes", "search bytes", "find ms", "idle % core",
                "idle bytes", "peak KB"]

# The in-process benchmarks shown: (benchmark, row name, target text, test).
MICRO_ROWS = [
    ("load_document_10000_lines", "load_document, 10,000 lines", "", None),
    ("load_document_10000_lines_utf8", "load_document, its UTF-8 twin", "", None),
    ("paint_page", "page painted (viewer_step)", "", None),
    ("search_lines_rare_word", "search_lines, 10,000 lines", "< 2 ms", lambda ms: ms < 2.0),
    ("search_lines_common_prefix", "search_lines, partial matches", "< 2 ms", lambda ms: ms < 2.0),
]

TABLE_FORMAT = "%-19s %-32s %-13s %9s %9s %6s  %-11s %-13s %-15s %s"
MARKDOWN_FORMAT = "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |"

# The kinds of target a row is held to, as the table's "held to" column
# names them.
HELD_TO_BASELINE = "baseline"      # a byte count: at most its figure in the baseline
HELD_TO_SPREAD = "ratio, spread"   # a timing: its ratio to less's, or its spread's low end
HELD_TO_RATIO = "ratio"            # peak memory: its ratio to less's
HELD_TO_OWN = "own"                # a figure of the program's own: a limit of its own


# ---- the baseline of the byte counts ------------------------------------------------

# Byte counts never vary from run to run (the same documents, keys and
# terminal), so each is held to the figure it had when it was last taken,
# kept in bench/baseline.txt: a rise is a miss, a fall a figure to take.
# One line a row: "document | measurement | program | bytes", and after a
# fourth "|" a note that says why the figure stands where it does. Lines
# starting with "#" are comments.
BASELINE_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "baseline.txt")

baseline = {}          # (document, measurement, program) -> (bytes, note)
baseline_comments = []  # the file's comment lines, kept when the figures are taken
measured_bytes = {}    # (document, measurement, program) -> the run's median, in table order
baseline_changes = []  # (key, taken figure or None, new figure): what to take into the baseline
taking_baseline = False  # this run's byte counts become the baseline (--take-baseline)


def is_byte_count(measurement):
    return measurement.endswith(" bytes")


def read_baseline(path):
    """Reads the baseline file into baseline; a missing file is an empty one."""
    try:
        with open(path) as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return
    for number, line in enumerate(lines, 1):
        if not line.strip() or line.startswith("#"):
            baseline_comments.append(line)
            continue
        cells = [cell.strip() for cell in line.split("|", 4)]
        if len(cells) < 4 or not cells[3].isdigit():
            raise SystemExit("%s:%d: not \"document | measurement | program | bytes [| note]\": %s"
                             % (path, number, line))
        baseline[(cells[0], cells[1], cells[2])] = (int(cells[3]), cells[4] if len(cells) > 4 else "")


def write_baseline(path):
    """Writes the baseline with this run's byte counts: the comments as they
    were, then every count measured, in the table's order, with its note;
    an entry this run did not measure stays as it was."""
    entries = dict(baseline)
    for key, value in measured_bytes.items():
        entries[key] = (int(round(value)), baseline.get(key, (0, ""))[1])
    with open(path, "w") as f:
        for line in baseline_comments:
            f.write(line + "\n")
        for key in list(measured_bytes) + [key for key in baseline if key not in measured_bytes]:
            figure, note = entries[key]
            f.write(" | ".join(list(key) + [str(figure)] + ([note] if note else [])) + "\n")


def format_bytes(median):
    """A byte count's median: whole, or with the half of two middle runs."""
    return "%d" % median if median == int(median) else "%.1f" % median


def judge_bytes(document, measurement, program, median):
    """A byte count against its baseline: (target text, verdict)."""
    key = (document, measurement, program)
    measured_bytes[key] = median
    if taking_baseline:
        # Held to the figure this run takes.
        changed = key not in baseline or baseline[key][0] != median
        return "<= %s" % format_bytes(median), "taken" if changed else "ok"
    if key not in baseline:
        baseline_changes.append((key, None, median))
        return "none taken", "FAILS"
    figure = baseline[key][0]
    if median > figure:
        baseline_changes.append((key, figure, median))
        return "<= %d" % figure, "FAILS"
    if median < figure:
        baseline_changes.append((key, figure, median))
        return "<= %d" % figure, "ok, fell"
    return "<= %d" % figure, "ok"


def print_baseline_changes(path, taken):
    """Says which byte counts differ from the baseline and how to take them."""
    if taken:
        print()
        print("This run's byte counts are taken into %s." % path)
        return
    if not baseline_changes:
        return
    print()
    print("Byte counts that differ from the baseline (%s):" % path)
    for (document, measurement, program), figure, median in baseline_changes:
        if figure is None:
            what = "none taken: take it"
        elif median > figure:
            what = "rose from %d (FAILS)" % figure
        else:
            what = "fell from %d: take the new figure" % figure
        print("  %s | %s | %s | %s   %s" % (document, measurement, program, format_bytes(median), what))
    print("bash bench/run.sh --take-baseline writes this run's byte counts there (git diff shows them).")


def format_value(value):
    if value >= 100:
        return "%.0f" % value
    if value >= 10:
        return "%.1f" % value
    return "%.2f" % value


def quartiles(values):
    """The first and third quartiles (the value itself for one sample)."""
    if len(values) < 2:
        return values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def judge(measurement, kind, ours, theirs, judged=None, targets=None):
    """One timing or memory figure of a program beside less's: (ratio
    text, spread text, held-to text, target text, verdict), the verdict
    "ok", "ok, in spread" (the median misses, but not beyond the run's own
    spread), "FAILS" or "". 'ours' and 'theirs' are the samples (theirs
    None for a figure of ours alone). A ratio's spread runs from our first
    quartile over their third to our third over their first: a timing
    misses clearly when even the first misses its target."""
    median = statistics.median(ours)
    target = TARGETS.get(measurement, {}).get(kind) if targets is None else targets.get(measurement)
    if judged is not None and measurement not in judged:
        target = None
    timing = measurement in TIMINGS
    ratio_text = spread_text = ""
    if measurement == "idle % core":
        low, high = quartiles(ours)
        spread_text = "%s-%s" % (format_value(low), format_value(high))
        if not target:
            return ratio_text, spread_text, "", "", ""
        limit = target[1]
        verdict = "ok" if median < limit else ("ok, in spread" if low < limit else "FAILS")
        return ratio_text, spread_text, HELD_TO_OWN, target[0], verdict
    held_to = "" if not target else (HELD_TO_SPREAD if timing else HELD_TO_RATIO)
    their_median = statistics.median(theirs) if theirs else None
    if not their_median:
        # Nothing to compare with: less wrote nothing it could count.
        return ("-" if theirs else ""), "", held_to, target[0] if target else "", "" if not target else (
            "ok" if not median else "FAILS")
    ratio = median / their_median
    ratio_text = "%.2f" % ratio
    low = ratio
    if timing:
        our_low, our_high = quartiles(ours)
        their_low, their_high = quartiles(theirs)
        low = our_low / their_high if their_high else ratio
        high = our_high / their_low if their_low else ratio
        spread_text = "%.2f-%.2f" % (low, high)
    if not target:
        return ratio_text, spread_text, "", "", ""
    limit = target[1]
    verdict = "ok" if ratio <= limit else ("ok, in spread" if timing and low <= limit else "FAILS")
    return ratio_text, spread_text, held_to, target[0], verdict


# The form of the table's rows: TABLE_FORMAT, or MARKDOWN_FORMAT with --markdown.
row_format = TABLE_FORMAT


def print_cells(*cells):
    if row_format is MARKDOWN_FORMAT:
        # A cell's own "|" (the pipe rows' names) would end the cell.
        cells = tuple(str(cell).replace("|", "\\|") for cell in cells)
    print(row_format % cells)


def print_row(document, measurement, program, ours, theirs, kind, judged=None, targets=None):
    """Prints one row from the samples; returns False on a clear miss. A
    byte count of ours is held to its baseline, whoever it stands beside;
    the other figures to their targets ('judged', 'targets': judge)."""
    median = statistics.median(ours)
    if is_byte_count(measurement) and kind in ("reader", "edition"):
        ratio_text = ""
        if theirs:
            their_median = statistics.median(theirs)
            ratio_text = "%.2f" % (median / their_median) if their_median else "-"
        target_text, verdict = judge_bytes(document, measurement, program, median)
        print_cells(document, measurement, program, format_value(median),
                    "" if theirs is None else format_value(statistics.median(theirs)), ratio_text, "",
                    HELD_TO_BASELINE, target_text, verdict)
        return verdict != "FAILS"
    ratio_text, spread_text, held_to, target_text, verdict = judge(measurement, kind, ours, theirs, judged, targets)
    print_cells(document, measurement, program, format_value(median),
                "" if theirs is None else format_value(statistics.median(theirs)), ratio_text, spread_text,
                held_to, target_text, verdict)
    return verdict != "FAILS"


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


class Document:
    """A document, the programs that run on it in full and those timed to
    their first page only, and the figures shown for it."""

    def __init__(self, name, path, full, first_page, rows, reads=False, judged=None):
        self.name = name
        self.path = path
        self.full = full              # programs measured in full runs
        self.first_page = first_page  # programs timed to their first page only
        self.rows = rows
        self.reads = reads            # the read-ahead rows of the large document
        self.judged = judged          # the figures held to their targets here; None: all


def samples(results, measurement):
    """Every sample of a figure over the runs (a run's finds are several)."""
    values = []
    for result in results:
        value = result[measurement]
        values.extend(value if isinstance(value, list) else [value])
    return values


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("reader", help="the full reader, lexivant")
    parser.add_argument("editions", nargs="*", help="the editions, measured beside it")
    parser.add_argument("--less", default="/usr/bin/less")
    parser.add_argument("--most", help="most, timed to its first page beside the others (when given)")
    parser.add_argument("--yardstick", help="the first-page yardstick (bench/first_page_yardstick.c)")
    parser.add_argument("--runs", type=int, default=4, help="full runs of each program on each document")
    parser.add_argument("--starts", type=int, default=20,
                        help="further starts of each program on each document, timed to the first page only")
    parser.add_argument("--idle", type=float, default=3.0, help="seconds of idling measured in each run")
    parser.add_argument("--micro", help="the in-process benchmark binary, run first")
    parser.add_argument("--big", type=int, default=200, help="megabytes of the large document (0: none)")
    parser.add_argument("--utf8-runs", type=int, default=10,
                        help="starts of each program on each UTF-8 document and its ASCII twin")
    parser.add_argument("--pipe-starts", type=int, default=20,
                        help="starts of each program and less reading each pipe (cat DOC, yes)")
    parser.add_argument("--markdown", action="store_true", help="the table's rows as those of docs/performance.md")
    parser.add_argument("--baseline", default=BASELINE_PATH, help="the byte counts' baseline (bench/baseline.txt)")
    parser.add_argument("--take-baseline", action="store_true",
                        help="write this run's byte counts into the baseline, then judge them against it")
    args = parser.parse_args()
    read_baseline(args.baseline)
    global row_format, taking_baseline
    taking_baseline = args.take_baseline
    if args.markdown:
        row_format = MARKDOWN_FORMAT

    reader = Program(os.path.basename(args.reader), os.path.abspath(args.reader), "reader", b"f")
    editions = [Program(os.path.basename(path), os.path.abspath(path), "edition", b"f") for path in args.editions]
    less = Program("less", args.less, "less", b"/")
    ours = [reader] + editions
    # Peers timed to their first page only, on the documents of full runs.
    peers = []
    yardstick = None
    if args.yardstick:
        yardstick = Program("yardstick", os.path.abspath(args.yardstick), "peer", None)
        peers.append(yardstick)
    if args.most:
        peers.append(Program("most", args.most, "peer", None))

    micro = None
    if args.micro:
        progress("in-process benchmarks")
        micro = run_micro(args.micro)

    results = {}
    first_pages = {}
    with tempfile.TemporaryDirectory(prefix="lexivant-bench-") as workdir:
        def written(name, lines, seed):
            path = os.path.join(workdir, name)
            with open(path, "w") as f:
                f.write(generate_document(lines, seed))
            return path

        documents = [
            Document("10,000 lines", written("doc10000.txt", 10000, 1), [reader, less], editions + peers,
                     READER_ROWS),
            Document("9,998 display lines", written("doc9998.txt", 9998, 3), ours + [less], peers, EDITION_ROWS,
                     judged=EDITION_TARGETS),
            Document("1,000 lines", written("doc1000.txt", 1000, 2), [reader, less], peers, READER_ROWS),
        ]
        if args.big:
            path = os.path.join(workdir, "big.txt")
            write_big_document(path, args.big)
            documents.append(Document("%d MB" % args.big, path, [], [reader, less], [], reads=True))
        for document in documents:
            for program in document.full + document.first_page:
                results[(document.name, program.name)] = []
                first_pages[(document.name, program.name)] = []
            # The programs take turns, so that all see the same machine.
            for run in range(args.runs if document.full else 0):
                for program in document.full:
                    progress("%s, %s, run %d of %d" % (document.name, program.name, run + 1, args.runs))
                    result = one_run(program, document.path, workdir, args.idle)
                    results[(document.name, program.name)].append(result)
                    first_pages[(document.name, program.name)].append(result["first page ms"])
            for start in range(args.starts):
                for program in document.full + document.first_page:
                    progress("%s, %s, start %d of %d" % (document.name, program.name, start + 1, args.starts))
                    sample = first_page_only(program, document.path, workdir, document.reads)
                    first_pages[(document.name, program.name)].append(sample["first page ms"])
                    if document.reads:
                        results[(document.name, program.name)].append(sample)
        # Pipes: each program and less reading "cat DOC" of the 10,000 and
        # the 9,998 display lines, and "yes", taking turns.
        piped = {}
        pipe_feeds = [("pipe 10,000 lines", "first page ms, cat |", [CAT, documents[0].path]),
                      ("pipe 9,998 lines", "first page ms, cat |", [CAT, documents[1].path]),
                      ("pipe yes", "page ms, yes |", [YES])]
        for name, measurement, feed in pipe_feeds:
            for start in range(args.pipe_starts):
                for program in ours + [less]:
                    progress("pipe, %s, %s, start %d of %d" % (name, program.name, start + 1, args.pipe_starts))
                    piped.setdefault((name, program.name), []).append(piped_page(program, feed, workdir))
        # The UTF-8 twins: lexivant's of the 10,000 lines, the editions' of
        # their 9,998 display lines; each program on both, taking turns.
        utf8_pairs = [("10,000 lines", 10000, 1, [reader]), ("9,998 display lines", 9998, 3, editions)]
        paging = {}
        for name, lines, seed, programs in utf8_pairs:
            text = generate_document(lines, seed)
            paths = {"ASCII": os.path.join(workdir, "ascii%d.txt" % lines),
                     "UTF-8": os.path.join(workdir, "utf8%d.txt" % lines)}
            with open(paths["ASCII"], "w") as f:
                f.write(text)
            with open(paths["UTF-8"], "w", encoding="utf-8") as f:
                f.write(utf8_twin(text))
            for run in range(args.utf8_runs):
                for program in programs:
                    for kind, path in paths.items():
                        progress("UTF-8, %s, %s, start %d of %d" % (name, program.name, run + 1, args.utf8_runs))
                        paging.setdefault((name, program.name, kind), []).append(paging_run(program, path, workdir))
        # A README-like Markdown document, named .md (its headings are its
        # titles) and .txt (plain text's title rule), in the programs that
        # take titles from headings: 10,000 lines for the full reader, 9,998
        # for the 2.2 edition (its largest document).
        markdown_programs = [(reader, 10000)] + [(program, 9998) for program in editions
                                                 if program.name == "lexivant-util"]
        for program, lines in markdown_programs:
            text = markdown_document(lines, 5)
            paths = {"Markdown": os.path.join(workdir, "README%d.md" % lines),
                     "plain": os.path.join(workdir, "README%d.txt" % lines)}
            for path in paths.values():
                with open(path, "w") as f:
                    f.write(text)
            for run in range(args.utf8_runs):
                for kind, path in paths.items():
                    progress("Markdown, %s, start %d of %d" % (program.name, run + 1, args.utf8_runs))
                    paging.setdefault(("Markdown", program.name, kind), []).append(paging_run(program, path, workdir))
        progress("")

        print("%s against %s in one %dx%d pseudo-terminal (TERM=%s, C.UTF-8)" %
              (", ".join(program.name for program in ours), less_version(args.less), COLUMNS, ROWS, TERM))
        print("%s; %s" % (machine_text(), time.strftime("%Y-%m-%d %H:%M")))
        print("Medians: first page over %d starts of each program, find over %d searches, the rest over %d runs;"
              % (args.runs + args.starts, args.runs * FINDS_PER_RUN, args.runs))
        print("spread: of a timing's ratio, from our first quartile over less's third to our third over less's first.")
        print("UTF-8 rows: a UTF-8 document beside its ASCII twin, whose figure stands in the less column; %d starts"
              " of each." % args.utf8_runs)
        print("Markdown rows: a README-like document of 10,000 lines (9,998 for the edition) named .md beside the"
              " same text named .txt, whose figure stands in the less column; %d starts of each." % args.utf8_runs)
        print()
        header = row_format % ("document", "measurement", "program", "value", "less", "ratio", "spread", "held to",
                               "target", "")
        print(header)
        print("|---|---|---|---:|---:|---:|---|---|---|---|" if args.markdown else "-" * len(header))
        all_hold = True
        for document in documents:
            theirs_first = first_pages.get((document.name, "less"))
            for measurement in document.rows:
                if measurement == "first page ms, yardstick":
                    # Every first page beside the yardstick's, which stands
                    # in the less column; most's beside less's.
                    if yardstick is None:
                        continue
                    for program in ours:
                        if program in document.full + document.first_page:
                            all_hold = print_row(document.name, measurement, program.name,
                                                 first_pages[(document.name, program.name)],
                                                 first_pages[(document.name, "yardstick")], program.kind,
                                                 document.judged) and all_hold
                    for peer in peers:
                        if peer in document.first_page:
                            print_row(document.name, "first page ms", peer.name,
                                      first_pages[(document.name, peer.name)], theirs_first, "peer")
                    continue
                for program in ours:
                    if program in document.full:
                        mine = samples(results[(document.name, program.name)], measurement) \
                            if measurement != "first page ms" else first_pages[(document.name, program.name)]
                        theirs = samples(results[(document.name, "less")], measurement) \
                            if measurement != "first page ms" else theirs_first
                    elif program in document.first_page and measurement == "first page ms":
                        mine, theirs = first_pages[(document.name, program.name)], theirs_first
                    else:
                        continue
                    all_hold = print_row(document.name, measurement, program.name, mine, theirs, program.kind,
                                         document.judged) and all_hold
            if document.reads:
                # The first page shows while the rest of the document loads.
                mine = results[(document.name, reader.name)]
                by_page = samples(mine, "read by first page KB")
                in_all = samples(mine, "read in all KB")
                theirs = samples(results[(document.name, "less")], "read by first page KB")
                for program in document.first_page:
                    if program is not less and program not in peers:
                        all_hold = print_row(document.name, "first page ms", program.name,
                                             first_pages[(document.name, program.name)],
                                             first_pages[(document.name, "less")], program.kind) and all_hold
                print_row(document.name, "read by first page KB", reader.name, by_page, theirs, reader.kind)
                grows = statistics.median(in_all) > statistics.median(by_page)
                print_cells(document.name, "read in all KB", reader.name, format_value(statistics.median(in_all)), "",
                            "", "", HELD_TO_OWN, "> by first page", "ok" if grows else "FAILS")
                all_hold = grows and all_hold
        for name, measurement, feed in pipe_feeds:
            for program in ours:
                all_hold = print_row(name, measurement, program.name, piped[(name, program.name)],
                                     piped[(name, "less")], program.kind) and all_hold
        # A UTF-8 document beside its ASCII twin: the "less" column holds
        # the twin's figure.
        for name, lines, seed, programs in utf8_pairs:
            for measurement in ("first page ms", "loaded ms", "PgDn bytes", "PgDn ms"):
                for program in programs:
                    mine = samples(paging[(name, program.name, "UTF-8")], measurement)
                    twin = samples(paging[(name, program.name, "ASCII")], measurement)
                    all_hold = print_row("UTF-8 of " + name.split()[0], measurement, program.name, mine, twin,
                                         program.kind, targets=UTF8_TARGETS) and all_hold
        # The Markdown document beside the same text as plain text: the
        # "less" column holds the plain text's figure.
        for measurement in ("first page ms", "loaded ms", "PgDn bytes", "PgDn ms"):
            for program, lines in markdown_programs:
                mine = samples(paging[("Markdown", program.name, "Markdown")], measurement)
                plain = samples(paging[("Markdown", program.name, "plain")], measurement)
                all_hold = print_row("Markdown of %s" % ("{:,}".format(lines)), measurement, program.name, mine,
                                     plain, program.kind, targets=UTF8_TARGETS) and all_hold
        if micro:
            # The load alone, in-process: shown beside its ASCII twin; what
            # the reader sees of it is held to its target above.
            if "load_document_10000_lines" in micro and "load_document_10000_lines_utf8" in micro:
                ascii_ms = micro["load_document_10000_lines"][0]
                utf8_ms = micro["load_document_10000_lines_utf8"][0]
                print_row("UTF-8 in-process", "load_document of UTF-8", reader.name, [utf8_ms], [ascii_ms],
                          reader.kind, targets={})
            for benchmark, row, target, test in MICRO_ROWS:
                if benchmark not in micro:
                    print_cells("in-process", row, reader.name, "missing", "", "", "", HELD_TO_OWN, target, "FAILS")
                    all_hold = False
                    continue
                value, unit = micro[benchmark]
                ms = value / {"ns": 1e6, "us": 1e3, "ms": 1.0, "s": 1e-3}[unit]
                shown = "%s %s" % (row, "us" if unit == "us" else "ms")
                number = value if unit == "us" else ms
                holds = None if test is None else test(ms)
                print_cells("in-process", shown, reader.name, format_value(number), "", "", "",
                            "" if test is None else HELD_TO_OWN, target,
                            "" if holds is None else ("ok" if holds else "FAILS"))
                all_hold = holds is not False and all_hold
    if args.take_baseline:
        write_baseline(args.baseline)
    print_baseline_changes(args.baseline, args.take_baseline)
    print()
    print("All figures hold." if all_hold else "Some figures fall short (FAILS).")
    return 0 if all_hold else 1


if __name__ == "__main__":
    sys.exit(main())
