"""-resettarget -slot 5 on the unconfigured card: a TARGET RESET to the
module in slot 5. After every failed request: either no card was found at
start-up and nothing was touched, or the run is the whole command (exit 0,
the first run's output and card), or the exit status is non-zero, no
success line is printed and the card is as before, or as the first run
left it (the module's pending unit attention: a reset the controller
carried out before its answer failed). No other module is reset."""
from fault_sweep import STARTUP_ONLY, before_or_done_problems

ARGS = ["-c", "1", "-resettarget", "-slot", "5"]
CARD = "unconfigured.txt"
STARTUP_ARGS = STARTUP_ONLY
DONE = "\nSSD reset successful. \n"


def check(run):
    return before_or_done_problems(run, DONE)
