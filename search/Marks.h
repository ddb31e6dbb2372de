#pragma once

#include "search/BookmarkSearch.h"

class CSearchQuery;

#include <initializer_list>
#include <string_view>
#include <vector>

// Marks where a bookmark's own texts (its title, URL and any place) hold the query's words,
// each text's marks in the vector beside it: every place a word is found as it is, or, for a
// word found in none as it is, every place it is read.
void MarkWords(const CSearchQuery& query, std::initializer_list<std::string_view> texts,
               std::initializer_list<std::vector<CSearchMark>*> marks);
