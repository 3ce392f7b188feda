#!/usr/bin/env python3
# Writes the seed inputs of the script menu list's fuzz target into corpus/scriptmenus/.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "scriptmenus")
os.makedirs(out, exist_ok=True)


def chunk(tag, body):
    return struct.pack("<II", tag, len(body)) + body


def text(s):
    return struct.pack("<I", len(s)) + s


def item(caption, children=(), icon=None, reserved=0, name=b"", function=b"", shortcut=b""):
    body = struct.pack("<I", reserved) + text(caption) + text(shortcut) + text(function) + text(name)
    if icon is None:
        body += b"\0"
    else:
        body += b"\1" + b"".join(struct.pack("<I", c) for c in icon)
    body += struct.pack("<I", len(children)) + b"".join(children)
    return chunk(0x80030001, body)


def menu(name, items):
    return chunk(0x80040001, text(name) + struct.pack("<I", len(items)) + b"".join(items))


def menus(ms, count=None):
    return chunk(0x80050001, struct.pack("<I", len(ms) if count is None else count) + b"".join(ms))


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


icon = [(x * 16 + y) * 0x010101 | (0x5A000000 if x == y else 0) for x in range(16) for y in range(16)]
write("empty", menus([]))
write("two_menus", menus([
    menu(b"Main", [item(b"&File", [item(b"&Open", name=b"open", function=b"DoOpen"), item(b"-")]),
                   item(b"\xc2\xe8\xe4", icon=icon, reserved=0xDEADBEEF)]),
    menu(b"not a valid name", [item(b"&&a&b", shortcut=b"Ctrl+B")]),
]))
write("foreign_item", menus([menu(b"M", [chunk(0x80990001, b"xyz"), item(b"after")])]))
write("huge_count", menus([menu(b"M", [item(b"a")])], count=0x7FFFFFFF))
write("huge_text", menus([menu(b"M", [chunk(0x80030001, struct.pack("<II", 0, 0xFFFFFFF0))])]))
write("truncated", menus([menu(b"M", [item(b"a", icon=icon)])])[:-300])
deep = item(b"leaf")
for _ in range(80):
    deep = item(b"level", [deep])
write("too_deep", menus([menu(b"M", [deep])]))
