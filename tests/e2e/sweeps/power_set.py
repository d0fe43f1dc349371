"""-power -set 30 on the default card: every request failed in turn
(power_checks.py says what must then hold)."""
from fault_sweep import STARTUP_ONLY
from power_checks import check  # noqa: F401

ARGS = ["-c", "1", "-power", "-set", "30"]
CARD = "default.txt"
STARTUP_ARGS = STARTUP_ONLY
