"""What a card file says about the card's volume and modules, for the
checkers of the fault sweeps: which slots the volumes hold, each module's
media erase mode and DLC state (from its configuration image, or a new
module's when the file holds none), its sizes and the fields a DLC change
rewrites, and manufacturing page 10's DLC bits.
Offsets are those of the module configuration image and of page 10."""
from fault_sweep import module_keys, page_bytes, sections

ERASE_MODE = 1698        # configuration image: media erase mode byte
DLC_STATE_A = 2624       # configuration image: 2 = DLC enabled
DLC_ENABLED = 2
NEW_ERASE_MODE = 1       # a new module's: standard erase
PAGE10_FLAGS = 24        # manufacturing page 10: u32 board flags
FLAG_DLC_ENABLED = 0x40
MAIN_ID, SUB_ID = 1544, 1548   # configuration image: u32 main and sub customer IDs
NEW_MODULE_IDS = (148, 2)      # those of a module whose image the host never wrote
# Configuration image: the DLC control word, sector size, the two Max LBA
# flags and the Max LBA value (1710-1719), and the two DLC state bytes.
DLC_FIELDS = ((1710, 10), (2624, 2))
FORMAT_SETTINGS_BYTES = 2048
FORMAT_SECTOR_SIZE = 4   # format settings: u16 block length
FORMAT_MAX_LBA = 62      # format settings: u32 native sectors
IDS_NOT_RESTORED = ("Failed to restore original main and sub customer ID.",
                    "Failed to restore Main and Sub Customer Id.")
FW_MAIN_ID, FW_SUB_ID = 48, 52   # module firmware image: u32 customer IDs it carries
# What the output says of a module whose own IDs could not be put back:
# the module by its slot, cage and location, the IDs it holds and its own.
IDS_LEFT = ("The module in SSD slot {} ({}) is left with main customer ID {} and sub customer ID {}"
            " instead of its original {} and {}.",
            "The module in SSD slot {} ({}) may be left with main customer ID {} and sub customer ID {}"
            " instead of its original {} and {}.")


def customer_ids(card, slot):
    """(main, sub) customer IDs of the module in the slot."""
    image = module_keys(card, slot).get("config-image")
    if not image:
        return NEW_MODULE_IDS
    data = bytes.fromhex(image)
    return (int.from_bytes(data[MAIN_ID:MAIN_ID + 4], "little"),
            int.from_bytes(data[SUB_ID:SUB_ID + 4], "little"))


def image_customer_ids(image):
    """(main, sub) customer IDs a module firmware image carries."""
    return (int.from_bytes(image[FW_MAIN_ID:FW_MAIN_ID + 4], "little"),
            int.from_bytes(image[FW_SUB_ID:FW_SUB_ID + 4], "little"))


def without_ids(image):
    """A module configuration image less its customer IDs."""
    return image[:MAIN_ID] + image[SUB_ID + 4:]


def customer_id_problems(run, slot, image_ids):
    """What is wrong with the customer IDs of the module in the slot after a
    run that set them to a firmware image's and back: the module holds its
    own, or the image's when the output names them and the module's own;
    any other value was written without being read. The rest of its
    configuration image is what a whole run leaves (a record written back
    from a read that failed would differ)."""
    problems = []
    now, before = customer_ids(run.card, slot), customer_ids(run.card_before, slot)
    if now != before and now != image_ids:
        problems.append(f"slot {slot}: customer IDs {now}, neither its own {before} nor the image's {image_ids}")
    elif now != before and not any(text.format(slot, place_of(run.card, slot), *now, *before) in run.stdout
                                   for text in IDS_LEFT):
        problems.append(f"slot {slot}: customer IDs left {now} instead of {before} without the output naming them")
    image, whole = modules(run.card)[slot]["image"], modules(run.baseline.card)[slot]["image"]
    if image is not None and whole is not None and without_ids(image) != without_ids(whole):
        problems.append(f"slot {slot}: its configuration image changed beyond the customer IDs")
    return problems


def modules(card):
    """{slot: {key: value, ..., "image": bytes or None}} of the card's modules."""
    out = {}
    for header, keys in sections(card):
        words = header.split()
        if words[0] != "module":
            continue
        module = {}
        image = []
        for key, value in keys:
            if key == "config-image":
                image.append(value)
            else:
                module[key] = value
        module["image"] = bytes.fromhex("".join(image)) if image else None
        out[int(words[1], 0)] = module
    return out


def present(card):
    """The slots whose module is on the card."""
    return sorted(s for s, m in modules(card).items() if m.get("state", "present") == "present")


def erase_modes(card):
    """{slot: media erase mode byte}."""
    return {s: (m["image"][ERASE_MODE] if m["image"] else NEW_ERASE_MODE) for s, m in modules(card).items()}


def dlc_states(card):
    """{slot: True when the module's configuration image says DLC enabled}."""
    return {s: bool(m["image"]) and m["image"][DLC_STATE_A] == DLC_ENABLED for s, m in modules(card).items()}


def volumes(card):
    """[sorted slots of each volume's members], in the card file's order."""
    disks = {}
    members = []
    for header, keys in sections(card):
        words = header.split()
        if words[0] == "disk":
            disks[int(words[1], 0)] = int(dict(keys).get("slot", "-1"), 0)
        elif words[0] == "volume":
            members.append([int(v.split()[0], 0) for k, v in keys if k == "member"])
    return [sorted(disks.get(d, -1) for d in volume) for volume in members]


def page10_dlc_enabled(card, copy="nvram"):
    """Manufacturing page 10's DLC enabled bit in one copy (the generated
    page's board flags when the file lists no page 10)."""
    page = page_bytes(card, "page 9 10", copy)
    if page is not None:
        flags = int.from_bytes(page[PAGE10_FLAGS:PAGE10_FLAGS + 4], "little")
    else:
        adapter = next(dict(keys) for header, keys in sections(card) if header.startswith("adapter"))
        flags = int(adapter.get("board-flags", "0"), 0)
    return bool(flags & FLAG_DLC_ENABLED)


def dlc_consistent(card):
    """Empty when page 10's DLC bit (persistent copy) says what every
    module's image says; else the problem."""
    states = set(dlc_states(card).values())
    if len(states) > 1:
        return "the modules are left with DLC states that differ"
    bit = page10_dlc_enabled(card)
    if states and bit != states.pop():
        return f"manufacturing page 10 says DLC {'enabled' if bit else 'disabled'}, the modules do not"
    return ""


def new_module_record(keys):
    """The format settings record of a module the host never wrote: its
    block length and native sectors, the rest zero."""
    record = bytearray(FORMAT_SETTINGS_BYTES)
    record[FORMAT_SECTOR_SIZE:FORMAT_SECTOR_SIZE + 2] = int(keys.get("block-length", "512"), 0).to_bytes(2, "little")
    sectors = min(int(keys.get("native-sectors", "0"), 0), 0xFFFFFFFF)
    record[FORMAT_MAX_LBA:FORMAT_MAX_LBA + 4] = sectors.to_bytes(4, "little")
    return bytes(record)


def new_module_fields(keys):
    """The DLC and Max LBA fields of a module whose image the host never
    wrote: control word 1, its block length, flags 0 and 1, its native
    sectors; DLC states 0."""
    sectors = min(int(keys.get("native-sectors", "0"), 0), 0xFFFFFFFF)
    control = (1).to_bytes(2, "little") + int(keys.get("block-length", "512"), 0).to_bytes(2, "little") \
        + bytes([0, 1]) + sectors.to_bytes(4, "little")
    return (control, bytes(2))


def dlc_layouts(card):
    """{slot: (native sectors, current maximum, the image's DLC and Max LBA
    fields, the format settings record)}: what a DLC
    change rewrites on a module, and must put back when it fails."""
    out = {}
    for slot, module in modules(card).items():
        keys = module_keys(card, slot)
        image = module["image"]
        fields = tuple(image[at:at + n] for at, n in DLC_FIELDS) if image else new_module_fields(keys)
        record = bytes.fromhex(keys["format-settings"]) if keys.get("format-settings") else new_module_record(keys)
        out[slot] = (keys.get("native-sectors"), keys.get("max-sectors"), fields, record)
    return out


SAS_IO_UNIT_PAGE1 = "page 15 1 0x10"
PHY_FLAGS, PHY_ENTRY_SIZE, PHY_DISABLED = 22, 12, 0x08   # SAS IO unit page 1: PhyFlags of phy 0, entry size
MEMBER_OPTIMAL = 7       # [disk] state: optimal


def phys_off(card, copy="current"):
    """The slots whose phy one copy of SAS IO unit page 1 takes off the bus
    (none when the file lists no page 1: a new card's has every phy on)."""
    page = page_bytes(card, SAS_IO_UNIT_PAGE1, copy)
    if page is None:
        return set()
    return {slot for slot in range(8)
            if PHY_FLAGS + PHY_ENTRY_SIZE * slot < len(page)
            and page[PHY_FLAGS + PHY_ENTRY_SIZE * slot] & PHY_DISABLED}


def members_not_optimal(card):
    """The slots of volume members whose disk is not optimal (offline,
    missing, failed...)."""
    disks = {}
    out = set()
    for header, keys in sections(card):
        words = header.split()
        if words[0] == "disk":
            keys = dict(keys)
            disks[int(words[1], 0)] = (int(keys.get("slot", "-1"), 0), int(keys.get("state", "7"), 0))
        elif words[0] == "volume":
            for key, value in keys:
                if key == "member":
                    out.add(int(value.split()[0], 0))
    return {disks[d][0] for d in out if d in disks and disks[d][1] != MEMBER_OPTIMAL}


# The board table: for each row, the board types it names and the cage and
# location of each slot it places; a slot a row does not name has cage 0
# and the location "Unknown", as has every slot of a board no row names.
UPPER, LOWER = "Upper", "Lower"
BOARD_ROWS = (
    ((1, 2), {0: (1, LOWER), 1: (1, UPPER), 2: (2, LOWER), 4: (2, UPPER), 5: (3, LOWER), 6: (3, UPPER)}),
    ((3,), {0: (1, UPPER), 1: (1, LOWER), 2: (2, UPPER), 3: (2, LOWER),
            4: (3, UPPER), 5: (3, LOWER), 6: (4, UPPER), 7: (4, LOWER)}),
    ((4,), {0: (1, LOWER), 1: (1, UPPER), 2: (2, LOWER), 3: (2, UPPER)}),
    ((6,), {0: (1, UPPER), 1: (1, LOWER), 2: (2, UPPER), 3: (2, LOWER), 4: (3, UPPER), 5: (3, LOWER)}),
    ((7, 8, 11, 12), {4: (1, UPPER), 5: (1, LOWER), 6: (2, UPPER), 7: (2, LOWER)}),
    ((9,), {0: (1, LOWER), 1: (1, UPPER), 2: (2, UPPER), 3: (2, LOWER),
            4: (3, LOWER), 5: (3, UPPER), 6: (4, UPPER), 7: (4, LOWER)}),
    ((10,), {2: (1, LOWER), 3: (1, LOWER), 4: (2, LOWER), 5: (2, LOWER), 6: (3, LOWER), 7: (3, LOWER)}),
)
NOT_PLACED = (0, "Unknown")
# Manufacturing page 10: the signature byte a readable page holds, and the
# board type byte.
PAGE10_SIGNATURE, PAGE10_VALID, PAGE10_BOARD_TYPE = 4, 0x80, 5
# A board type byte of 0 leaves the board type to the PCI subsystem device
# ID less its low byte; the unconfigured card's ID takes the 4-slot row for
# any board type from 4 on.
BOARD_TYPES_OF_SUBSYSTEM = {0x0000: 1, 0x0100: 2, 0x0200: 3, 0x0300: 4, 0x1000: 6, 0x0500: 7}
UNCONFIGURED_SUBSYSTEM = 0x72


def board_type(card):
    """The card's board type (0: none can be read), from manufacturing page
    10 as the card file lists it, else as its adapter settings make it; from
    the subsystem device ID when the page's board type byte is 0."""
    adapter = next(dict(keys) for header, keys in sections(card) if header.startswith("adapter"))
    page = page_bytes(card, "page 9 10")
    if page is None:
        board = int(adapter.get("board-type", "0"), 0)
    elif len(page) <= PAGE10_BOARD_TYPE or page[PAGE10_SIGNATURE] != PAGE10_VALID:
        return 0
    else:
        board = page[PAGE10_BOARD_TYPE]
    if board == 0:
        board = BOARD_TYPES_OF_SUBSYSTEM.get(int(adapter.get("subsystem-device-id", "0"), 0) & 0xFF00, 0)
    return board


def cage_and_location(card, slot):
    """(cage, location) of the slot on the card's board (cage 0, "Unknown"
    for a slot the board does not place), or None for a card whose board
    type cannot be read: the naming then prints its own message."""
    board = board_type(card)
    if board == 0:
        return None
    adapter = next(dict(keys) for header, keys in sections(card) if header.startswith("adapter"))
    if board >= 4 and int(adapter.get("subsystem-device-id", "0"), 0) == UNCONFIGURED_SUBSYSTEM:
        board = 4
    row = next((places for boards, places in BOARD_ROWS if board in boards), {})
    return row.get(slot, NOT_PLACED)


def place_of(card, slot):
    """The cage and location of the slot as the customer-ID lines name them
    ('Cage: 1, Location: Upper'); a card whose board type cannot be read
    names no cage."""
    place = cage_and_location(card, slot)
    return "Cage: {}, Location: {}".format(*place) if place else "Cage: 0, Location: Unknown"


def component(card, slot):
    """How the program names the module in the slot ('"Cage=1 Location=Upper"'),
    or None for a card whose board type cannot be read."""
    place = cage_and_location(card, slot)
    return '"Cage={} Location={}"'.format(*place) if place else None


def format_states(card):
    """{slot: (times erased, current maximum sectors)}: what a format
    changes on a module."""
    out = {}
    for slot in modules(card):
        keys = module_keys(card, slot)
        out[slot] = (int(keys.get("erase-count", "0"), 0), keys.get("max-sectors"))
    return out
