"""-power -set 30 on the card of board type 9 (eight modules in four cages):
a sample of its requests (EVERY below) failed in turn; power_checks.py says
what must then hold."""
from fault_sweep import STARTUP_ONLY
from power_checks import check  # noqa: F401

ARGS = ["-c", "1", "-power", "-set", "30"]
CARD = "board-type-9.txt"
STARTUP_ARGS = STARTUP_ONLY
# The default card's sweep runs every mode; here the eight modules, walked
# alike, once, every fifth failure.
MODES = ("once",)
EVERY = 5
