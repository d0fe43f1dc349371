"""The checker of the reading sweeps: a reading command (-list, -health,
-power, -dump, -getsmartlog, -paniclog ...) run with one request failed once,
held against its fault-free run (the baseline). A reading command changes
nothing; what it may not do is claim more than it read. A run is held to:

  (a) every module the fault-free run shows (by slot, by cage and location,
      or as "SSD 00NN" in a dump file) is shown, or a line names it;
  (b) under a success (the exit status of the fault-free run), every
      section, labelled line ("label : value") and JSON key of the
      fault-free output is there and not emptied (a section or a module's
      table with no rows, or fewer rows for a table without labels; a value
      that became blank or zeros where it was not), or a line says so;
  (c) no module is shown with cage 0 or location Unknown where the
      fault-free run named it, nor a module (by its serial number) under
      another slot, nor a file named by cage 0 or location Unknown, unless
      a line says the names could not be read;
  (d) the health verdict is not better than the fault-free run's;
  (e) JSON output parses; the text lines before the object (-health's
      SuperCap lines) aside; a run that prints no object prints nothing on
      standard output and says why on standard error;
  (f) every file of the fault-free run is written (names compared without
      their date stamp), and each of its sections (a titled block of hex
      rows, a "label : value" line, any other file as a whole) is there,
      not shorter, its rows or bytes the same (not zeros), its value the
      same or N/A; or a note in a file or a line of the output says so.
A run that found no card at start-up ("No controllers found.") is passed:
its output says so and it reads nothing.

What counts as a line saying so (strict, so that a silence is never taken
for a report):
  - a line of the run's standard output or error, or of a file it wrote,
    that is not a line of the fault-free run's (so the degraded card's
    "in FAILED state" verdicts excuse nothing); a verdict line never counts;
  - holding a failure phrase: "could not", "cannot", "can't", "not read",
    "unreadable", "unable to", "failed", "not accessible", "not available",
    "not in a proper state" (any case), "ERROR", "Error <verb>ing"; or a
    labelled line whose value is N/A or NA (its value was not read);
  - in a JSON module object, a value "NA" where the fault-free run's was
    not tells that the module's zeros were not read;
  - and naming what is missing: its section title or family (the title
    less its " / 00NN" instance) or its label; the module's slot ("slot 4",
    "Slot #: 4"), cage and location, serial number or "SSD 00NN" name (a
    dump module's slot and serial come from its IDENTIFY block and the
    card file); for a missing file, its name or its module. Or it stands
    inside the section or module block it speaks for and names no other
    module; or it speaks of the whole card ("Corvexium", "controller",
    "card", "adapter") and names no module: that covers everything the
    card holds.
For (c), a line about the names says so and holds "cage", "location" or
"board type" without naming a module by its place.
"""
import json
import re

from fault_sweep import NO_CARD, sections as card_sections

# A reading sweep fails each request once: the ioctl with EIO, a controller
# message also with an IOCStatus answer.
KINDS = ("ioctl-error", "ioc-status")
MODES = ("once",)

# ----------------------------------------------------------------------
# Lines that say something could not be read.

FAILURE = re.compile(r"(?i:could not|cannot|can't|not read|unreadable|unable to|failed|not accessible|not available"
                     r"|not in a proper state)|ERROR|Error \w+ing")
# The health verdict words, which hold "ERROR" but report a state.
VERDICT_LINE = re.compile(r"Overall Health\s*:|in (WARNING|FAILED) state|\"overallHealth\"")
CARD_WORDS = re.compile(r"\b(Corvexium|controller|card|adapter)\b", re.I)
NAME_WORDS = re.compile(r"cage|location|board type", re.I)

# A module named by its place: "Cage = 01 Location = Upper", "Cage=1
# Location=Upper", "Cage: 1, Location: Upper", "Cage 01 Location = Upper",
# the -list block's two lines, JSON's "cage":1,"location":"Upper".
PLACE = re.compile(r"\"?cage\"?\s*[=:]?\s*\"?(\d+|[0-9a-f]{2})\b\"?[\s,]*(?:\n\s*)?\"?location\"?\s*[=:]?\s*\"?(\w+)", re.I)
# Log file names carry it too: "cage01_Upper" and "01_Upper_00_...".
FILE_PLACE = (re.compile(r"cage([0-9a-f]{2})_([A-Za-z]+)"), re.compile(r"^(?:.*/)?([0-9a-f]{2})_([A-Za-z]+)_"))
SLOT_WORDS = re.compile(r"slot\s*#?\s*:?\s*0*(\d+)\b", re.I)
SSD_NAME = re.compile(r"SSD (\d{4})\b")
DATE_STAMP = re.compile(r"_\d{8}_\d{6}")
DASHES = re.compile(r"^\s*-{10,}\s*$")
LABELLED = re.compile(r"^(\s*)([A-Za-z][A-Za-z0-9 ()#%/.&-]*?)\s+:\s(.*)$")
# A row of -health's SMART table: a name, two blanks or more, a value.
TABLE_ROW = re.compile(r"^[A-Za-z].*\S {2,}\S")
HEX_ROW = re.compile(r"^[0-9a-fA-F]{4,}\s?:")
ROWS = re.compile(r"^[0-9a-fA-F]{4,}\s?:", re.M)
SUCCESS_LINE = "Execution completed successfully."
VERDICTS = {"GOOD": 0, "WARNING": 1, "ERROR": 2}
VERDICT = re.compile(r"Overall Health\s*:\s*(\w+)|\"overallHealth\":\"(\w+)\"")
# Where a module's block begins: -list ("SSD Slot # : 4"), -health ("SSD
# Drive SMART Data Slot #: 4: Drive Serial Number ..."), the -power table
# ("4  1  Upper  No  NA", or a row saying the module could not be read),
# -paniclog ("Cage = 01 Location = Upper, checking for valid panics...").
MODULE_STARTS = (
    ("slot", re.compile(r"^\s*SSD Slot #\s*:\s*(\d+)")),
    ("slot", re.compile(r"^SSD Drive SMART Data Slot #: (\d+):")),
    ("slot", re.compile(r"^(\d+)\s+\d+\s+[A-Za-z]+\s+\S")),
    ("place", re.compile(r"^Cage = ([0-9a-f]+ Location = \w+), checking for valid panics")),
)


def says_so(line):
    label = LABELLED.match(line)
    return (bool(FAILURE.search(line)) or (label is not None and not_read_value(label.group(3)))) \
        and not VERDICT_LINE.search(line)


def norm(text):
    return re.sub(r"\s+", " ", text).strip().lower()


def family(title):
    """A section title less its instance ("SASDevicePage0 / 000a")."""
    return re.sub(r"\s*/\s*[0-9a-fA-F]+$", "", title.strip())


def places_in(text):
    """The (cage, location) pairs a text shows (the cage in hexadecimal or
    decimal: the same for the cages a card has)."""
    return [(int(cage, 16), location) for cage, location in PLACE.findall(text)]


def card_slots(card):
    """{serial: slot} of the card file's modules."""
    return {v: int(header.split()[1], 0) for header, keys in card_sections(card) if header.startswith("module ")
            for k, v in keys if k == "serial"}


def card_serials(card):
    """A pattern of the serial numbers of the card file's modules."""
    serials = [v for header, keys in card_sections(card) if header.startswith("module ")
               for k, v in keys if k == "serial"]
    return re.compile("|".join(re.escape(s) for s in sorted(serials, key=len, reverse=True)) or "(?!)")


def names_module(line, module):
    """Whether a line names the module: module is a dict of slot, place,
    serial, ssd (any may be None)."""
    if module.get("slot") is not None and any(int(s) == module["slot"] for s in SLOT_WORDS.findall(line)):
        return True
    if module.get("place") is not None and module["place"] in places_in(line):
        return True
    if module.get("serial") and module["serial"] in line:
        return True
    return bool(module.get("ssd")) and f"SSD {module['ssd']}" in line


def names_any_module(line, serials):
    return bool(SLOT_WORDS.search(line) or PLACE.search(line) or serials.search(line) or SSD_NAME.search(line))


class Report:
    """The lines saying so of one run (those not in its fault-free run), with
    where each stands: (source, index in that source, text)."""

    def __init__(self, run, serials):
        self.serials = serials
        self.lines = []
        base = set(run.baseline.stdout.splitlines()) | set(run.baseline.stderr.splitlines())
        for source, text in (("stdout", run.stdout), ("stderr", run.stderr)):
            for i, line in enumerate(text.splitlines()):
                # A JSON object is one line: its values are no report.
                if line not in base and not line.startswith("{") and says_so(line):
                    self.lines.append((source, i, line))

    def add_file(self, name, lines, base_lines):
        base = set(base_lines)
        for i, line in enumerate(lines):
            if line not in base and says_so(line):
                self.lines.append((name, i, line))

    def card_wide(self):
        return any(CARD_WORDS.search(l) and not names_any_module(l, self.serials) for _, _, l in self.lines)

    def names(self, words=(), module=None, span=None, source="stdout"):
        """Whether a line says so naming one of the words (titles, labels,
        file names), the module, or standing inside the span (first, last
        line) of `source` and naming no other module."""
        for where, i, line in self.lines:
            low = norm(line)
            if any(w and norm(w) in low for w in words):
                return True
            if module is not None and names_module(line, module):
                return True
            if span is not None and where == source and span[0] <= i <= span[1]:
                if module is None or not names_any_module(line, self.serials) or names_module(line, module):
                    return True
        return False

    def about_names(self):
        return any(NAME_WORDS.search(l) and not PLACE.search(l) for _, _, l in self.lines)


# ----------------------------------------------------------------------
# What a text output shows: sections, labelled lines, module blocks.

def unique(table, key):
    """The key, or with "#2", "#3"... when the table holds it already."""
    n, name = 1, key
    while name in table:
        n += 1
        name = f"{key}#{n}"
    return name


class TextView:
    def __init__(self, text, serials):
        self.lines = text.splitlines()
        self.serials = serials
        self.sections = {}    # title -> (title, span, row count)
        self.labels = {}      # (owner, label) -> (label, value, owner)
        self.modules = {}     # "slot 4" / place text -> {slot, place, serial, span, rows}
        heads = [i for i in range(1, len(self.lines) - 1)
                 if DASHES.match(self.lines[i - 1]) and DASHES.match(self.lines[i + 1]) and self.lines[i].strip()]
        for n, i in enumerate(heads):
            end = (heads[n + 1] - 2) if n + 1 < len(heads) else len(self.lines) - 1
            rows = [l for l in self.lines[i + 2:end + 1] if l.strip() and not DASHES.match(l)
                    and SUCCESS_LINE not in l]
            title = re.sub(r"\s+", " ", self.lines[i].strip())
            self.sections[unique(self.sections, title)] = (title, (i - 1, end), len(rows))
        self._modules()
        for i, line in enumerate(self.lines):
            match = LABELLED.match(line)
            if match and not HEX_ROW.match(line):
                owner = self.owner(i)
                label = re.sub(r"\s+", " ", match.group(2).strip())
                self.labels[unique(self.labels, f"{label} ({owner})" if owner else label)] = \
                    (label, match.group(3).strip(), owner)

    def _modules(self):
        starts = []
        for i, line in enumerate(self.lines):
            for kind, pattern in MODULE_STARTS:
                match = pattern.match(line)
                if match:
                    starts.append((i, kind, match.group(1)))
                    break
        for n, (i, kind, value) in enumerate(starts):
            limit = starts[n + 1][0] - 1 if n + 1 < len(starts) else len(self.lines) - 1
            end = i
            if self.lines[i].startswith("SSD Drive SMART"):
                # A SMART table runs to the next line that is not one of its
                # rows: a "label : value" line at the margin.
                while end < limit and not (LABELLED.match(self.lines[end + 1]) and
                                           not self.lines[end + 1].startswith(" ")):
                    end += 1
            elif not re.match(r"^\d", self.lines[i]):
                # A -list block or a -paniclog module: to the next module or
                # section.
                while end < limit and not DASHES.match(self.lines[end + 1]):
                    end += 1
            block = "\n".join(self.lines[i:end + 1])
            power = re.match(r"^\d+\s+(\d+)\s+([A-Za-z]+)", self.lines[i])
            places = [(int(power.group(1)), power.group(2))] if power else places_in(block)
            serials = self.serials.findall(block)
            module = {"span": (i, end), "slot": int(value) if kind == "slot" else None,
                      "place": places[0] if places else None, "serial": serials[0] if serials else None,
                      "rows": sum(1 for l in self.lines[i + 1:end + 1] if l.strip() and not DASHES.match(l)
                                  and not re.match(r"^-+ .* -+\s*$", l)
                                  and (kind != "slot" or not self.lines[i].startswith("SSD Drive SMART")
                                       or TABLE_ROW.match(l)))}
            self.modules[unique(self.modules, f"slot {value}" if kind == "slot" else f"Cage = {value}")] = module

    def owner(self, i):
        """The module block or section holding line i, or None."""
        for key, module in self.modules.items():
            if module["span"][0] <= i <= module["span"][1]:
                return key
        for key, (_, span, _) in self.sections.items():
            if span[0] <= i <= span[1]:
                return key
        return None

    def span(self, key):
        if key in self.modules:
            return self.modules[key]["span"]
        return self.sections[key][1] if key in self.sections else None


def empty_value(value):
    """A value that carries nothing: blank, or only zeros (0, 0x0,
    00.00.00.00, "0000000 000000000")."""
    return not value.strip() or re.fullmatch(r"[0x.\s:]*0[0x.\s:]*", value.strip(), re.I) is not None


def not_read_value(value):
    return re.fullmatch(r"N/?A", value.strip().strip('"')) is not None


# ----------------------------------------------------------------------
# JSON output.

def json_text(stdout, baseline_stdout):
    """(the object's text, lines before it) of a JSON output."""
    lines = stdout.splitlines(keepends=True)
    for i, line in enumerate(lines):
        if line.startswith("{"):
            return "".join(lines[i:]), [l.rstrip("\n") for l in lines[:i]]
    return None, [l.rstrip("\n") for l in lines]


def flatten(value, path=""):
    """{path: leaf value} of a JSON document; device objects are keyed by
    their slot."""
    out = {}
    if isinstance(value, dict):
        for key, item in value.items():
            out.update(flatten(item, f"{path}/{key}"))
    elif isinstance(value, list):
        for n, item in enumerate(value):
            name = f"slot {item['slot']}" if isinstance(item, dict) and "slot" in item else str(n)
            out.update(flatten(item, f"{path}/{name}"))
    else:
        out[path] = value
    return out


def json_modules(document, serials):
    out = {}
    for device in (document.get("device") or []) if isinstance(document, dict) else []:
        if isinstance(device, dict) and "slot" in device:
            serial = str(device.get("serialNum"))
            out[f"slot {device['slot']}"] = {
                "slot": device["slot"], "place": (device.get("cage"), device.get("location"))
                if "cage" in device else None, "serial": serial if serials.fullmatch(serial) else None}
    return out


DISPATCHER_NOT_FOUND = re.compile(r"Controller with index \d+ not found\.\.\.!")


def json_problems(run, report, success):
    problems = []
    text, before = json_text(run.stdout, run.baseline.stdout)
    base_text, _ = json_text(run.baseline.stdout, "")
    if base_text is None:
        return problems
    if text is None:
        # The command line is checked, and the card looked up, before the
        # command runs: when that lookup fails the dispatcher says so as
        # text and the run fails, before any JSON output is begun.
        if run.exit != 0 and DISPATCHER_NOT_FOUND.search("".join(before)):
            return problems
        if "".join(before).strip():
            problems.append("(e) standard output holds text and no JSON object")
        elif not any(where == "stderr" for where, _, _ in report.lines):
            problems.append("(e) no JSON object and no line on standard error saying why")
        return problems
    try:
        document = json.loads(text)
    except ValueError as err:
        return [f"(e) JSON does not parse: {err}"]
    base = json.loads(base_text)
    mods, base_mods = json_modules(document, report.serials), json_modules(base, report.serials)
    problems += module_problems(run, report, base_mods, mods, "JSON", source="stderr")
    if success:
        flat, base_flat = flatten(document), flatten(base)
        said = set()
        # A module object whose values read "NA" where the fault-free run's
        # did not says its identity was not read: its zeros are told.
        told = {re.search(r"/(slot \d+)/", p).group(1) for p, v in flat.items()
                if v == "NA" and base_flat.get(p) != "NA" and re.search(r"/(slot \d+)/", p)}
        for path, value in base_flat.items():
            slot = re.search(r"/(slot \d+)/", path)
            if slot and slot.group(1) not in mods:
                continue   # a missing module is (a)'s
            words = [p for p in path.split("/") if p and not p.startswith("slot ")]
            module = base_mods.get(slot.group(1)) if slot else None
            if path not in flat:
                # A whole object missing is one problem: its first key
                # missing whose parent has no key left.
                parts = path.split("/")
                whole = next(("/".join(parts[:n]) for n in range(2, len(parts))
                              if not any(p.startswith("/".join(parts[:n]) + "/") for p in flat)), path)
                if whole not in said and not report.names(whole.split("/")[-1:], module) \
                        and not report.card_wide():
                    problems.append(f"(b) JSON {'key' if whole == path else 'object'} {whole} missing, no line says so")
                said.add(whole)
            elif empty_value(str(flat[path])) and not empty_value(str(value)) and not report.names(words[-1:], module) \
                    and not report.card_wide() and not (slot and slot.group(1) in told):
                problems.append(f"(b) JSON {path} is {flat[path]!r} (fault-free {value!r}), no line says so")
    problems += verdict_problems(run, text, base_text)
    return problems


# ----------------------------------------------------------------------
# The checks.

def verdict_problems(run, text, base_text):
    def verdict(t):
        found = [a or b for a, b in VERDICT.findall(t or "")]
        return [VERDICTS.get(v, 2) for v in found]
    now, before = verdict(text), verdict(base_text)
    problems = []
    for n, (a, b) in enumerate(zip(now, before)):
        if a < b:
            words = {v: k for k, v in VERDICTS.items()}
            problems.append(f"(d) health verdict {words[a]}, fault-free {words[b]}")
    return problems


def module_problems(run, report, base_mods, mods, where, source="stdout", spans=None):
    """(a) and (c) over two {key: module} tables."""
    problems = []
    for key, module in base_mods.items():
        shown = mods.get(key)
        if shown is None:
            if not report.names((), module, span=spans(key) if spans else None, source=source) \
                    and not report.card_wide():
                problems.append(f"(a) module {key} ({where}) absent, no line names it")
            continue
        place, was = shown.get("place"), module.get("place")
        if was is not None and place is not None and place != was and (place[0] == 0 or place[1] == "Unknown") \
                and not report.about_names():
            problems.append(f"(c) module {key} ({where}) shown at cage {place[0]} location {place[1]},"
                            f" fault-free cage {was[0]} location {was[1]}")
    serial_slot = {m["serial"]: m.get("slot") for m in base_mods.values() if m.get("serial")}
    for key, module in mods.items():
        was = serial_slot.get(module.get("serial"))
        if was is not None and module.get("slot") is not None and module["slot"] != was:
            problems.append(f"(c) module {module['serial']} ({where}) shown in slot {module['slot']},"
                            f" fault-free slot {was}")
    return problems


def unread_address(title):
    # A card's header whose SAS address could not be read names the card by
    # "N/A": the same section, saying what it could not read.
    return re.sub(r"(SAS Address = ).*$", r"\1N/A", title)


def text_problems(run, report, success):
    view, base = TextView(run.stdout, report.serials), TextView(run.baseline.stdout, report.serials)

    def container(key):
        # The section that held a module in the fault-free run, as this
        # run shows it.
        return view.span(base.owner(base.modules[key]["span"][0] - 1) or "")
    problems = module_problems(run, report, base.modules, view.modules, "output", spans=container)
    problems += verdict_problems(run, run.stdout, run.baseline.stdout)
    if not success:
        return problems
    emptied = set()
    for key, (title, _, rows) in base.sections.items():
        shown = view.sections.get(key) or view.sections.get(unread_address(key))
        if shown is None:
            if not report.names([title]) and not report.card_wide():
                problems.append(f"(b) section \"{title}\" missing under a success, no line says so")
        elif shown[2] == 0 and rows > 0:
            emptied.add(key)
            if not report.names([title], span=shown[1]) and not report.card_wide():
                problems.append(f"(b) section \"{title}\" emptied under a success, no line says so")
    for key, module in base.modules.items():
        shown = view.modules.get(key)
        if shown is None or shown["rows"] >= module["rows"] or report.names((), module, span=shown["span"]) \
                or report.card_wide():
            continue
        if shown["rows"] == 0:
            problems.append(f"(b) module {key} shown without its rows under a success, no line says so")
        elif not any(LABELLED.match(l) for l in base.lines[module["span"][0] + 1:module["span"][1] + 1]):
            # A table without labels (-health's SMART rows): its rows are
            # its lines.
            problems.append(f"(b) module {key} shown with {shown['rows']} of its {module['rows']} rows under a"
                            " success, no line says so")
    for key, (label, value, owner) in base.labels.items():
        if owner is not None and (view.span(owner) is None or owner in emptied):
            continue   # its module or section is missing or emptied: said above
        shown = view.labels.get(key)
        module = base.modules.get(owner)
        span = view.span(owner) if owner else None
        if report.names([label], module, span=span) or report.card_wide():
            continue
        if shown is None:
            problems.append(f"(b) line \"{key}\" missing under a success, no line says so")
        elif empty_value(shown[1]) and not empty_value(value) and not not_read_value(shown[1]):
            problems.append(f"(b) line \"{key}\" shows \"{shown[1]}\" (fault-free \"{value}\"), no line says so")
    return problems


# ----------------------------------------------------------------------
# Files.

def file_key(name):
    return DATE_STAMP.sub("_<date>", name)


def file_module(name, serials):
    """The module a log file's name names: slot, place, serial."""
    module = {"slot": None, "place": None, "serial": None}
    slot = re.search(r"slot(\d+)", name)
    if slot:
        module["slot"] = int(slot.group(1))
    for pattern in FILE_PLACE:
        match = pattern.search(name)
        if match:
            module["place"] = (int(match.group(1), 16), match.group(2))
            break
    serial = serials.search(name)
    module["serial"] = serial.group(0) if serial else None
    return module


class Rows(str):
    """The hex rows of a titled block of a file, as one text."""

    def count_rows(self):
        return len(ROWS.findall(self))


# A line of a text file that is not a hex row: a title, a "label : value"
# line, a note.
NOT_A_ROW = re.compile(r"^(?![0-9a-fA-F]{4,}\s?:)(.*)\n?", re.M)


def file_sections(data):
    """(sections, lines that are not rows) of a file. Sections: {(key,
    occurrence): (title, content)}: in a text file of hex rows, a titled
    block (content: its Rows) or a "label : value" line (key: the label;
    content: the value); any other file is one section, its bytes."""
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        return {("(whole file)", 0): ("(whole file)", data)}, []
    if not any(HEX_ROW.match(l) for l in text.splitlines()[:200]) and not re.search(r"\n[0-9a-fA-F]{4,}\s?:", text):
        return {("(whole file)", 0): ("(whole file)", data)}, text.splitlines()
    out, lines, current, at = {}, [], None, 0
    for match in NOT_A_ROW.finditer(text):
        if not match.group(1).strip():
            continue   # a blank line: the block goes on
        if current is not None:
            out[current] = (out[current][0], Rows(text[at:match.start()]))
        current, at = None, match.end()
        line = match.group(1)
        lines.append(line)
        if says_so(line):
            continue
        label = LABELLED.match(line)
        key = norm(label.group(2)) if label else norm(line)
        n = 0
        while (key, n) in out:
            n += 1
        out[(key, n)] = (label.group(2).strip(), label.group(3).strip()) if label else (line.strip(), Rows(""))
        current = None if label else (key, n)
    if current is not None:
        out[current] = (out[current][0], Rows(text[at:]))
    return out, lines


def row_data(rows):
    """The hex digits of a block's rows (offsets and characters aside)."""
    return [re.sub(r"^[0-9a-fA-F]+\s?:\s*", "", r).split("    ")[0] for r in rows.splitlines() if r.strip()]


def section_problem(content, now):
    """What is wrong with a section of a file against the fault-free
    run's, or None."""
    if isinstance(content, Rows):
        if now.count_rows() < content.count_rows():
            return f"{now.count_rows()} rows, fault-free {content.count_rows()}"
        if now.strip() != content.strip() and row_data(now) != row_data(content):
            zeros = all(set(r.replace(" ", "")) <= {"0"} for r in row_data(now))
            return "its rows are zeros" if zeros else "its rows differ from the fault-free run's"
        return None
    if isinstance(content, str):
        if now != content and not not_read_value(now):
            return f"shows \"{now}\", fault-free \"{content}\""
        return None
    if len(now) < len(content):
        return f"{len(now)} bytes, fault-free {len(content)}"
    return "its bytes differ from the fault-free run's" if now != content else None


def identified_modules(sections, slots):
    """{"00NN": module} of the modules a dump names "SSD 00NN": each one's
    serial number from its ATA IDENTIFY block (words 10-19), and its slot
    from the card file."""
    out = {}
    for title, content in sections.values():
        match = re.match(r"ATA IDENTIFY DEVICE for SSD (\d{4})", title)
        if not match or not isinstance(content, Rows):
            continue
        data = b"".join(bytes.fromhex(h)[::-1] for h in row_data(content) if re.fullmatch(r"[0-9a-f]{8}", h))
        serial = bytes(b for i in range(20, 40, 2) for b in data[i + 1:i + 2] + data[i:i + 1]).decode(
            "ascii", "replace").strip()
        out[match.group(1)] = {"ssd": match.group(1), "serial": serial or None, "slot": slots.get(serial),
                               "place": None}
    return out


def baseline_sections(baseline, key, data):
    """file_sections of a file of the fault-free run, made once."""
    cache = baseline.__dict__.setdefault("read_sections", {})
    if key not in cache:
        cache[key] = file_sections(data)
    return cache[key]


def file_problems(run, report):
    problems = []
    files = {file_key(n): (n, d) for n, d in run.files.items()}
    base_files = {file_key(n): (n, d) for n, d in run.baseline.files.items()}
    parsed = {}
    for key, (name, data) in files.items():
        if key in base_files and data == base_files[key][1]:
            continue   # the fault-free run's file, byte for byte
        parsed[key] = file_sections(data)
        base_lines = baseline_sections(run.baseline, key, base_files[key][1])[1] if key in base_files else []
        report.add_file(name, parsed[key][1], base_lines)
    made = sorted(set(n for n, _ in files.values()) - set(n for n, _ in base_files.values()))
    for key, (name, data) in base_files.items():
        module = file_module(name, report.serials)
        if key not in files:
            if not report.names([name], module) and not report.card_wide():
                problems.append(f"(f) file {name} missing, no line says so"
                                + (f" (written instead: {', '.join(made)})" if made else ""))
            continue
        if key not in parsed:
            continue
        sections = parsed[key][0]
        dropped = {}
        base_sections = baseline_sections(run.baseline, key, data)[0]
        identified = identified_modules(base_sections, card_slots(run.card_before))
        for skey, (title, content) in base_sections.items():
            ssd = SSD_NAME.search(title)
            owner = identified.get(ssd.group(1), {"ssd": ssd.group(1)}) if ssd else module
            if report.names([title, family(title)], owner) or report.card_wide():
                continue
            if skey not in sections:
                dropped.setdefault(ssd.group(1) if ssd else None, []).append(title)
                continue
            problem = section_problem(content, sections[skey][1])
            if problem:
                problems.append(f"(f) {name}: section \"{title}\": {problem}, no note and no line says so")
        shown = set(SSD_NAME.search(t).group(1) for t, _ in sections.values() if SSD_NAME.search(t))
        for ssd, titles in dropped.items():
            if ssd is not None and ssd not in shown:
                problems.append(f"(a) {name}: module SSD {ssd} absent ({len(titles)} sections), no note names it")
            else:
                shown_titles = ", ".join(f"\"{t}\"" for t in titles[:3]) + (", ..." if len(titles) > 3 else "")
                problems.append(f"(f) {name}: {len(titles)} section(s) missing ({shown_titles}), no note and no line"
                                " says so")
    return problems


def check(run):
    """The problems of one run of a reading command (module docstring)."""
    if NO_CARD in run.stdout:
        return []
    report = Report(run, card_serials(run.card_before))
    success = run.exit == run.baseline.exit
    problems = file_problems(run, report) if run.baseline.files or run.files else []
    if json_text(run.baseline.stdout, "")[0] is not None:
        problems += json_problems(run, report, success)
    else:
        problems += text_problems(run, report, success)
    if report.about_names() or not run.baseline.files:
        return problems
    # The files' places: a log named by a place where the fault-free run
    # named it by another.
    base_places = {file_key(n): file_module(n, report.serials)["place"] for n in run.baseline.files}
    for name in run.files:
        place = file_module(name, report.serials)["place"]
        if place is not None and (place[0] == 0 or place[1] == "Unknown") and \
                all(p is None or p != place for p in base_places.values()):
            problems.append(f"(c) file {name} named by cage {place[0]} location {place[1]},"
                            " which the fault-free run did not use")
    return problems
