// RandomBelow's rule, Lemire's multiply-and-reject, for any unsigned word: the one rule and the one
// threshold of every draw the program makes. RandomBelow applies it to 64-bit words; the queue model's
// batched drawer (models/engine/draws/GeneratorDrawer.h) to 32-bit halves of the same generator's words,
// for its values and its digit plans, and to whole words for a minute's two draws at once
// (WidePairKernels.h); a test checks it exhaustively on 8-bit words.
#pragma once

#include "models/engine/draws/WideMultiply.h"

// T = 2^L mod N for L-bit words and N >= 1, as (2^L - N) mod N: the rule turns away exactly the words
// whose low product word is below T.
template <class TWord> constexpr TWord RejectThreshold(TWord N)
{
    return static_cast<TWord>(static_cast<TWord>(0 - N) % N);
}

// A value from 0 to N - 1, exactly uniform when Next() yields uniform words of type TWord; 0 when N is
// 0.
//
// Why it is exact: with L bits per word, the candidate is the high word H = floor(X * N / 2^L) of the
// product, and the low word is X * N - H * 2^L. The words X with high word H are those whose product,
// a multiple of N, lies in [H * 2^L, (H + 1) * 2^L). Rejecting a low word below T = 2^L mod N keeps
// the products in [H * 2^L + T, (H + 1) * 2^L), an interval of length 2^L - T = N * floor(2^L / N),
// which holds exactly floor(2^L / N) multiples of N whatever H is. So every value keeps the same
// number of words. T < N, so a low word of at least N is accepted without computing T.
template <class TWord, class TNext> TWord UniformBelow(TWord N, TNext&& Next)
{
    if (N == 0) {
        return 0;
    }
    TWord Low;
    TWord High = MulWide(static_cast<TWord>(Next()), N, Low);
    if (Low < N) {
        const TWord Threshold = RejectThreshold(N);
        while (Low < Threshold) {
            High = MulWide(static_cast<TWord>(Next()), N, Low);
        }
    }
    return High;
}
