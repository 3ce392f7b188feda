/*
 * Keeps a region as a tree of shapes and works out pixels only when asked. Leaves are rectangles,
 * ellipses or polygons; CombineRgn puts a node on top of two existing trees, and an empty region
 * has no tree at all. Hit tests walk the tree for one point, while ToQRegion walks it to build
 * runs of pixels. Trees may be shared between regions, so a finished node must not be modified:
 * every change builds new nodes and swaps the region's pointer.
 */
#include "platform/gdi/Region.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/PixelRules.h"

struct TRegion::TNode {
    enum TKind { nkRect, nkEllipse, nkPolygon, nkCombine } Kind = nkRect;
    TRect Box;   // no pixel of the node lies outside
    TRect Shape; // rectangle or ellipse box
    std::vector<TPoint> Points;
    bool Alternate = true;
    int Op = RGN_OR;
    // Both are set for nkCombine and null for the other kinds; NodeContains and NodeToQRegion
    // follow them without a check.
    std::shared_ptr<const TNode> Left, Right;
};

namespace {

using TNodePtr = std::shared_ptr<const TRegion::TNode>;

bool NodeContains(const TRegion::TNode& n, int x, int y)
{
    // Besides skipping whole subtrees, this test is the full answer for a rectangle, whose Box and
    // Shape are equal.
    if (!n.Box.Contains(x, y)) return false;
    switch (n.Kind) {
    case TRegion::TNode::nkRect: return true;
    case TRegion::TNode::nkEllipse: return PixelRules::InEllipse(n.Shape, x, y);
    case TRegion::TNode::nkPolygon:
        return PixelRules::InPolygon(n.Points.data(), int(n.Points.size()), n.Alternate, x, y);
    case TRegion::TNode::nkCombine: break;
    }
    const bool a = NodeContains(*n.Left, x, y);
    const bool b = NodeContains(*n.Right, x, y);
    switch (n.Op) {
    case RGN_AND: return a && b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    // Only RGN_OR arrives here, since CombineRgn builds no node for RGN_COPY and rejects unknown
    // modes.
    default: return a || b;
    }
}

// Copies the whole tree and shifts the copy, because other regions may still hold the old nodes.
// The cost grows with the number of nodes and polygon points.
TNodePtr OffsetNode(const TRegion::TNode& n, int dx, int dy)
{
    auto r = std::make_shared<TRegion::TNode>(n);
    // Coordinates pushed past the integer range stay at its ends.
    auto c = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    auto move = [&](TRect& b) {
        b = TRect(c(int64_t(b.Left) + dx), c(int64_t(b.Top) + dy), c(int64_t(b.Right) + dx), c(int64_t(b.Bottom) + dy));
    };
    move(r->Box);
    move(r->Shape);
    for (TPoint& p : r->Points) p = TPoint(c(int64_t(p.X) + dx), c(int64_t(p.Y) + dy));
    if (n.Left) r->Left = OffsetNode(*n.Left, dx, dy);
    if (n.Right) r->Right = OffsetNode(*n.Right, dx, dy);
    return r;
}

// Rows with the same runs as the row above join it into one band, as QRegion
// wants its rectangles: banded, sorted, no two touching side by side.
QRegion SpansToRegion(const std::vector<PixelRules::TSpan>& spans)
{
    // The spans must come sorted by row and then from left to right, as PixelRules appends them.
    // Runs [2, 6) in rows 5 and 6 become one rectangle at (2, 5), 4 wide and 2 high.
    std::vector<QRect> rects;
    rects.reserve(spans.size());
    size_t bandStart = 0; // first rectangle of the current band
    size_t i = 0;
    while (i < spans.size()) {
        size_t j = i;
        while (j < spans.size() && spans[j].Y == spans[i].Y) ++j;
        const size_t bandSize = rects.size() - bandStart;
        // A row joins the band only with the same number of runs and no gap above it. QRect's
        // bottom() and right() name the last pixel inside, hence the + 1 before comparing. The
        // bandSize > 0 test keeps the first row from reading an empty vector.
        bool same = bandSize == j - i && bandSize > 0 && rects[bandStart].bottom() + 1 == spans[i].Y;
        for (size_t k = 0; same && k < bandSize; ++k)
            same =
                rects[bandStart + k].left() == spans[i + k].X0 && rects[bandStart + k].right() + 1 == spans[i + k].X1;
        if (same) {
            for (size_t k = 0; k < bandSize; ++k) rects[bandStart + k].setBottom(spans[i].Y);
        } else {
            bandStart = rects.size();
            for (size_t k = i; k < j; ++k)
                rects.push_back(QRect(spans[k].X0, spans[k].Y, spans[k].X1 - spans[k].X0, 1));
        }
        i = j;
    }
    QRegion r;
    if (!rects.empty()) r.setRects(rects.data(), int(rects.size()));
    return r;
}

// Evaluates the tree from the leaves up. Each leaf is cut to limit before it is combined, which
// gives the same pixels as cutting the final result but keeps the intermediate regions small.
QRegion NodeToQRegion(const TRegion::TNode& n, const TRect& limit)
{
    std::vector<PixelRules::TSpan> spans;
    switch (n.Kind) {
    case TRegion::TNode::nkRect: {
        const TRect r = n.Shape.Intersected(limit);
        return r.IsEmpty() ? QRegion() : QRegion(r.Left, r.Top, r.Width(), r.Height());
    }
    case TRegion::TNode::nkEllipse: PixelRules::EllipseSpans(n.Shape, limit, spans); return SpansToRegion(spans);
    case TRegion::TNode::nkPolygon:
        PixelRules::PolygonSpans(n.Points.data(), int(n.Points.size()), n.Alternate, limit, spans);
        return SpansToRegion(spans);
    case TRegion::TNode::nkCombine: break;
    }
    const QRegion a = NodeToQRegion(*n.Left, limit);
    const QRegion b = NodeToQRegion(*n.Right, limit);
    switch (n.Op) {
    case RGN_AND: return a.intersected(b);
    case RGN_XOR: return a.xored(b);
    case RGN_DIFF: return a.subtracted(b);
    default: return a.united(b);
    }
}

} // namespace

TRegion TRegion::CreateRectRgn(int left, int top, int right, int bottom)
{
    // Corners may come in any order: (10, 10, 0, 0) gives the box (0, 0, 10, 10). A box without
    // width or height becomes the empty region.
    const TRect r = TRect(left, top, right, bottom).Normalized();
    if (r.IsEmpty()) return TRegion();
    auto n = std::make_shared<TNode>();
    n->Kind = TNode::nkRect;
    n->Box = n->Shape = r;
    return TRegion(std::move(n));
}

TRegion TRegion::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    const TRect r = TRect(left, top, right, bottom).Normalized();
    if (r.IsEmpty()) return TRegion();
    auto n = std::make_shared<TNode>();
    n->Kind = TNode::nkEllipse;
    n->Box = n->Shape = r;
    return TRegion(std::move(n));
}

TRegion TRegion::CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height)
{
    const TRect r = TRect(left, top, right, bottom).Normalized();
    if (r.IsEmpty()) return TRegion();
    const int w = std::clamp(width, 0, r.Width()), h = std::clamp(height, 0, r.Height());
    // With w or h below 2 its half is 0, so one of the two rectangles below would already fill the
    // box. Returning early keeps the result a plain rectangle for IsRect.
    if (w < 2 || h < 2) return CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
    // For a 100 x 60 box at the origin with 20 x 10 corners, this is (10, 0, 90, 60) and the first
    // part is (0, 5, 100, 55). Either can be empty when the corners fill the box; CombineRgn then
    // just takes the other operand.
    TRegion out = CreateRectRgn(r.Left + w / 2, r.Top, r.Right - w / 2, r.Bottom);
    const TRegion parts[] = {
        CreateRectRgn(r.Left, r.Top + h / 2, r.Right, r.Bottom - h / 2),
        CreateEllipticRgn(r.Left, r.Top, r.Left + w, r.Top + h),
        CreateEllipticRgn(r.Right - w, r.Top, r.Right, r.Top + h),
        CreateEllipticRgn(r.Left, r.Bottom - h, r.Left + w, r.Bottom),
        CreateEllipticRgn(r.Right - w, r.Bottom - h, r.Right, r.Bottom),
    };
    for (const TRegion& part : parts) out.CombineRgn(out, part, RGN_OR);
    return out;
}

TRegion TRegion::CreatePolygonRgn(const TPoint* points, int count, int fillMode)
{
    if (!points || count < 3) return TRegion();
    const TRect box = PixelRules::PolygonBox(points, count);
    if (box.IsEmpty()) return TRegion();
    auto n = std::make_shared<TNode>();
    n->Kind = TNode::nkPolygon;
    n->Box = box;
    n->Points.assign(points, points + count);
    // Any fillMode other than WINDING counts as ALTERNATE.
    n->Alternate = fillMode != WINDING;
    return TRegion(std::move(n));
}

int TRegion::CombineRgn(const TRegion& a, const TRegion& b, int mode)
{
    // These copies also keep both operands alive while Node is replaced.
    TNodePtr na = a.Node, nb = b.Node; // a or b may be this region
    // Stays empty where a case settles Node by itself; a non-empty box means that a new nkCombine
    // node must be built below.
    TRect box;
    switch (mode) {
    case RGN_COPY: Node = na; break;
    case RGN_AND:
        // Boxes that do not meet, such as columns 0..9 and 20..29, prove the result empty without
        // looking at the shapes.
        box = na && nb ? na->Box.Intersected(nb->Box) : TRect();
        if (box.IsEmpty()) Node.reset();
        break;
    case RGN_OR:
    case RGN_XOR:
        if (!na)
            Node = nb;
        else if (!nb)
            Node = na;
        else
            box = na->Box.United(nb->Box);
        break;
    case RGN_DIFF:
        // Taking something from nothing, or nothing from a, leaves a as it is. Otherwise a's box
        // still bounds the result, as a difference adds no pixel.
        if (!na || !nb)
            Node = na;
        else
            box = na->Box;
        break;
    default: return RGN_ERROR;
    }
    if (!box.IsEmpty()) {
        auto n = std::make_shared<TNode>();
        n->Kind = TNode::nkCombine;
        n->Box = box;
        n->Op = mode;
        n->Left = std::move(na);
        n->Right = std::move(nb);
        Node = std::move(n);
    }
    if (!Node) return NULLREGION;
    return Node->Kind == TNode::nkRect ? SIMPLEREGION : COMPLEXREGION;
}

bool TRegion::PtInRegion(int x, int y) const { return Node && NodeContains(*Node, x, y); }

bool TRegion::IsEmpty() const { return !Node; }

int TRegion::GetRgnBox(TRect& box) const
{
    if (!Node) {
        box = TRect();
        return NULLREGION;
    }
    box = Node->Box;
    return Node->Kind == TNode::nkRect ? SIMPLEREGION : COMPLEXREGION;
}

void TRegion::OffsetRgn(int dx, int dy)
{
    // An empty region or a zero shift keeps the present tree and saves the copy.
    if (Node && (dx || dy)) Node = OffsetNode(*Node, dx, dy);
}

QRegion TRegion::ToQRegion(const TRect& limit) const { return Node ? NodeToQRegion(*Node, limit) : QRegion(); }

bool TRegion::IsRect(TRect* rect) const
{
    // Goes by the node's kind, not by its pixels: two rectangles joined by RGN_OR answer false
    // even if they form one rectangle. On false, rect is left untouched.
    if (!Node || Node->Kind != TNode::nkRect) return false;
    if (rect) *rect = Node->Shape;
    return true;
}
