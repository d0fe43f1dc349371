"""The checker the fault sweeps of -format and -dlc share. After a run in
which one request failed, one of these holds:
  - no card was found at start-up, and nothing was touched;
  - the run is the whole command: exit 0, the first run's output and card;
  - the exit status is non-zero, and the card holds a volume of the same
    members as before, or the output names that the card is left without
    one; every module's media erase mode is as before; manufacturing page
    10's DLC bit says what the modules say; and every module has the same
    DLC state as before, or the output says that the DLC state was set on
    every module (a later step failed) or which were left changed.
A module's erase mode may differ from before only when the output names
the module as left with the extended erase behavior ("is": it then holds
the extended mode; "may be": the extended mode or its old one).
The success line of the dispatcher never stands beside a failure, and no
module is named "Cage=0 Location=Unknown" once the board type was read
(fault_sweep.common_problems).
The -format sweeps check more (format_check): a failed run leaves every
module as before, whole in the first run's new state (erased and sized), or
names it with the state it is left in, and the state named is the one the
card holds.
The -dlc sweeps check a failed run on their own terms (dlc_check): every
module has the sizes, image fields and format settings record it had (a
record or field written back from a read that never came differs), or
those the whole command gives it, or the output names the slot with the
DLC state it is left with, which the card must show; modules are never left
some old and some new unnamed; page 10's DLC bit says what the modules say,
or the output says that it does not; a phy the run took off the bus is
back on, or named; a volume member left out of its volume is said so; and
the last word of a failed run is not a success line."""
import copy
import re

import card_checks
from fault_sweep import NO_CARD, success_line_problems

NO_VOLUME = (
    "\nERROR: Corvexium could not be brought in usable state.\n",
    "\nERROR : Cannot re-create volume. The components are left without a volume.\n",
)
# The card could not be read to tell whether a volume stands: said, but no
# claim either way.
VOLUME_UNKNOWN = (
    "\nERROR : Whether the volume still stands could not be read.\n",
    ": The volume creation reported a failure, and whether the volume stands could not be read.\n",
)
DLC_LEFT = "\nERROR : Failed to restore the DLC settings of the component at "
DLC_SET = "\n DLC state set successfully\n"
MODE_LEFT = "\nERROR : The component at {} {} left with the extended erase behavior (Flash Media Erase).\n"
EXTENDED = 2
ERASE_MODE_BITS = 0x03
LEFT = "\nERROR: The component at {} is left {}.\n"
LEFT_AS_IT_WAS = "as it was (not erased, size unchanged)"
LEFT_ERASED = "erased, with its size unchanged"
LEFT_SIZED = "with its new size, but not erased"
# A component's name: a board type that cannot be read while it is looked
# up gives the naming's own message and the location "Unknown".
COMPONENT = re.compile(r'"Cage=\d+ Location=\w+"')
NAMING_MESSAGES = ("\n\n Invalid Board Type \n\n", "\n Invalid Board Type PE\n\n")


# A creation whose answer was lost while its volume stands goes on as made,
# saying so: the run is whole all the same.
CREATION_ANSWER_LOST = re.compile(
    r"[\w ]+: IocStatus = \w+ IocLogInfo = \w+\n"
    r"[\w ]+: The volume creation reported a failure, but the volume stands\.\n")


def same_output(first, second):
    def plain(text):
        for message in NAMING_MESSAGES:
            text = text.replace(message, "")
        text = CREATION_ANSWER_LOST.sub("", text)
        return COMPONENT.sub('"Cage"', text)
    return plain(first) == plain(second)


def volume_said_problems(run):
    """The volumes against what the output says: a volume changed (gone,
    or made of other members) only when the output says the card is left
    without one, and that only when no volume stands."""
    before, after = card_checks.volumes(run.card_before), card_checks.volumes(run.card)
    said = any(text in run.stdout for text in NO_VOLUME + VOLUME_UNKNOWN)
    if after and NO_VOLUME[1] in run.stdout:
        return [f"the output says the components are left without a volume, but volume {after} stands"]
    if after != before and (after or not said):
        return [f"volumes {after} (were {before}) without saying so"]
    return []


def check(run):
    if NO_CARD in run.stdout:
        return [] if run.card == run.card_before else ["no card found, but the card changed"]
    if run.exit == 0:
        if not same_output(run.stdout, run.baseline.stdout):
            return ["exit 0, but not the whole command's output"]
        if run.card != run.baseline.card:
            return ["exit 0, but not the whole command's card"]
        return []
    problems = success_line_problems(run) + volume_said_problems(run)
    before, after = run.card_before, run.card
    problems += erase_mode_problems(run)
    if card_checks.dlc_states(after) != card_checks.dlc_states(before) and DLC_LEFT not in run.stdout \
            and DLC_SET not in run.stdout:
        problems.append(f"DLC states {card_checks.dlc_states(after)} (were {card_checks.dlc_states(before)})")
    consistent = card_checks.dlc_consistent(after)
    if consistent:
        problems.append(consistent)
    return problems


def erase_mode_problems(run):
    """Each module holds the erase mode it had, or the output names it as
    left (or maybe left) with the extended one, and then it holds that."""
    problems = []
    before, after = card_checks.erase_modes(run.card_before), card_checks.erase_modes(run.card)
    for slot in sorted(after):
        was, now = before.get(slot), after[slot]
        name = card_checks.component(run.card, slot)
        extended = None if was is None else (was & ~ERASE_MODE_BITS) | EXTENDED
        if name and MODE_LEFT.format(name, "is") in run.stdout:
            if now != extended:
                problems.append(f"slot {slot}: said to be left with the extended erase mode, but holds {now}")
        elif name and MODE_LEFT.format(name, "may be") in run.stdout:
            if now not in (was, extended):
                problems.append(f"slot {slot}: erase mode {now} (was {was}), neither the old nor the extended one")
        elif now != was:
            problems.append(f"slot {slot}: erase mode {now} (was {was}) without saying so")
    return problems


# A line the format prints and goes on after, when manufacturing page 10
# cannot be read: on the unconfigured card its volume mode bits are not
# used, and the run is the whole command with this line more.
PAGE10_UNREAD = "ERROR: Corvexium is not in a proper state.\n"
# A target reset leaves the module a unit attention that the next SCSI
# command to it takes up; when that command is the one failed, it waits
# for the next, as it does on a real module: the module is as whole.
UNIT_ATTENTION = re.compile(r"^unit-attention = .*\n", re.M)


def format_check(run):
    if run.exit == 0 and NO_CARD not in run.stdout:
        whole = copy.copy(run)
        if PAGE10_UNREAD not in run.baseline.stdout:
            whole.stdout = run.stdout.replace(PAGE10_UNREAD, "", 1)
        whole.card = UNIT_ATTENTION.sub("", run.card)
        whole.baseline = copy.copy(run.baseline)
        whole.baseline.card = UNIT_ATTENTION.sub("", run.baseline.card)
        run = whole
    problems = check(run)
    if NO_CARD in run.stdout or run.exit == 0:
        return problems
    before = card_checks.format_states(run.card_before)
    new = card_checks.format_states(run.baseline.card)
    after = card_checks.format_states(run.card)
    for slot in sorted(before):
        was, now, whole = before[slot], after.get(slot), new.get(slot)
        name = card_checks.component(run.card, slot)
        said = [state for state in (LEFT_AS_IT_WAS, LEFT_ERASED, LEFT_SIZED)
                if name and LEFT.format(name, state) in run.stdout]
        if now is None:
            problems.append(f"slot {slot}: the module is gone from the card")
            continue
        if len(said) > 1:
            problems.append(f"slot {slot}: named as left in {len(said)} states")
            continue
        if not said:
            if now not in (was, whole):
                problems.append(f"slot {slot}: erased {now[0]} times, {now[1]} sectors (were {was[0]}, {was[1]};"
                                f" the whole format gives {whole[0]}, {whole[1]}) without saying so")
            continue
        erased, sized = now[0] > was[0], now[1] != was[1]
        if (erased, sized) != {LEFT_AS_IT_WAS: (False, False), LEFT_ERASED: (True, False),
                               LEFT_SIZED: (False, True)}[said[0]]:
            problems.append(f"slot {slot}: said to be left {said[0]}, but erased {now[0]} times (was {was[0]}),"
                            f" {now[1]} sectors (were {was[1]})")
    return problems


# What -dlc says it leaves when it cannot put everything back: a module and
# its DLC state, manufacturing page 10's DLC bit, a phy off the bus, a
# change that a failed controller reset left not in effect.
DLC_MODULE_LEFT = re.compile(r"\nERROR : SSD slot (\d) is left with (DLC enabled|DLC disabled|its DLC setting"
                             r" restored but not its size|its DLC setting unknown)\.\n")
DLC_BIT_LEFT = re.compile(r"\nERROR : The DLC enable config bit (says|may still say) DLC (enabled|disabled),"
                          r" which not every component holds\.\n")
OFF_BUS = re.compile(r"\nERROR : SSD slot (\d) is left off the bus until the controller is reset\.\n")
NOT_IN_EFFECT = "\nThe change is not in effect: the controller was not reset.\n"
VOLUME_FAILED = "Their volume stays failed until the controller is reset.\n"
# Lines that may not be the last word of a failed run.
DLC_SUCCESS_LINES = (DLC_SET.strip(), "DLC Validation passed...", "The DLC settings of the components were restored.",
                     "Applying DLC configuration changes. This may take a while...")


def last_word(run):
    """The output's last line before the dispatcher's closing lines."""
    lines = [line.strip() for line in run.stdout.splitlines()
             if line.strip() and "Error executing command" not in line]
    return lines[-1] if lines else ""


def dlc_module_problems(run):
    """Each module is as before, whole in the state the whole command gives
    it, or named with the state it is left with (which the card must show);
    modules left some old and some new are named."""
    problems = []
    before, after = card_checks.dlc_layouts(run.card_before), card_checks.dlc_layouts(run.card)
    whole = card_checks.dlc_layouts(run.baseline.card)
    states_after = card_checks.dlc_states(run.card)
    named = {int(slot): what for slot, what in DLC_MODULE_LEFT.findall(run.stdout)}
    old, new = [], []
    for slot in sorted(before):
        now = after.get(slot)
        if slot in named:
            what = named[slot]
            if what.startswith("DLC ") and states_after.get(slot) != (what == "DLC enabled"):
                problems.append(f"slot {slot}: said to be left with {what}, but it is not")
            if what.startswith("its DLC setting restored") and (now is None or now[2] != before[slot][2]):
                problems.append(f"slot {slot}: said to have its DLC setting restored, but its image fields"
                                " are not as before")
            continue
        if now == before[slot]:
            if now != whole.get(slot):
                old.append(slot)
            continue
        if now == whole.get(slot):
            new.append(slot)
            continue
        what = [name for name, a, b in zip(("native sectors", "maximum", "image fields", "format settings"),
                                           before[slot], now or (None,) * 4) if a != b]
        problems.append(f"slot {slot}: {', '.join(what)} not as before, and the output does not say so")
    if old and new:
        problems.append(f"slots {new} left in the new DLC state and slots {old} as before, none of them named")
    for slot, what in named.items():
        if slot not in before:
            problems.append(f"slot {slot} named as {what}, but the card has no module there")
    return problems


def dlc_check(run):
    """-dlc: check() and more (module_op_checks's docstring), what the
    command says it leaves held against the card."""
    if NO_CARD in run.stdout or run.exit == 0:
        return check(run)
    problems = success_line_problems(run)
    if last_word(run) in DLC_SUCCESS_LINES:
        problems.append(f"a failed run whose last word is \"{last_word(run)}\"")
    before, after = run.card_before, run.card
    problems += volume_said_problems(run)
    failed = card_checks.members_not_optimal(after) - card_checks.members_not_optimal(before)
    if failed and card_checks.volumes(after) and VOLUME_FAILED not in run.stdout:
        problems.append(f"volume members {sorted(failed)} left out of their volume without saying so")
    if card_checks.erase_modes(after) != card_checks.erase_modes(before):
        problems.append(f"erase modes {card_checks.erase_modes(after)} (were {card_checks.erase_modes(before)})")
    if card_checks.phys_off(after, "nvram") != card_checks.phys_off(before, "nvram"):
        problems.append(f"phys {sorted(card_checks.phys_off(after, 'nvram'))} off the bus in the non-volatile"
                        f" SAS IO unit page 1 (were {sorted(card_checks.phys_off(before, 'nvram'))})")
    off = card_checks.phys_off(after) - card_checks.phys_off(before)
    named_off = {int(slot) for slot in OFF_BUS.findall(run.stdout)}
    if off - named_off:
        problems.append(f"phys {sorted(off - named_off)} left off the bus without naming them")
    if named_off and NOT_IN_EFFECT not in run.stdout:
        problems.append("phys named off the bus, but the output does not say the change is not in effect")
    problems += dlc_module_problems(run)
    bit = DLC_BIT_LEFT.search(run.stdout)
    consistent = card_checks.dlc_consistent(after)
    if consistent and not bit:
        problems.append(consistent)
    if bit and bit.group(1) == "says" and card_checks.page10_dlc_enabled(after) != (bit.group(2) == "enabled"):
        problems.append(f"the output says the DLC enable config bit says DLC {bit.group(2)}, but it does not")
    return problems
