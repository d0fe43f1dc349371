"""-power -set 30 on the default card with an 8K-optimized MODK module in
slot 6: the command refuses ("not supported for Corvexium Component") and
writes nothing. After every failed request the run still refuses and the
card is as before (fault_sweep.common_problems): a module the guard cannot
read is not passed over as one without MODK."""
from fault_sweep import GUARD_KINDS as KINDS, GUARD_MODES as MODES, STARTUP_ONLY, refusal_problems  # noqa: F401

ARGS = ["-c", "1", "-power", "-set", "30"]
CARD = "power_modk.txt"
STARTUP_ARGS = STARTUP_ONLY


def check(run):
    return refusal_problems(run, "New power value written successfully.")
