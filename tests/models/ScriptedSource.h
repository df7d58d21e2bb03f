// Random sources for pinning runs of the queue model: a fixed script of draws, and a recorder that
// lets a second run replay exactly what a first one drew. Both log the bound of every call, so a test
// can hold two runs to the same sequence of calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct TDraw
{
    std::uint32_t Bound;
    std::uint32_t Value;
    bool operator==(const TDraw&) const = default;
};

// Returns the scripted values in order, whatever the bound; past the end it returns 0 and notes the
// overrun.
class TScriptedSource
{
public:
    explicit TScriptedSource(std::vector<std::uint32_t> Values)
        : FValues(std::move(Values))
    {
    }

    std::uint32_t RandomBelow(std::uint32_t Bound)
    {
        const std::uint32_t Value = FNext < FValues.size() ? FValues[FNext] : 0;
        FOverrun = FOverrun || FNext >= FValues.size();
        ++FNext;
        FLog.push_back({Bound, Value});
        return Value;
    }

    const std::vector<TDraw>& Log() const { return FLog; }
    bool Overrun() const { return FOverrun; }

private:
    std::vector<std::uint32_t> FValues;
    std::size_t FNext = 0;
    bool FOverrun = false;
    std::vector<TDraw> FLog;
};

// Asks Policy for each value (Policy(Bound) must return a value below Bound, 0 for Bound 0) and logs it.
template <class TPolicy> class TRecordingSource
{
public:
    explicit TRecordingSource(TPolicy Policy)
        : FPolicy(std::move(Policy))
    {
    }

    std::uint32_t RandomBelow(std::uint32_t Bound)
    {
        const std::uint32_t Value = FPolicy(Bound);
        FLog.push_back({Bound, Value});
        return Value;
    }

    const std::vector<TDraw>& Log() const { return FLog; }

private:
    TPolicy FPolicy;
    std::vector<TDraw> FLog;
};

// Replays a log's values in order and logs its own calls.
inline TScriptedSource ReplayOf(const std::vector<TDraw>& Log)
{
    std::vector<std::uint32_t> Values;
    Values.reserve(Log.size());
    for (const TDraw& Draw : Log) {
        Values.push_back(Draw.Value);
    }
    return TScriptedSource(std::move(Values));
}
