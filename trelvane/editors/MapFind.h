#pragma once
// The stay-on-top window "Поиск объекта": map objects of a page found by their names
// and captions, one search term a line, each line after the first narrowing the
// search to objects owned by a hit of the line before. A double-click on a result
// asks the owner to centre the view on that object's caption point.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vcl/core/VclTypes.h"
#include "trelvane/model/core/CountedRef.h"
#include "trelvane/model/document/MapPage.h"
#include "trelvane/model/objects/MapObject.h"

class TButton;
class TComboBox;
class TForm;
class TLabel;
class TListBox;
class TMemo;
class TPageControl;
class TTabSheet;
class TWinControl;

using TMapFocusEvent = std::function<void(TObject* Sender, int32_t X, int32_t Y)>;

// One search over the layers of a page: every object that matches the first term,
// then, for each further term, the objects that match it and whose Owner text is the
// name of a hit of the term before. Terms are lower-cased here.
std::vector<TMapObject*> FindMapObjects(const TMapPage& page, int layer, const std::vector<AnsiString>& terms);

class TMapFind {
public:
    explicit TMapFind(TWinControl* parent);
    virtual ~TMapFind();
    TMapFind(const TMapFind&) = delete;
    TMapFind& operator=(const TMapFind&) = delete;

    bool get_Visible() const;
    // The page searched; hits and results emptied. The window keeps a reference on it.
    void SetPage(TMapPage* page);
    TMapPage* Page() const { return FPage.get(); }
    // Both negative: centred on the screen; otherwise moved there, keeping its size.
    void Show(TMapPage* page, int x, int y);

    // Asked to centre the view on a map point; may be empty.
    TMapFocusEvent OnFocus;

    // --- handlers ---
    void Find(TObject* Sender);
    void ResultClick(TObject* Sender);

    TForm* Form() const { return FForm; }
    TPageControl* PageControl() const { return FPageControl; }
    TMemo* Memo() const { return FMemo; }
    TListBox* ResultList() const { return FResultList; }
    TComboBox* LayerBox() const { return FLayerBox; }
    TComboBox* LevelBox() const { return FLevelBox; }
    int HitCount() const { return static_cast<int>(FHits.size()); }

private:
    void ClearHits();

    TForm* FForm = nullptr;
    TPageControl* FPageControl = nullptr;
    TOwned<TMapPage> FPage;
    TMemo* FMemo = nullptr;
    TListBox* FResultList = nullptr;
    TComboBox* FLayerBox = nullptr;
    TComboBox* FLevelBox = nullptr;
    // One counted reference each: a hit whose object has left its layer stays
    // harmless until the next search.
    std::vector<TMapObject*> FHits;
    TButton* FFindButton = nullptr;
};
