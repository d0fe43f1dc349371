"""-flashssd on the SATA module in slot 4 of the default card: the image's
customer IDs, the download, the module's own IDs back. After every failed
request: either the run is the whole command (exit 0, the success line
and the card of the first run), or no card was found at start-up and nothing was
touched, or the exit status is non-zero and the module has its old
firmware, or the new one only when the output says so; and the module has
its own customer IDs, or the image's when the output names them and its
own (never a value that was not read), and the rest of its configuration
image as a whole run leaves it."""
import os

from run_case import HERE
from card_checks import customer_id_problems, image_customer_ids
from fault_sweep import STARTUP_ONLY, exit_zero_problems, module_keys, success_line_problems

ARGS = ["-c", "1", "-flashssd", "-slot", "4", "-fw", "ssd-fw-zk0301ab.bin"]
CARD = "default.txt"
STARTUP_ARGS = STARTUP_ONLY
INPUTS = ["ssd-fw-zk0301ab.bin"]
SLOT = 4
DONE = "SSD firmware download successfully completed."
with open(os.path.join(HERE, "inputs", INPUTS[0]), "rb") as image_file:
    IMAGE_IDS = image_customer_ids(image_file.read())


def check(run):
    # A failure the command passes over may change what it prints (a slot's
    # location it could not read), not what it does.
    passed = exit_zero_problems(run, lambda r: DONE in r.stdout and r.card == r.baseline.card)
    if passed is not None:
        return passed
    claimed = success_line_problems(run)
    if claimed:
        return claimed
    problems = []
    # The dispatcher's failure line ends a failed run; the command's own
    # last word before it may not be the download's success.
    said = [line for line in run.stdout.splitlines() if line.strip()]
    if len(said) >= 2 and DONE in said[-2]:
        problems.append("a failed run whose last word is the download's success")
    module = module_keys(run.card, SLOT)
    old = module_keys(run.card_before, SLOT)
    new = module_keys(run.baseline.card, SLOT)
    if module.get("firmware") == new.get("firmware") and DONE not in run.stdout:
        problems.append("the new firmware is on the module, but the output says the download failed")
    if module.get("firmware") not in (old.get("firmware"), new.get("firmware")):
        problems.append("the module holds neither firmware")
    problems += customer_id_problems(run, SLOT, IMAGE_IDS)
    return problems
