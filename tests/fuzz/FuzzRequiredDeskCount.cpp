// RequiredDeskCount on arbitrary inputs, the longest count-ups of 2^32 - 1 reports included: the
// reports must be exactly the single DeskCount when the wrapped need is covered, else every count from
// DeskCount + 1 up to the need, and the returned value the last report. The observer checks each
// report as it comes, with an exclusive or and an increment, so that no list of four billion counts is
// kept. UBSan aborts on a signed overflow.
//
// Input: ServiceTime, DeskCount and ArrivalsPerMinute as int32, then an optional byte. A count-up of
// more than ShortGap reports runs in full only when that byte's low six bits are all set (one byte
// value in 64): the longest take seconds each, and the fuzzer's other executions are better spent on
// the rest. Otherwise DeskCount is raised to leave a gap of at most ShortGap, the gap's low bits kept.
#include "models/RequiredDeskCount.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdint>

namespace {

constexpr std::int64_t ShortGap = 1 << 16;

// The need worked out in 64 bits and reduced modulo 2^32 by hand, apart from DeskNeed's unsigned trick.
std::int32_t WrappedNeed(std::int32_t ServiceTime, std::int32_t ArrivalsPerMinute)
{
    const std::int64_t Product = static_cast<std::int64_t>(ServiceTime) * ArrivalsPerMinute;
    std::int64_t Low = Product % (std::int64_t {1} << 32);
    if (Low < 0)
        Low += std::int64_t {1} << 32;
    if (Low >= std::int64_t {1} << 31)
        Low -= std::int64_t {1} << 32;
    return static_cast<std::int32_t>(Low);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 12)
        return -1;
    TDeskCountInput Input;
    Input.ServiceTime = ReadInt(Data);
    Input.DeskCount = ReadInt(Data + 4);
    Input.ArrivalsPerMinute = ReadInt(Data + 8);
    const std::int32_t Need = WrappedNeed(Input.ServiceTime, Input.ArrivalsPerMinute);
    const std::int64_t Gap = std::int64_t {Need} - Input.DeskCount;
    const bool LongAllowed = Size > 12 && (Data[12] & 0x3F) == 0x3F;
    if (Gap > ShortGap && !LongAllowed)
        Input.DeskCount = static_cast<std::int32_t>(Need - 1 - Gap % ShortGap);
    FUZZ_CHECK(DeskNeed(Input) == Need);

    // A covered need reports DeskCount alone; otherwise report K (from 0) must be DeskCount + 1 + K.
    // Each report costs the observer an exclusive or and an increment, in 32 bits: no comparison for
    // the fuzzer's comparison tracing to log four billion times, and a difference anywhere shows in
    // the or of them all.
    const bool Covered = Need <= Input.DeskCount;
    const std::int64_t First = Covered ? Input.DeskCount : std::int64_t {Input.DeskCount} + 1;
    const std::int64_t Last = Covered ? Input.DeskCount : Need;
    auto Expected = static_cast<std::uint32_t>(First);
    std::uint32_t Differences = 0;
    std::uint64_t Reports = 0;
    const std::int32_t Result = RequiredDeskCount(Input, [&](std::int32_t Count) {
        Differences |= static_cast<std::uint32_t>(Count) ^ Expected++;
        ++Reports;
    });
    FUZZ_CHECK(Differences == 0);
    FUZZ_CHECK(Reports == static_cast<std::uint64_t>(Last - First + 1)); // every count up to the need, no more
    FUZZ_CHECK(Result == Last);
    return 0;
}
