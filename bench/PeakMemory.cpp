/*
 * Reads the kernel's text status for the peak and writes a second /proc file to restart it, so one
 * run's peak needs the restart before it and the read after it.
 */
#include "bench/PeakMemory.h"

#include <fstream>
#include <sstream>
#include <string>

std::optional<std::int64_t> PeakResidentBytes()
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    while (std::getline(Status, Line)) {
        // The line reads "VmHWM:      1672 kB"; the kernel's "kB" is KiB.
        if (Line.rfind("VmHWM:", 0) == 0) {
            std::istringstream Fields(Line.substr(6));
            std::int64_t KiB = 0;
            if (Fields >> KiB) {
                return KiB * 1024;
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool RestartPeakResident()
{
    std::ofstream ClearRefs("/proc/self/clear_refs");
    ClearRefs << "5";
    // Flushing forces the write out now, so a refusal shows in the stream state returned below.
    ClearRefs.flush();
    return static_cast<bool>(ClearRefs);
}
