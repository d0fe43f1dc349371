"""-f with a valid controller firmware image on the default card. After
every failed request: either the run is the whole command (exit 0, the
output and the card of the first run; a rediscovery after the reset that
failed is said in its own line and does not fail the command: the image
is flashed and the controller reset, as -reset counts it), or no card was
found at start-up and nothing was touched, or the exit status is non-zero
and the flash holds the old firmware with the card as before, or the new
firmware, and nothing else changed, only when the output says that its
download went through; when the reset after it fails, the output says
the new firmware runs from the next reset."""
from fault_sweep import STARTUP_ONLY, exit_zero_problems, image_bytes, sections, success_line_problems

ARGS = ["-c", "1", "-f", "fw-good.bin"]
CARD = "default.txt"
STARTUP_ARGS = STARTUP_ONLY
IMAGES = ["fw-good.bin"]
DOWNLOADED = "\t\tFirmware Download Successful.\n\n"
DISCOVERY_FAILED = "\t\tERROR: Discovery failed. Status "
RESET_FAILED = "\t\tAdapter Reset Failed!\n\n"
RUNS_AFTER_RESET = "\t\tThe new firmware is in flash: it runs from the controller's next reset (-reset).\n\n"
# What a download changes: the image and the version the controller reports.
FIRMWARE_IMAGE = "image 1"
FIRMWARE_KEY = "firmware-version"


def without_discovery(stdout):
    return "".join(line for line in stdout.splitlines(True) if not line.startswith(DISCOVERY_FAILED))


def whole(run):
    return run.card == run.baseline.card and without_discovery(run.stdout) == run.baseline.stdout


def without_firmware(card):
    return [(name, [(k, v) for k, v in keys if k != FIRMWARE_KEY])
            for name, keys in sections(card) if name != FIRMWARE_IMAGE]


def check(run):
    passed = exit_zero_problems(run, whole)
    if passed is not None:
        return passed
    claimed = success_line_problems(run)
    if claimed:
        return claimed
    firmware = image_bytes(run.card, 1)
    if firmware == image_bytes(run.card_before, 1):
        return [] if run.card == run.card_before else ["the card changed, the firmware did not"]
    if firmware != image_bytes(run.baseline.card, 1):
        return ["the flash holds neither the old nor the new firmware"]
    problems = []
    if DOWNLOADED not in run.stdout:
        problems.append("the new firmware is in flash, but the output does not say it was downloaded")
    if RESET_FAILED in run.stdout and RUNS_AFTER_RESET not in run.stdout:
        problems.append("the new firmware is in flash, the reset failed, and the output does not say so")
    if without_firmware(run.card) != without_firmware(run.card_before):
        problems.append("the card changed beyond the firmware")
    return problems
