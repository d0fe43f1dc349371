"""-dlc -enable on the degraded card (its volume member in slot 6 offline),
asked nothing: a sample of its requests (EVERY below) failed in turn;
module_op_checks.py, dlc_check, says what must then hold. The command
refuses that card: a run that fails a request refuses it too, and changes
nothing (fault_sweep.common_problems)."""
from fault_sweep import STARTUP_ONLY
from module_op_checks import dlc_check as check  # noqa: F401

ARGS = ["-c", "1", "-dlc", "-enable", "-s"]
CARD = "degraded.txt"
STARTUP_ARGS = STARTUP_ONLY
# The guard reads the modules alike: every third failure covers each step.
EVERY = 3
