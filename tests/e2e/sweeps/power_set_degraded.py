"""-power -set 30 on the degraded card (its volume member in slot 6
offline): a sample of its requests (EVERY below) failed in turn;
power_checks.py says what must then hold."""
from fault_sweep import STARTUP_ONLY
from power_checks import check  # noqa: F401

ARGS = ["-c", "1", "-power", "-set", "30"]
CARD = "degraded.txt"
STARTUP_ARGS = STARTUP_ONLY
# The default card's sweep runs every mode; here a module the volume has
# lost, once, every second failure.
MODES = ("once",)
EVERY = 2
