"""-f -eraseconfig with a valid controller firmware image on the default
card: manufacturing pages 0 and 1 kept, the persistent configuration
region erased, the firmware downloaded, verified and the controller reset,
the two pages written back. After every failed request: either no card was
found at start-up and nothing was touched, or the run is the whole command
(exit 0, the first run's card and output, but for a rediscovery after the
reset that failed, said in its own line), or the exit status is non-zero,
no success line is printed and:
- the flash holds the old firmware, or the new one only when the output
  says its download went through;
- the rest of the persistent configuration is as before, or erased as the
  first run left it only when the output says the erase went through (an
  erase whose answer was lost is not counted on: the emulator's faults
  answer before the controller acts);
- manufacturing pages 0 and 1 are in every copy as before, or named in
  the output: only a page whose write-back the output reports failed may
  be left erased (the copy a cleaned region holds), never with other
  bytes: a page written back from a read that failed would show here. The
  output names such a page ("Restoring manufacturing page 0 failed.", then
  that it may be left erased) and shows what it held, so that the card can
  be restored: page 0's board name, assembly and tracer numbers, page 1's
  VPD (its PN and SN). A page is never erased before both were read.
- the run's last word is its failure, never a page restored."""
from fault_sweep import STARTUP_ONLY, exit_zero_problems, image_bytes, page_bytes, sections, success_line_problems
from module_op_checks import last_word

ARGS = ["-c", "1", "-f", "fw-good.bin", "-eraseconfig"]
CARD = "default.txt"
STARTUP_ARGS = STARTUP_ONLY
IMAGES = ["fw-good.bin"]
DOWNLOADED = "\t\tFirmware Download Successful.\n\n"
ERASED = "\t\tErase Flash Operation Successful.\n\n"
DISCOVERY_FAILED = "\t\tERROR: Discovery failed. Status "
RESET_FAILED = "\t\tAdapter Reset Failed!\n\n"
RUNS_AFTER_RESET = "\t\tThe new firmware is in flash: it runs from the controller's next reset (-reset).\n\n"
KEPT = {"page 9 0": "\t\tRestoring manufacturing page 0 failed.\n\n",
        "page 9 1": "\t\tRestoring Manufacturing page 1 failed.\n\n"}
RESTORED_LAST = "\t\tManufacturing page 1 restored successfully.\n\n"
NOT_READ = ("\t\tManufacturing Page 0 read failed.\n\n", "\t\tManufacturing Page 1 read failed.\n\n")
READ = {"page 9 0": "\t\tManufacturing Page 0 read successfully.\n\n",
        "page 9 1": "\t\tManufacturing Page 1 read successfully.\n\n"}
NAMED = {"page 9 0": "\t\tERROR: Manufacturing page 0 could not be restored and may be left erased. It held:\n",
         "page 9 1": "\t\tERROR: Manufacturing page 1 (VPD) could not be restored and may be left erased. It held:\n"}
# Page 0's board texts: 16 bytes each at these offsets.
BOARD_TEXTS = (("Board Name           ", 28, "board-name"), ("Board Assembly Number", 44, "board-assembly"),
               ("Board Tracer Number  ", 60, "board-tracer"))
# What the firmware download changes: the image and the version the
# controller reports.
FIRMWARE = ("image 1",)
FIRMWARE_KEY = "firmware-version"


def without_discovery(stdout):
    return "".join(line for line in stdout.splitlines(True) if not line.startswith(DISCOVERY_FAILED))


def whole(run):
    return run.card == run.baseline.card and without_discovery(run.stdout) == run.baseline.stdout


def configuration(card):
    """The card less the firmware and manufacturing pages 0 and 1."""
    out = []
    for name, keys in sections(card):
        if name in FIRMWARE or name in KEPT:
            continue
        out.append((name, [(k, v) for k, v in keys if k != FIRMWARE_KEY]))
    return out


def adapter_keys(card):
    for name, keys in sections(card):
        if name.startswith("adapter "):
            return {k: v.strip('"') for k, v in keys}
    return {}


def held_lines(card_before, page):
    """What the output shows of a page that could not be put back: from its
    bytes when the card file lists it, else from the adapter's settings (the
    page a new card of them has; page 1's VPD carries the assembly as PN and
    the tracer as SN)."""
    keys = adapter_keys(card_before)
    if page == "page 9 0":
        before = page_bytes(card_before, page, "nvram")
        texts = []
        for label, offset, key in BOARD_TEXTS:
            if before is None:
                text = keys.get(key, "")
            else:
                text = before[offset:offset + 16].split(b"\0")[0].decode("ascii", "replace")
            texts.append(f"\t\t  {label} : {text or 'N/A'}\n")
        return texts
    if page_bytes(card_before, page, "nvram") is not None:
        return []
    return [f"\n PN             : {keys.get('board-assembly', '')}", f"\n SN             : {keys.get('board-tracer', '')}"]


def check(run):
    passed = exit_zero_problems(run, whole)
    if passed is not None:
        return passed
    problems = success_line_problems(run)
    if last_word(run) == RESTORED_LAST.strip():
        problems.append(f"a failed run whose last word is \"{last_word(run)}\"")
    firmware = image_bytes(run.card, 1)
    if firmware != image_bytes(run.card_before, 1):
        if firmware != image_bytes(run.baseline.card, 1):
            problems.append("the flash holds neither the old nor the new firmware")
        elif DOWNLOADED not in run.stdout:
            problems.append("the new firmware is in flash, but the output does not say it was downloaded")
        elif RESET_FAILED in run.stdout and RUNS_AFTER_RESET not in run.stdout:
            problems.append("the new firmware is in flash, the reset failed, and the output does not say so")
    rest = configuration(run.card)
    if rest != configuration(run.card_before):
        if rest != configuration(run.baseline.card):
            problems.append("the configuration is neither as before nor erased")
        elif ERASED not in run.stdout:
            problems.append("the configuration is erased, but the output does not say so")
    for page, failed in KEPT.items():
        for copy in ("current", "default", "nvram"):
            now = page_bytes(run.card, page, copy)
            before = page_bytes(run.card_before, page, copy)
            if now == before or (before is None and copy != "nvram"):
                # A card file lists a page's copies only once one differs
                # from a new card's: then the erase reached the NVRAM copy,
                # the only one the command writes.
                continue
            if failed not in run.stdout or NAMED[page] not in run.stdout:
                problems.append(f"the {copy} copy of {page} changed, and the output does not name it")
            elif any(line not in run.stdout.split(NAMED[page], 1)[1] for line in held_lines(run.card_before, page)):
                problems.append(f"{page} may be left erased, and the output does not show what it held")
            elif READ[page] not in run.stdout or any(not_read in run.stdout for not_read in NOT_READ):
                problems.append(f"{page} was erased without a copy read first")
            elif copy != "nvram" or now != page_bytes(run.card, page, "default"):
                # A cleaned region holds the page's default copy.
                problems.append(f"the {copy} copy of {page} holds what was neither read nor erased")
    return problems
