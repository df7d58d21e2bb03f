#include "models/engine/draws/DrawKernels.h"

#include "models/engine/CpuDispatch.h"
#include "models/engine/draws/PackOrders.h"

#include <array>

namespace DrawKernels {

namespace {

std::uint32_t Low32(std::uint64_t Value)
{
    return static_cast<std::uint32_t>(Value);
}

#if defined(BANKQUEUE_AVX2)

// Moving 32-bit halves within the 64-bit lanes with shuffles and blends rather than shifts: on some
// processors (Zen 1) vector shifts have a single port, which the generator already keeps busy.
// _mm256_mul_epu32 reads only the low half of each lane, so a word's upper half is multiplied after
// it is copied down; what the copy leaves in the upper half is never read.
__attribute__((target("avx2"))) inline __m256i UpperToLower(__m256i Lanes)
{
    return _mm256_shuffle_epi32(Lanes, _MM_SHUFFLE(3, 3, 1, 1));
}

// The upper halves of Low's lanes in the even 32-bit places and those of High's in the odd ones.
__attribute__((target("avx2"))) inline __m256i UpperHalves(__m256i Low, __m256i High)
{
    return _mm256_blend_epi32(_mm256_shuffle_epi32(Low, _MM_SHUFFLE(3, 3, 1, 1)), High, 0xAA);
}

// Likewise the lower halves.
__attribute__((target("avx2"))) inline __m256i LowerHalves(__m256i Low, __m256i High)
{
    return _mm256_blend_epi32(Low, _mm256_shuffle_epi32(High, _MM_SHUFFLE(2, 2, 0, 0)), 0xAA);
}

// GroupDigitsPortable for Groups groups, four 64-bit words to a register: _mm256_mul_epu32 reads
// only the low half of each 64-bit lane, which is exactly the "mod 2^32" of the next step. A group with
// a rejected word is redone by the portable code. Returns how many digits it wrote.
__attribute__((target("avx2"))) std::size_t BatchDigitsAvx2(const std::uint64_t* Words, std::size_t Groups,
                                                            const TDigitPlan& Plan, std::uint32_t* Out)
{
    const __m256i Base = _mm256_set1_epi64x(Plan.Base);
    const __m256i Reject = _mm256_set1_epi32(static_cast<int>(Plan.Reject));
    std::uint32_t* const Start = Out;
    for (std::size_t Group = 0; Group < Groups; ++Group, Words += GroupWords) {
        const __m256i Input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Words));
        __m256i Low = _mm256_mul_epu32(Input, Base);
        __m256i High = _mm256_mul_epu32(UpperToLower(Input), Base);
        for (unsigned Digit = 0;; ++Digit) {
            const __m256i Digits = UpperHalves(Low, High);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + 8 * Digit), Digits);
            if (Digit + 1 == Plan.Digits) {
                break;
            }
            Low = _mm256_mul_epu32(Low, Base);
            High = _mm256_mul_epu32(High, Base);
        }
        const __m256i Residuals = LowerHalves(Low, High);
        // Accepted where Residual >= Reject, that is max(Residual, Reject) == Residual.
        const __m256i Accepted = _mm256_cmpeq_epi32(_mm256_max_epu32(Residuals, Reject), Residuals);
        if (_mm256_movemask_epi8(Accepted) == -1) [[likely]] {
            Out += 8 * Plan.Digits;
        } else {
            Out += GroupDigitsPortable(Words, Plan, Out);
        }
    }
    return static_cast<std::size_t>(Out - Start);
}

// Where the accepted lanes of an 8-lane mask go.
constexpr std::array<std::uint64_t, 256> EightLaneOrders = PackOrders<8, 1>();

// The eight 32-bit halves of Words (low half of each 64-bit word first) times Base: the high words
// of the products, the halves' values or digits, and their low words, in the halves' order.
struct THalfProducts
{
    __m256i High;
    __m256i Low;
};
__attribute__((target("avx2"))) inline THalfProducts HalfProducts(__m256i Halves, __m256i Base)
{
    const __m256i Even = _mm256_mul_epu32(Halves, Base);
    const __m256i Odd = _mm256_mul_epu32(UpperToLower(Halves), Base);
    return {UpperHalves(Even, Odd), LowerHalves(Even, Odd)};
}

// The lanes whose residual is at least Threshold, as a bit mask, and the permutation that packs them
// to the front.
struct TAccepted
{
    unsigned Mask;
    __m256i Order;
};
__attribute__((target("avx2"))) inline TAccepted AcceptedLanes(__m256i Residuals, __m256i Threshold)
{
    // Accepted where Residual >= Threshold, that is max(Residual, Threshold) == Residual.
    const __m256i Accepted = _mm256_cmpeq_epi32(_mm256_max_epu32(Residuals, Threshold), Residuals);
    const auto Mask = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(Accepted)));
    return {Mask, _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(EightLaneOrders[Mask])))};
}

// ValuesBelowPortable, eight halves at a time: products as in BatchDigitsAvx2, then the accepted
// values packed to the front with a lane permutation and stored together.
__attribute__((target("avx2,popcnt"))) std::size_t ValuesBelowAvx2(const std::uint64_t* Words, std::size_t WordCount,
                                                                   std::uint32_t Bound, std::uint32_t Reject,
                                                                   std::uint32_t* Out)
{
    const __m256i Multiplier = _mm256_set1_epi64x(Bound);
    const __m256i Threshold = _mm256_set1_epi32(static_cast<int>(Reject));
    std::uint32_t* const Start = Out;
    for (std::size_t Word = 0; Word < WordCount; Word += GroupWords) {
        const THalfProducts Products
            = HalfProducts(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Words + Word)), Multiplier);
        const TAccepted Accepted = AcceptedLanes(Products.Low, Threshold);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out),
                            _mm256_permutevar8x32_epi32(Products.High, Accepted.Order));
        Out += __builtin_popcount(Accepted.Mask);
    }
    return static_cast<std::size_t>(Out - Start);
}

// PairsBelowPortable, eight halves at a time: the first digits and the low words as in
// ValuesBelowAvx2, then the second digits and the residuals from the low words the same way, and both
// digits packed with the one permutation of the accepted lanes.
__attribute__((target("avx2,popcnt"))) std::size_t PairsBelowAvx2(const std::uint64_t* Words, std::size_t WordCount,
                                                                  std::uint32_t ArrivalValues,
                                                                  std::uint32_t ServiceValues, std::uint32_t Reject,
                                                                  std::uint32_t* Arrivals,
                                                                  std::uint32_t* ServiceIndices)
{
    const __m256i FirstBase = _mm256_set1_epi64x(ArrivalValues);
    const __m256i SecondBase = _mm256_set1_epi64x(ServiceValues);
    const __m256i Threshold = _mm256_set1_epi32(static_cast<int>(Reject));
    std::size_t Written = 0;
    for (std::size_t Word = 0; Word < WordCount; Word += GroupWords) {
        const THalfProducts First
            = HalfProducts(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Words + Word)), FirstBase);
        const THalfProducts Second = HalfProducts(First.Low, SecondBase);
        const TAccepted Accepted = AcceptedLanes(Second.Low, Threshold);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Arrivals + Written),
                            _mm256_permutevar8x32_epi32(First.High, Accepted.Order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ServiceIndices + Written),
                            _mm256_permutevar8x32_epi32(Second.High, Accepted.Order));
        Written += static_cast<std::size_t>(__builtin_popcount(Accepted.Mask));
    }
    return Written;
}

#endif

#if defined(BANKQUEUE_AVX512)

// GCC 12's AVX-512 intrinsics fill the lanes they leave undefined from a self-initialised variable,
// which -Wmaybe-uninitialized reports in every function that inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Eight 64-bit words, sixteen halves, to a zmm register. A batch whose word count is an odd multiple
// of GroupWords ends with a step of four.
constexpr std::size_t WideStepWords = 2 * GroupWords;

// The high and low words of sixteen halves' products, as THalfProducts.
struct THalfProducts512
{
    __m512i High;
    __m512i Low;
};

// The halves of one step and the lanes that hold them.
struct TWideStep
{
    __m512i Halves;
    __mmask16 Lanes;
};
// The step at Word: eight words, or the four at the end of the batch, loaded with a mask, so that the
// words past the batch are neither read nor faulted on, and their lanes are left out of Lanes.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) inline TWideStep
LoadWideStep(const std::uint64_t* Words, std::size_t Word, std::size_t WordCount)
{
    if (WordCount - Word >= WideStepWords) [[likely]] {
        return {_mm512_loadu_si512(Words + Word), 0xFFFF};
    }
    return {_mm512_maskz_loadu_epi64(0x0F, Words + Word), 0x00FF};
}

// HalfProducts, sixteen halves at a time. A masked shuffle takes from both products at once: for the
// high words, Even's moved down into the even places over Odd's, whose high words are already in the
// odd ones; for the low words, Odd's moved up into the odd places over Even's.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) inline THalfProducts512 WideHalfProducts(__m512i Halves,
                                                                                                       __m512i Base)
{
    const __m512i Even = _mm512_mul_epu32(Halves, Base);
    const __m512i Odd = _mm512_mul_epu32(_mm512_shuffle_epi32(Halves, _MM_PERM_DDBB), Base);
    return {_mm512_mask_shuffle_epi32(Odd, 0x5555, Even, _MM_PERM_DDBB),
            _mm512_mask_shuffle_epi32(Even, 0xAAAA, Odd, _MM_PERM_CCAA)};
}

// The lanes of Lanes whose residual is at least Threshold.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) inline __mmask16
WideAccepted(__m512i Residuals, __m512i Threshold, __mmask16 Lanes)
{
    return _mm512_mask_cmp_epu32_mask(Lanes, Residuals, Threshold, _MM_CMPINT_NLT);
}

// The accepted lanes of Values packed to the front and stored at Out as one register: packed in a
// register and stored whole, since compressing straight to memory is microcoded and slow on some
// processors (AMD Zen 4). The store writes 16 values whatever the count; see ValuesBelow's room.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) inline void
StorePacked(std::uint32_t* Out, __mmask16 Accepted, __m512i Values)
{
    _mm512_storeu_si512(Out, _mm512_maskz_compress_epi32(Accepted, Values));
}

// BatchDigitsAvx2, two groups to a zmm register, each group's digits stored in its own place as the
// order of GroupDigitsPortable has them; when either group has a rejected word, both are redone by the
// portable code. An odd last group is left to BatchDigitsAvx2.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq"))) std::size_t
BatchDigitsAvx512(const std::uint64_t* Words, std::size_t Groups, const TDigitPlan& Plan, std::uint32_t* Out)
{
    const __m512i Base = _mm512_set1_epi64(Plan.Base);
    const __m512i Reject = _mm512_set1_epi32(static_cast<int>(Plan.Reject));
    const std::size_t GroupDigits = 2 * GroupWords * Plan.Digits;
    std::uint32_t* const Start = Out;
    std::size_t Group = 0;
    for (; Group + 2 <= Groups; Group += 2, Words += WideStepWords) {
        const __m512i Input = _mm512_loadu_si512(Words);
        __m512i Low = _mm512_mul_epu32(Input, Base);
        __m512i High = _mm512_mul_epu32(_mm512_shuffle_epi32(Input, _MM_PERM_DDBB), Base);
        for (unsigned Digit = 0;; ++Digit) {
            const __m512i Digits = _mm512_mask_shuffle_epi32(High, 0x5555, Low, _MM_PERM_DDBB);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + 8 * Digit), _mm512_castsi512_si256(Digits));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + GroupDigits + 8 * Digit),
                                _mm512_extracti64x4_epi64(Digits, 1));
            if (Digit + 1 == Plan.Digits) {
                break;
            }
            Low = _mm512_mul_epu32(Low, Base);
            High = _mm512_mul_epu32(High, Base);
        }
        const __m512i Residuals = _mm512_mask_shuffle_epi32(Low, 0xAAAA, High, _MM_PERM_CCAA);
        if (_mm512_cmp_epu32_mask(Residuals, Reject, _MM_CMPINT_LT) == 0) [[likely]] {
            Out += 2 * GroupDigits;
        } else {
            Out += GroupDigitsPortable(Words, Plan, Out);
            Out += GroupDigitsPortable(Words + GroupWords, Plan, Out);
        }
    }
    if (Group < Groups) {
        Out += BatchDigitsAvx2(Words, 1, Plan, Out);
    }
    return static_cast<std::size_t>(Out - Start);
}

// ValuesBelowPortable, sixteen halves at a time: the accepted lanes as a mask, and their values packed
// with a compress.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,popcnt"))) std::size_t
ValuesBelowAvx512(const std::uint64_t* Words, std::size_t WordCount, std::uint32_t Bound, std::uint32_t Reject,
                  std::uint32_t* Out)
{
    const __m512i Multiplier = _mm512_set1_epi64(Bound);
    const __m512i Threshold = _mm512_set1_epi32(static_cast<int>(Reject));
    std::size_t Written = 0;
    for (std::size_t Word = 0; Word < WordCount; Word += WideStepWords) {
        const TWideStep Step = LoadWideStep(Words, Word, WordCount);
        const THalfProducts512 Products = WideHalfProducts(Step.Halves, Multiplier);
        const __mmask16 Accepted = WideAccepted(Products.Low, Threshold, Step.Lanes);
        StorePacked(Out + Written, Accepted, Products.High);
        Written += static_cast<std::size_t>(__builtin_popcount(Accepted));
    }
    return Written;
}

// PairsBelowPortable, sixteen halves at a time: the two digits as in PairsBelowAvx2, both packed with
// the one mask of the accepted lanes.
__attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,popcnt"))) std::size_t
PairsBelowAvx512(const std::uint64_t* Words, std::size_t WordCount, std::uint32_t ArrivalValues,
                 std::uint32_t ServiceValues, std::uint32_t Reject, std::uint32_t* Arrivals,
                 std::uint32_t* ServiceIndices)
{
    const __m512i FirstBase = _mm512_set1_epi64(ArrivalValues);
    const __m512i SecondBase = _mm512_set1_epi64(ServiceValues);
    const __m512i Threshold = _mm512_set1_epi32(static_cast<int>(Reject));
    std::size_t Written = 0;
    for (std::size_t Word = 0; Word < WordCount; Word += WideStepWords) {
        const TWideStep Step = LoadWideStep(Words, Word, WordCount);
        const THalfProducts512 First = WideHalfProducts(Step.Halves, FirstBase);
        const THalfProducts512 Second = WideHalfProducts(First.Low, SecondBase);
        const __mmask16 Accepted = WideAccepted(Second.Low, Threshold, Step.Lanes);
        StorePacked(Arrivals + Written, Accepted, First.High);
        StorePacked(ServiceIndices + Written, Accepted, Second.High);
        Written += static_cast<std::size_t>(__builtin_popcount(Accepted));
    }
    return Written;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif

} // namespace

TDigitPlan PlanDigits(std::uint32_t Base)
{
    unsigned Digits = 1;
    std::uint64_t Power = Base;
    while (Digits < MaxDigits && Power * Base <= (std::uint64_t {1} << 24)) {
        Power *= Base;
        ++Digits;
    }
    // Power <= 2^24, so the threshold of 32-bit words below Power is RandomBelow's own.
    return {Base, Digits, RejectThreshold(static_cast<std::uint32_t>(Power))};
}

std::size_t GroupDigitsPortable(const std::uint64_t* Words, const TDigitPlan& Plan, std::uint32_t* Out)
{
    std::uint32_t Digits[2 * GroupWords][MaxDigits];
    bool Accepted[2 * GroupWords];
    bool AllAccepted = true;
    for (std::size_t Word = 0; Word < 2 * GroupWords; ++Word) {
        std::uint64_t Product = Word % 2 == 0 ? Low32(Words[Word / 2]) : Words[Word / 2] >> 32;
        for (unsigned Digit = 0; Digit < Plan.Digits; ++Digit) {
            Product = static_cast<std::uint64_t>(Low32(Product)) * Plan.Base;
            Digits[Word][Digit] = static_cast<std::uint32_t>(Product >> 32);
        }
        Accepted[Word] = Low32(Product) >= Plan.Reject;
        AllAccepted = AllAccepted && Accepted[Word];
    }
    std::size_t Written = 0;
    if (AllAccepted) {
        for (unsigned Digit = 0; Digit < Plan.Digits; ++Digit) {
            for (std::size_t Word = 0; Word < 2 * GroupWords; ++Word) {
                Out[Written++] = Digits[Word][Digit];
            }
        }
        return Written;
    }
    for (std::size_t Word = 0; Word < 2 * GroupWords; ++Word) {
        if (Accepted[Word]) {
            for (unsigned Digit = 0; Digit < Plan.Digits; ++Digit) {
                Out[Written++] = Digits[Word][Digit];
            }
        }
    }
    return Written;
}

std::size_t BatchDigits(const std::uint64_t* Words, std::size_t Groups, const TDigitPlan& Plan, std::uint32_t* Out)
{
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        return BatchDigitsAvx512(Words, Groups, Plan, Out);
    }
#endif
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        return BatchDigitsAvx2(Words, Groups, Plan, Out);
    }
#endif
    return BatchDigitsPortable(Words, Groups, Plan, Out);
}

std::size_t BatchDigitsPortable(const std::uint64_t* Words, std::size_t Groups, const TDigitPlan& Plan,
                                std::uint32_t* Out)
{
    std::size_t Written = 0;
    for (std::size_t Group = 0; Group < Groups; ++Group) {
        Written += GroupDigitsPortable(Words + Group * GroupWords, Plan, Out + Written);
    }
    return Written;
}

std::size_t ValuesBelowPortable(const std::uint64_t* Words, std::size_t WordCount, std::uint32_t Bound,
                                std::uint32_t Reject, std::uint32_t* Out)
{
    std::size_t Written = 0;
    for (std::size_t Half = 0; Half < 2 * WordCount; ++Half) {
        const std::uint64_t Candidate = Half % 2 == 0 ? Low32(Words[Half / 2]) : Words[Half / 2] >> 32;
        const std::uint64_t Product = Candidate * Bound;
        if (Low32(Product) >= Reject) {
            Out[Written++] = static_cast<std::uint32_t>(Product >> 32);
        }
    }
    return Written;
}

std::size_t ValuesBelow(const std::uint64_t* Words, std::size_t WordCount, std::uint32_t Bound, std::uint32_t Reject,
                        std::uint32_t* Out)
{
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        return ValuesBelowAvx512(Words, WordCount, Bound, Reject, Out);
    }
#endif
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        return ValuesBelowAvx2(Words, WordCount, Bound, Reject, Out);
    }
#endif
    return ValuesBelowPortable(Words, WordCount, Bound, Reject, Out);
}

bool DrawsPairsAtOnce(const TDrawRanges& Ranges)
{
    return Ranges.ArrivalBound > 1 && Ranges.ServiceBound > 1
        && Ranges.ArrivalValues * Ranges.ServiceValues < (std::uint64_t {1} << 32);
}

std::uint32_t PairReject(const TDrawRanges& Ranges)
{
    return RejectThreshold(static_cast<std::uint32_t>(Ranges.ArrivalValues * Ranges.ServiceValues));
}

std::size_t PairsBelowPortable(const std::uint64_t* Words, std::size_t WordCount, const TDrawRanges& Ranges,
                               std::uint32_t* Arrivals, std::uint32_t* ServiceIndices)
{
    const std::uint32_t Reject = PairReject(Ranges);
    std::size_t Written = 0;
    for (std::size_t Half = 0; Half < 2 * WordCount; ++Half) {
        const std::uint64_t Candidate = Half % 2 == 0 ? Low32(Words[Half / 2]) : Words[Half / 2] >> 32;
        const std::uint64_t First = Candidate * Ranges.ArrivalValues;
        const std::uint64_t Second = Low32(First) * Ranges.ServiceValues;
        if (Low32(Second) >= Reject) {
            Arrivals[Written] = static_cast<std::uint32_t>(First >> 32);
            ServiceIndices[Written] = static_cast<std::uint32_t>(Second >> 32);
            ++Written;
        }
    }
    return Written;
}

std::size_t PairsBelow(const std::uint64_t* Words, std::size_t WordCount, const TDrawRanges& Ranges,
                       std::uint32_t* Arrivals, std::uint32_t* ServiceIndices)
{
#if defined(BANKQUEUE_AVX512)
    if (ProcessorHasAvx512()) {
        return PairsBelowAvx512(Words, WordCount, static_cast<std::uint32_t>(Ranges.ArrivalValues),
                                static_cast<std::uint32_t>(Ranges.ServiceValues), PairReject(Ranges), Arrivals,
                                ServiceIndices);
    }
#endif
#if defined(BANKQUEUE_AVX2)
    if (ProcessorHasAvx2()) {
        return PairsBelowAvx2(Words, WordCount, static_cast<std::uint32_t>(Ranges.ArrivalValues),
                              static_cast<std::uint32_t>(Ranges.ServiceValues), PairReject(Ranges), Arrivals,
                              ServiceIndices);
    }
#endif
    return PairsBelowPortable(Words, WordCount, Ranges, Arrivals, ServiceIndices);
}

} // namespace DrawKernels
