#pragma once
// The mobile records of communications (class 0x08) and levels (class 0x09) built in
// memory, so that a caller that frames several records can hand each one only the
// room its own 16-bit length still leaves.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/rtl/MobileRecord.h"
#include "trelvane/model/icons/MapMark.h"

class TMapComm;
class TMapComms;

constexpr uint8_t MobileCommClass = 0x08;
constexpr uint8_t MobileLevelClass = 0x09;

// A communication the mobile writer left out rather than write a wrapped field.
struct TMobileCommOmission {
    int32_t Comm = -1; // position in its level, -1 for a communication written alone
    TMobileOmissionReason Reason = moCoordinateRange;
    bool operator==(const TMobileCommOmission&) const = default;
};
using TMobileCommOmissions = std::vector<TMobileCommOmission>;

// Appends the communication's record for the square (x0, y0, width, height) to out
// when it takes no more than room bytes; answers its size, 0 when the communication
// is outside the square or left out (then listed in omitted, when given, and the
// mark ids unchanged).
int64_t AppendCommMobile(const TMapComm& comm, TBigEndianWriter& out, std::vector<int32_t>& markIds, int32_t x0,
                         int32_t y0, int32_t squareWidth, int32_t squareHeight, TMobileCommOmissions* omitted = nullptr,
                         int32_t commIndex = -1, size_t room = std::numeric_limits<size_t>::max());

// Appends the level record for the square, no larger than room bytes (at least its
// 4 framing bytes must fit, otherwise nothing is appended and 0 answered). With
// candidates (ascending positions, count of them) only those communications are
// tried; a communication that does not fit the room left is listed as too long.
int64_t AppendLevelMobile(const TMapComms& level, TBigEndianWriter& out, std::vector<int32_t>& markIds, int32_t x0,
                          int32_t y0, int32_t squareWidth, int32_t squareHeight,
                          TMobileCommOmissions* omitted = nullptr, size_t room = std::numeric_limits<size_t>::max(),
                          const int32_t* candidates = nullptr, size_t candidateCount = 0);
