"""-format of every module of the card of board type 9 (eight modules in
four cages, one volume) with the extended media erase and the nominal over-
provisioning, asked nothing: a sample of its requests (EVERY below) failed
in turn; module_op_checks.py says what must then hold."""
from fault_sweep import STARTUP_ONLY
from module_op_checks import format_check as check  # noqa: F401

ARGS = ["-c", "1", "-format", "-op", "-level", "nom", "-eraseflash", "-s"]
CARD = "board-type-9.txt"
STARTUP_ARGS = STARTUP_ONLY
# The eight modules are walked alike: every fifth failure covers each step.
EVERY = 5
