#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of an INI file as they were read: "[section]" headers, "key=value" lines, and
// everything else (comments, blank lines, lines of no meaning here), which stay as they are.
// Names are compared without regard to ASCII case, as the Windows profile functions compare
// them; blanks around a name or a value do not count.
class CIniText {
public:
    // A line as read, without its end.
    void AddLine(std::string line);

    // The value of the last key of that name in any part of the section of that name; none
    // when there is no such key. Lines before the first header are in no section.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Gives the key that value: its last line changes, or the key is added after the last
    // key of the section's last part, or at the end in a section of its own.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // The values of the keys prefix1, prefix2, ... of the section, in the order of their
    // numbers; and those keys given these values, the ones not given removed.
    std::vector<std::string> GetNumbered(std::string_view section, std::string_view prefix) const;
    void SetNumbered(std::string_view section, std::string_view prefix,
                     const std::vector<std::string>& values);

    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    struct Found {
        std::optional<size_t> key;        // its last line
        std::optional<size_t> sectionEnd; // just after the last key or header of the section
    };
    Found Find(std::string_view section, std::string_view key) const;
    // The number of a key prefix1, prefix2, ...; none for any other key.
    static std::optional<unsigned long> NumberOf(std::string_view key, std::string_view prefix);

    std::vector<std::string> m_lines;
};
