// The draw kernels of the program's drawer (GeneratorDrawer.h): how a batch of the generator's words
// becomes minutes' draws, exactly uniform over each minute's (arrivals, service time) pairs, as with
// two RandomBelow calls, the minutes independent, but the words spent differently:
//
// - A pair-table run needs one index per TPairIndexing::MinutesPerIndex minutes, a value below
//   IndexValues: Pairs = ArrivalValues * ServiceValues (at most 65536) for one minute an index, Pairs^2
//   (at most 2048) for two. A digit plan (TDigitPlan) with Base = IndexValues makes one 32-bit word
//   X give Digits indices at once, the base-Base digits of its multiply-and-reject draw below
//   Base^Digits (Base^Digits <= 2^24, so a word is rejected with probability below 2^-8): with
//   P0 = X and Pj = (Pj-1 mod 2^32) * Base, digit j is floor(Pj / 2^32), because
//   X * Base^j = (digits 1 to j read in base Base) * 2^32 + (Pj mod 2^32) for every j, by induction
//   on j. So the digits spell floor(X * Base^Digits / 2^32) and the last low part is
//   X * Base^Digits mod 2^32, which is what the rejection tests (Reject): an accepted word gives a
//   uniform value below Base^Digits, that is Digits independent uniform indices.
// - Other runs whose two draws both take more than one value, with fewer than 2^32 pairs of them,
//   draw each minute's pair at once: one multiply-and-reject draw below Pairs = A * S (A =
//   ArrivalValues, S = ServiceValues) on each 32-bit word X (the two halves of each 64-bit word, low
//   half first), read as two mixed-radix digits. With P1 = X * A, the arrivals are
//   D1 = floor(P1 / 2^32); with P2 = (P1 mod 2^32) * S, the service draw is D2 = floor(P2 / 2^32),
//   and the word is rejected when P2 mod 2^32 < 2^32 mod Pairs. Since X * A * S = D1 * S * 2^32 +
//   (P1 mod 2^32) * S = (D1 * S + D2) * 2^32 + (P2 mod 2^32), with P2 mod 2^32 below 2^32, the pair
//   spells floor(X * Pairs / 2^32) = D1 * S + D2 and the test is on X * Pairs mod 2^32: exactly
//   RandomBelow's draw below Pairs. Its accepted values are uniform on [0, Pairs), and as D2 < S the
//   map to (D1, D2) is one to one onto [0, A) x [0, S): independent uniform arrivals and service draws.
// - The rest draw the arrivals of a block and then its service draws, each part as a stream of
//   multiply-and-reject draws on 32-bit words, in the same order of halves; a rejected word is
//   simply skipped, which is the method's redraw.
//
// All are computed four 64-bit words at a time with AVX2 where the processor has it, eight at a time
// with AVX-512 where it has that, and by the portable code otherwise; every version gives the same
// values in the same order.
#pragma once

#include "models/engine/RunPlan.h"
#include "models/engine/draws/UniformBelow.h"

#include <cstddef>
#include <cstdint>

namespace DrawKernels {

struct TDigitPlan
{
    std::uint32_t Base; // the values of one index, IndexValues
    unsigned Digits; // indices per word
    std::uint32_t Reject; // 2^32 mod Base^Digits: a word whose last low part is below this is rejected
};
constexpr unsigned MaxDigits = 8;
constexpr std::size_t GroupWords = 4; // 64-bit words per group: eight 32-bit words
constexpr std::size_t MaxGroupDigits = 2 * GroupWords * MaxDigits;

TDigitPlan PlanDigits(std::uint32_t Base);
// The digits of one group of words, in the order the vector code makes them: digit 1 of the eight
// 32-bit words (low then high half of each 64-bit word), then digit 2, and so on; when a word of
// the group is rejected, the accepted words' digits one word after another instead. Returns how
// many it wrote.
std::size_t GroupDigitsPortable(const std::uint64_t* Words, const TDigitPlan& Plan, std::uint32_t* Out);
// Groups groups one after another, with the vector code where the processor has it. Out needs room
// for the digits of Groups groups without a rejected word, Groups * 2 * GroupWords * Plan.Digits: the
// vector code writes a group's (or two groups') digits in full before it knows whether to keep them.
std::size_t BatchDigits(const std::uint64_t* Words, std::size_t Groups, const TDigitPlan& Plan, std::uint32_t* Out);
std::size_t BatchDigitsPortable(const std::uint64_t* Words, std::size_t Groups, const TDigitPlan& Plan,
                                std::uint32_t* Out);

// The threshold of the stream of draws below Bound (at least 2): RandomBelow's, 2^32 mod Bound.
inline std::uint32_t StreamReject(std::uint32_t Bound)
{
    return RejectThreshold(Bound);
}
// The room that ValuesBelow and PairsBelow need in each output for WordCount words. Their vector
// versions store a whole register of packed values at the count written so far, which before a step
// is at most twice the words before it. So a step whose register holds just its own halves (four words
// in a ymm register, eight in a zmm register) writes nothing past twice the words up to its end, at
// most 2 * WordCount in all; only the last four words of a batch of an odd number of groups, taken
// alone in a zmm register, write 16 values from at most 2 * WordCount - 8, that is up to
// 2 * WordCount + 8. What lies past the count returned is left undefined.
constexpr std::size_t OutputRoom(std::size_t WordCount)
{
    return 2 * WordCount + 8;
}

// The values below Bound (at least 2) that the 2 * WordCount halves of Words give, in order,
// rejected halves skipped. Reject is StreamReject(Bound); Out needs room for OutputRoom(WordCount)
// values. WordCount is a multiple of GroupWords. Returns how many it wrote.
std::size_t ValuesBelow(const std::uint64_t* Words, std::size_t WordCount, std::uint32_t Bound, std::uint32_t Reject,
                        std::uint32_t* Out);
std::size_t ValuesBelowPortable(const std::uint64_t* Words, std::size_t WordCount, std::uint32_t Bound,
                                std::uint32_t Reject, std::uint32_t* Out);

// Whether DrawMinutes draws each minute's pair at once for these ranges, and the threshold it then
// uses: 2^32 mod Pairs.
bool DrawsPairsAtOnce(const TDrawRanges& Ranges);
std::uint32_t PairReject(const TDrawRanges& Ranges);
// The pairs that the 2 * WordCount halves of Words give, in order, rejected halves skipped: the
// arrivals into Arrivals and the service draws into ServiceIndices, each with room for
// OutputRoom(WordCount) values. WordCount is a multiple of GroupWords. Returns how many it wrote.
std::size_t PairsBelow(const std::uint64_t* Words, std::size_t WordCount, const TDrawRanges& Ranges,
                       std::uint32_t* Arrivals, std::uint32_t* ServiceIndices);
std::size_t PairsBelowPortable(const std::uint64_t* Words, std::size_t WordCount, const TDrawRanges& Ranges,
                               std::uint32_t* Arrivals, std::uint32_t* ServiceIndices);

} // namespace DrawKernels
