#pragma once
// The ordered pages of one document with the current page. The one place that knows
// the view window: it hands the window and its size to every page.
#include <cstdint>
#include <vector>

#include "platform/rtl/Streams.h"
#include "trelvane/model/core/DispatchFrame.h"
#include "trelvane/model/document/MapPage.h"

constexpr uint32_t PagesRecordTag = 0x00070001;

class TMapPages : public TDispatchObject {
public:
    explicit TMapPages(TMapDocument* document) : FDocument(document) {}

    int get_Count() const { return static_cast<int>(FPages.size()); }
    TMapPage* Page(int i) const;
    int AddPage();
    int Add(int32_t radius, int32_t discret);
    void Delete(int i);
    int get_CurrentPage() const { return FCurrent; }
    // -1 or an existing page; anything else changes nothing.
    void set_CurrentPage(int i);
    TMapPage* Current() const { return Page(FCurrent); }
    void SetView(TViewWindow window, int32_t paintTop, int32_t paintLeft, int32_t width, int32_t height);
    void SetLayersEdit(IMapLayersWindow* window);
    IMapLayersWindow* LayersEdit() const { return FLayersEdit; }
    void SetDocument(TMapDocument* document);
    // Exchanges the pages of two lists (a document taking over the pages it read);
    // each page joins its new list's document, window and layers window.
    void SwapContents(TMapPages& other);

    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);

protected:
    ~TMapPages() override;
    // Automation: Count, CurrentPage, Page, Add, Delete (MapPagesDispatch.cpp).
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    int Adopt(TMapPage* page);
    std::vector<TMapPage*> FPages;
    TViewWindow FViewWindow = nullptr;
    int32_t FWindowWidth = 0, FWindowHeight = 0;
    int32_t FPaintTop = 0, FPaintLeft = 0;
    IMapLayersWindow* FLayersEdit = nullptr;
    int FCurrent = -1;
    TMapDocument* FDocument;
};
