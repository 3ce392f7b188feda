#pragma once
// The communication line tool: each left press appends a node to the line that the
// tool's button started.
struct TMousePress;
class IMouseEditHost;

class TCommLineTool {
public:
    explicit TCommLineTool(IMouseEditHost& host) : H(host) {}
    void Press(const TMousePress& press);

private:
    IMouseEditHost& H;
};
