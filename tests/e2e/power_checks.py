"""The checker the fault sweeps of -power -set share. The command writes
the slot power byte of manufacturing page 10 (NVRAM), then resets the
controller. After every failed request: either no card was found at
start-up and nothing was touched, or the run is the whole command (exit 0,
the first run's card and its output from the value written on, but for a
rediscovery after the reset that failed, said in its own line; the power
table before it only shows the card, and a module or the card information
it cannot read is said in its line and passed over), or the exit status is
non-zero, no success line is printed, and page 10 is in every copy as
before or as the first run left it: the NVRAM copy new only when the output
says the value was written, the current copy new only when the NVRAM copy
is (after a reset), the default copy never; a value stored but not in
effect (the reset failed) is said to take effect at the next reset. A page
10 with any other byte changed would be a page written back from a read
that failed. Nothing else on the card changes."""
import re

from fault_sweep import exit_zero_problems, page_bytes, sections, success_line_problems

PAGE = "page 9 10"
WRITTEN = "New power value written successfully."
RESET_DONE = "Adapter reset successful."
STORED = "The new value is stored: it takes effect at the controller's next reset (-reset)."
DISCOVERY_FAILED = "\t\tERROR: Discovery failed. Status "
PROGRAMMED = re.compile(r"Programmed available PCIe slot power: (\d+) W")
SLOT_POWER = 45


def after_table(stdout):
    """The output from the value written on, less a failed rediscovery's line."""
    at = stdout.find(WRITTEN)
    return [line for line in stdout[at:].splitlines() if not line.startswith(DISCOVERY_FAILED)] if at >= 0 else None


def whole(run):
    return run.card == run.baseline.card and PROGRAMMED.search(run.stdout) is not None and \
        after_table(run.stdout) == after_table(run.baseline.stdout)


def copies(run):
    """{copy: (old bytes, new bytes)} of page 10: the first run's card lists
    the page it left; the old one is that with the slot power it showed."""
    old_value = int(PROGRAMMED.search(run.baseline.stdout).group(1))
    out = {}
    for copy in ("current", "default", "nvram"):
        new = page_bytes(run.baseline.card, PAGE, copy)
        old = page_bytes(run.card_before, PAGE, copy)
        if old is None:
            old = new[:SLOT_POWER] + bytes([old_value]) + new[SLOT_POWER + 1:] if copy != "default" else new
        out[copy] = (old, new)
    return out


def without_page(card):
    return [(name, keys) for name, keys in sections(card) if name != PAGE]


def check(run):
    passed = exit_zero_problems(run, whole)
    if passed is not None:
        return passed
    problems = success_line_problems(run, RESET_DONE)
    if without_page(run.card) != without_page(run.card_before):
        problems.append("the card changed beyond manufacturing page 10")
    states = {}
    for copy, (old, new) in copies(run).items():
        now = page_bytes(run.card, PAGE, copy)
        if now is None or now == old:
            states[copy] = "old"
        elif now == new:
            states[copy] = "new"
        else:
            problems.append(f"the {copy} copy of manufacturing page 10 is neither the old nor the new one")
    if states.get("default") == "new":
        problems.append("the default copy of manufacturing page 10 changed")
    if states.get("nvram") == "new" and WRITTEN not in run.stdout:
        problems.append("the new value is in NVRAM, but the output does not say it was written")
    if states.get("nvram") == "new" and states.get("current") != "new" and STORED not in run.stdout:
        problems.append("the new value is stored, not in effect, and the output does not say a reset applies it")
    if states.get("current") == "new" and states.get("nvram") != "new":
        problems.append("the current copy holds the new value, the NVRAM copy does not")
    return problems
