#pragma once
// The view window a page paints into. The model stays headless: the window is an
// interface that the GUI layer implements, and a page holds it as its opaque
// TViewWindow handle (TMapPage::SetView with the TViewTarget* as the window).
class QImage;

class TViewTarget {
public:
    virtual ~TViewTarget() = default;
    // The finished page, to be copied to the window with its top-left corner at
    // (left, top); the image is as large as the window.
    virtual void ShowPage(const QImage& image, int left, int top) = 0;
};

inline void* AsViewWindow(TViewTarget* target) { return target; }
