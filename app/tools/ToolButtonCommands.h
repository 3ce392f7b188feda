#pragma once
// The click handlers of the fixed tool buttons: they choose the tool, set the view's
// cursor, end constructions still open, start a communication line, pick icons and
// library templates, add a communication to the library, duplicate one, and keep the
// hints of the four mode toggles in step with their state.
class IMouseEditHost;
class TSpeedButton;

class TToolButtonCommands {
public:
    explicit TToolButtonCommands(IMouseEditHost& host) : H(host) {}

    // Finish the construction: the select tool down, the polygon closed.
    void TBSelectClick();
    // Stop the construction, keeping every vertex.
    void TBLineClick();
    void TBPenClick();
    void TBDivClick();
    void AddRastrObjectClick();
    void AddMark1Click();
    void AddMarkClick();
    // Finish the communication line; a line of fewer than 2 nodes goes.
    void TBCommSelectClick();
    void TBCommLineClick();
    void TBCommObjClick();
    void TBCommObj1Click();
    void TBAddCollClick();
    void TBCloneClick();
    void TBAttractClick();
    void TBAutoTextClick();
    void TBLinkNodeClick();
    void TBAlignNodeClick();

private:
    bool ObjectsMode();
    // The start of the tools that add map objects: false, with the no-object button
    // down, where a communication level is current; else the construction finished.
    bool BeginObjectTool();
    void SetToggleHint(TSpeedButton* button, const char* downUtf8, const char* upUtf8);
    IMouseEditHost& H;
};
