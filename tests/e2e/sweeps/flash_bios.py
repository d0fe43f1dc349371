"""-b with a UEFI driver and its components on the default card. After every
failed request: either the run is the whole command (exit 0, the output and
the card of the first run), or no card was found at start-up and nothing
was touched, or the exit status is non-zero, the reset advice is printed
and the card is as it was: the option-ROM region goes in one download, so
a failed run never leaves a part of the new region, or a region put
together from a partly read old one."""
from fault_sweep import STARTUP_ONLY, exit_zero_problems, success_line_problems

ARGS = ["-c", "1", "-b", "rom-uefi.bin"]
CARD = "default.txt"
STARTUP_ARGS = STARTUP_ONLY
IMAGES = ["rom-uefi.bin"]
FLASHED = "\t\tFlash BIOS Image Successful.\n\n"
RESET_ADVICE = "\t\tAdapter Reset Required.\n\n"


def check(run):
    passed = exit_zero_problems(run)
    if passed is not None:
        return passed
    claimed = success_line_problems(run, FLASHED)
    if claimed:
        return claimed
    problems = []
    if run.card != run.card_before:
        problems.append("the run failed, but the card changed")
    if "Flash BIOS Image Failed!" in run.stdout and RESET_ADVICE not in run.stdout:
        problems.append("a failed flash without the reset advice")
    return problems
