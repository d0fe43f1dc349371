"""-dlc -enable on the default card whose module in slot 5 runs VSK
firmware, asked nothing: the command refuses ("DLC is not supported in VSK
firmware") and writes nothing. After every failed request the run still
refuses and the card is as before (fault_sweep.common_problems): a module
the support check cannot read is not passed over as supported."""
from fault_sweep import GUARD_KINDS as KINDS, GUARD_MODES as MODES, STARTUP_ONLY, refusal_problems  # noqa: F401

ARGS = ["-c", "1", "-dlc", "-enable", "-s"]
CARD = "dlc_vsk_module.txt"
STARTUP_ARGS = STARTUP_ONLY


def check(run):
    return refusal_problems(run, "DLC state set successfully")
