// RequiredDeskCount on arbitrary inputs whose count-up is at most LargestGap reports: the reports must
// be exactly the single DeskCount when the wrapped need is covered, else every count from DeskCount + 1
// up to the need, and the returned value the last report. UBSan aborts on a signed overflow.
#include "models/RequiredDeskCount.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t LargestGap = 100000;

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
    if (static_cast<std::int64_t>(Need) - Input.DeskCount > LargestGap)
        return -1;

    std::vector<std::int32_t> Reports;
    const std::int32_t Result = RequiredDeskCount(Input, [&Reports](std::int32_t Count) { Reports.push_back(Count); });

    std::vector<std::int32_t> Expected;
    if (Need <= Input.DeskCount) {
        Expected.push_back(Input.DeskCount);
    } else {
        for (std::int64_t Count = static_cast<std::int64_t>(Input.DeskCount) + 1; Count <= Need; ++Count)
            Expected.push_back(static_cast<std::int32_t>(Count));
    }
    FUZZ_CHECK(Reports == Expected);
    FUZZ_CHECK(Result == Reports.back());
    FUZZ_CHECK(DeskNeed(Input) == Need);
    return 0;
}
