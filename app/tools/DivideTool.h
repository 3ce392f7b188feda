#pragma once
// The division tool: two presses give a line; the last selected line object of the
// current layer is cut along it into the parts on either side.
struct TMousePress;
class IMouseEditHost;

class TDivideTool {
public:
    explicit TDivideTool(IMouseEditHost& host) : H(host) {}
    void Press(const TMousePress& press);

private:
    IMouseEditHost& H;
};
