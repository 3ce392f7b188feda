#pragma once
// The one-shot communication tools: a new point communication at the pressed point
// (then the state editor runs over it), or a copy of a template, from the palette or
// from the library. The communication selection tool takes over afterwards.
struct TMousePress;
class IMouseEditHost;

class TCommPlaceTool {
public:
    explicit TCommPlaceTool(IMouseEditHost& host) : H(host) {}

    void NewPoint(const TMousePress& press);
    void FromTemplate(const TMousePress& press);

private:
    IMouseEditHost& H;
};
