"""-setssdstate disabling the module in slot 5 of the default card, current
and non-volatile. After every failed request: either the run is the whole
command (exit 0, the output and the card of the first run: the failure was
one the command may pass over; or no card was found at start-up, and
nothing was touched), or the exit status is non-zero and the PHY
flags of slot 5 are as before, or the output names exactly what is left
(and, for the current page left changed without the saved one, that the
controller's next reset puts back the saved state).
Whatever is left, SAS IO unit page 1 differs from what it was in no byte
but slot 5's PHY-disable flag, and its default copy not at all: a page
written from a read that failed would show here."""
from fault_sweep import exit_zero_problems, page_bytes

ARGS = ["-c", "1", "-setssdstate", "-slot", "5", "-state", "disable", "-save"]
CARD = "default.txt"
SLOT = 5
FLAGS = 20 + 12 * SLOT + 2
DISABLED = 0x08
RESET_UNDOES = "The controller's next reset (-reset) puts back its saved state.\n"
PAGES = {(True, True): "current and non-volatile SAS IO Unit Page 1",
         (True, False): "current SAS IO Unit Page 1 only",
         (False, True): "non-volatile SAS IO Unit Page 1 only"}


PAGE = "page 15 1 0x10"


def disabled(card, copy):
    page = page_bytes(card, PAGE, copy)
    return page is not None and bool(page[FLAGS] & DISABLED)


def other_bytes_problems(run):
    """The page's copies against what they were: the card file lists none
    while the page is a new card's, whose three copies are the same (the
    default copy, which the command never writes)."""
    problems = []
    new_card = page_bytes(run.baseline.card, PAGE, "default")
    for copy in ("current", "default", "nvram"):
        before = page_bytes(run.card_before, PAGE, copy) or new_card
        now = page_bytes(run.card, PAGE, copy) or new_card
        if copy == "default" or len(now) != len(before):
            changed = now != before
        else:
            changed = any(a != b for i, (a, b) in enumerate(zip(now, before)) if i != FLAGS) or \
                (now[FLAGS] ^ before[FLAGS]) & ~DISABLED
        if changed:
            problems.append(f"the {copy} copy of SAS IO unit page 1 changed beyond slot {SLOT}'s flag")
    return problems


def check(run):
    state = (disabled(run.card, "current"), disabled(run.card, "nvram"))
    passed = exit_zero_problems(run)
    if passed is not None:
        return passed
    problems = other_bytes_problems(run)
    if problems:
        return problems
    if "\nFailed to set SSD state\n" not in run.stdout and "SSD state set successfully" in run.stdout:
        return ["non-zero exit after the success line"]
    if state == (False, False):
        if run.card != run.card_before:
            return ["the card changed"]
        return []
    told = f"SSD slot {SLOT} is left disabled in the {PAGES[state]}.\n"
    if told not in run.stdout:
        return [f"PHY flags left {state} (current, nvram) without saying so"]
    if state == (True, False) and RESET_UNDOES not in run.stdout:
        return ["the current page left changed, the saved one not, and no word that a reset puts it back"]
    return []
