#pragma once
// The entries of the dialog library as the program calls them: C linkage, every text a
// zero-terminated single-byte string in code page 1251, integers and colours 32 bits.
// The program loads the library for each call, looks an entry up by the name below and
// frees the library afterwards.
#include <cstdint>

extern "C" {

// Code of the pressed button: 1 the first, 2 the second, 0 closed without a button.
using TDorvDlgBox1Entry = int32_t (*)(const char* caption, const char* text, const char* button1, const char* button2,
                                      uint32_t textColor, uint32_t fonColor, const char* style);
// Code of the button that closed the form; on 1 the block holds the edited values.
// This entry cannot tell how large the block is; the program calls _ParamDialogEx.
using TParamDialogEntry = int32_t (*)(const char* title, const char* description, void* block, int32_t width,
                                      int32_t height);
// As _ParamDialog, with the block's size: a description whose fields reach outside the
// block is refused (-1) before anything is shown or written.
using TParamDialogExEntry = int32_t (*)(const char* title, const char* description, void* block, int32_t blockSize,
                                        int32_t width, int32_t height);
// The buffer holds kDazaInputBufferSize bytes: the preset text in, the edited text out.
using TDorvDlgInBox1Entry = int32_t (*)(const char* caption, const char* text, const char* button1, const char* button2,
                                        uint32_t textColor, uint32_t fonColor, const char* style, char* buffer);
// Fills a kDazaInfoBufferSize-byte buffer with the version text.
using TDorvDialogsDllInfoEntry = void (*)(char* buffer);
using TSetSettingParamValueEntry = void (*)(const char* section, const char* name, const char* value);
// Writes the value text into a kDazaSettingBufferSize-byte buffer.
using TGetSettingParamValueEntry = void (*)(const char* section, const char* name, char* buffer);

// Test switch. A non-null script turns the test mode on: no window is ever shown, each
// box or form takes the next answer of the script (see TestAnswers.h), an unanswered one
// is closed without a button (0). A null script turns the mode off. 0 = script read,
// -1 = script malformed (the mode is on all the same, with no answers).
using TDazaTestAnswersEntry = int32_t (*)(const char* script);
// Copies the log of the test mode (one line per box, form or refusal) into the buffer,
// cut to size - 1 bytes; answers the log's full length.
using TDazaTestLogEntry = int32_t (*)(char* buffer, int32_t size);
}

inline constexpr const char* kDazaLibraryName = "dazazazuzev";
inline constexpr const char* kDorvDlgBox1Name = "_DorvDlgBox1";
inline constexpr const char* kParamDialogName = "_ParamDialog";
inline constexpr const char* kParamDialogExName = "_ParamDialogEx";
inline constexpr const char* kDorvDlgInBox1Name = "_DorvDlgInBox1";
inline constexpr const char* kDorvDialogsDllInfoName = "_dorvdialogsdllinfo";
inline constexpr const char* kSetSettingParamValueName = "_SetSettingParamValue";
inline constexpr const char* kGetSettingParamValueName = "_GetSettingParamValue";
inline constexpr const char* kDazaTestAnswersName = "_DazaTestAnswers";
inline constexpr const char* kDazaTestLogName = "_DazaTestLog";

inline constexpr int kDazaInputBufferSize = 256;
inline constexpr int kDazaInfoBufferSize = 1024;
inline constexpr int kDazaSettingBufferSize = 512;
