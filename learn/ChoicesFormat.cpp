/*
 * Writes a choice history as lines of text and reads it back. A header line comes first, then the
 * list's path, then a line of five tab-separated fields for each choice. Text is escaped so that
 * tabs and line ends can only be separators. A wrong header refuses the whole file with an
 * exception, while a malformed choice line is skipped alone. Reading adds to the history it is
 * given without clearing it.
 */
#include "learn/ChoicesFormat.h"

#include "os/FileException.h"
#include "os/StdioFile.h"
#include "os/Translate.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view kHeader = "QUIVERMARK CHOICES 1";
constexpr std::string_view kListKey = "list\t";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// A file that is not this version's choices file.
class CChoicesRefusal : public CFileException {
public:
    explicit CChoicesRefusal(const CString& strFileName)
        : CFileException(strFileName, Tr("QUIVERMARK のこのバージョンが書いたファイルではないため、"
                                         "読み込まずにそのままにしました。")) {}
};

void AppendEscaped(std::string_view text, std::string& line) {
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are written as they are. A tab becomes \x09 and a backslash
        // \x5C.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '\\') {
            line += "\\x";
            line += kHexDigits[byte >> 4];
            line += kHexDigits[byte & 0xF];
        } else {
            line += c;
        }
    }
}

std::optional<std::string> Unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        // AppendEscaped leaves no raw control byte, so a field with one is refused.
        if (byte < 0x20)
            return std::nullopt;
        if (field[i] != '\\') {
            text += field[i];
            continue;
        }
        unsigned value = 0;
        // With the backslash at i, the digits are at i + 2 and i + 3. The length is checked before
        // they are read, and both must be used up: \x4G stops after one digit and is refused.
        if (field.substr(i + 1, 1) != "x" || i + 4 > field.size() ||
            std::from_chars(field.data() + i + 2, field.data() + i + 4, value, 16).ptr !=
                field.data() + i + 4)
            return std::nullopt;
        text += static_cast<char>(value);
        // The loop's own step makes it four bytes.
        i += 3;
    }
    return text;
}

// There is one field more than there are tabs, so an empty line gives one empty field. The fields
// are views into the line's bytes, which must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos;) {
        fields.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.push_back(line);
    return fields;
}

template <typename Number> std::optional<Number> NumberOf(std::string_view field) {
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the field: "1.5x" is refused, as are an empty field and a value out of
    // range.
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

// A line of text, title, URL, count and last pick.
void ReadChoice(std::string_view line, CChoiceHistory& history) {
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 5)
        return;
    std::optional<std::string> text = Unescaped(fields[0]);
    std::optional<std::string> title = Unescaped(fields[1]);
    std::optional<std::string> url = Unescaped(fields[2]);
    const std::optional<double> count = NumberOf<double>(fields[3]);
    const std::optional<std::int64_t> stamp = NumberOf<std::int64_t>(fields[4]);
    // from_chars also reads "nan" and "inf", and a NaN would pass both range comparisons, so
    // finiteness is tested apart.
    if (!text || text->empty() || !title || !url || !count || !std::isfinite(*count) ||
        *count <= 0 || *count > CChoiceHistory::kMostCount || !stamp || *stamp < 0)
        return;
    history.Add(*text, CChoice{std::move(*title), std::move(*url), *count, *stamp});
}

// The shortest text that reads back as the same number.
template <typename Number> std::string TextOf(Number value) {
    // 32 characters are enough: the longest double takes 24 in this form, a 64-bit integer 20.
    std::array<char, 32> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return std::string(digits.data(), end);
}

} // namespace

void ReadChoicesFile(CStdioFile& file, std::string& listPath, CChoiceHistory& history) {
    file.LimitSize(kChoicesFileLimit);
    CString line;
    // A file without a first line is not refused; the path and the history stay as they were.
    if (!file.ReadString(line))
        return;
    if (line.str() != kHeader)
        throw CChoicesRefusal(file.GetFilePath());
    if (!file.ReadString(line))
        return;
    // The second line is used up even without the key, and listPath then keeps its value; a broken
    // escape makes it empty.
    if (const std::string_view list = line.str(); list.starts_with(kListKey))
        listPath = Unescaped(list.substr(kListKey.size())).value_or("");
    while (file.ReadString(line))
        ReadChoice(line.str(), history);
}

std::string ChoicesFileBytes(std::string_view listPath, const CChoiceHistory& history) {
    std::string bytes = std::string(kHeader) + "\n" + std::string(kListKey);
    AppendEscaped(listPath, bytes);
    bytes += '\n';
    for (const auto& [text, choices] : history.GetTexts()) {
        for (const CChoice& choice : choices) {
            // Each text field ends with its tab, and one more parts the two numbers, which gives
            // the five fields ReadChoice asks for. The rank is left out, since Add works it out
            // again.
            for (const std::string_view field :
                 {std::string_view(text), std::string_view(choice.title),
                  std::string_view(choice.url)}) {
                AppendEscaped(field, bytes);
                bytes += '\t';
            }
            bytes += TextOf(choice.count) + "\t" + TextOf(choice.stamp) + "\n";
        }
    }
    return bytes;
}
