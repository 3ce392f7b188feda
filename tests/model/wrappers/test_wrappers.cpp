/*
 * Drives the font, string list and bitmap wrappers through IDispatch as a script would, then
 * checks both the returned VARIANT and the wrapped object. Each test looks up some names to pin
 * down the numeric ids, then calls by bare number through Call, which stores arguments in reverse
 * and frees them and the result. Owned gives back the reference a new wrapper starts with. The
 * wrapped object is usually a local declared before its wrapper, so the wrapper is released first
 * and never outlives it. Much of the checking concerns bad input, which may be ignored, answered
 * with a value or rejected with an error code, depending on the member.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/StringList.h"
#include "trelvane/model/core/MapStructure.h"
#include "trelvane/model/core/VariantRoutines.h"
#include "trelvane/model/wrappers/XRQABitmap.h"
#include "trelvane/model/wrappers/XRQAFont.h"
#include "trelvane/model/wrappers/XRQAStrings.h"

namespace {

// Takes over the reference that comes with a newly created object and gives it back once at scope
// end. Copying is deleted because two holders would release the same reference twice. No AddRef is
// done here, so a pointer that somebody else will release must not be passed in.
template <class T> struct Owned {
    T* p;
    explicit Owned(T* obj) : p(obj) {}
    ~Owned()
    {
        if (p) p->Release();
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T* get() const { return p; }
};

// Returns the id for a name. An unknown name must still answer S_OK, with -1 as its id, which is
// how the tests check for wrong capitals.
DISPID IdOf(IDispatch* obj, const char16_t* name)
{
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
    // A starting value that is neither -1 nor an expected id, so a lookup that leaves the id
    // unwritten shows up in the caller's comparison.
    DISPID id = 77;
    EXPECT_EQ(obj->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    return id;
}

// One call with the script's arguments in script order; keeps the result.
struct Call {
    std::vector<VARIANT> args; // rgvarg order: last script argument first
    VARIANT result{};
    // Not a value any test expects, so a call that fails without setting argErr is noticed.
    UINT argErr = 99;
    HRESULT hr = S_OK;

    Call() = default;
    // A copy would hold the same raw VARIANTs, and both destructors would free them.
    Call(const Call&) = delete;
    ~Call()
    {
        for (VARIANT& v : args) VariantFreeOwned(&v);
        VariantFreeOwned(&result);
    }
    Call& Int(int32_t n)
    {
        VARIANT v{};
        VariantSetInt(&v, n);
        // Inserting at the front turns script order into rgvarg order: Int(0).Text("first") ends
        // as {"first", 0}. In a put the new value is therefore at index 0 and the indexes follow
        // it.
        args.insert(args.begin(), v);
        return *this;
    }
    Call& Text(const AnsiString& s)
    {
        VARIANT v{};
        VariantSetText(&v, s);
        args.insert(args.begin(), v);
        return *this;
    }
    // Arguments stay in place after the call, so one Call serves for one invocation; adding more
    // would lengthen the old list. Without withResult the callee gets a null result pointer, as
    // for a script statement that drops the value.
    HRESULT Run(IDispatch* obj, DISPID id, WORD flags, bool withResult = true)
    {
        // No named arguments are passed, not even for a put, where automation clients normally
        // name the value DISPID_PROPERTYPUT. The wrappers have to take the value by its position.
        DISPPARAMS p{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        hr = obj->Invoke(id, IID_NULL, 0, flags, &p, withResult ? &result : nullptr, nullptr, &argErr);
        return hr;
    }
};

constexpr WORD Get = DISPATCH_PROPERTYGET;
constexpr WORD Put = DISPATCH_PROPERTYPUT;
constexpr WORD Method = DISPATCH_METHOD;

// A folder for the files of one test, removed with all its contents at scope end. It must be
// created inside a running test, because current_test_info() is null elsewhere. The test's name in
// the path keeps tests of one run apart.
struct TempDir {
    std::filesystem::path path;
    TempDir()
    {
        path = std::filesystem::temp_directory_path() /
               ("velmora-wrappers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    // Only builds the path; nothing is created, so it also serves for files that must not exist.
    std::string File(const char* name) const { return (path / name).string(); }
};

} // namespace

TEST(XRQAFont, MembersFromZeroAndTheStyleBits)
{
    TFont font;
    font.SetName("Arial");
    font.Include(fsBold);
    font.Include(fsUnderline);
    Owned<TXRQAFont> w(new TXRQAFont(&font));
    EXPECT_EQ(IdOf(w.get(), u"Name"), 0);
    EXPECT_EQ(IdOf(w.get(), u"Style"), 3);
    EXPECT_EQ(IdOf(w.get(), u"style"), -1);

    Call style;
    EXPECT_EQ(style.Run(w.get(), 3, Get), S_OK);
    // Bold and underline together read as 10, and 4 is italic, so the style is a sum of one bit
    // per style.
    EXPECT_EQ(style.result.lVal, 10);
    // Styles are only added: 0 keeps bold and underline, 4 adds italic.
    Call zero;
    zero.Int(0).Run(w.get(), 3, Put, false);
    EXPECT_TRUE(font.HasStyle(fsBold) && font.HasStyle(fsUnderline));
    Call italic;
    italic.Int(4).Run(w.get(), 3, 0, false); // the flags are not examined
    EXPECT_TRUE(font.HasStyle(fsItalic));

    Call name, size, color;
    name.Text("Courier").Run(w.get(), 0, Put, false);
    size.Int(14).Run(w.get(), 2, Put, false);
    color.Int(0x0000FF).Run(w.get(), 1, Put, false);
    EXPECT_EQ(font.Name(), "Courier");
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Color(), 0x0000FFu);
    Call readName, other;
    readName.Run(w.get(), 0, Get);
    EXPECT_EQ(VariantToText(readName.result), "Courier");
    // A name that is not a text, a write without arguments and an unknown member.
    Call bad, none;
    bad.Int(5).Run(w.get(), 0, Put, false);
    none.Run(w.get(), 2, Put, false);
    EXPECT_EQ(font.Name(), "Courier");
    EXPECT_EQ(font.Size(), 14);
    // An unknown member is no error for this wrapper: it succeeds and answers null.
    EXPECT_EQ(other.Run(w.get(), 4, Get), S_OK);
    EXPECT_EQ(other.result.vt, VT_NULL);
}

// Add, read, write, search and clear on a borrowed list. Indexes outside the list and values that
// are not text change nothing and raise no error; where a result is asked for, it is null.
TEST(XRQAStrings, Members)
{
    TStringList lines;
    Owned<TXRQAStrings> w(new TXRQAStrings(&lines));
    EXPECT_EQ(IdOf(w.get(), u"Count"), 0);
    EXPECT_EQ(IdOf(w.get(), u"IndexOf"), 4);

    Call add;
    add.Text("one").Run(w.get(), 3, Method);
    EXPECT_EQ(add.result.vt, VT_I4);
    EXPECT_EQ(add.result.lVal, 0);
    Call addQuiet;
    addQuiet.Text("Two").Run(w.get(), 3, Method, false); // still appends
    EXPECT_EQ(lines.Count(), 2);

    Call count, get, getOut, put, putOut, find, findNone, notText;
    count.Run(w.get(), 0, Get);
    EXPECT_EQ(count.result.lVal, 2);
    get.Int(1).Run(w.get(), 1, Get);
    EXPECT_EQ(VariantToText(get.result), "Two");
    getOut.Int(2).Run(w.get(), 1, Get);
    EXPECT_EQ(getOut.result.vt, VT_NULL);
    put.Int(0).Text("first").Run(w.get(), 1, Put, false);
    // With two lines, index 5 is past the end; the write is dropped and does not extend the list.
    putOut.Int(5).Text("nowhere").Run(w.get(), 1, Put, false);
    EXPECT_EQ(lines.Get(0), "first");
    EXPECT_EQ(lines.Count(), 2);
    find.Text("two").Run(w.get(), 4, Method); // the list's own comparison ignores case
    EXPECT_EQ(find.result.lVal, 1);
    findNone.Text("three").Run(w.get(), 4, Method);
    EXPECT_EQ(findNone.result.lVal, -1);
    notText.Int(3).Run(w.get(), 3, Method);
    EXPECT_EQ(notText.result.vt, VT_NULL);
    EXPECT_EQ(lines.Count(), 2);

    Call clear;
    EXPECT_EQ(clear.Run(w.get(), 2, Method), S_OK);
    EXPECT_EQ(clear.result.vt, VT_NULL);
    EXPECT_EQ(lines.Count(), 0);
}

// Reference counts and ownership: a wrapper made from null creates and owns a bitmap, one made
// from a pointer only borrows it.
TEST(XRQABitmap, InterfacesAndOwnership)
{
    auto* w = new TXRQABitmap(nullptr);
    EXPECT_FALSE(w->Borrowed());
    void* p = nullptr;
    EXPECT_EQ(w->QueryInterface(IID_IXRQAClassInfo, &p), S_OK);
    // Asking for the class info interface does not add a reference, so it must not be released.
    // IID_IDispatch follows the usual COM rule and raises the count to 2.
    EXPECT_EQ(w->RefCount(), 1);
    auto* info = static_cast<IXRQAClassInfo*>(p);
    EXPECT_EQ(info->GetClassName(), "TXRQABitmap");
    EXPECT_EQ(info->GetSelf(), w);
    EXPECT_EQ(w->QueryInterface(IID_IDispatch, &p), S_OK);
    EXPECT_EQ(w->RefCount(), 2);
    w->Release();
    // FromDispatch hands back the same object without a new reference; the single Release after it
    // is the last one.
    EXPECT_EQ(TXRQABitmap::FromDispatch(w), w);
    w->Release(); // frees its own bitmap (a leak would fail the run)

    // Another IDispatch class must be told apart from a bitmap wrapper and not simply cast.
    auto* other = new TMapStructure;
    EXPECT_EQ(TXRQABitmap::FromDispatch(other), nullptr);
    EXPECT_EQ(other->QueryInterface(IID_IXRQAClassInfo, &p), E_NOINTERFACE);
    other->Release();

    TBitmap bitmap(2, 2);
    auto* borrowed = new TXRQABitmap(&bitmap);
    EXPECT_TRUE(borrowed->Borrowed());
    borrowed->Release();
    EXPECT_EQ(bitmap.Width(), 2); // left alone
}

TEST(XRQABitmap, SizeMembers)
{
    TBitmap bitmap(5, 4);
    Owned<TXRQABitmap> w(new TXRQABitmap(&bitmap));
    EXPECT_EQ(IdOf(w.get(), u"Width"), 0);
    EXPECT_EQ(IdOf(w.get(), u"LoadFromBlob"), 12);
    EXPECT_EQ(IdOf(w.get(), u"width"), -1);

    Call text;
    // A put with a result slot answers the value in force afterwards. Text is not converted to a
    // size, so the width stays 5 and 5 comes back.
    EXPECT_EQ(text.Text("10").Run(w.get(), 0, Put), S_OK);
    EXPECT_EQ(text.result.lVal, 5);
    Call ten;
    ten.Int(10).Run(w.get(), 0, Put);
    EXPECT_EQ(ten.result.lVal, 10);
    EXPECT_EQ(bitmap.Width(), 10);
    // Sizes no bitmap may take are ignored like values that do not convert.
    for (int32_t n : {-1, 1000000000, TBitmap::MaxSide + 1}) {
        Call big;
        big.Int(n).Run(w.get(), 1, Put);
        EXPECT_EQ(big.result.lVal, 4) << n;
    }
    Call wide;
    wide.Int(TBitmap::MaxSide).Run(w.get(), 1, Put); // MaxSide by 10 fits
    EXPECT_EQ(bitmap.Height(), TBitmap::MaxSide);
    Call tooMany;
    // The height is already MaxSide, so each side is allowed by itself but the product is too
    // large. The put is ignored and the width stays 10.
    tooMany.Int(TBitmap::MaxSide).Run(w.get(), 0, Put); // MaxSide squared does not
    EXPECT_EQ(tooMany.result.lVal, 10);

    // Forms: a get needs the get flag and no argument.
    Call method, extra;
    EXPECT_EQ(method.Run(w.get(), 0, Method), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(method.argErr, 0u);
    EXPECT_EQ(extra.Int(1).Int(2).Run(w.get(), 1, Get | Put), DISP_E_BADPARAMCOUNT);
    // argErr carries the number of arguments passed, not the position of a bad one: 0 for the
    // empty call above, 2 here.
    EXPECT_EQ(extra.argErr, 2u);
    Call both;
    EXPECT_EQ(both.Run(w.get(), 1, Method | Get), S_OK);
    EXPECT_EQ(both.result.lVal, TBitmap::MaxSide);
    // LoadFromBlob and unknown members: no effect, the integer 0.
    Call blob, unknown;
    blob.Text("x").Run(w.get(), 12, Method);
    EXPECT_EQ(blob.result.vt, VT_I4);
    EXPECT_EQ(blob.result.lVal, 0);
    unknown.Run(w.get(), 13, Get);
    EXPECT_EQ(unknown.result.vt, VT_I4);
}

// Pixel, brush and pen properties. Colours travel as integers and styles as case-sensitive names,
// and the two react differently to a wrong type: a text colour is ignored, a numeric style is a
// type mismatch.
TEST(XRQABitmap, PixelsColoursAndStyles)
{
    TBitmap bitmap(8, 8);
    Owned<TXRQABitmap> w(new TXRQABitmap(&bitmap));
    Call put, get, outside, mismatch;
    put.Int(1).Int(2).Int(0x00FF00).Run(w.get(), 2, Put);
    EXPECT_EQ(put.result.lVal, 0x00FF00);
    get.Int(1).Int(2).Run(w.get(), 2, Get);
    EXPECT_EQ(get.result.lVal, 0x00FF00);
    outside.Int(9).Int(0).Run(w.get(), 2, Get);
    // x = 9 lies outside the 8 pixel width; the read succeeds and answers -1 instead of a colour.
    EXPECT_EQ(outside.result.lVal, -1);
    EXPECT_EQ(mismatch.Text("1").Int(2).Run(w.get(), 2, Get), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(mismatch.argErr, 2u);

    Call brushText, brush;
    brushText.Text("red").Run(w.get(), 3, Put);
    EXPECT_EQ(brushText.result.lVal, 0xFFFFFF); // unchanged, the current colour
    brush.Int(0x0000FF).Run(w.get(), 3, Put);
    EXPECT_EQ(bitmap.Canvas().Brush.Color, 0x0000FFu);

    Call cross, lower, number, read;
    cross.Text("Cross").Run(w.get(), 4, Put);
    EXPECT_EQ(VariantToText(cross.result), "Cross");
    EXPECT_EQ(bitmap.Canvas().Brush.Style, bsCross);
    lower.Text("cross").Run(w.get(), 4, Put);
    // An unmatched name does not answer the current style, unlike a refused colour or size, which
    // answers the value still in force.
    EXPECT_EQ(VariantToText(lower.result), "");
    EXPECT_EQ(bitmap.Canvas().Brush.Style, bsCross);
    EXPECT_EQ(number.Int(1).Run(w.get(), 4, Put), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(number.argErr, 1u);
    read.Run(w.get(), 4, Get);
    EXPECT_EQ(VariantToText(read.result), "Cross");

    Call pen, penRead;
    pen.Text("DashDotDot").Run(w.get(), 6, Put);
    EXPECT_EQ(bitmap.Canvas().Pen.Style, psDashDotDot);
    penRead.Run(w.get(), 6, Get);
    EXPECT_EQ(VariantToText(penRead.result), "DashDotDot");
}

TEST(XRQABitmap, DrawingKeepsGdiEdges)
{
    TBitmap bitmap(20, 20);
    Owned<TXRQABitmap> w(new TXRQABitmap(&bitmap));
    TCanvas& c = bitmap.Canvas();
    Call pen, brush;
    pen.Int(0x000000).Run(w.get(), 5, Put);
    brush.Int(0x0000FF).Run(w.get(), 3, Put);

    Call rect;
    // The corners 2 and 6 give an outline on columns and rows 2 and 5 with the fill on 3 and 4.
    EXPECT_EQ(rect.Int(2).Int(2).Int(6).Int(6).Run(w.get(), 8, Method), S_OK);
    EXPECT_EQ(rect.result.vt, VT_NULL);
    EXPECT_EQ(c.Pixel(2, 2), 0x000000u); // outline
    EXPECT_EQ(c.Pixel(5, 5), 0x000000u); // last column and row of the outline
    EXPECT_EQ(c.Pixel(3, 3), 0x0000FFu); // filled
    EXPECT_EQ(c.Pixel(6, 6), 0xFFFFFFu); // right and bottom edge left out
    EXPECT_EQ(c.Pixel(6, 3), 0xFFFFFFu);

    Call line;
    line.Int(0).Int(10).Int(5).Int(10).Run(w.get(), 7, Method);
    EXPECT_EQ(c.Pixel(0, 10), 0x000000u);
    EXPECT_EQ(c.Pixel(4, 10), 0x000000u);
    EXPECT_EQ(c.Pixel(5, 10), 0xFFFFFFu); // the last point is left out

    // A hatched brush draws its lines transparently over the ground.
    Call cross, clearPen, hatch;
    cross.Text("Cross").Run(w.get(), 4, Put);
    clearPen.Text("Clear").Run(w.get(), 6, Put);
    hatch.Int(8).Int(8).Int(20).Int(20).Run(w.get(), 9, Method);
    // The sampled square from 10 to 17 lies within the bounds 8 to 20. Its 64 pixels must be
    // either brush colour or untouched white, with some of both, so neither a solid fill nor a
    // second background colour passes.
    int coloured = 0, white = 0;
    for (int y = 10; y < 18; ++y)
        for (int x = 10; x < 18; ++x) {
            coloured += c.Pixel(x, y) == 0x0000FF;
            white += c.Pixel(x, y) == 0xFFFFFF;
        }
    EXPECT_GT(coloured, 0);
    EXPECT_GT(white, 0);
    EXPECT_EQ(coloured + white, 64);

    // Every coordinate must convert; nothing is drawn otherwise.
    QImage before = bitmap.Image().copy();
    Call bad;
    EXPECT_EQ(bad.Int(0).Int(0).Text("9").Int(9).Run(w.get(), 8, Method), DISP_E_TYPEMISMATCH);
    // The text is the third of four arguments, yet argErr is 4, the argument count.
    EXPECT_EQ(bad.argErr, 4u);
    EXPECT_EQ(bitmap.Image(), before);
}

TEST(XRQABitmap, FilesByTheirExtension)
{
    TempDir dir;
    TBitmap bitmap(6, 3);
    // The marked pixel is in the last column and bottom row and its three colour bytes differ, so
    // flipped rows or swapped channels would fail the read back.
    bitmap.Canvas().SetPixel(5, 2, 0x345678);
    Owned<TXRQABitmap> w(new TXRQABitmap(&bitmap));
    for (const char* name : {"pic.bmp", "pic.png"}) {
        Call save;
        EXPECT_EQ(save.Text(dir.File(name)).Run(w.get(), 11, Method), S_OK) << name;
        EXPECT_EQ(save.result.vt, VT_NULL);
        Owned<TXRQABitmap> back(new TXRQABitmap(nullptr));
        Call load;
        EXPECT_EQ(load.Text(dir.File(name)).Run(back.get(), 10, Method), S_OK) << name;
        EXPECT_EQ(back->Bitmap()->Width(), 6) << name;
        EXPECT_EQ(back->Bitmap()->Canvas().Pixel(5, 2), 0x345678u) << name;
    }
    // The extension is compared case-sensitively: capitals do nothing.
    std::filesystem::copy_file(dir.File("pic.png"), dir.File("upper.PNG"));
    // The copied file holds a valid picture, so only the capitals in its name can keep this bitmap
    // empty.
    Owned<TXRQABitmap> upper(new TXRQABitmap(nullptr));
    Call loadUpper, saveUpper, saveOther;
    EXPECT_EQ(loadUpper.Text(dir.File("upper.PNG")).Run(upper.get(), 10, Method), S_OK);
    EXPECT_TRUE(upper->Bitmap()->Empty());
    saveUpper.Text(dir.File("out.BMP")).Run(w.get(), 11, Method);
    saveOther.Text(dir.File("out.gif")).Run(w.get(), 11, Method);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.BMP")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.gif")));
    // A dot in a folder name is no extension.
    std::filesystem::create_directories(dir.path / "a.png");
    Call folderDot;
    // The folder exists, so a missing file afterwards cannot be blamed on a path that could not be
    // opened.
    EXPECT_EQ(folderDot.Text(dir.File("a.png/noext")).Run(w.get(), 11, Method), S_OK);
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.png/noext")));
    // A file name must be a text.
    Call number;
    EXPECT_EQ(number.Int(3).Run(w.get(), 10, Method), DISP_E_TYPEMISMATCH);
}

// Failures while opening or decoding a file come back as DISP_E_EXCEPTION instead of a C++
// exception leaving Invoke, and the bitmap keeps its width.
TEST(XRQABitmap, FileErrorsStayInsideInvoke)
{
    TempDir dir;
    {
        std::ofstream junk(dir.File("junk.png"), std::ios::binary);
        junk << "not a picture";
    }
    TBitmap bitmap(4, 4);
    Owned<TXRQABitmap> w(new TXRQABitmap(&bitmap));
    Call missing, junk, folder;
    EXPECT_EQ(missing.Text(dir.File("missing.bmp")).Run(w.get(), 10, Method), DISP_E_EXCEPTION);
    EXPECT_EQ(junk.Text(dir.File("junk.png")).Run(w.get(), 10, Method), DISP_E_EXCEPTION);
    EXPECT_EQ(folder.Text(dir.File("no/such/folder/x.bmp")).Run(w.get(), 11, Method), DISP_E_EXCEPTION);
    EXPECT_EQ(bitmap.Width(), 4);
}

// JPEG files are handled by two replaceable global routines. While no writer is set, a save
// succeeds but creates no file.
TEST(XRQABitmap, JpegGoesThroughTheHostRoutines)
{
    TempDir dir;
    Owned<TXRQABitmap> w(new TXRQABitmap(nullptr));
    Call none;
    EXPECT_EQ(none.Text(dir.File("a.jpg")).Run(w.get(), 11, Method), S_OK);
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.jpg")));

    // Static so that the lambdas can count without capturing anything; reset by hand because a
    // static keeps its value if the test is repeated in one process.
    static int calls;
    calls = 0;
    // The writer stores a single byte 1 and the reader takes that byte as the width, so a final
    // width of 1 shows that the data passed through the file.
    XRQAJpegWriter = [](TStream& s, TBitmap&) {
        s.WriteU8(1);
        ++calls;
    };
    XRQAJpegReader = [](TStream& s, TBitmap& b) {
        b.SetSize(s.ReadU8(), 1);
        ++calls;
    };
    Call save, load;
    save.Text(dir.File("a.jpeg")).Run(w.get(), 11, Method);
    load.Text(dir.File("a.jpeg")).Run(w.get(), 10, Method);
    // The routines are global and would otherwise stay set for later tests.
    XRQAJpegWriter = nullptr;
    XRQAJpegReader = nullptr;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(w->Bitmap()->Width(), 1);
}
