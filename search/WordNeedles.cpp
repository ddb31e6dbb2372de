#include "search/WordNeedles.h"

#include "search/SearchQuery.h"

#include <string>
#include <utility>

namespace {

// A scan for one text stops seldom and steps over bytes many times as fast as a pass for many
// (NeedleSet.h): up to this many readings are looked for one by one.
constexpr std::size_t kReadingsOneByOne = 8;

} // namespace

std::vector<CWordNeedles> CWordNeedles::Of(const CSearchQuery& query) {
    std::vector<CWordNeedles> needles;
    for (const CSearchWord& word : query.Words()) {
        const bool bOneByOne = word.Readings().size() <= kReadingsOneByOne;
        std::vector<CNeedle> oneByOne;
        std::vector<std::string_view> beyond;
        for (const std::string& reading : word.Readings()) {
            if (bOneByOne || static_cast<unsigned char>(reading[0]) < 0x80)
                oneByOne.emplace_back(reading);
            else
                beyond.push_back(reading);
        }
        needles.push_back({CNeedle(word.Text()), std::move(oneByOne), CNeedleSet(beyond)});
    }
    return needles;
}
