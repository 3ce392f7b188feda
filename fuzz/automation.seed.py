#!/usr/bin/env python3
# Writes the seed inputs of the automation fuzz target into corpus/automation/: call
# sequences as a host makes them (the format is told at the top of automation.cpp).
# Handle 0 is the seeded document; each object a call answers takes the next handle.
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "automation")
os.makedirs(out, exist_ok=True)

GET, PUT, METHOD = 2, 4, 1
RESULT, ARGERR, NULLARGS = 1, 2, 4


def i(v):
    return b"i" + struct.pack("<i", v)


def d(v):
    return b"d" + struct.pack("<d", v)


def t(s):
    b = s.encode("utf-8")
    return b"t" + bytes([len(b)]) + b


MAP_PATH = b"t\xfe"
FOLDER = b"t\xfd"
NULL_TEXT = b"t\xff"


def obj(h):
    return b"o" + bytes([h])


def boolean(v):
    return b"b" + struct.pack("<h", v)


class Program:
    def __init__(self):
        self.data = b""
        self.handles = 1

    def call(self, h, name, flags, *args, mode=RESULT | ARGERR, gives=False):
        n = name.encode()
        self.data += b"C" + bytes([h, len(n)]) + n + bytes([flags, mode, len(args)]) + b"".join(args)
        if gives:
            self.handles += 1
            return self.handles - 1
        return None

    def dispid(self, h, dispid, flags, *args, mode=RESULT | ARGERR):
        self.data += b"D" + bytes([h, dispid & 0xFF, flags, mode, len(args)]) + b"".join(args)

    def release(self, h):
        # The table closes up behind a released handle.
        self.data += b"R" + bytes([h])
        self.handles -= 1

    def write(self, name):
        with open(os.path.join(out, name), "wb") as f:
            f.write(self.data)


# The walk-through: a new page, layers, a line with tops and a caption, an icon on a
# collection entry, a vector icon with figures, two linked communications, the trace,
# the geographic round trip, then Open of a map into the same document and a walk again.
p = Program()
pages = p.call(0, "Pages", GET, gives=True)
p.call(pages, "Add", METHOD, i(637103200), i(100))
page = p.call(pages, "Page", GET, i(2), gives=True)
levels = p.call(page, "Map", GET, gives=True)
p.call(levels, "Add", METHOD)
layer = p.call(levels, "Layer", GET, i(0), gives=True)
p.call(layer, "Add", METHOD, i(1))
line = p.call(layer, "MapObject", GET, i(0), gives=True)
for x, y in ((0, 0), (200, 0), (200, 100)):
    p.call(line, "AddTop", METHOD, i(x), i(y))
p.call(line, "LineWidth", PUT, i(300))
values = p.call(line, "Params", GET, gives=True)
p.call(values, "Value", PUT, t("Caption"), t("Main street"))
p.call(values, "Value", GET, i(2))
p.call(values, "Value", PUT, i(2), boolean(-1))
marks = p.call(0, "MapMarks", GET, gives=True)
p.call(marks, "Add", METHOD, i(2))
p.call(layer, "Add", METHOD, i(2))
icon = p.call(layer, "MapObject", GET, i(1), gives=True)
p.call(icon, "MarkIndex", PUT, i(0))
comm_marks = p.call(0, "CommMarks", GET, gives=True)
p.call(comm_marks, "Add", METHOD)
mark = p.call(comm_marks, "Items", GET, i(1), gives=True)
p.call(mark, "AddFigure", METHOD, *[i(v) for v in (2, 0, 0, 12, 12, 0, 0, 0, 0, 0, 255, 1)])
p.call(mark, "AddFigure", METHOD, *[i(v) for v in (1, 0, 0, 12, 12, 0, 0, 0, 0, 0, -1, 2)])
comms = p.call(page, "Communications", GET, gives=True)
p.call(comms, "Add", METHOD)
level = p.call(comms, "Layer", GET, i(0), gives=True)
p.call(level, "Add", METHOD)
p.call(level, "Add", METHOD)
c0 = p.call(level, "CommObject", GET, i(0), gives=True)
c1 = p.call(level, "CommObject", GET, i(1), gives=True)
p.call(c0, "AddNode", METHOD, i(0), i(0))
p.call(c0, "AddNode", METHOD, i(100), i(0))
p.call(c1, "AddNode", METHOD, i(100), i(0))
p.call(c1, "AddNode", METHOD, i(100), i(100))
node = p.call(c0, "Node", GET, i(1), gives=True)
p.call(node, "GetLink", METHOD, i(0), i(0), i(0))
p.call(comms, "BuildModel", METHOD)
p.call(c0, "TextID", GET)
p.call(c0, "Width", PUT, i(257))
p.call(c0, "MarkIndex", PUT, i(9999))
p.call(page, "GeoToLinearCoord", METHOD, d(10.5), d(20.25), i(0), i(0))
p.call(page, "LinearToGeoCoord", METHOD, i(1000), i(2000), i(0), i(0))
p.call(page, "GetSize", METHOD, i(0), i(0), i(0), i(0))
p.call(0, "Open", METHOD, MAP_PATH)
p.call(pages, "Count", GET)
p.call(levels, "Count", GET)
p.call(line, "TopsCount", GET)
p.call(node, "GetLink", METHOD, i(0), i(0), i(0))
p.call(pages, "Delete", METHOD, i(0))
p.call(page, "Map", GET, gives=True)
p.write("walkthrough")

# Bad calls: wrong forms and counts, texts for numbers, far positions, odd types,
# a null rgvarg, unknown and lower-case names, raw DISPIDs.
p = Program()
pages = p.call(0, "Pages", GET, gives=True)
page = p.call(pages, "Page", GET, i(0), gives=True)
p.call(pages, "Count", METHOD)
p.call(pages, "Count", GET, i(1))
p.call(pages, "count", GET)
p.call(pages, "CurrentPage", PUT, t("1"))
p.call(pages, "Add", METHOD, i(0), i(100))
p.call(pages, "Add", METHOD, i(637103200), i(-1))
p.call(pages, "Page", GET, i(0x7FFFFFFF))
p.call(page, "GetLatitude", METHOD, t("x"), t("y"), mode=0)
p.call(page, "SetViewCoord", METHOD, i(-0x80000000), i(0x7FFFFFFF))
p.call(page, "GeoToLinearCoord", METHOD, d(1e300), d(float("nan")), i(0), i(0))
p.call(page, "Scale", PUT, b"r")
p.call(page, "BGColor", PUT, b"a")
p.call(page, "GetSize", METHOD, i(0), i(0), i(0), i(0), mode=RESULT | NULLARGS)
p.call(page, "Scale", PUT, b"x" + struct.pack("<H", 6) + struct.pack("<q", 5))
levels = p.call(page, "Map", GET, gives=True)
p.call(levels, "Insert", METHOD, i(99))
p.call(levels, "Delete", METHOD, i(-5))
layer = p.call(levels, "Layer", GET, i(0), gives=True)
p.call(layer, "Insert", METHOD, i(-1), i(1))
p.call(layer, "Insert", METHOD, i(0), i(7))
p.call(layer, "Add", METHOD, i(7))
p.call(layer, "FindObject", METHOD, t("1"), i(2), mode=0)
p.call(layer, "Visible", PUT, boolean(-1))
o = p.call(layer, "MapObject", GET, i(1), gives=True)
p.call(o, "Move", METHOD, i(0x7FFFFFFF), i(-0x80000000))
p.call(o, "GetTopCoord", METHOD, i(99), obj(o), obj(0))
p.call(o, "Params", GET, gives=True)
p.call(o + 1, "ID", METHOD, i(99))
p.call(o + 1, "Value", PUT, i(2), NULL_TEXT)
p.call(o + 1, "Value", GET, NULL_TEXT)
p.call(0, "Open", METHOD, i(5))
p.call(0, "Open", METHOD, FOLDER)
p.call(0, "Open", METHOD, NULL_TEXT)
p.dispid(0, -1, GET)
p.dispid(page, 0, GET)
p.dispid(page, 17, GET)
p.dispid(page, 4, GET | METHOD)
p.write("bad_calls")

# Held after the owner went: elements kept while their owners are deleted, the
# document released, another map opened; then every member of them called.
p = Program()
pages = p.call(0, "Pages", GET, gives=True)
page = p.call(pages, "Page", GET, i(0), gives=True)
levels = p.call(page, "Map", GET, gives=True)
layer = p.call(levels, "Layer", GET, i(0), gives=True)
o = p.call(layer, "MapObject", GET, i(2), gives=True)
ov = p.call(o, "Params", GET, gives=True)
comms = p.call(page, "Communications", GET, gives=True)
level = p.call(comms, "Layer", GET, i(0), gives=True)
comm = p.call(level, "CommObject", GET, i(0), gives=True)
node = p.call(comm, "Node", GET, i(0), gives=True)
state = p.call(comm, "State", GET, gives=True)
marks = p.call(0, "MapMarks", GET, gives=True)
docvalues = p.call(0, "Params", GET, gives=True)
p.call(layer, "Delete", METHOD, i(2))
p.call(levels, "Delete", METHOD, i(0))
p.call(pages, "Delete", METHOD, i(0))
p.call(0, "Open", METHOD, MAP_PATH)
p.release(0)
for h in range(p.handles):
    for name, args in (("Count", ()), ("MarkIndex", ()), ("Color", ()), ("Width", ()), ("Value", (i(2),)),
                       ("GetLink", (i(0), i(0), i(0))), ("Add", ()), ("Add", (i(1),)), ("Add", (i(637103200), i(100))),
                       ("MapObject", ()), ("CurrentState", ()), ("BuildModel", ()), ("TextID", ()),
                       ("Insert", (i(0),)), ("Map", ()), ("GetSize", (i(0), i(0), i(0), i(0)))):
        p.call(h, name, GET | METHOD, *args)
p.write("held_elements")

# The load message box releases the document while Open runs.
p = Program()
pages = p.call(0, "Pages", GET, gives=True)
p.data += b"S"
p.call(pages, "Count", GET)
p.call(0, "Open", METHOD, t("/nonexistent/velmora.ovm"))
p.call(0, "Pages", GET)
p.write("release_in_message")

# Every member name of every class on the document's first objects.
p = Program()
names = ["Count", "ID", "Name", "Value", "Figures", "FiguresCount", "Params", "AddFigure", "DeleteFigure", "Items",
         "Add", "Delete", "Insert", "Color", "ColorA", "CaptionX", "CaptionY", "CaptionColor", "CaptionSize",
         "LineWidth", "MarkIndex", "PictList", "PictIndex", "TopsCount", "Type", "X", "Y", "Width", "Height", "AddTop",
         "InsertTop", "GetTopCoord", "Move", "SetTopCoord", "ConstSize", "MapObject", "Visible", "FindObject",
         "Layer", "BuildModel", "CommObject", "Clone", "FillMarkIndex", "Node", "NodesCount", "State", "HSize",
         "VSize", "AddNode", "DeleteNode", "InsertNode", "SetStatus", "TextID", "CurrentState", "ActiveColor",
         "LinksCount", "PassiveColor", "GetLink", "CommMarks", "MapMarks", "Pages", "Open", "CurrentPage", "Page",
         "BGColor", "Communications", "Discret", "Map", "Radius", "Scale", "GetSize", "GetViewCoord",
         "SetViewCoord", "GeoToLinearCoord", "LinearToGeoCoord", "GetXCoord", "GetYCoord", "GetLatitude",
         "GetLongitude"]
pages = p.call(0, "Pages", GET, gives=True)
page = p.call(pages, "Page", GET, i(1), gives=True)
for h in (0, pages, page):
    for n in names:
        p.call(h, n, GET | METHOD, i(0), i(1))
p.write("every_name")
