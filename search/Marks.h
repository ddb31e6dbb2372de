#pragma once

#include "search/BookmarkSearch.h"

class CSearchQuery;

// Marks where a bookmark's own title and URL hold the query's words: every place a word is
// found as it is, or, for a word found only as it may be read, every place it is read.
void MarkWords(const CSearchQuery& query, std::string_view title, std::string_view url,
               CSearchHit& hit);
