/*
 * Keeps the page list and its current index in step while pages are added, deleted, swapped or
 * read. The list owns its pages: Adopt takes a new one over and Delete releases it. Both end in
 * set_CurrentPage, which paints the chosen page at once, so window and layers window must be valid
 * or null whenever the list changes this way, even during destruction.
 */
#include "trelvane/model/document/MapPages.h"

#include <utility>

#include "platform/rtl/RecordFraming.h"
#include "trelvane/model/network/MapComm.h"
#include "trelvane/model/network/MapCommLevels.h"
#include "trelvane/model/network/MapComms.h"

TMapPages::~TMapPages()
{
    while (!FPages.empty()) Delete(0);
}

TMapPage* TMapPages::Page(int i) const { return i >= 0 && i < get_Count() ? FPages[static_cast<size_t>(i)] : nullptr; }

int TMapPages::Adopt(TMapPage* page)
{
    // The page needs its window before set_CurrentPage below paints it.
    page->SetView(FViewWindow, FPaintTop, FPaintLeft, FWindowWidth, FWindowHeight);
    page->SetLayersEdit(FLayersEdit);
    FPages.push_back(page);
    set_CurrentPage(get_Count() - 1);
    return FCurrent;
}

int TMapPages::AddPage() { return Adopt(new TMapPage(FDocument)); }

int TMapPages::Add(int32_t radius, int32_t discret) { return Adopt(new TMapPage(FDocument, radius, discret)); }

void TMapPages::Delete(int i)
{
    if (i < 0 || i >= get_Count()) return;
    TMapPage* page = FPages[static_cast<size_t>(i)];
    page->SetLayersEdit(nullptr);
    page->SetDocument(nullptr); // a script may keep the page; it then has no document
    FPages.erase(FPages.begin() + i);
    page->Release();
    // The old index may now be stale. The last page becomes current whichever one was deleted;
    // with none left, get_Count() - 1 is -1 and clears the choice.
    FCurrent = -1;
    set_CurrentPage(get_Count() - 1);
}

void TMapPages::set_CurrentPage(int i)
{
    if (i == -1) {
        FCurrent = -1;
        return;
    }
    if (i < 0 || i >= get_Count()) return;
    FCurrent = i;
    TMapPage* page = FPages[static_cast<size_t>(i)];
    page->Paint();
    if (FLayersEdit) FLayersEdit->SetMapPage(page);
}

void TMapPages::SetView(TViewWindow window, int32_t paintTop, int32_t paintLeft, int32_t width, int32_t height)
{
    // Kept for pages that Adopt adds later, as well as passed to the present ones.
    FViewWindow = window;
    FPaintTop = paintTop;
    FPaintLeft = paintLeft;
    FWindowWidth = width;
    FWindowHeight = height;
    for (TMapPage* p : FPages) p->SetView(window, paintTop, paintLeft, width, height);
}

void TMapPages::SetLayersEdit(IMapLayersWindow* window)
{
    FLayersEdit = window;
    for (TMapPage* p : FPages) p->SetLayersEdit(window);
}

void TMapPages::SetDocument(TMapDocument* document)
{
    FDocument = document;
    for (TMapPage* p : FPages) p->SetDocument(document);
}

void TMapPages::SwapContents(TMapPages& other)
{
    std::swap(FPages, other.FPages);
    // The index belongs to the pages and moves with them; document, window and layers window stay
    // with each list.
    std::swap(FCurrent, other.FCurrent);
    for (TMapPages* list : {this, &other})
        for (TMapPage* p : list->FPages) {
            p->SetDocument(list->FDocument);
            p->SetView(list->FViewWindow, list->FPaintTop, list->FPaintLeft, list->FWindowWidth, list->FWindowHeight);
            p->SetLayersEdit(list->FLayersEdit);
        }
}

int64_t TMapPages::WriteToStream(TStream& stream, int64_t start) const
{
    TRecordWriter w(stream, start, PagesRecordTag);
    int64_t pos = start + 8;
    // A page's write returns its length, which is added to pos, whereas its read returns the end
    // position.
    for (TMapPage* p : FPages) pos += p->WriteToStream(stream, pos);
    stream.SetPosition(pos);
    return w.Finish();
}

int64_t TMapPages::ReadFromStream(TStream& stream, int64_t start)
{
    while (!FPages.empty()) Delete(0);
    TRecordHeader h = ReadRecordHeader(stream, start);
    // With another tag the list stays empty and the record is skipped.
    if (h.Tag == PagesRecordTag) {
        int64_t pos = h.BodyStart;
        while (pos < h.End) {
            // Adding makes the page current before its content is read, so the last page read ends
            // up current.
            AddPage();
            ReadRecordHeader(stream, pos, h.End);
            pos = FPages.back()->ReadFromStream(stream, pos);
        }
    }
    stream.SetPosition(h.End);
    return h.End;
}
