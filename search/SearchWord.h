#pragma once

#include <string>
#include <string_view>
#include <vector>

// One typed word as the search looks for it: its folded text, and the folded texts it may be
// read as, none of which holds another or the word itself (a text that holds the longer holds
// the shorter).
class CSearchWord {
public:
    CSearchWord(std::string text, std::vector<std::string> readings);

    const std::string& Text() const { return m_text; }
    const std::vector<std::string>& Readings() const { return m_readings; }

    bool LiterallyIn(std::string_view text) const;
    bool ReadIn(std::string_view text) const;
    // Whether every text that holds this word, as it is or read, holds other too.
    bool Implies(const CSearchWord& other) const;

private:
    std::string m_text;
    std::vector<std::string> m_readings;
};
