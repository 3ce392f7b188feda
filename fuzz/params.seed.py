#!/usr/bin/env python3
# Writes the seed inputs of the parameter readers' fuzz target into corpus/params/:
# a start byte, then a definitions block and the values of one owner.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "params")
os.makedirs(out, exist_ok=True)


def record(tag, body):
    return struct.pack("<II", tag, len(body)) + body


def definition(pid, ptype, name, default=b""):
    body = struct.pack("<iiBI", pid, ptype, 0, len(name) + 1) + name + b"\0"
    body += struct.pack("<I", len(default) + 1 if default else 0) + (default + b"\0" if default else b"")
    return record(0x10001, body)


def values(entries):
    return record(0x30001, b"".join(struct.pack("<II", i, len(d)) + d for i, d in entries))


def bmp(w, h):
    row = (w * 3 + 3) & ~3
    bits = b"".join(bytes([0x10, 0x20, 0x30] * w) + b"\0" * (row - w * 3) for _ in range(h))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(bits), 0, 0, 54) + info + bits


cyr = "Глубина".encode("cp1251")
schema = record(0x20001, definition(0, 3, b"ObjectKey") + definition(1, 1, b"Count", b"12")
                + definition(2, 2, b"Ratio") + definition(100000, 4, cyr) + definition(100001, 5, b"Photo")
                + definition(1000000, 3, b"GUID"))
vals = values([(0, "Опора".encode("cp1251") + b"\0"), (1, struct.pack("<i", -3)), (2, struct.pack("<f", 0.1)),
               (100000, struct.pack("<i", 255)), (100001, b""), (5, bmp(3, 2)), (1000000, b"{G}\0")])
seeds = {
    "full": b"\0" + schema + vals,
    "offset": b"\3" + b"\xAA\xBB\xCC" + schema + vals,
    "foreign_nested": b"\0" + record(0x20001, definition(1, 3, b"a") + record(0x990001, b"xyz")
                                     + definition(2, 1, b"b")) + values([(2, struct.pack("<i", 9))]),
    "damaged_entry": b"\0" + record(0x20001, b"") + values([(1, b"\1\2\3\4")])[:-2] + b"\xff\xff\xff\xff",
    "empty": b"\0" + record(0x20001, b"") + record(0x30001, b""),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
