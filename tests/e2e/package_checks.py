"""The checker the fault sweeps of -updatepkg share: a package of a legacy
BIOS, module firmware and the controller firmware, in that order. After
every failed request: either the run is the whole update (exit 0, the
success line and the card of the first run, every module of the card with
the new firmware: a module the update did not reach is never passed over),
or no card was found at start-up and nothing was touched, or the exit
status is non-zero and the card shows exactly what the output's entry
report says: the BIOS region and the controller firmware are new only for
an entry reported written (the firmware only after the output says its
download went through), a module has the new firmware only when the module
entry was flashed (every module when it is reported written), and every
module has its own customer IDs, or the image's when the output names them
and its own (never a value that was not read), and the rest of its
configuration image as a whole run leaves it."""
from card_checks import customer_id_problems, modules
from fault_sweep import NO_CARD, exit_zero_problems, image_bytes, module_keys, success_line_problems

DONE = "Corvexium package updated successfully."
ENTRY = "\t\tPackage entry {}, type 0x{:x}: {}.\n"
# What the package's module firmware carries (test_images.cpp): its
# revision and customer IDs.
NEW_FIRMWARE = "ZK0301AB"
IMAGE_IDS = (103, 7)


def outcome(stdout, index, image_type):
    for word in ("written", "failed", "not flashed"):
        if ENTRY.format(index, image_type, word) in stdout:
            return word
    return None


def image_state(run, image_type):
    now = image_bytes(run.card, image_type)
    if now == image_bytes(run.card_before, image_type):
        return "old"
    return "new" if now == image_bytes(run.baseline.card, image_type) else "other"


def old_firmware(run):
    """The slots whose module does not hold the new firmware."""
    return [slot for slot in sorted(modules(run.card_before))
            if module_keys(run.card, slot).get("firmware") != NEW_FIRMWARE]


def check(run):
    if run.exit == 0 and NO_CARD not in run.stdout and old_firmware(run):
        return [f"exit 0, but slots {old_firmware(run)} keep their old firmware"]
    passed = exit_zero_problems(run, lambda r: DONE in r.stdout and r.card == r.baseline.card)
    if passed is not None:
        return passed
    claimed = success_line_problems(run, DONE)
    if claimed:
        return claimed
    problems = []
    bios, module_entry, firmware = outcome(run.stdout, 0, 2), outcome(run.stdout, 1, 5), outcome(run.stdout, 2, 1)
    reported = bios is not None
    if reported and (module_entry is None or firmware is None):
        problems.append("the entry report is incomplete")
    if (image_state(run, 2) == "new") != (bios == "written"):
        problems.append(f"BIOS region {image_state(run, 2)}, its entry reported {bios}")
    if (image_state(run, 1) == "new") != (firmware == "written"):
        # A download that went in but did not verify or reset is in flash.
        if not (image_state(run, 1) == "new" and firmware == "failed" and
                "\t\tFirmware Download Successful.\n\n" in run.stdout):
            problems.append(f"firmware {image_state(run, 1)}, its entry reported {firmware}")
    if "other" in (image_state(run, 1), image_state(run, 2)):
        problems.append("an image in flash is neither the old nor the new one")
    for slot in sorted(modules(run.card_before)):
        has_new = module_keys(run.card, slot).get("firmware") == NEW_FIRMWARE
        if has_new and module_entry not in ("written", "failed"):
            problems.append(f"slot {slot} has the new firmware, the module entry reported {module_entry}")
        if not has_new and module_entry == "written":
            problems.append(f"slot {slot} has its old firmware, the module entry reported written")
        problems += customer_id_problems(run, slot, IMAGE_IDS)
    return problems
