#pragma once
// A library of vector icons sharing one parameter schema: the document's
// communication icons and the pictures of every complex icon object. Objects and
// communications refer to an icon by its index in the library.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "trelvane/model/icons/MapMark.h"

class TMapMarks;

constexpr uint32_t MarksRecordTagOld = 0x00130001; // no schema; read, never written
constexpr uint32_t MarksRecordTag = 0x00130002;
constexpr uint8_t MobileMarkListClass = 0x13;

// Default definitions of an icon library (all strings).
constexpr int32_t MarkKeyParamId = 0;
constexpr int32_t MarkNameParamId = 1;
constexpr int32_t MarkCaptionParamId = 2;
constexpr int32_t MarkGuidParamId = 1000000;

// The owner of icon references held elsewhere (communications, objects). Every change
// that moves icon indices is offered to it first, with allow preset to true; it
// renumbers its references or refuses by clearing allow. Called only once the index
// is known to be valid, so a refused or impossible change renumbers nothing.
class TMarkIndexListener {
public:
    virtual ~TMarkIndexListener() = default;
    // An icon is about to be inserted at index.
    virtual void MarkInserted(TMapMarks& marks, int index, bool& allow) = 0;
    // Icon index is about to be deleted.
    virtual void MarkDelete(TMapMarks& marks, int index, bool& allow) = 0;
    // Icons a and b are about to change places.
    virtual void MarksSwapped(TMapMarks& marks, int a, int b, bool& allow) = 0;
};

class TMapMarks : public TDispatchObject {
public:
    // An empty library with the default schema.
    TMapMarks();

    // Icon i (no new reference), null outside 0..count-1.
    TMapMark* get_Items(int i) const;
    int get_Count() const { return static_cast<int>(FItems.size()); }

    // Index of a new empty icon appended (a value for every definition).
    int Add();
    // A new empty icon before position i; answers i, or -1 unless 0 <= i <= count.
    int Insert(int i);
    // Releases and removes icon i; ignored outside 0..count-1.
    void Delete(int i);
    // Icons i and i + 1 change places, for 0 <= i <= count - 2.
    void MoveRight(int i);
    // Icons i - 1 and i change places, for 1 <= i <= count - 1.
    void MoveLeft(int i);
    // The same operations offered to the owner of the references first (a null
    // listener allows). Each answers what happened: the new index or -1, true when
    // the library changed. A bad index fails before the listener hears of it.
    int InsertNotified(int i, TMarkIndexListener* listener);
    bool DeleteNotified(int i, TMarkIndexListener* listener);
    bool MoveRightNotified(int i, TMarkIndexListener* listener);
    bool MoveLeftNotified(int i, TMarkIndexListener* listener);

    // First icon whose GUID value (parameter 1000000, as text) equals guid exactly, -1.
    int FindByGuid(const AnsiString& guid) const;
    // Adds the missing default definitions 0 MarkKey, 1 MarkName, 2 Caption.
    void EnsureDefaultParams();
    // Adds the definition when its ID is free and gives every icon lacking a value
    // for it an empty one.
    void DeclareParam(int32_t id, const AnsiString& name, int32_t type);

    // The schema of the icons' values. A read of a record with a schema replaces
    // the object (icons keep a reference on the schema they were made with).
    TParams* get_Definitions() const { return FDefinitions; }
    // Exchanges the icons and schemas of two libraries (a document taking over the
    // library it read).
    void SwapContents(TMapMarks& other)
    {
        std::swap(FItems, other.FItems);
        std::swap(FDefinitions, other.FDefinitions);
    }

    // Record 0x130002 (0x130001 read too). Writers answer 8 + body; readers answer
    // the position just behind the record. A damaged record raises EReadError and
    // leaves the library as it was.
    int64_t WriteToStream(TStream& stream, int64_t start) const;
    int64_t ReadFromStream(TStream& stream, int64_t start);
    // Memory image: the same bytes at buffer + offset; a null buffer only counts.
    // Its reader does not name unnamed icons.
    int64_t WriteToBuffer(uint8_t* buffer, int64_t offset) const;
    int64_t ReadFromBuffer(const uint8_t* buffer, int64_t size, int64_t offset);

    // Mobile mark list record (0x13 0x01, u16 length, the icons' mobile records) at
    // position; the stream is left behind it and the bytes written are answered.
    // An icon that does not fit the 16-bit length is written without figures, so
    // the later icons keep their positions; what was left out goes to omitted.
    int64_t WriteMobile(TStream& stream, int64_t position, TMobileOmissions* omitted = nullptr) const;

protected:
    ~TMapMarks() override;
    // Automation: Count, Items, Add, Delete, Insert (MapMarksDispatch.cpp).
    std::span<const TDispMember> Members() const override;
    HRESULT InvokeMember(int index, TInvokeForm form, TInvokeArgs& args, VARIANT* result) override;

private:
    TMapMark* NewMark() const;
    void Clear();

    std::vector<TMapMark*> FItems; // one counted reference each
    TParams* FDefinitions = nullptr;
};
