// The desk count: the sequence of counts it reports and the count it returns, with the wrapping
// product, negative needs and the top of the 32-bit range.

#include "models/RequiredDeskCount.h"

#include "tests/models/Int32Limits.h"
#include "tests/support/NamedCases.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

using NamedCases::PrintTo;

struct TDeskCase
{
    const char* Name;
    TDeskCountInput Input; // ServiceTime, DeskCount, ArrivalsPerMinute
    std::vector<std::int32_t> Reports;
};

const TDeskCase DeskCases[] = {
    {"CountsUpFromFiveToTwelve", {4, 5, 3}, {6, 7, 8, 9, 10, 11, 12}},
    {"EnoughDesksReportedOnce", {3, 10, 2}, {10}},
    {"NeedEqualToDesksReportedOnce", {3, 6, 2}, {6}},
    {"NegativeNeedCoveredExactly", {3, -6, -2}, {-6}},
    {"NegativeNeedCoveredWithRoom", {3, -5, -2}, {-5}},
    {"NegativeNeedCountedUpTo", {3, -10, -2}, {-9, -8, -7, -6}},
    {"ProductWrapsToZeroCovered", {65536, 0, 65536}, {0}},
    {"ProductWrapsToZeroCoveredWithRoom", {65536, 7, 65536}, {7}},
    {"ProductWrapsToZeroCountedUpTo", {65536, -3, 65536}, {-2, -1, 0}},
    {"ProductWrapsNegative", {2, 0, 0x40000000}, {0}},
    {"LowestTimesMinusOneWrapsToLowest", {-1, Min32, Min32}, {Min32}},
    {"CountsUpFromTheLowestCount", {1, Min32, Min32 + 3}, {Min32 + 1, Min32 + 2, Min32 + 3}},
    {"TopOfTheRangeOneStep", {1, Max32 - 1, Max32}, {Max32}},
    {"TopOfTheRangeAlreadyCovered", {1, Max32, Max32}, {Max32}},
};

class RequiredDeskCountTest : public testing::TestWithParam<TDeskCase>
{
};

TEST_P(RequiredDeskCountTest, ReportsEachCountAndReturnsTheLast)
{
    std::vector<std::int32_t> Reports;
    const std::int32_t Result
        = RequiredDeskCount(GetParam().Input, [&](std::int32_t Count) { Reports.push_back(Count); });
    EXPECT_EQ(Reports, GetParam().Reports);
    EXPECT_EQ(Result, GetParam().Reports.back());
}

INSTANTIATE_TEST_SUITE_P(Cases, RequiredDeskCountTest, testing::ValuesIn(DeskCases), CaseName);

// A long count-up that ends at the largest count: every step is one more, and it stops there.
TEST(RequiredDeskCount, LongCountUpEndsAtTheLargestCount)
{
    constexpr std::int32_t Gap = 300000;
    std::int64_t Reports = 0;
    std::int32_t Previous = Max32 - Gap;
    bool Consecutive = true;
    const std::int32_t Result = RequiredDeskCount({1, Max32 - Gap, Max32}, [&](std::int32_t Count) {
        Consecutive = Consecutive && Count == Previous + 1;
        Previous = Count;
        ++Reports;
    });
    EXPECT_TRUE(Consecutive);
    EXPECT_EQ(Reports, Gap);
    EXPECT_EQ(Result, Max32);
}

} // namespace
