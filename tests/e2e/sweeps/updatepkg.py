"""-updatepkg on the default card: every request failed in turn
(package_checks.py says what must then hold)."""
from fault_sweep import STARTUP_ONLY
from package_checks import check  # noqa: F401

ARGS = ["-c", "1", "-updatepkg", "pkg-fw-last.bin"]
CARD = "default.txt"
STARTUP_ARGS = STARTUP_ONLY
IMAGES = ["pkg-fw-last.bin"]
