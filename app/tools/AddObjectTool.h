#pragma once
// The one-shot placing tools: the background picture waiting to be placed, the raster
// object (empty or from a picture file), the icon and the complex icon. Each places
// its item at the pressed point and gives the tool back to "no adding".
struct TMousePress;
class IMouseEditHost;
class TMapObject;

class TAddObjectTool {
public:
    explicit TAddObjectTool(IMouseEditHost& host) : H(host) {}

    void PlaceBackground(const TMousePress& press);
    void AddRaster(const TMousePress& press);
    void AddRasterFromFile(const TMousePress& press);
    void AddIcon(const TMousePress& press);
    void AddComplexIcon(const TMousePress& press);

private:
    // A new object of the kind on the current layer with the chosen colours, null
    // without a current layer.
    TMapObject* NewObject(const TMousePress& press, int kind);
    void Done();
    IMouseEditHost& H;
};
