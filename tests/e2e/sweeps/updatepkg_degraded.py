"""-updatepkg on the degraded card (its volume member in slot 6 offline): a
sample of its requests (EVERY below) failed in turn; package_checks.py says
what must then hold."""
from fault_sweep import STARTUP_ONLY
from package_checks import check  # noqa: F401

ARGS = ["-c", "1", "-updatepkg", "pkg-fw-last.bin"]
CARD = "degraded.txt"
STARTUP_ARGS = STARTUP_ONLY
IMAGES = ["pkg-fw-last.bin"]
# The default card's sweep runs every mode; here a module the volume has
# lost, once, every second failure.
MODES = ("once",)
EVERY = 2
