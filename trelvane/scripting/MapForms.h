#pragma once
// The run-time forms of a map: a named window a host builds from its type and code (a
// text window, a web page, a described form). The list and its forms are automation
// objects; clicks and links reach the list's one callback, which a host sets.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Streams.h"
#include "trelvane/model/core/DispatchFrame.h"

class TComponent;
class TControl;
class TForm;
class TLabel;
class TObject;
class TWinControl;
class TMapFormBrowser;
class TMapFormWindow;

constexpr uint32_t FormChunkTagV1 = 0x80070001;
constexpr uint32_t FormChunkTagV2 = 0x80070002;
constexpr uint32_t FormListChunkTag = 0x80080001;

// (the VCL object behind the event or null, the form's name, the handler's name)
using TMapFormEvent = std::function<void(TObject*, const AnsiString&, const AnsiString&)>;

class TMapForm : public TDispatchObject {
public:
    explicit TMapForm(const AnsiString& name = AnsiString(), uint32_t type = 0);

    AnsiString Name;
    AnsiString Caption;
    AnsiString Code;
    TWinControl* OwnerWindow = nullptr;
    int32_t Width = 100;
    int32_t Height = 100;
    int32_t Left = 0;
    int32_t Top = 0;
    uint32_t Type = 0; // 1 web page, 2 described form, else a text window
    TMapFormEvent OnEvent;

    void set_Caption(const AnsiString& caption) { Caption = caption; }
    // Stores the code; an open web page or text window shows it at once.
    void SetCode(const AnsiString& code);
    // Width and height >= 0 replace the stored ones; a position with both parts
    // negative is centred on the screen, otherwise both parts are taken. A described
    // form gets its window (not shown); an open window takes the bounds.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

    // The window, owned by the application; the form forgets it when it goes.
    TForm* Window() const;
    void CreateWindow();
    // Keeps the window's bounds, then destroys it.
    void FreeWindow();
    // Modes 1, 2 modal; 3, 4 modeless; 5 at the cursor, closed when left; 6-9 docked
    // in the owner window; others build but do not show.
    void Show(int mode, bool recreate);
    void Hide();
    bool get_Visible() const;
    void set_Visible(bool visible);
    void FormResize(TObject* sender);
    void DeactivateClose(TObject* sender);
    // Described forms only: builds the window when there is none.
    TComponent* GetObjectByIndex(int i);
    TControl* GetObjectByName(const AnsiString& name);
    static TControl* FindControl(TComponent* owner, const AnsiString& name);
    // Set false when the window goes: script faces of its controls check it.
    std::shared_ptr<bool> WindowLife() const { return FLife; }

    // A web page's navigation: "about:blank" itself proceeds; everything else is
    // cancelled, and a link beginning "about:blank" reports the rest as a handler.
    // Answers whether to cancel.
    bool BeforeNavigate(const AnsiString& url);

    // Builds the controls of the Code (a form description) on window; answers the
    // parser's error text. Controls built before an error stay.
    AnsiString ParseForm(TWinControl* window, bool design);
    // A designed control's click: its onClick handler name goes to OnEvent.
    void ControlClick(TObject* sender);

    // Always writes the scrambled tag; answers 8 + size, 0 on an error.
    int64_t SaveToStream(TStream& stream, int64_t start) const;
    int64_t LoadFromStream(TStream& stream, int64_t start, int64_t limit = -1);

protected:
    ~TMapForm() override;
    std::span<const TDispMember> Members() const override;
    void UnknownMemberResult(VARIANT* result) override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;
    HRESULT DoInvoke(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                     UINT* puArgErr) override;

private:
    friend class TMapFormWindow;
    void WindowGone();

    TMapFormWindow* FWindow = nullptr;
    TLabel* FLabel = nullptr;
    TMapFormBrowser* FBrowser = nullptr;
    std::shared_ptr<bool> FLife;
};

class TMapForms : public TDispatchObject {
public:
    TMapForms() = default;

    // Copied into every form at Add and by the list reader; nothing in the program sets them.
    TMapFormEvent OnEvent;
    TWinControl* OwnerWindow = nullptr;

    // -1 (and nothing added) when a form of exactly that name exists.
    int Add(const AnsiString& name, uint32_t type);
    void Delete(int i);
    TMapForm* Get(int i) const;
    int Count() const { return static_cast<int>(FForms.size()); }
    int IndexOf(const AnsiString& name) const;
    TMapForm* FindByName(const AnsiString& name) const { return Get(IndexOf(name)); }
    void Clear();

    int64_t SaveToStream(TStream& stream, int64_t start) const;
    // Empties the list first; every stored form becomes one, whatever its name.
    int64_t LoadFromStream(TStream& stream, int64_t start, int64_t limit = -1);

protected:
    ~TMapForms() override;
    std::span<const TDispMember> Members() const override;
    void UnknownMemberResult(VARIANT* result) override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    TMapForm* Append(const AnsiString& name, uint32_t type);
    std::vector<TMapForm*> FForms;
};
