#!/usr/bin/env python3
# Writes the seed inputs of the script data container's fuzz target into corpus/scriptdata/.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "scriptdata")
os.makedirs(out, exist_ok=True)


def chunk(tag, body):
    return struct.pack("<II", tag, len(body)) + body


def text(s):
    return struct.pack("<I", len(s)) + s


def u32(*v):
    return b"".join(struct.pack("<I", x & 0xFFFFFFFF) for x in v)


def scramble(code):
    return bytes((b + i) & 0xFF for i, b in enumerate(code))


def item(caption, children=(), icon=None):
    body = u32(7) + text(caption) + text(b"") + text(b"Fn") + text(b"it")
    body += b"\0" if icon is None else b"\1" + u32(*icon)
    return chunk(0x80030001, body + u32(len(children)) + b"".join(children))


def menus(ms):
    return chunk(0x80050001, u32(len(ms)) + b"".join(ms))


def menu(name, items):
    return chunk(0x80040001, text(name) + u32(len(items)) + b"".join(items))


def function(name, code, tag=0x80010002):
    stored = scramble(code) if tag == 0x80010002 else code
    return chunk(tag, text(name) + text(b"second") + text(stored))


def functions(fs, setting=0x1234, count=None):
    return chunk(0x80020001, u32(setting, len(fs) if count is None else count) + b"".join(fs))


def form(name, type_, code, tag=0x80070002, bounds=(10, -5, 300, 200)):
    stored = scramble(code) if tag == 0x80070002 else code
    return chunk(tag, u32(type_, *bounds) + text(name) + text(b"\xd4\xee\xf0\xec\xe0") + text(stored))


def forms(fs):
    return chunk(0x80080001, u32(len(fs)) + b"".join(fs))


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


long_code = bytes(range(256)) * 2 + b"tail"
full = chunk(0x80060002, menus([menu(b"Main", [item(b"&File", [item(b"Open")], icon=list(range(256)))])])
             + functions([function(b"DoOpen", long_code), function(b"DoOpen", b"", 0x80010001)])
             + forms([form(b"Text", 0, b"hello"), form(b"Web", 1, b"<a href='about:blankOnSave'>s</a>", 0x80070001),
                      form(b"Dlg", 2, b"object Button1: TButton\r\n Caption = 'OK'\r\nend\r\n")]))
write("empty", chunk(0x80060002, menus([]) + functions([], 0) + forms([])))
write("full", full)
write("v1", chunk(0x80060001, menus([]) + functions([function(b"f", b"plain", 0x80010001)])))
write("foreign", chunk(0x80990001, b"abcd"))
write("huge_count", chunk(0x80060002, menus([]) + functions([], count=0x7FFFFFFF) + forms([])))
write("truncated", full[:len(full) - 7])
write("foreign_inner", chunk(0x80060002, menus([]) + chunk(0x80770001, b"x") + forms([])))
write("extra_bytes", chunk(0x80060002, menus([]) + functions([]) + forms([]) + b"junk"))

# Maps with scripts for the map file target: the full map with its empty script data
# replaced by these.
maps = os.path.join(here, "corpus", "mapfile")
with open(os.path.join(maps, "full.ovm"), "rb") as f:
    base = f.read()
base = base[:len(base) - 48]
with open(os.path.join(maps, "scripts.ovm"), "wb") as f:
    f.write(base + full)
with open(os.path.join(maps, "scripts_v1.ovm"), "wb") as f:
    f.write(base + chunk(0x80060001, menus([]) + functions([function(b"f", b"plain", 0x80010001)])))
with open(os.path.join(maps, "scripts_damaged.ovm"), "wb") as f:
    f.write(base + full[:len(full) - 7])
