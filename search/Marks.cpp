/*
 * Finds a query's words in one bookmark's folded title and URL and turns each find into a byte
 * range of the original text. Ranges pile up unsorted from word to word, so Join has to run last.
 */
#include "search/Marks.h"

#include "search/Folding.h"
#include "search/SearchQuery.h"

#include <algorithm>

namespace {

void MarkEvery(const std::string& needle, const CFoldedText& folded,
               std::vector<CSearchMark>& marks) {
    // A find that covers part of a changed stretch marks all of it: ㌔ folds to キロ, so finding ロ
    // marks the whole ㌔.
    for (std::size_t at = folded.m_text.find(needle); at != std::string::npos;
         at = folded.m_text.find(needle, at + needle.size()))
        marks.push_back({folded.m_begins[at], folded.m_ends[at + needle.size() - 1]});
}

// In order, and one mark where marks overlap or meet.
void Join(std::vector<CSearchMark>& marks) {
    std::sort(marks.begin(), marks.end(),
              [](const CSearchMark& a, const CSearchMark& b) { return a.m_nBegin < b.m_nBegin; });
    std::vector<CSearchMark> joined;
    for (const CSearchMark& mark : marks) {
        // The larger end is kept because a mark may lie within the one before: [0, 6) and [2, 4)
        // give [0, 6).
        if (!joined.empty() && mark.m_nBegin <= joined.back().m_nEnd)
            joined.back().m_nEnd = std::max(joined.back().m_nEnd, mark.m_nEnd);
        else
            joined.push_back(mark);
    }
    marks = std::move(joined);
}

} // namespace

void MarkWords(const CSearchQuery& query, std::string_view title, std::string_view url,
               CSearchHit& hit) {
    const CFoldedText foldedTitle = FoldedWithOrigins(title);
    const CFoldedText foldedUrl = FoldedWithOrigins(url);
    for (const CSearchWord& word : query.Words()) {
        // A literal find in either text rules out the readings for both.
        if (word.LiterallyIn(foldedTitle.m_text) || word.LiterallyIn(foldedUrl.m_text)) {
            MarkEvery(word.Text(), foldedTitle, hit.m_titleMarks);
            MarkEvery(word.Text(), foldedUrl, hit.m_urlMarks);
            continue;
        }
        for (const std::string& reading : word.Readings()) {
            MarkEvery(reading, foldedTitle, hit.m_titleMarks);
            MarkEvery(reading, foldedUrl, hit.m_urlMarks);
        }
    }
    Join(hit.m_titleMarks);
    Join(hit.m_urlMarks);
}
