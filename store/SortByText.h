#pragma once

#include "threads/Parallel.h"

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string_view>
#include <vector>

// The positions 1 to count in the order of their texts' bytes (unsigned, as std::string_view
// compares them), equal texts in the order of their positions. Sorted on several threads;
// unfinished once stop is requested.
using TextAt = std::function<std::string_view(std::uint32_t pos)>;
using CSortedPositions = std::vector<std::uint32_t, CTouchedAllocator<std::uint32_t>>;
CSortedPositions SortByText(std::uint32_t count, const TextAt& text, std::stop_token stop);
