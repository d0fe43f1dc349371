"""-resettarget on the default card: a TARGET RESET to its RAID volume.
After every failed request: either no card was found at start-up and
nothing was touched, or the run is the whole command (exit 0, the first
run's output and card), or the exit status is non-zero, no success line is
printed and the card is as before, or as the first run left it (the
volume's pending unit attention: a reset the controller carried out before
its answer failed). A failed, degraded or missing volume is never sent a
reset, and a card whose state cannot be read is not touched."""
from fault_sweep import STARTUP_ONLY, before_or_done_problems

ARGS = ["-c", "1", "-resettarget"]
CARD = "default.txt"
STARTUP_ARGS = STARTUP_ONLY
DONE = "\nVolume reset successful. \n"


def check(run):
    return before_or_done_problems(run, DONE)
