"""-dlc -enable on the default card whose module in slot 5 runs VSK
firmware, asked nothing: the command refuses ("DLC is not supported in VSK
firmware") and writes nothing. After every failed request the run still
refuses and the card is as before (fault_sweep.common_problems): a module
the support check cannot read is not passed over as supported."""
from fault_sweep import STARTUP_ONLY, success_line_problems

ARGS = ["-c", "1", "-dlc", "-enable", "-s"]
CARD = "dlc_vsk_module.txt"
STARTUP_ARGS = STARTUP_ONLY
# The guard reads the modules: each read failed once, and each module
# failing past its retries; the rest is the configured card's sweeps'.
KINDS = ("module-abort",)
MODES = ("once", "aside")


def check(run):
    return success_line_problems(run, "DLC state set successfully") if run.exit != 0 else []
