"""-list on the default card, each request failed once in turn
(reading_checks.py says what must then hold)."""
from reading_checks import KINDS, MODES, check  # noqa: F401

ARGS = ["-c", "1", "-list"]
CARD = "default.txt"
