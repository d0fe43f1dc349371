"""-format of every module of the card whose volume is degraded, with the
extended media erase and the nominal over-provisioning, asked nothing:
every request failed in turn. The freed member is erased and sized with
the others, or the volume is not built over it (module_op_checks.py says
what must then hold)."""
from fault_sweep import STARTUP_ONLY
from module_op_checks import format_check as check  # noqa: F401

ARGS = ["-c", "1", "-format", "-op", "-level", "nom", "-eraseflash", "-s"]
CARD = "degraded.txt"
STARTUP_ARGS = STARTUP_ONLY
