/*
 * Keeps the user's settings in memory, answers typed questions about them with defaults, and
 * writes back only what was changed here. Every setter ends in Change, which edits the text in
 * memory and keeps the edit as a function. Save reads the file afresh and replays those functions
 * on it, so that what another program wrote to other keys meanwhile survives. A file that exists
 * but could not be read in full is marked refused for the life of the object, and Save then leaves
 * it alone.
 */
#include "prefs/Preferences.h"
#include "os/Translate.h"

#include "os/FileException.h"
#include "os/FolderWalk.h"
#include "os/ReplaceFile.h"
#include "os/StdioFile.h"
#include "os/UserFolders.h"

#include <algorithm>
#include <cctype>

namespace {

// Another program may replace the file between the look and the save, once or twice.
constexpr int kSaveTries = 3;

// Only the text is lowered, so the word must be given in lower case.
bool IsWord(std::string_view text, std::string_view word) {
    return std::ranges::equal(
        text, word, [](unsigned char a, unsigned char b) { return std::tolower(a) == b; });
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "a.conf" gives ".", "/etc/a.conf" gives "/etc", and "/a.conf" gives "/" because at least one
    // character is kept.
    return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

// A file not read, or not written, for a reason of the settings' own.
class CPrefsRefusal : public CFileException {
public:
    // Adds no data of its own, so the handlers here that catch or copy a CFileException treat it
    // like any other file error.
    CPrefsRefusal(const CString& strFileName, std::string strReason)
        : CFileException(strFileName, std::move(strReason)) {}
};

// A NUL or text after a 0x1A in the middle would not survive the next save.
CIniText ReadFile(CStdioFile& file) {
    file.LimitSize(CPreferences::kFileLimit);
    CIniText text;
    CString line;
    while (file.ReadString(line))
        text.AddLine(line.str());
    // Throwing discards the lines gathered so far: the caller's text is assigned only when this
    // function returns.
    if (file.ReadNul())
        throw CPrefsRefusal(file.GetFilePath(),
                            Tr("NUL 文字を含むため、読み込まずにそのままにしました。"));
    if (file.TextAfterEnd())
        throw CPrefsRefusal(file.GetFilePath(),
                            Tr("最後まで読み込めなかったため、内容を使わずにそのままにしました。"));
    return text;
}

} // namespace

std::string CPreferences::DefaultPath() {
    return BaseFolder("XDG_CONFIG_HOME", ".config") + "/quivermark/quivermark.conf";
}

CPreferences::CPreferences(std::string path) : m_strPath(std::move(path)) {
    CStdioFile file;
    CFileException error;
    try {
        if (file.Open(CString(m_strPath), CStdioFile::modeRead | CStdioFile::typeText, &error)) {
            m_text = ReadFile(file);
            return;
        }
    } catch (const CFileException& readError) {
        error = readError;
    }
    // A file that does not exist is no problem: the text stays empty, every setting has its
    // default, and Save is not refused.
    if (error.m_cause == CFileException::fileNotFound)
        return;
    m_bRefused = true;
    m_strLoadProblem =
        error.GetErrorMessage().str() +
        Tr("既定の設定で動きます。QUIVERMARK を終了するまで、このファイルには保存しません。");
}

// Any other value, such as "yes" or an empty one, counts as not given.
bool CPreferences::Get(const CBoolPref& pref) const {
    const std::optional<std::string> value = m_text.Get(pref.section, pref.key);
    if (value && IsWord(*value, "true"))
        return true;
    if (value && IsWord(*value, "false"))
        return false;
    return pref.bDefault;
}

std::string CPreferences::Get(const CTextPref& pref) const {
    // The default stands in for a missing key only; a key present with nothing after its equals
    // sign gives an empty text.
    return m_text.Get(pref.section, pref.key).value_or(pref.pszDefault);
}

void CPreferences::Set(const CBoolPref& pref, bool bValue) {
    Set(CTextPref{pref.section, pref.key, ""}, bValue ? "true" : "false");
}

std::vector<std::string> CPreferences::Get(const CListPref& pref) const {
    return m_text.GetNumbered(pref.section, pref.prefix);
}

void CPreferences::Set(const CTextPref& pref, std::string_view value) {
    // A value takes one line of the file, so one holding a line break is ignored and the old value
    // stays.
    if (value.find_first_of("\r\n") != std::string_view::npos)
        return;
    // The function outlives this call, so it holds its own copies of the texts rather than views
    // of the caller's.
    Change(pref.section, pref.key,
           [section = std::string(pref.section), key = std::string(pref.key),
            value = std::string(value)](CIniText& text) { text.Set(section, key, value); });
}

void CPreferences::Set(const CListPref& pref, const std::vector<std::string>& values) {
    // One value with a line break is enough to leave the whole list as it was.
    if (std::any_of(values.begin(), values.end(), [](const std::string& value) {
            return value.find_first_of("\r\n") != std::string::npos;
        }))
        return;
    // The prefix stands where a single key's name would, so a later list replaces the earlier one
    // among the kept changes.
    Change(pref.section, pref.prefix,
           [section = std::string(pref.section), prefix = std::string(pref.prefix),
            values](CIniText& text) { text.SetNumbered(section, prefix, values); });
}

// Made now in memory, and again by Save in the file as it stands then.
void CPreferences::Change(std::string_view section, std::string_view key,
                          std::function<void(CIniText&)> change) {
    change(m_text);
    // Only the latest change to a key is replayed: turning a setting on and then off leaves one
    // entry. The names are compared exactly here, case included.
    std::erase_if(m_changes, [&](const auto& kept) {
        return std::get<0>(kept) == section && std::get<1>(kept) == key;
    });
    m_changes.emplace_back(section, key, std::move(change));
}

// Gives an empty text on success or when nothing was changed, otherwise the message to show.
std::string CPreferences::Save() {
    if (m_changes.empty())
        return {};
    if (m_bRefused)
        return CPrefsRefusal(CString(m_strPath),
                             Tr("読み込めなかったファイルのため、書き込まずにそのままにしました。"))
            .GetErrorMessage()
            .str();
    if (std::string problem = CFolderWalk(FolderOf(m_strPath)).Reach(); !problem.empty())
        return problem;
    try {
        for (int nTry = 1;; ++nTry) {
            try {
                // Made anew for each try, so nothing from a failed try is carried over. It stays
                // empty when there is no file to replace, and the result then consists of the
                // changes alone.
                CIniText merged;
                CReplaceFile file(CString(m_strPath), [&](CStdioFile* replaced) {
                    if (replaced)
                        merged = ReadFile(*replaced);
                });
                for (const auto& [section, key, change] : m_changes)
                    change(merged);
                file.LimitSize(kFileLimit);
                for (const std::string& line : merged.Lines())
                    file.WriteBytes(line + "\n");
                file.Commit();
                // Taken over only after the commit, so a failed save leaves the settings in memory
                // as they were. From here on the getters also see what other programs wrote.
                m_text = std::move(merged);
                break;
            } catch (const CFileException& error) {
                // Only a write conflict is worth another try, which reads the newer file; other
                // errors go to the outer handler at once, as does the refusal after the third
                // conflict.
                if (!error.IsWriteConflict())
                    throw;
                if (nTry == kSaveTries)
                    throw CPrefsRefusal(
                        CString(m_strPath),
                        Tr("ほかのプログラムが保存のたびにファイルを書き換えるため、"
                           "何度試しても保存できませんでした。"));
            }
        }
    } catch (const CFileException& error) {
        return error.GetErrorMessage().str();
    }
    // Reached only after a commit. Every failure returns earlier with the changes still kept, so a
    // later call replays them.
    m_changes.clear();
    return {};
}
