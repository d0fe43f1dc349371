"""-getsmartlog -slot 4 (its logs) on the default card, each request of the command failed once in
turn (every ninth of these runs: EVERY)
(reading_checks.py says what must then hold; the start-up's requests are
failed in the -list and -health sweeps)."""
from fault_sweep import STARTUP_ONLY
from reading_checks import KINDS, MODES, check  # noqa: F401

ARGS = ["-c", "1", "-getsmartlog", "-slot", "4", "-path", "."]
CARD = "default.txt"
STARTUP_ARGS = STARTUP_ONLY
EVERY = 9
