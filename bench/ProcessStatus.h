#pragma once

#include <string>

// A line of /proc/self/status in KiB: "VmRSS" (resident now), "VmHWM" (its peak).
long StatusKiB(const std::string& name);
// From now on VmHWM counts the peak from here.
void ResetPeakMemory();
