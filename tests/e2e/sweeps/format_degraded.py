"""-format of every module of the card whose volume is degraded (the member
in slot 6 offline, its module on the bus), asked nothing: every request
failed in turn. The freed member is formatted with the others, and no
volume is built over a module the run did not format (module_op_checks.py
says what must then hold)."""
from fault_sweep import STARTUP_ONLY
from module_op_checks import format_check as check  # noqa: F401

ARGS = ["-c", "1", "-format", "-s"]
CARD = "degraded.txt"
STARTUP_ARGS = STARTUP_ONLY
