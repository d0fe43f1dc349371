"""What the option-ROM region (flash image type 2) of a card file holds, one
line a piece, for the cases that flash a BIOS or UEFI image: the chain of
images (code type, device ID, code revision, length, indicator, whether the
image sums to 0), then the trailing components (group, ID, size), and where
the walk ended. A piece equal to a piece of one of the files the run was
given says "from <file>" (an image compared without its device ID, its
indicator and its last byte, which the program rewrites); any other says
"not from a given file". The layout read is the option-ROM one: ROM
signature 0xAA55, the PCI data structure's offset u16 at +0x18; in it
"PCIR", the device ID u16 at +6, the length u16 at +0x10 in 512-byte units,
the code revision u16 at +0x12, the code type at +0x14 and the indicator at
+0x15 (non-zero: the last image); a component has 0xAA55, its ID u16 at
+0x38, its group in the upper four bits of +0x3B and its size u32 at
+0x60."""

SIGNATURE = b"\x55\xaa"
UNIT = 512


def u16(data, at):
    return int.from_bytes(data[at:at + 2], "little")


def u32(data, at):
    return int.from_bytes(data[at:at + 4], "little")


def walk(data):
    """(images, components, end): images as dicts with start, length, pcir
    and the fields; components as dicts with start, size, group, id; end the
    offset where the walk stopped."""
    images, components = [], []
    at = 0
    while at + 0x1A <= len(data) and data[at:at + 2] == SIGNATURE:
        pcir = at + u16(data, at + 0x18)
        if pcir + 0x16 > len(data) or data[pcir:pcir + 4] != b"PCIR":
            break
        length = u16(data, pcir + 0x10) * UNIT
        if length == 0 or at + length > len(data):
            break
        image = {"start": at, "length": length, "pcir": pcir - at, "device": u16(data, pcir + 6),
                 "revision": u16(data, pcir + 0x12), "code_type": data[pcir + 0x14],
                 "indicator": data[pcir + 0x15], "sum": sum(data[at:at + length]) & 0xFF}
        images.append(image)
        at += length
        if image["indicator"]:
            break
    while at + 0x64 <= len(data) and data[at:at + 2] == SIGNATURE:
        size = u32(data, at + 0x60)
        if size == 0 or at + size > len(data):
            break
        components.append({"start": at, "size": size, "group": data[at + 0x3B] & 0xF0,
                           "id": u16(data, at + 0x38)})
        at += size
    return images, components, at


def masked(data, image):
    """An image's bytes without those the program rewrites."""
    body = bytearray(data[image["start"]:image["start"] + image["length"]])
    for at in (image["pcir"] + 6, image["pcir"] + 7, image["pcir"] + 0x15, len(body) - 1):
        body[at] = 0
    return bytes(body)


def origin(piece_bytes, sources):
    for name, pieces in sources:
        if piece_bytes in pieces:
            return f"from {name}"
    return "not from a given file"


def listing(region, files):
    """The listing of a region; files: [(name, bytes)] the run was given."""
    sources = []
    for name, data in files:
        images, components, _ = walk(data)
        pieces = {masked(data, image) for image in images}
        pieces |= {data[c["start"]:c["start"] + c["size"]] for c in components}
        sources.append((name, pieces))
    images, components, end = walk(region)
    lines = []
    for image in images:
        lines.append(f"image code-type 0x{image['code_type']:02X} device 0x{image['device']:04X} "
                     f"revision 0x{image['revision']:04X} length 0x{image['length']:X} "
                     f"indicator 0x{image['indicator']:02X} sum 0x{image['sum']:02X} "
                     f"{origin(masked(region, image), sources)}")
    for component in components:
        piece = region[component["start"]:component["start"] + component["size"]]
        lines.append(f"component group 0x{component['group']:02X} id 0x{component['id']:03X} "
                     f"size 0x{component['size']:X} {origin(piece, sources)}")
    lines.append(f"walk ended at 0x{end:X} of 0x{len(region):X} bytes")
    return "".join(line + "\n" for line in lines)
