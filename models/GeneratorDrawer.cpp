/*
 * Turns the generator's 64-bit words into uniform draws for the queue's minutes, in one of two
 * ways. DrawPairs cuts each 32-bit half word into digits of base Pairs, a batch at a time through
 * BatchDigits, and keeps in FPending what a smaller request leaves over. DrawMinutes takes words
 * singly from NextWord and gets an arrival count and a service index from them. Both ways share
 * the FWords buffer, and only DrawMinutes tests for a zero service time.
 */
#include "models/GeneratorDrawer.h"

#include "models/WideMultiply.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define BANKQUEUE_AVX2_DIGITS 1
#endif

namespace {

#if defined(BANKQUEUE_AVX2_DIGITS)

// GroupDigitsPortable for Groups groups, four 64-bit words to a register: _mm256_mul_epu32 reads
// only the low half of each 64-bit lane, which is exactly the "mod 2^32" of the next step. A group with
// a rejected word is redone by the portable code. Returns how many digits it wrote.
__attribute__((target("avx2"))) std::size_t BatchDigitsAvx2(const std::uint64_t* Words, std::size_t Groups,
                                                            const TGeneratorDrawer::TDigitPlan& Plan,
                                                            std::uint32_t* Out)
{
    const __m256i Base = _mm256_set1_epi64x(Plan.Base);
    const __m256i HighHalves = _mm256_set1_epi64x(static_cast<long long>(0xFFFFFFFF00000000u));
    const __m256i Reject = _mm256_set1_epi32(static_cast<int>(Plan.Reject));
    std::uint32_t* const Start = Out;
    for (std::size_t Group = 0; Group < Groups; ++Group, Words += TGeneratorDrawer::GroupWords) {
        const __m256i Input = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Words));
        __m256i Low = _mm256_mul_epu32(Input, Base);
        __m256i High = _mm256_mul_epu32(_mm256_srli_epi64(Input, 32), Base);
        for (unsigned Digit = 0;; ++Digit) {
            // Each product's upper 32 bits are the digit: those of Low move down, those of High
            // stay in place, so the eight digits follow the order in which GroupDigitsPortable
            // numbers its half words.
            const __m256i Digits = _mm256_or_si256(_mm256_srli_epi64(Low, 32), _mm256_and_si256(High, HighHalves));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + 8 * Digit), Digits);
            if (Digit + 1 == Plan.Digits) {
                break;
            }
            Low = _mm256_mul_epu32(Low, Base);
            High = _mm256_mul_epu32(High, Base);
        }
        const __m256i Residuals = _mm256_or_si256(_mm256_andnot_si256(HighHalves, Low), _mm256_slli_epi64(High, 32));
        // Accepted where Residual >= Reject, that is max(Residual, Reject) == Residual.
        const __m256i Accepted = _mm256_cmpeq_epi32(_mm256_max_epu32(Residuals, Reject), Residuals);
        if (_mm256_movemask_epi8(Accepted) == -1) [[likely]] {
            Out += 8 * Plan.Digits;
        } else {
            // The refused group's digits already lie at Out and are overwritten here, so Out needs
            // room for a full group however few words are accepted.
            Out += TGeneratorDrawer::GroupDigitsPortable(Words, Plan, Out);
        }
    }
    return static_cast<std::size_t>(Out - Start);
}

// The processor is asked once. BatchDigitsAvx2 may run only when this is true, as its instructions
// fault elsewhere.
bool ProcessorHasAvx2()
{
    static const bool Has = __builtin_cpu_supports("avx2");
    return Has;
}

#endif

std::uint32_t Low32(std::uint64_t Value)
{
    return static_cast<std::uint32_t>(Value);
}

} // namespace

// Takes as many digits per half word as keep Base^Digits within 2^24, up to MaxDigits but at least
// one; within that bound fewer than one half word in 256 is refused. Base 100 gives 3 digits if
// MaxDigits allows, and Reject = 2^32 mod 1000000 = 967296.
TGeneratorDrawer::TDigitPlan TGeneratorDrawer::PlanDigits(std::uint32_t Base)
{
    unsigned Digits = 1;
    std::uint64_t Power = Base;
    while (Digits < MaxDigits && Power * Base <= (std::uint64_t {1} << 24)) {
        Power *= Base;
        ++Digits;
    }
    const std::uint64_t Range = std::uint64_t {1} << 32;
    return {Base, Digits, static_cast<std::uint32_t>(Range % Power)};
}

// Reads each half word as a fraction of 2^32: times Base, the integer part is a digit and the rest
// is the next fraction. With Base 6, 0x40000000 gives 1.5, so digit 1, then 0.5 * 6 = 3, so digit
// 3. Refusing last fractions below Reject leaves every digit sequence equally likely.
std::size_t TGeneratorDrawer::GroupDigitsPortable(const std::uint64_t* Words, const TDigitPlan& Plan,
                                                  std::uint32_t* Out)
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
    // A full group goes out digit by digit across the half words, as the AVX2 code stores it; if
    // the orders differed, the draws would depend on the processor.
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

std::size_t TGeneratorDrawer::BatchDigits(const std::uint64_t* Words, std::size_t Groups, const TDigitPlan& Plan,
                                          std::uint32_t* Out)
{
#if defined(BANKQUEUE_AVX2_DIGITS)
    if (ProcessorHasAvx2()) {
        return BatchDigitsAvx2(Words, Groups, Plan, Out);
    }
#endif
    return BatchDigitsPortable(Words, Groups, Plan, Out);
}

std::size_t TGeneratorDrawer::BatchDigitsPortable(const std::uint64_t* Words, std::size_t Groups,
                                                  const TDigitPlan& Plan, std::uint32_t* Out)
{
    std::size_t Written = 0;
    for (std::size_t Group = 0; Group < Groups; ++Group) {
        Written += GroupDigitsPortable(Words + Group * GroupWords, Plan, Out + Written);
    }
    return Written;
}

std::uint64_t TGeneratorDrawer::NextWord()
{
    if (FWordsUsed == BufferWords) {
        FGenerator.Fill(FWords, BufferRounds);
        FWordsUsed = 0;
    }
    return FWords[FWordsUsed++];
}

// Fills PairIndices with uniform values below Pairs, the table indices RunPairs expects; Minutes
// must therefore have the pair-table form.
void TGeneratorDrawer::DrawPairs(const TQueueMinutes& Minutes, std::uint32_t* PairIndices, std::size_t Count)
{
    const TMinuteDrawSpec& Spec = Minutes.Spec();
    const auto Pairs = static_cast<std::uint32_t>(Spec.ArrivalValues * Spec.ServiceValues);
    if (Pairs == 1) {
        std::fill(PairIndices, PairIndices + Count, 0u);
        return;
    }
    // Digits left in FPending were cut for the old base and would not be uniform in the new one.
    if (FPlan.Base != Pairs) {
        FPlan = PlanDigits(Pairs);
        FPendingCount = FPendingUsed = 0;
    }
    const std::size_t BatchSize = BatchGroups * 2 * GroupWords * FPlan.Digits;
    while (Count > 0) {
        if (FPendingUsed < FPendingCount) {
            const std::size_t Taken = std::min(Count, FPendingCount - FPendingUsed);
            std::memcpy(PairIndices, FPending + FPendingUsed, Taken * sizeof(std::uint32_t));
            FPendingUsed += Taken;
            PairIndices += Taken;
            Count -= Taken;
            continue;
        }
        FGenerator.Fill(FWords, BufferRounds);
        // Marks the buffer as spent, or NextWord would hand out words whose digits are already
        // used.
        FWordsUsed = BufferWords;
        // Only a caller with room for a batch without refusals is written to directly; Written may
        // be less, and the loop draws the rest.
        if (Count >= BatchSize) {
            const std::size_t Written = BatchDigits(FWords, BatchGroups, FPlan, PairIndices);
            PairIndices += Written;
            Count -= Written;
        } else {
            FPendingCount = BatchDigits(FWords, BatchGroups, FPlan, FPending);
            FPendingUsed = 0;
        }
    }
}

void TGeneratorDrawer::DrawMinutes(const TMinuteDrawSpec& Spec, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                                   std::size_t Count)
{
    const std::uint64_t Pairs = Spec.ArrivalValues * Spec.ServiceValues;
    const auto Next = [this] { return NextWord(); };
    // Up to 2^56 pairs, at most one word in 256 is refused, so one word can serve both parts. For
    // 6 pairs Reject is (2^64 - 6) mod 6 = 4.
    if (Pairs <= (std::uint64_t {1} << 56)) {
        // X * Arrivals = A * 2^64 + L and L * Services = S * 2^64 + R, so X * Pairs = (A * Services + S)
        // * 2^64 + R: rejecting R below 2^64 mod Pairs is multiply-and-reject on Pairs.
        const std::uint64_t Reject = (0 - Pairs) % Pairs;
        for (std::size_t Minute = 0; Minute < Count; ++Minute) {
            std::uint64_t Low;
            std::uint64_t Rest;
            std::uint64_t Arrived;
            std::uint64_t Service;
            do {
                Arrived = MulWide(NextWord(), Spec.ArrivalValues, Low);
                Service = MulWide(Low, Spec.ServiceValues, Rest);
            } while (Rest < Reject);
            Arrivals[Minute] = static_cast<std::uint32_t>(Arrived);
            ServiceIndices[Minute] = static_cast<std::uint32_t>(Service);
            // A service time of 0 ends the run here, before RunDraws could divide by it or read
            // its empty table entry.
            if (ServiceIndices[Minute] == Spec.ZeroServiceIndex) {
                FailOnZeroServiceTime(Spec.DeskCount);
            }
        }
        return;
    }
    // With more pairs refusals would become frequent, so each part gets its own draw, arrivals
    // first.
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        Arrivals[Minute] = static_cast<std::uint32_t>(UniformBelow<std::uint64_t>(Spec.ArrivalValues, Next));
        ServiceIndices[Minute] = static_cast<std::uint32_t>(UniformBelow<std::uint64_t>(Spec.ServiceValues, Next));
        if (ServiceIndices[Minute] == Spec.ZeroServiceIndex) {
            FailOnZeroServiceTime(Spec.DeskCount);
        }
    }
}
