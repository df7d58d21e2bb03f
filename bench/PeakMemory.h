// The process's peak resident memory, read from /proc/self/status, and a way to restart it so that a
// single run's peak can be seen apart from what earlier benchmarks touched.
#pragma once

#include <cstdint>
#include <optional>

// VmHWM in bytes; nothing when /proc is not readable.
std::optional<std::int64_t> PeakResidentBytes();

// Lowers VmHWM to the current resident size (Linux: "5" written to /proc/self/clear_refs).
// Returns false when the kernel refuses, in which case the peak carries over from earlier work.
bool RestartPeakResident();
