"""-updatepkg on the card of board type 9 (eight modules in four cages),
with a package made for that board: a sample of its requests (EVERY below)
failed in turn; package_checks.py says what must then hold."""
from fault_sweep import STARTUP_ONLY
from package_checks import check  # noqa: F401

ARGS = ["-c", "1", "-updatepkg", "pkg-fw-last-board-9.bin"]
CARD = "board-type-9.txt"
STARTUP_ARGS = STARTUP_ONLY
IMAGES = ["pkg-fw-last-board-9.bin"]
# The default card's sweep runs every mode; here the eight modules, walked
# alike, once, every seventh failure (its plan is the longest of them).
MODES = ("once",)
EVERY = 7
