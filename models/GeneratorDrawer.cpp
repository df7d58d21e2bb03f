#include "models/GeneratorDrawer.h"

void TGeneratorDrawer::DrawPairs(const TQueueMinutes& Minutes, std::uint32_t* PairIndices, std::size_t Count)
{
    // The pair index a * ServiceValues + s runs over 0 to Pairs - 1, one value per pair.
    const TMinuteDrawSpec& Spec = Minutes.Spec();
    const auto Pairs = static_cast<std::uint32_t>(Spec.ArrivalValues * Spec.ServiceValues);
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        PairIndices[Minute] = FGenerator.Below(Pairs);
    }
}

void TGeneratorDrawer::DrawMinutes(const TMinuteDrawSpec& Spec, std::uint32_t* Arrivals, std::uint32_t* ServiceIndices,
                                   std::size_t Count)
{
    for (std::size_t Minute = 0; Minute < Count; ++Minute) {
        Arrivals[Minute] = FGenerator.Below(Spec.ArrivalBound);
        ServiceIndices[Minute] = FGenerator.Below(Spec.ServiceBound);
        if (ServiceIndices[Minute] == Spec.ZeroServiceIndex) {
            FailOnZeroServiceTime(Spec.DeskCount);
        }
    }
}
