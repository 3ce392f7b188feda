#pragma once
// The layers window that a map view control may attach to a document: the model
// only asks it to show a page again after the page's layers or levels changed.
class TMapPage;

class IMapLayersWindow {
public:
    virtual void SetMapPage(TMapPage* page) = 0;

protected:
    ~IMapLayersWindow() = default;
};
