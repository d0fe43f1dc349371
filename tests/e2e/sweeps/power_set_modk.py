"""-power -set 30 on the default card with an 8K-optimized MODK module in
slot 6: the command refuses ("not supported for Corvexium Component") and
writes nothing. After every failed request the run still refuses and the
card is as before (fault_sweep.common_problems): a module the guard cannot
read is not passed over as one without MODK."""
from fault_sweep import STARTUP_ONLY, success_line_problems

ARGS = ["-c", "1", "-power", "-set", "30"]
CARD = "power_modk.txt"
STARTUP_ARGS = STARTUP_ONLY
# The guard reads the modules: each read failed once, and each module
# failing past its retries; the rest is the configured card's sweeps'.
KINDS = ("module-abort",)
MODES = ("once", "aside")


def check(run):
    return success_line_problems(run, "New power value written successfully.") if run.exit != 0 else []
