"""-format of every module of the card whose volume is degraded, with the
extended media erase, asked nothing: every request failed in turn
(module_op_checks.py says what must then hold)."""
from fault_sweep import STARTUP_ONLY
from module_op_checks import format_check as check  # noqa: F401

ARGS = ["-c", "1", "-format", "-eraseflash", "-s"]
CARD = "degraded.txt"
STARTUP_ARGS = STARTUP_ONLY
