/*
 * Looks up and edits settings in a list of text lines, without building any index of sections and
 * keys. Each call walks the lines from the top, sorts them into headers, keys and the rest with
 * the helpers here, and remembers whether the latest header named the wanted section. Reading one
 * key and writing one key share the walk in Find; the numbered lists do their own walk by the same
 * section rule. An edit touches only the lines of the keys concerned, so comments and unknown
 * lines keep their order.
 */
#include "prefs/IniText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <utility>

namespace {

constexpr std::string_view kBlanks = " \t";
// A byte order mark some editors put at the start of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // For " ab " the first kept character is at 1 and the last at 2, so the length is 2 - 1 + 1 =
    // 2.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
    // The characters are taken as unsigned because std::tolower is undefined for negative values,
    // which the bytes of UTF-8 text can be.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The section a header line opens; none for any other line.
std::optional<std::string_view> HeaderOf(std::string_view line) {
    line = Trimmed(line);
    // The length test comes first, since front and back need a non-empty line. "[]" passes and
    // opens a section whose name is empty.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return Trimmed(line.substr(1, line.size() - 2));
}

bool IsComment(std::string_view line) {
    line = Trimmed(line);
    return line.starts_with(';') || line.starts_with('#');
}

// The key of a "key=value" line; none for any other line.
std::optional<std::string_view> KeyOf(std::string_view line) {
    // The first equals sign divides the line, so "a=b=c" is key "a" with value "b=c".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || IsComment(line))
        return std::nullopt;
    const std::string_view key = Trimmed(line.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    return key;
}

// Only for lines that KeyOf accepts: without an equals sign the whole line would come back as the
// value.
std::string_view ValueOf(std::string_view line) {
    return Trimmed(line.substr(line.find('=') + 1));
}

} // namespace

void CIniText::AddLine(std::string line) {
    // Left in place, the mark would stand before the first "[" and the line would not be taken for
    // a header.
    if (m_lines.empty() && line.starts_with(kByteOrderMark))
        line.erase(0, kByteOrderMark.size());
    m_lines.push_back(std::move(line));
}

CIniText::Found CIniText::Find(std::string_view section, std::string_view key) const {
    Found found;
    bool bInSection = false;
    // The walk goes on past a match, so a later duplicate wins, even one in a repeated part of the
    // section.
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (const std::optional<std::string_view> header = HeaderOf(m_lines[i])) {
            bInSection = SameName(*header, section);
            if (bInSection)
                found.sectionEnd = i + 1;
            continue;
        }
        if (!bInSection)
            continue;
        if (const std::optional<std::string_view> name = KeyOf(m_lines[i])) {
            // Moves past keys only. With "[A]", "x=1", "", "[B]" the end is 2, so a new key lands
            // above the blank line.
            found.sectionEnd = i + 1;
            if (SameName(*name, key))
                found.key = i;
        }
    }
    return found;
}

std::optional<std::string> CIniText::Get(std::string_view section, std::string_view key) const {
    const Found found = Find(section, key);
    if (!found.key)
        return std::nullopt;
    return std::string(ValueOf(m_lines[*found.key]));
}

void CIniText::Set(std::string_view section, std::string_view key, std::string_view value) {
    // The whole line is rebuilt, so an existing key takes the caller's spelling and loses any
    // blanks around its equals sign.
    std::string line = std::string(key) + "=" + std::string(value);
    const Found found = Find(section, key);
    if (found.key) {
        m_lines[*found.key] = std::move(line);
        return;
    }
    if (found.sectionEnd) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*found.sectionEnd),
                       std::move(line));
        return;
    }
    if (!m_lines.empty() && !Trimmed(m_lines.back()).empty())
        m_lines.emplace_back();
    m_lines.push_back("[" + std::string(section) + "]");
    m_lines.push_back(std::move(line));
}

// With the prefix "Search", "search12" gives 12, while "Search", "Search0", "Search1x" and a
// number too large for the type give none.
std::optional<unsigned long> CIniText::NumberOf(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || !SameName(key.substr(0, prefix.size()), prefix))
        return std::nullopt;
    const std::string_view digits = key.substr(prefix.size());
    unsigned long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number == 0)
        return std::nullopt;
    return number;
}

std::vector<std::string> CIniText::GetNumbered(std::string_view section,
                                               std::string_view prefix) const {
    // Ordered by number, not by text or place: 2 comes before 10, and gaps in the numbering vanish
    // from the result.
    std::map<unsigned long, std::string> numbered; // the last line of each number
    bool bInSection = false;
    for (const std::string& line : m_lines) {
        if (const std::optional<std::string_view> header = HeaderOf(line)) {
            bInSection = SameName(*header, section);
            continue;
        }
        const std::optional<std::string_view> key = bInSection ? KeyOf(line) : std::nullopt;
        if (const std::optional<unsigned long> number = key ? NumberOf(*key, prefix) : std::nullopt)
            numbered[*number] = std::string(ValueOf(line));
    }
    std::vector<std::string> values;
    for (auto& [number, value] : numbered)
        values.push_back(std::move(value));
    return values;
}

void CIniText::SetNumbered(std::string_view section, std::string_view prefix,
                           const std::vector<std::string>& values) {
    bool bInSection = false;
    // The flag is captured by reference, so it carries over from line to line even if the
    // algorithm copies the predicate. Headers are kept, even when their section loses its last
    // key.
    std::erase_if(m_lines, [&](const std::string& line) {
        if (const std::optional<std::string_view> header = HeaderOf(line)) {
            bInSection = SameName(*header, section);
            return false;
        }
        const std::optional<std::string_view> key = bInSection ? KeyOf(line) : std::nullopt;
        return key && NumberOf(*key, prefix);
    });
    // Numbering starts again at 1, each key going in after the one before. An empty list only
    // removes keys and adds no section.
    for (size_t i = 0; i < values.size(); ++i)
        Set(section, std::string(prefix) + std::to_string(i + 1), values[i]);
}
