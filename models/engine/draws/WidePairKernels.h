// Each minute's two draws from one whole 64-bit word: for runs whose two draws take A and S values
// with A * S >= 2^32, where the two streams of 32-bit draws (DrawKernels.h) would reject many words.
// A bound just above 2^31 turns away almost half of the 32-bit words, so a minute whose bounds both
// lie there costs four halves, two words; drawn at once below A * S it costs 4/3 of a word, and one
// with one such bound a word instead of a word and a half.
//
// The draw is RandomBelow's rule on whole words (UniformBelow on 64-bit words, as RandomBelow itself
// draws) below Pairs = A * S, which is below 2^64, read as two mixed-radix digits as DrawKernels.h
// reads the 32-bit pairs: with P1 = X * A, the arrivals are D1 = floor(P1 / 2^64); with P2 = (P1 mod
// 2^64) * S, the service draw is D2 = floor(P2 / 2^64), and the word is rejected when P2 mod 2^64 <
// 2^64 mod Pairs. Since X * A * S = D1 * S * 2^64 + (P1 mod 2^64) * S = (D1 * S + D2) * 2^64 + (P2 mod
// 2^64), the pair spells floor(X * Pairs / 2^64) and the test is on X * Pairs mod 2^64: exactly the
// rule's draw below Pairs, uniform on [0, Pairs), and as D2 < S one to one onto [0, A) x [0, S).
#pragma once

#include "models/engine/RunPlan.h"

#include <cstddef>
#include <cstdint>

namespace DrawKernels {

// Whether DrawMinutes draws each minute's pair from a whole word for these ranges: both draws take
// more than one value, too many pairs for a 32-bit draw, and fewer words are expected than the two
// streams of 32-bit draws would take (1 / (1 - rejected share) each way), the words of pairs that
// must be packed (not WidePairsRejectRarely) weighed as 1.25 words for what the packing costs.
bool DrawsWidePairs(const TDrawRanges& Ranges);
// The threshold of the wide pairs: 2^64 mod Pairs.
std::uint64_t WidePairReject(const TDrawRanges& Ranges);

// Whether the register kernel takes the branch past the packing: at most one word in 1024 turned away,
// where it is seldom wrong; with one word in 200 (both bounds wide) the packing by table was 10 % faster
// than the branch.
inline bool WidePairsRejectRarely(std::uint64_t Reject)
{
    return Reject < (std::uint64_t {1} << 54);
}

// The room WidePairsBelow needs in each output for WordCount words: one value a word, and the vector
// versions store a register's worth of values (at most eight) past the count written so far.
constexpr std::size_t WidePairRoom(std::size_t WordCount)
{
    return WordCount + 8;
}

// The pairs that the WordCount words of Words give, in order, rejected words skipped: the arrivals
// into Arrivals and the service draws into ServiceIndices, each with room for WidePairRoom(WordCount)
// values. WordCount is a multiple of 8. Returns how many it wrote. With the vector code where the
// processor has it.
std::size_t WidePairsBelow(const std::uint64_t* Words, std::size_t WordCount, const TDrawRanges& Ranges,
                           std::uint32_t* Arrivals, std::uint32_t* ServiceIndices);
std::size_t WidePairsBelowPortable(const std::uint64_t* Words, std::size_t WordCount, const TDrawRanges& Ranges,
                                   std::uint32_t* Arrivals, std::uint32_t* ServiceIndices);

} // namespace DrawKernels
