#include "bench/InputSampler.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>

namespace {

constexpr std::int32_t Min32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t Max32 = std::numeric_limits<std::int32_t>::max();

// std::mt19937_64's words are fixed by the standard, unlike the standard distributions, so the inputs
// of a seed are the same with every library. Value % N leans towards small values by less than N / 2^64,
// which does not matter to a search for slow inputs.
class TSampleRandom
{
public:
    explicit TSampleRandom(std::uint64_t Seed)
        : FEngine(Seed)
    {
    }

    std::uint64_t Below(std::uint64_t N) { return FEngine() % N; }
    std::int64_t Between(std::int64_t Low, std::int64_t High)
    {
        return Low + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(High - Low) + 1));
    }
    std::uint32_t Word() { return static_cast<std::uint32_t>(FEngine() >> 32); }

private:
    std::mt19937_64 FEngine;
};

std::int32_t Wrapped(std::int64_t Value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Value));
}

// A value of one of the classes every field is drawn from: small, around 0, around the 32-bit limits,
// of any magnitude (its bit length uniform, so that thousands and millions are as likely as billions),
// or any 32-bit value.
std::int32_t ClassValue(TSampleRandom& Random)
{
    switch (Random.Below(5)) {
        case 0:
            return static_cast<std::int32_t>(Random.Between(1, 20));
        case 1:
            return static_cast<std::int32_t>(Random.Between(-3, 3));
        case 2:
            return Random.Below(2) == 0 ? Wrapped(std::int64_t {Min32} + Random.Between(0, 3))
                                        : Wrapped(std::int64_t {Max32} - Random.Between(0, 3));
        case 3: {
            const auto Bits = static_cast<int>(Random.Between(1, 31));
            const std::int64_t Magnitude = (std::int64_t {1} << (Bits - 1)) + Random.Between(0, (1 << (Bits - 1)) - 1);
            return static_cast<std::int32_t>(Random.Below(4) == 0 ? -Magnitude : Magnitude);
        }
        default:
            return static_cast<std::int32_t>(Random.Word());
    }
}

// Numbers of values at which the engine changes form: the service table takes up to 256 service
// values, or 2048 where the queue climbs fast, the pair table up to 65536 pairs, and it takes two
// minutes an index up to 45 pairs; 1024 and 4096 were the tables' limits before.
constexpr std::int64_t FormSizes[] = {45, 46, 256, 257, 1024, 1025, 2048, 2049, 4096, 4097, 65536, 65537};

std::int64_t NearFormSize(TSampleRandom& Random)
{
    return FormSizes[Random.Below(std::size(FormSizes))] + Random.Between(-1, 1);
}

// The service bounds: an independent pair, or a span from the lower bound that is small, of any
// magnitude or next to a form's size.
void DrawServiceTimes(TSampleRandom& Random, TQueueSimInput& Input)
{
    Input.MinServiceTime = ClassValue(Random);
    switch (Random.Below(4)) {
        case 0:
            Input.MaxServiceTime = Wrapped(std::int64_t {Input.MinServiceTime} + Random.Between(0, 12));
            break;
        case 1:
            Input.MaxServiceTime = Wrapped(std::int64_t {Input.MinServiceTime} + NearFormSize(Random));
            break;
        case 2:
            Input.MaxServiceTime = Wrapped(std::int64_t {Input.MinServiceTime} + ClassValue(Random));
            break;
        default:
            Input.MaxServiceTime = ClassValue(Random);
            break;
    }
}

// The arrivals: mostly a class value, sometimes as many values as bring the pairs next to a form's
// size.
std::int32_t DrawMaxArrivals(TSampleRandom& Random, std::uint64_t ServiceValues)
{
    if (Random.Below(4) == 0) {
        const auto ArrivalValues = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(NearFormSize(Random)) + ServiceValues / 2) / ServiceValues);
        return static_cast<std::int32_t>(std::max<std::int64_t>(ArrivalValues + Random.Between(-1, 1), 1) - 1);
    }
    return ClassValue(Random);
}

std::uint64_t ServiceValuesOf(const TQueueSimInput& Input)
{
    const std::uint32_t Bound
        = static_cast<std::uint32_t>(Input.MaxServiceTime) - static_cast<std::uint32_t>(Input.MinServiceTime);
    return Bound == 0 ? 1 : Bound;
}

// Whether a service draw can give 0, so that the run ends in an error at the first such minute.
bool CanDrawZeroService(const TQueueSimInput& Input)
{
    return std::uint64_t {0 - static_cast<std::uint32_t>(Input.MinServiceTime)} < ServiceValuesOf(Input);
}

bool ReadNumber(const char* Text, std::uint64_t& Value)
{
    if (Text == nullptr || *Text == '\0') {
        return false;
    }
    char* End = nullptr;
    const unsigned long long Read = std::strtoull(Text, &End, 10);
    if (*End != '\0') {
        return false;
    }
    Value = Read;
    return true;
}

void SetSeed(TSamplerOptions& Options, const char* Text)
{
    Options.SeedGiven = ReadNumber(Text, Options.Seed) || Options.SeedGiven;
}

void SetCount(TSamplerOptions& Options, const char* Text)
{
    std::uint64_t Count = 0;
    if (ReadNumber(Text, Count) && Count <= 100'000) {
        Options.Count = static_cast<int>(Count);
    }
}

} // namespace

TSamplerOptions TakeSamplerOptions(int& argc, char** argv)
{
    TSamplerOptions Options;
    SetSeed(Options, std::getenv("BANKQUEUE_SAMPLE_SEED"));
    SetCount(Options, std::getenv("BANKQUEUE_SAMPLE_COUNT"));
    constexpr std::string_view SeedFlag = "--sample_seed=";
    constexpr std::string_view CountFlag = "--sample_count=";
    int Kept = 1;
    for (int Index = 1; Index < argc; ++Index) {
        const std::string_view Argument = argv[Index];
        if (Argument.substr(0, SeedFlag.size()) == SeedFlag) {
            SetSeed(Options, argv[Index] + SeedFlag.size());
        } else if (Argument.substr(0, CountFlag.size()) == CountFlag) {
            SetCount(Options, argv[Index] + CountFlag.size());
        } else {
            argv[Kept++] = argv[Index];
        }
    }
    argc = Kept;
    if (!Options.SeedGiven) {
        // Six decimal digits are easy to pass on and plenty to vary the inputs from run to run.
        const auto Ticks = std::chrono::system_clock::now().time_since_epoch().count();
        Options.Seed = static_cast<std::uint64_t>(Ticks) % 1'000'000;
    }
    return Options;
}

std::vector<TQueueSimInput> SampleInputs(std::uint64_t Seed, int Count, std::int32_t SimulationTime)
{
    TSampleRandom Random(Seed);
    std::vector<TQueueSimInput> Inputs;
    while (static_cast<int>(Inputs.size()) < Count) {
        TQueueSimInput Input;
        Input.SimulationTime = SimulationTime;
        do {
            DrawServiceTimes(Random, Input);
        } while (CanDrawZeroService(Input)
                 && ServiceValuesOf(Input) < 1000 * std::uint64_t {std::uint32_t(SimulationTime)});
        Input.MaxArrivals = DrawMaxArrivals(Random, ServiceValuesOf(Input));
        Input.AllowedWait = ClassValue(Random);
        do {
            Input.DeskCount = ClassValue(Random);
        } while (Input.DeskCount == 0);
        Inputs.push_back(Input);
    }
    return Inputs;
}
