/*
 * Folds each text once, appends marks for every word text by text, and lastly sorts and merges
 * each text's marks. Matches are found in folded bytes but recorded as ranges of the original,
 * through the origins kept beside them. Words and readings leave their marks unordered and
 * overlapping, so merging comes last.
 */
#include "search/Marks.h"

#include "search/Folding.h"
#include "search/SearchQuery.h"

#include <algorithm>

namespace {

void MarkEvery(const std::string& needle, const CFoldedText& folded,
               std::vector<CSearchMark>& marks) {
    // The search resumes past the whole match, so one needle's matches share no folded byte.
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
        // Ends are exclusive: 0-3 and 3-5 meet and become 0-5. The larger end is kept because 0-9
        // may be followed by 2-4.
        if (!joined.empty() && mark.m_nBegin <= joined.back().m_nEnd)
            joined.back().m_nEnd = std::max(joined.back().m_nEnd, mark.m_nEnd);
        else
            joined.push_back(mark);
    }
    marks = std::move(joined);
}

} // namespace

void MarkWords(const CSearchQuery& query, std::initializer_list<std::string_view> texts,
               std::initializer_list<std::vector<CSearchMark>*> marks) {
    std::vector<CFoldedText> folded;
    for (const std::string_view text : texts)
        folded.push_back(FoldedWithOrigins(text));
    for (const CSearchWord& word : query.Words()) {
        // Decided over all texts together: a word literally in one text has its readings marked in
        // none.
        const bool bLiterally =
            std::any_of(folded.begin(), folded.end(),
                        [&](const CFoldedText& text) { return word.LiterallyIn(text.m_text); });
        for (std::size_t i = 0; i < folded.size(); ++i) {
            std::vector<CSearchMark>& textMarks = *marks.begin()[i];
            if (bLiterally) {
                MarkEvery(word.Text(), folded[i], textMarks);
                continue;
            }
            for (const std::string& reading : word.Readings())
                MarkEvery(reading, folded[i], textMarks);
        }
    }
    for (std::vector<CSearchMark>* textMarks : marks)
        Join(*textMarks);
}
