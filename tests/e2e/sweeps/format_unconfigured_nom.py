"""-format of every module of the unconfigured card (each module a disk of
its own, no volume) with the extended media erase and the nominal
over-provisioning, asked nothing: every request failed in turn
(module_op_checks.py says what must then hold). Beside the configured
card's sweeps it covers the modules' own DLC state reads, a format without
a volume to take apart or build again, and the format's rediscovery losing
a module it set out to change."""
from fault_sweep import STARTUP_ONLY
from module_op_checks import format_check as check  # noqa: F401

ARGS = ["-c", "1", "-format", "-op", "-level", "nom", "-eraseflash", "-s"]
CARD = "unconfigured.txt"
STARTUP_ARGS = STARTUP_ONLY
