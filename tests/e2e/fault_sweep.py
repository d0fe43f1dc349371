#!/usr/bin/env python3
"""The fault sweep: runs one command against a card file once and counts its
requests from the driver trace (TESSVARC_EMU_TRACE), then runs it again,
each time from a fresh copy of the card file, failing request 1, 2, ..., N
in turn, and hands every run to a checker the sweep supplies.

Each request is failed in each way that applies to it:
  ioctl-error   every request: the ioctl fails with EIO
  ioc-status    every COMMAND request: the function answers IOCStatus 0x0004
                without doing anything
  module-abort  every SATA passthrough request (function 0x1C): the module
                aborts the ATA command without running it
The fault is a [fault] section appended to the copy of the card file,
matching the request's code (and function) with `skip` = the matching
requests before it (emu/README.md). How long it lasts is the sweep's mode:
  once     `times` = 1: the request fails, its retry goes through
  thrice   `times` = 3: past every retry the program makes
  lasting  `times` = -1: the request and every later one of its kind fail
           (a node or a controller function that stays dead)
  dies     module-abort with the request's DevHandle, `times` = -1: that
           module aborts every command from this one on while the others
           answer (a flash module that is dying)
  aside    module-abort with the DevHandle of a module the command does not
           change (its section is the same after the first run), `times` =
           3: that module fails one command past its retries, then answers
           again (a module a check reads and another step changes nothing of)
and the modes that fail more than one kind of request:
  driver-dead        an ioctl-error on every request (`request = any`) from
                     this one on, but the hard reset, which still goes through
  driver-dead-reset  the same, and the hard reset fails too
  overstated         page-overstated on one page the command reads: its
                     header announces more than the read returns, on every
                     read of the page (the request failed is its first read)
  two                two faults at once: a request that writes fails once
                     (EIO), then each later request of that run fails once,
                     in each way that applies to it
The modes past `once` fail every request that changes something on the
card (writes(request)), in dies and aside mode every request to a module,
and a stride of the rest, at most SAMPLE_REST of them; the driver-dead modes
a spread of SAMPLE_DEAD writing requests and as many others; two mode a spread of
SAMPLE_FIRST writing requests, each with a spread of SAMPLE_LATER later
ones. The harness checks that
the run went as the first one did up to that request and that the fault
fired on it; a fault that fired elsewhere or not at all is a problem of its
own.

A sweep is a file sweeps/<name>.py defining
  ARGS   the command line (a list of words)
  CARD   a card file of emu/cards or tests/e2e/cards
  STDIN  (optional) standard input
  KINDS  (optional) the ways of failing, default all three
  MODES  (optional) the modes it runs in, default all
  EVERY  (optional) a stride of its own for a sweep whose runs are slow
         (it multiplies --every)
  STARTUP_ARGS (optional) a command line that does only the program's
         start-up (e.g. -c 1 and an unknown command): the requests the
         first run shares with it from the start are not failed, so that
         a sweep of a long command spends its runs on the command itself
  IMAGES (optional) image files tessvarc-test-images writes into the run's
         working folder first (as a case's "image:" key)
  INPUTS (optional) files of inputs/ copied into it (as "input:")
  EVERY  (optional) make only every K-th failure of its plan, in every
         mode and beside --every: a sweep whose card repeats the requests
         another sweep fails one by one (eight modules walked alike), so
         that its whole plan would spend the test run on the same steps
  check(run) -> list of problems (strings); empty when the run is sound.
`run` has: kind, mode, request (index 1-based, code, function, line), stdout,
stderr (text), exit, card (the card file after the run, text), card_before,
files (what the run wrote in its working folder: {path: bytes}), and
baseline (the first run: stdout, exit, card, files, requests).
Helpers for checkers: sections(card_text), page_bytes(card_text, header),
image_bytes(card_text, type), module_keys(card_text, slot),
exit_zero_problems(run), success_line_problems(run, *lines),
before_or_done_problems(run, *lines), refusal_problems(run, *lines) (with
GUARD_KINDS and GUARD_MODES, for a command that refuses); STARTUP_ONLY is
the STARTUP_ARGS of a command on card 1. The reading sweeps (sweeps/read_*.py)
share one checker, reading_checks.py: what a reading command printed and
wrote against its first run. Beside the sweep's checker every
run is held to common_problems: no module named "Cage=0 Location=Unknown"
once the run read the board type, and when the first run refused the
command (it failed and left the card as it was), no run that changes the
card or exits 0. A first run that failed after it changed the card is a
command that goes part of the way on this card: its checker says what each
run may leave.

  fault_sweep.py --bindir BUILD [--runner R] [--jobs N] [--every K] [--mode M] NAME
runs sweeps/NAME.py in mode M (once by default; with --every K only every
K-th failure of its plan)
and prints each problem, then how many runs it made,
how many requests it failed in turn, and how long it took.
"""
import argparse
import concurrent.futures
import importlib.util
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from run_case import HERE, find_card, mask_trace

COMMAND = 0xC0484C14
HARD_RESET = 0xC00C4C18
SATA_PASSTHROUGH = 0x1C
# The DevHandle of a card file's first module section.
FIRST_MODULE_HANDLE = 0x0009
CONFIG, RAID_ACTION, FW_DOWNLOAD = 0x04, 0x15, 0x09
SCSI_IO, RAID_SCSI_IO = 0x00, 0x16
# A target reset, and the toolbox (its clean erases a flash region).
TASK_MANAGEMENT, TOOLBOX = 0x01, 0x17
MODES = {"once": 1, "thrice": 3, "lasting": -1, "dies": -1, "aside": 3, "driver-dead": -1,
         "driver-dead-reset": -1, "overstated": -1, "two": 1}
# The modes that fail every request from one on, whatever its kind.
DRIVER_DEAD = ("driver-dead", "driver-dead-reset")
# Past `once`, the requests that change nothing are sampled: at most this
# many of them, evenly spread.
SAMPLE_REST = 120
# The driver-dead modes: at most this many writing requests and this many
# others.
SAMPLE_DEAD = 40
# Two mode: the writing requests failed first, and the later requests of
# each such run failed beside it.
SAMPLE_FIRST = 4
SAMPLE_LATER = 16
# What an overstated page's header announces: 255 words, the most its
# length byte holds; an extended page this many bytes more than it has.
OVERSTATED_BYTES = 1020
# Frame bytes the trace shows: CONFIG's action, the SATA passthrough's
# DevHandle, flags and register FIS, the SCSI IO's CDB.
CONFIG_ACTION = 0
CONFIG_WRITES = (2, 3, 4)
# CONFIG: the extended page's length (u16, words) and type, and the page
# header's length (words), number and type; the actions that return a page.
CONFIG_EXT_LENGTH, CONFIG_EXT_TYPE = 4, 6
CONFIG_PAGE_LENGTH, CONFIG_PAGE_NUMBER, CONFIG_PAGE_TYPE = 21, 22, 23
CONFIG_READS = (1, 5, 6)
PAGE_TYPE_MASK, EXTENDED_PAGE = 0x0F, 15
SATA_DEV_HANDLE = 0
SATA_FLAGS = 4
SATA_FLAG_WRITE = 0x0002
FIS_COMMAND, FIS_FEATURE = 30, 31
SCSI_CDB = 64
# ATA commands that only read: IDENTIFY, READ NATIVE MAX (EXT), READ LOG
# EXT, CHECK POWER MODE; SMART READ DATA, READ THRESHOLDS, READ LOG.
ATA_READS = {0xEC, 0x27, 0xF8, 0x2F, 0xE5}
SMART, SMART_READS = 0xB0, {0xD0, 0xD1, 0xD5}
# SCSI commands that only read: TEST UNIT READY, REQUEST SENSE, INQUIRY,
# MODE SENSE (6, 10), READ CAPACITY (10, 16), LOG SENSE, READ BUFFER, READ
# (10), REPORT LUNS.
SCSI_READS = {0x00, 0x03, 0x12, 0x1A, 0x5A, 0x25, 0x9E, 0x4D, 0x3C, 0x28, 0xA0}
EIO = 5
IOC_STATUS = 0x0004
KINDS = ("ioctl-error", "ioc-status", "module-abort")
# The errors the driver gives before it looks for an armed fault: such a
# request never counts against a fault's skip.
ERRORS_BEFORE_FAULTS = {"EBADF", "ENOTTY", "EFAULT"}

TRACE_LINE = re.compile(r"^ioctl 0x([0-9A-F]{8}) (\S+) ioc=(\d+)(?: fn=0x([0-9A-F]{2}))?.* -> (.*)$")


class Request:
    def __init__(self, index, line):
        match = TRACE_LINE.match(line)
        if not match:
            raise ValueError(f"trace line {index} not understood: {line}")
        self.index = index
        self.line = line
        self.code = int(match.group(1), 16)
        self.function = int(match.group(4), 16) if match.group(4) else None
        self.answer = match.group(5)
        self.failed_early = any(f"({name})" in self.answer for name in ERRORS_BEFORE_FAULTS) or (
            self.function is not None and self.answer.startswith("errno="))

    def frame(self):
        # The trace masks the sense buffer's address in SCSI IO frames.
        match = re.search(r" frame=([0-9a-fx]*)", self.line)
        return bytes.fromhex(match.group(1).replace("x", "0")) if match else b""

    def dev_handle(self):
        """The DevHandle of a SATA passthrough."""
        frame = self.frame()
        return int.from_bytes(frame[SATA_DEV_HANDLE:SATA_DEV_HANDLE + 2], "little")

    def page(self):
        """(type, number, extended type or None, bytes) of the page a CONFIG
        request that reads names, or None for any other request."""
        frame = self.frame()
        if self.function != CONFIG or len(frame) <= CONFIG_PAGE_TYPE or frame[CONFIG_ACTION] not in CONFIG_READS:
            return None
        page_type = frame[CONFIG_PAGE_TYPE] & PAGE_TYPE_MASK
        if page_type == EXTENDED_PAGE:
            words = int.from_bytes(frame[CONFIG_EXT_LENGTH:CONFIG_EXT_LENGTH + 2], "little")
            return page_type, frame[CONFIG_PAGE_NUMBER], frame[CONFIG_EXT_TYPE], 4 * words
        return page_type, frame[CONFIG_PAGE_NUMBER], None, 4 * frame[CONFIG_PAGE_LENGTH]

    def head(self):
        return self.line.rpartition(" -> ")[0]

    def __str__(self):
        fn = f" fn=0x{self.function:02X}" if self.function is not None else ""
        return f"request {self.index} (0x{self.code:08X}{fn})"


class Result:
    pass


def parse_trace(text):
    return [Request(i + 1, line) for i, line in enumerate(text.splitlines())]


def sections(card_text):
    """The card file's sections in order: (header, [(key, value), ...]);
    header is the text between the brackets."""
    out = []
    for line in card_text.splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("["):
            out.append((line.strip()[1:-1], []))
        elif out:
            key, _, value = line.partition("=")
            out[-1][1].append((key.strip(), value.strip()))
    return out


def page_bytes(card_text, header, copy="current"):
    """The bytes of one copy (current, default, nvram) of a page the card
    file lists (header e.g. "page 15 1 0x10"), or None when it lists none:
    the page is then the one a new card has."""
    for name, keys in sections(card_text):
        if name != header:
            continue
        data = "".join(v for k, v in keys if k == "data")
        if data:
            return bytes.fromhex(data)
        return bytes.fromhex("".join(v for k, v in keys if k == copy))
    return None


def image_bytes(card_text, image_type):
    """The flash image of a type the card file holds, or None when it lists
    none: the flash then holds the image a new card has."""
    for name, keys in sections(card_text):
        if name == f"image {image_type}":
            data = "".join(v for k, v in keys if k == "data")
            return bytes.fromhex(data) if data else None
    return None


def module_keys(card_text, slot):
    """The keys of a module's section as a dictionary; the lines of a
    repeated key (config-image, firmware-image) joined."""
    out = {}
    for name, keys in sections(card_text):
        if name == f"module {slot}":
            for key, value in keys:
                out[key] = out.get(key, "") + value
    return out


def writes(request):
    """Whether the request may change something on the card: a page
    written, a RAID action, a download, a reset (of the controller or of a
    target), a toolbox request, an ATA or SCSI command that does not only
    read."""
    if request.code == HARD_RESET:
        return True
    frame = request.frame()
    if request.function == CONFIG:
        return len(frame) > CONFIG_ACTION and frame[CONFIG_ACTION] in CONFIG_WRITES
    if request.function in (RAID_ACTION, FW_DOWNLOAD, TASK_MANAGEMENT, TOOLBOX):
        return True
    if request.function == SATA_PASSTHROUGH:
        if len(frame) <= FIS_FEATURE:
            return True
        flags = int.from_bytes(frame[SATA_FLAGS:SATA_FLAGS + 2], "little")
        command, feature = frame[FIS_COMMAND], frame[FIS_FEATURE]
        reads = command in ATA_READS or (command == SMART and feature in SMART_READS)
        return bool(flags & SATA_FLAG_WRITE) or not reads
    if request.function in (SCSI_IO, RAID_SCSI_IO):
        return len(frame) <= SCSI_CDB or frame[SCSI_CDB] not in SCSI_READS
    return False


def fault_section(kind, request, skip, mode="once", handle=None):
    lines = ["", "[fault]"]
    if mode in DRIVER_DEAD:
        lines += ["kind = ioctl-error", "request = any", f"errno = {EIO}"]
        if mode == "driver-dead":
            lines.append(f"except = 0x{HARD_RESET:08X}")
    elif kind == "page-overstated":
        page_type, number, ext_type, size = request.page()
        lines += ["kind = page-overstated", f"page-type = {page_type}", f"page-number = {number}"]
        if ext_type is not None:
            lines += [f"ext-type = 0x{ext_type:02X}", f"bytes = {size + OVERSTATED_BYTES}"]
        else:
            lines.append(f"bytes = {OVERSTATED_BYTES}")
        return "\n".join(lines + [""])
    elif kind == "ioctl-error":
        lines += ["kind = ioctl-error", f"request = 0x{request.code:08X}", f"errno = {EIO}"]
        if request.function is not None:
            lines.append(f"function = 0x{request.function:02X}")
    elif kind == "ioc-status":
        lines += ["kind = answer", f"function = 0x{request.function:02X}",
                  f"ioc-status = 0x{IOC_STATUS:04X}", "log-info = 0"]
    else:
        lines += ["kind = module-abort"]
        if mode in ("dies", "aside"):
            lines.append(f"handle = 0x{request.dev_handle():04X}")
    lines += [f"times = {MODES[mode]}", f"skip = {skip}", ""]
    return "\n".join(lines)


def applies(kind, request, mode="once"):
    if mode in ("dies", "aside"):
        return kind == "module-abort" and request.function == SATA_PASSTHROUGH
    if mode in DRIVER_DEAD:
        # The hard reset goes through in driver-dead mode: the failures
        # begin at another request.
        return kind == "every" and (mode == "driver-dead-reset" or request.code != HARD_RESET)
    if mode == "overstated":
        return kind == "page-overstated"
    if kind == "ioctl-error":
        return True
    if kind == "ioc-status":
        return request.function is not None
    return request.function == SATA_PASSTHROUGH


def matches(kind, fault_request, other, mode="once"):
    """Whether `other` counts against a fault aimed at `fault_request`."""
    if other.failed_early:
        return False
    if mode in DRIVER_DEAD:
        return mode == "driver-dead-reset" or other.code != HARD_RESET
    if kind == "module-abort":
        return other.function == SATA_PASSTHROUGH and (
            mode not in ("dies", "aside") or other.dev_handle() == fault_request.dev_handle())
    if kind == "ioc-status":
        return other.function == fault_request.function
    return other.code == fault_request.code and other.function == fault_request.function


def without_added_faults(before, after):
    """The card file after the run less a [fault] section the run left
    behind beyond the ones the card had (a fault that did not fire)."""
    extra = after.count("\n[fault]\n") - before.count("\n[fault]\n")
    while extra > 0:
        at = after.rfind("\n[fault]\n")
        end = after.find("\n[", at + 1)
        if end >= 0:
            after = after[:at] + after[end:]
        else:
            # The last section: the blank line the writer puts before it
            # goes with it, so that a fault left over (one that lasts, or
            # that the run stopped short of using up) leaves the text of a
            # card file that never had it.
            after = after[:at].rstrip("\n") + "\n"
        extra -= 1
    return after


NO_CARD = "No controllers found."
SUCCESS_LINE = "Execution completed successfully."
# The program's start-up on card 1 and nothing else (a command it does not
# know): the STARTUP_ARGS of a sweep that leaves the start-up requests alone.
STARTUP_ONLY = ["-c", "1", "-nosuchcommand"]


def success_line_problems(run, *lines):
    """For a run that exited non-zero: a problem when the dispatcher's
    success line, or one of the command's own success `lines`, is in its
    output."""
    if any(line in run.stdout for line in (SUCCESS_LINE,) + lines):
        return ["non-zero exit after the success line"]
    return []


def same_as_first_run(run):
    return run.stdout == run.baseline.stdout and run.card == run.baseline.card


def exit_zero_problems(run, whole=same_as_first_run):
    """What is wrong with a run that exited 0, or None for one that did not.
    Exit 0 is one of two runs: the card's probe failed at start-up (no card
    found, the program ends as it does on a machine without one, and nothing
    may have changed), or the failure was one the command passes over and
    the run is the whole command (`whole`)."""
    if run.exit != 0:
        return None
    if NO_CARD in run.stdout:
        return [] if run.card == run.card_before else ["no card found, but the card changed"]
    return [] if whole(run) else ["exit 0, but not the whole command's output and card"]


def before_or_done_problems(run, *lines):
    """The checker of a command whose change is all or nothing: exit 0 is
    the whole command (exit_zero_problems); a failed run prints none of
    the success `lines` and leaves the card as before or as the first run
    left it."""
    passed = exit_zero_problems(run)
    if passed is not None:
        return passed
    problems = success_line_problems(run, *lines)
    if run.card not in (run.card_before, run.baseline.card):
        problems.append("the card is neither as before nor as the command leaves it")
    return problems


def run_once(program, args, card_text, stdin, work, setup=None):
    os.makedirs(work, exist_ok=True)
    if setup:
        setup(work)
    given = set(os.listdir(work)) | {"card.txt", "trace.txt"}
    card_path = os.path.join(work, "card.txt")
    trace_path = os.path.join(work, "trace.txt")
    with open(card_path, "w", encoding="utf-8") as f:
        f.write(card_text)
    if os.path.exists(trace_path):
        os.remove(trace_path)
    env = {k: v for k, v in os.environ.items() if not k.startswith("TESSVARC_")}
    env["TESSVARC_EMU_CARD"] = card_path
    env["TESSVARC_EMU_TRACE"] = trace_path
    run = subprocess.run(program + args, input=stdin.encode(), stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, cwd=work, env=env, timeout=120)
    result = Result()
    result.stdout = run.stdout.decode("utf-8", "replace")
    result.stderr = run.stderr.decode("utf-8", "replace")
    result.exit = run.returncode
    result.card = open(card_path, encoding="utf-8").read()
    trace = mask_trace(open(trace_path, "rb").read()) if os.path.exists(trace_path) else b""
    result.trace = trace.decode("utf-8", "replace").splitlines()
    result.files = written_files(work, given)
    return result


def written_files(work, given):
    """{path in the working folder: bytes} of the files a run wrote there
    (the card, the trace and the files set up before it aside)."""
    out = {}
    for folder, _, names in os.walk(work):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), work)
            if path not in given:
                with open(os.path.join(folder, name), "rb") as f:
                    out[path] = f.read()
    return out


def fired_problem(kind, request, baseline, run):
    """Empty when the run went as the first one up to the request and the
    fault fired on it."""
    k = request.index
    if run.trace[:k - 1] != baseline.trace[:k - 1]:
        return "the run differs from the first one before the failed request"
    # A request failed at the driver's entry is traced without its COMMAND
    # frame: the code, node and IOC number name it.
    head = request.head() if kind != "every" else " ".join(request.head().split()[:4])
    if len(run.trace) < k or not run.trace[k - 1].startswith(head + (" -> " if kind != "every" else "")):
        return "the failed request was not sent"
    answer = run.trace[k - 1].rpartition(" -> ")[2]
    if kind in ("ioctl-error", "every") and answer != f"errno={EIO} (EIO)":
        return f"the fault did not fire ({answer})"
    if kind == "ioc-status" and not answer.startswith(f"iocstatus=0x{IOC_STATUS:04X} "):
        return f"the fault did not fire ({answer})"
    return ""


# A module named without its slot: what the naming gives when it cannot
# read the board type ("Cage=0 Location=Unknown", "Cage: 0, Location:
# Unknown", "Cage = 00 Location = Unknown").
UNKNOWN_NAME = re.compile(r"Cage\s*[=:]\s*0+,?\s+Location\s*[=:]\s*Unknown")
BOARD_TYPE_PAGE = (9, 10)   # manufacturing page 10: the board type
GOOD_ANSWER = "iocstatus=0x0000 "


def board_type_read(run):
    """Whether the run read manufacturing page 10, whole, at some point."""
    if run.kind == "page-overstated" and run.request.page()[:2] == BOARD_TYPE_PAGE:
        return False
    for request in parse_trace("\n".join(run.trace)):
        page = request.page()
        if page is not None and page[:2] == BOARD_TYPE_PAGE and request.answer.startswith(GOOD_ANSWER):
            return True
    return False


def refused(baseline):
    """Whether the first run refused the command: it failed, on a card it
    found, and left the card as it was."""
    return baseline.exit != 0 and NO_CARD not in baseline.stdout and baseline.card == baseline.card_untouched


def common_problems(run):
    """What no run of any sweep may do: name a module "Cage=0
    Location=Unknown" once the card's board type was read (the command
    names each module by the slot it began with); and, when the command
    refuses (the first run failed and left the card as it was), change the
    card or end in success."""
    problems = []
    if UNKNOWN_NAME.search(run.stdout) and board_type_read(run):
        problems.append(f"a module named \"{UNKNOWN_NAME.search(run.stdout).group(0)}\" on a card whose board"
                        " type was read")
    if refused(run.baseline):
        if run.card != run.baseline.card:
            problems.append("the command refuses, but this run changed the card")
        if run.exit == 0 and NO_CARD not in run.stdout:
            problems.append("the command refuses, but this run exited 0")
    return problems


# A sweep of a command that refuses: its guard reads the modules, each read
# failed once, and each module failing past its retries (aside); the rest is
# in the sweeps of the command on a card it does not refuse.
GUARD_KINDS = ("module-abort",)
GUARD_MODES = ("once", "aside")


def refusal_problems(run, *lines):
    """The checker of a sweep of a refused command: common_problems holds
    the card and the exit status; no success line is printed; and the first
    run refused it (failed with the card as it was)."""
    if not refused(run.baseline):
        return ["the first run did not refuse the command (it ended in success or changed the card)"]
    return success_line_problems(run, *lines) if run.exit != 0 else []


def shared_start(first, second):
    """How many requests two traces share from the start."""
    count = 0
    for a, b in zip(first, second):
        if a != b:
            break
        count += 1
    return count


def spread(items, count):
    """At most `count` of the items, evenly spread."""
    stride = max(1, -(-len(items) // count))
    return items[::stride]


def sample(requests, mode):
    """The requests a mode fails: all of them once; past that every one
    that writes (in dies and aside mode every one to a module) and a stride
    of the rest."""
    if mode == "once":
        return requests
    to_module = mode in ("dies", "aside")
    kept = [r for r in requests if writes(r) or (to_module and r.function == SATA_PASSTHROUGH)]
    rest = [r for r in requests if r not in kept]
    if mode in DRIVER_DEAD:
        # Everything after the first failure fails: the run is short, and
        # its neighbours' runs end alike.
        kept, rest = spread(kept, SAMPLE_DEAD), spread(rest, SAMPLE_DEAD)
    chosen = set(r.index for r in kept + spread(rest, SAMPLE_REST))
    return [r for r in requests if r.index in chosen]


def module_handles(card):
    """{slot: DevHandle} of the modules a card file lists (a section without
    a dev-handle key has the next default one)."""
    out = {}
    for header, keys in sections(card):
        words = header.split()
        if words[0] == "module":
            out[int(words[1], 0)] = int(dict(keys).get("dev-handle", str(FIRST_MODULE_HANDLE + len(out))), 0)
    return out


def untouched_handles(card_before, card_after):
    """The DevHandles of the modules a run left as they were."""
    return {handle for slot, handle in module_handles(card_before).items()
            if module_keys(card_before, slot) == module_keys(card_after, slot)}


def first_page_reads(requests):
    """The first read of each page (type, number, extended type) the
    requests read."""
    seen, out = set(), []
    for request in requests:
        page = request.page()
        if page is not None and page[:3] not in seen:
            seen.add(page[:3])
            out.append(request)
    return out


class Planned:
    """One run of a sweep: the fault sections added to the card file, and
    the run it must follow up to the request failed (the first run, or in
    two mode the run with the first fault alone)."""

    def __init__(self, kind, request, faults, reference, first=None):
        self.kind, self.request, self.faults, self.reference, self.first = kind, request, faults, reference, first

    def label(self, mode):
        first = f" after {self.first}" if self.first else ""
        return f"{mode} {self.kind} on {self.request}{first}"


def skip_before(kind, request, requests, mode, passed_over=None):
    """The requests before `request` that count against its fault; the
    request with index passed_over (a fault before this one took it) is
    not seen by it."""
    return sum(1 for other in requests[:request.index - 1]
               if other.index != passed_over and matches(kind, request, other, mode))


def single_plan(baseline, requests, kinds, mode):
    if mode == "overstated":
        # A page fault acts on every read of the page, the start-up's too.
        return [Planned("page-overstated", r, fault_section("page-overstated", r, 0), baseline)
                for r in first_page_reads(baseline.requests)]
    if mode == "aside":
        spared = untouched_handles(baseline.card_untouched, baseline.card)
        requests = [r for r in requests if r.function == SATA_PASSTHROUGH and r.dev_handle() in spared]
    if mode in DRIVER_DEAD:
        kinds = ("every",)
    plan = []
    for request in sample(requests, mode):
        for kind in kinds:
            if applies(kind, request, mode):
                skip = skip_before(kind, request, baseline.requests, mode)
                plan.append(Planned(kind, request, fault_section(kind, request, skip, mode), baseline))
    return plan


def sweep(program, args, card_file, check, stdin="", kinds=KINDS, jobs=2, startup_args=None, every=1,
          setup=None, mode="once"):
    """Runs the sweep; returns (runs made, requests counted, problems).
    setup(folder), when given, prepares each run's working folder."""
    card_before = open(card_file, encoding="utf-8").read()
    work = tempfile.mkdtemp(prefix="tessvarc-sweep-")
    try:
        baseline = run_once(program, args, card_before, stdin, os.path.join(work, "first"), setup)
        if "Sanitizer" in baseline.stderr:
            return 1, 0, ["first run: " + baseline.stderr]
        baseline.requests = parse_trace("\n".join(baseline.trace))
        # The card as the emulator writes it back when nothing changed: the
        # start-up run's, else the file (the named cards are written so).
        baseline.card_untouched = card_before
        runs = 1
        start = 0
        if startup_args is not None:
            startup = run_once(program, startup_args, card_before, "", os.path.join(work, "startup"), setup)
            runs += 1
            start = shared_start(baseline.trace, startup.trace)
            baseline.card_untouched = startup.card
        pool = concurrent.futures.ThreadPoolExecutor(max_workers=jobs)
        if mode == "two":
            # Each first fault's run is made once; the later requests of
            # that run are failed beside it.
            firsts = spread([r for r in baseline.requests[start:] if writes(r)], SAMPLE_FIRST)[::every]

            def first_run(item):
                number, request = item
                faults = fault_section("ioctl-error", request, skip_before("ioctl-error", request,
                                                                            baseline.requests, "once"))
                run = run_once(program, args, card_before + faults, stdin, os.path.join(work, f"a{number}"), setup)
                shutil.rmtree(os.path.join(work, f"a{number}"), ignore_errors=True)
                run.requests = parse_trace("\n".join(run.trace))
                return request, faults, run

            plan = []
            for first, faults, reference in pool.map(first_run, enumerate(firsts)):
                runs += 1
                for request in spread(reference.requests[first.index:], SAMPLE_LATER):
                    for kind in kinds:
                        if applies(kind, request):
                            skip = skip_before(kind, request, reference.requests, "once", first.index)
                            plan.append(Planned(kind, request, faults + fault_section(kind, request, skip),
                                                reference, first))
        else:
            # A sample for the slow trees: every K-th failure of the plan,
            # so that each way of failing still comes round.
            plan = single_plan(baseline, baseline.requests[start:], kinds, mode)[::every]

        def one(item):
            number, planned = item
            folder = os.path.join(work, str(number))
            run = run_once(program, args, card_before + planned.faults, stdin, folder, setup)
            shutil.rmtree(folder, ignore_errors=True)
            run.kind, run.request, run.baseline, run.mode = planned.kind, planned.request, baseline, mode
            run.card_before = card_before
            run.card = without_added_faults(card_before, run.card)
            problems = []
            if "Sanitizer" in run.stderr:
                problems.append(run.stderr)
            harness = fired_problem(planned.kind, planned.request, planned.reference, run)
            if harness:
                problems.append(harness)
            problems += common_problems(run)
            problems += check(run) or []
            return [f"{planned.label(mode)}: {p}" for p in problems]

        with pool:
            problems = [p for found in pool.map(one, enumerate(plan)) for p in found]
        return runs + len(plan), len(baseline.requests) - start, problems
    finally:
        shutil.rmtree(work, ignore_errors=True)


def load(name):
    path = os.path.join(HERE, "sweeps", name + ".py")
    spec = importlib.util.spec_from_file_location("sweep_" + name, path)
    module = importlib.util.module_from_spec(spec)
    sys.path.insert(0, HERE)
    spec.loader.exec_module(module)
    return module


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bindir", required=True)
    parser.add_argument("--runner", default="")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--every", type=int, default=1,
                        help="make only every K-th failure of the plan (a sample for a slow build)")
    parser.add_argument("--mode", choices=sorted(MODES), default="once",
                        help="how long the failure lasts: once, 3 times (thrice), for good (lasting),"
                             " the module dies (dies), a module the command does not change fails 3 times"
                             " (aside); or every request from one on (driver-dead, driver-dead-reset), an"
                             " overstated page (overstated), two faults (two)")
    parser.add_argument("sweep")
    opts = parser.parse_args()
    module = load(opts.sweep)
    began = time.monotonic()
    if opts.mode not in getattr(module, "MODES", MODES):
        print(f"fault sweep {opts.sweep} ({opts.mode}): not a mode of this sweep")
        return 0
    runner = shlex.split(opts.runner)
    program = runner + [os.path.join(os.path.abspath(opts.bindir), "tessvarc-emu")]
    images = getattr(module, "IMAGES", [])
    inputs = getattr(module, "INPUTS", [])
    prepared = tempfile.mkdtemp(prefix="tessvarc-sweep-files-")
    try:
        # The files are made once and copied into each run's folder.
        if images:
            subprocess.run(runner + [os.path.join(os.path.abspath(opts.bindir), "tessvarc-test-images"),
                                     prepared] + images, check=True, timeout=60)
        for given in inputs:
            shutil.copyfile(os.path.join(HERE, "inputs", given), os.path.join(prepared, given))

        def setup(folder):
            for name in os.listdir(prepared):
                shutil.copyfile(os.path.join(prepared, name), os.path.join(folder, name))

        runs, requests, problems = sweep(program, module.ARGS, find_card(module.CARD), module.check,
                                         getattr(module, "STDIN", ""), getattr(module, "KINDS", KINDS),
                                         opts.jobs, getattr(module, "STARTUP_ARGS", None),
                                         max(1, opts.every) * getattr(module, "EVERY", 1),
                                         setup if images or inputs else None, opts.mode)
    finally:
        shutil.rmtree(prepared, ignore_errors=True)
    for problem in problems:
        print(problem)
    print(f"fault sweep {opts.sweep} ({opts.mode}): {runs} runs, {requests} requests, {len(problems)} problems,"
          f" {time.monotonic() - began:.1f} s")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
