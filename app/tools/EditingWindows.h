#pragma once
// The windows the mouse tools open or tell, each as far as the tools need it. The
// main window hands in the real windows, or stand-ins until they are built.
class TMapPage;
class TMapObject;
class TMapComms;
class TMapComm;
class TMapCommNode;
class TMapMarks;
class TMapDocument;

// The property window: shows what was pressed.
class IPropertyWindow {
public:
    virtual void SetMapPage(TMapPage* page) = 0;
    virtual void SetMapObject(TMapObject* object) = 0;
    virtual void SetCommLevel(TMapComms* level) = 0;
    virtual void SetMapComm(TMapComm* comm) = 0;

protected:
    ~IPropertyWindow() = default;
};

// The layers window: its active tab decides what is edited (0 layers, 1 levels).
class ILayersWindow {
public:
    virtual int ActivePageIndex() const = 0;

protected:
    ~ILayersWindow() = default;
};

// The node window, shown at a screen point.
class INodeWindow {
public:
    virtual void ShowNode(TMapCommNode* node, int screenX, int screenY) = 0;

protected:
    ~INodeWindow() = default;
};

// The vector icon list: the chosen picture from start on, -1 when cancelled. Its
// three icon callbacks are cut off while a tool runs it over an object's own list.
class IMarksList {
public:
    virtual int Execute(TMapMarks* list, int start) = 0;
    virtual void SetCallbacksConnected(bool connected) = 0;

protected:
    ~IMarksList() = default;
};

// The communication state editor.
class ICommEdit {
public:
    virtual bool Execute(TMapComm* comm, TMapMarks* commMarks, IMarksList& marksList) = 0;

protected:
    ~ICommEdit() = default;
};

// The communication template picker: the chosen template (null for none) and the
// library level chosen in it (negative for none).
class ICommList {
public:
    virtual TMapComm* Execute(int x, int y, int& level) = 0;

protected:
    ~ICommList() = default;
};

// The raster icon collection editor: the icon chosen for the icon tool, -1 none.
class IMarkEdit {
public:
    virtual int Execute(TMapDocument* document, int chosenIcon) = 0;

protected:
    ~IMarkEdit() = default;
};

// The tile background of the current page.
class ITileBackground {
public:
    // The tile menu item is checked and the tile library answers.
    virtual bool Active() const = 0;
    virtual void Reload() = 0;

protected:
    ~ITileBackground() = default;
};
