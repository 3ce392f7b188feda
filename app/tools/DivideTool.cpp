/*
 * Cuts the last selected line object of the current layer along a straight line given by two
 * presses. The first press is only stored in PrevX and PrevY; the second walks the outline in
 * order, gives each vertex to the part on its side and adds crossings to both parts, which
 * therefore share the cut edge. The source and any part left empty are then deleted, and control
 * passes to TBSelectClick.
 */
#include "app/tools/DivideTool.h"

#include <cmath>
#include <vector>

#include "app/tools/MouseEditFields.h"
#include "app/tools/MouseEditHost.h"
#include "app/tools/MousePress.h"
#include "app/tools/ToolButtonCommands.h"
#include "trelvane//model/document/MapPage.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapComms.h"
#include "trelvane/model/objects/MapObject.h"
#include "trelvane/model/objects/MapObjects.h"
#include "trelvane/model/render/MapDrawing.h"

using namespace tools;

namespace {

// The division line through A and B. A vertical line (or A on B) divides by x.
struct TDivisionLine {
    double Ax, Ay, Bx, By;
    bool Vertical() const { return Ax == Bx; }
    // Divides by Bx - Ax, so Vertical has to be ruled out first.
    double YAt(double x) const { return Ay + (x - Ax) * (By - Ay) / (Bx - Ax); }
    // -1 on the first side, 1 on the second, 0 on the line.
    int Side(const TMapPoint& v) const
    {
        const double d = Vertical() ? v.X - Ax : v.Y - YAt(v.X);
        // With A at (0, 0) and B at (10, 0), a vertex at y -3 gives -1 and one at y 3 gives 1.
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    // Where the side p-q meets the line; false for a side along the line.
    bool Crossing(const TMapPoint& p, const TMapPoint& q, TMapPoint& c) const
    {
        const double dx = double(q.X) - p.X, dy = double(q.Y) - p.Y;
        if (Vertical()) {
            if (dx == 0) return false;
            c.X = RoundHalfAway(Ax);
            // Y is computed from the rounded X, so the point stays as close to the side p-q as
            // whole coordinates allow.
            c.Y = RoundHalfAway(p.Y + (c.X - double(p.X)) * dy / dx);
            return true;
        }
        const double k = (By - Ay) / (Bx - Ax);
        // A vertical side has no finite slope, but its x is already known and only y has to be
        // found.
        if (dx == 0) {
            c.X = p.X;
            c.Y = RoundHalfAway(YAt(c.X));
            return true;
        }
        // For a side from (0, 0) to (10, 10) and a division line at y 4, m is 1 and k is 0, so x
        // is 4 and the crossing is (4, 4).
        const double m = dy / dx;
        if (m == k) return false;
        // p.Y + (x - p.X) m = Ay + (x - Ax) k
        const double x = (Ay - p.Y + p.X * m - Ax * k) / (m - k);
        c.X = RoundHalfAway(x);
        c.Y = RoundHalfAway(p.Y + (c.X - double(p.X)) * m);
        return true;
    }
};

} // namespace

void TDivideTool::Press(const TMousePress& press)
{
    TMouseEditFields& f = H.Fields();
    if (f.PrevX == -1) {
        f.PrevX = press.P.X;
        f.PrevY = press.P.Y;
        return;
    }
    const TDivisionLine line{double(f.PrevX), double(f.PrevY), double(press.P.X), double(press.P.Y)};
    TMapObjects* layer = press.Page.CurrentLayer();
    TMapObject* source = nullptr;
    if (layer)
        for (int i = 0; i < layer->get_Count(); ++i)
            if (TMapObject* o = layer->get_MapObject(i); o->Selected && o->get_Type() == okLine) source = o;
    if (!source) {
        TToolButtonCommands(H).TBSelectClick();
        return;
    }
    TMapObject* parts[2];
    for (TMapObject*& part : parts) {
        part = layer->get_MapObject(layer->Add(okLine));
        part->set_Color(source->get_Color());
        part->set_CaptionColor(source->get_CaptionColor());
        part->ColorA = source->ColorA;
        part->LineWidth() = source->LineWidth();
        part->CaptionAngle = source->CaptionAngle;
    }
    const std::vector<TMapPoint> tops = source->Tops();
    const int n = static_cast<int>(tops.size());
    // A vertex exactly on the line counts to parts[1]; parts[0] can still receive the point as the
    // crossing of an adjoining side.
    auto place = [&](const TMapPoint& v) { parts[line.Side(v) < 0 ? 0 : 1]->AddTop(v.X, v.Y); };
    auto side = [&](const TMapPoint& p, const TMapPoint& q) {
        const int sp = line.Side(p), sq = line.Side(q);
        // Crossing treats both lines as endless, so a side with both ends strictly on one side
        // must be left out here. It would otherwise yield a point beyond the side's ends.
        if (sp == sq && sp != 0) return;
        TMapPoint c;
        if (!line.Crossing(p, q, c)) return;
        parts[0]->AddTop(c.X, c.Y);
        parts[1]->AddTop(c.X, c.Y);
    };
    // A square (0, 0), (10, 0), (10, 10), (0, 10) cut at x 5 gives parts[0] the points (0, 0), (5,
    // 0), (5, 10), (0, 10) and parts[1] the points (5, 0), (10, 0), (10, 10), (5, 10).
    if (n > 0) place(tops[0]);
    for (int i = 1; i < n; ++i) {
        side(tops[i - 1], tops[i]);
        place(tops[i]);
    }
    // The outline is closed, so the side from the last vertex back to the first can be cut too.
    if (n > 1) side(tops[n - 1], tops[0]);
    layer->Delete(layer->IndexOf(source));
    // A side of the line that got no vertex leaves no empty part behind.
    for (TMapObject* part : parts)
        if (!part->HasContent()) layer->Delete(layer->IndexOf(part));
    TToolButtonCommands(H).TBSelectClick();
}
