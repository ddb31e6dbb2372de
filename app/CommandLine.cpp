/*
 * Turns the argument vector into the fields of CCommandLine, or into an exit status that ends the
 * program. Parse looks each argument up in kOptions, settles its value, and calls the option's
 * apply, which stores the value or does its work and returns a status. Checks between options wait
 * until the loop is through, as options may come in any order, and the default folder is filled in
 * last. PrintUsage walks the same table, so an option added there is both parsed and shown.
 */
#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "external/BrowserProfiles.h"
#include "os/FolderEntry.h"
#include "os/Translate.h"
#include "os/VisibleName.h"
#include "store/UrlStore.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

namespace {

enum class Value { None, Optional, Required };

// One long option. Apply returns the exit status when the option ends the program.
struct Option {
    std::string_view name;
    Value value;
    const char* usage; // the option as the help shows it
    const char* help;
    // value is null when the option came without one. Parse passes a non-empty value for a
    // Required option, so those entries use it unchecked, and null for a None option.
    std::optional<int> (*apply)(CCommandLine& options, const char* value);
};

// Declared ahead because kOptions points to it while PrintUsage, which it calls, walks kOptions.
std::optional<int> PrintHelp(CCommandLine&, const char*);

// Every option the program takes.
constexpr Option kOptions[] = {
    {"--data-dir", Value::Optional, N_("--data-dir[=フォルダー]"),
     N_("設定ファイルと一覧ファイルをこのフォルダーに置きます (なければ作ります)。\n"
        "フォルダーを省略すると $XDG_DATA_HOME/quivermark です。"),
     [](CCommandLine& options, const char* value) -> std::optional<int> {
         // Parse refuses "--data-dir=", so null here means the bare option, and the folder is not
         // left empty, which the checks after the loop read as not given.
         options.m_strFolder = value ? value : UserDataFolder();
         return std::nullopt;
     }},
    {"--export", Value::Required, N_("--export=ファイル"),
     N_("一覧をブックマークのHTMLファイルに書き出して終了します。"),
     [](CCommandLine& options, const char* value) -> std::optional<int> {
         options.m_strExport = value;
         return std::nullopt;
     }},
    {"--help", Value::None, "-h, --help", N_("この説明を表示して終了します。"), PrintHelp},
    {"--here", Value::None, "--here",
     N_("今いるフォルダーの設定ファイルと一覧ファイルを使います (なければ作ります)。"),
     [](CCommandLine& options, const char*) -> std::optional<int> {
         options.m_bHere = true;
         return std::nullopt;
     }},
    {"--import", Value::Required, N_("--import=ファイル"),
     N_("ブックマークを一覧の最後に取り込み、保存して終了します。ブックマークのHTMLファイル、\n"
        "Firefox または Chromium 系ブラウザのプロファイルのフォルダーを指定します。"),
     [](CCommandLine& options, const char* value) -> std::optional<int> {
         options.m_imports.emplace_back(value);
         return std::nullopt;
     }},
    {"--list-profiles", Value::None, "--list-profiles",
     N_("このコンピューターにあるブラウザのプロファイルを、名前とフォルダーで表示して終了します。\n"
        "制御文字は \\t、\\n、\\x1B のように、\\ は \\\\ と表します。"),
     [](CCommandLine&, const char*) -> std::optional<int> {
         std::vector<std::string> problems;
         const std::vector<CBrowserProfile> profiles = FindBrowserProfiles(problems);
         for (const CBrowserProfile& profile : profiles)
             std::printf("%s\t%s\n", VisibleName(profile.m_strName).c_str(),
                         VisibleName(profile.m_strFolder).c_str());
         for (const std::string& problem : problems)
             TellOnTerminal(problem);
         // Told apart from the list, which a script may read.
         if (profiles.empty() && problems.empty())
             TellOnTerminal(
                 Tr("Firefox と Chromium 系ブラウザのプロファイルは見つかりませんでした。"));
         // Finding no profile is still success; a problem gives 1 even when profiles were listed.
         return problems.empty() ? 0 : 1;
     }},
    {"--quit", Value::None, "--quit",
     N_("この一覧で動いている QUIVERMARK を、その「終了」と同じように終了させます。\n"
        "保存されていない登録があれば、ウィンドウで確かめます。"),
     [](CCommandLine& options, const char*) -> std::optional<int> {
         options.m_bQuit = true;
         return std::nullopt;
     }},
    {"--version", Value::None, "--version", N_("バージョンを表示して終了します。"),
     [](CCommandLine&, const char*) -> std::optional<int> {
         std::printf("quivermark %s\n", QM_VERSION);
         return 0;
     }},
};

void PrintUsage(std::FILE* out) {
    std::fputs(
        Tr("使い方: quivermark [オプション]\n"
           "ブックマークの一覧からページを選んでブラウザで開きます。\n"
           "設定ファイル url.ini と一覧ファイル url.qvl は、今いるフォルダーにどちらかがあれば\n"
           "そこのものを、なければユーザーのデータフォルダー ($XDG_DATA_HOME/quivermark) の\n"
           "ものを使います。ウィンドウでも、取り込みと書き出しでも同じです。\n"),
        out);
    // StartFolder is asked afresh, so this is the list of a start without options even when
    // --data-dir or --here came earlier on the line.
    const CString list = CFolderEntry::AbsolutePath(CUrlStore::ListFileIn(StartFolder()));
    std::fprintf(out, Tr("ここでオプションなしに起動すると使う一覧: %s\n\n"),
                 VisibleName(list.str()).c_str());
    for (const Option& option : kOptions) {
        std::fprintf(out, "  %s\n", Tr(option.usage));
        for (std::string_view help = Tr(option.help); !help.empty();) {
            const std::string_view line = help.substr(0, help.find('\n'));
            std::fprintf(out, "      %.*s\n", static_cast<int>(line.size()), line.data());
            // The last line has no newline to skip, and remove_prefix past the end is undefined:
            // for "ab\ncd" the first round drops 3 of 5 characters, the second min(2, 3) = 2.
            help.remove_prefix(std::min(help.size(), line.size() + 1));
        }
    }
}

std::optional<int> PrintHelp(CCommandLine&, const char*) {
    PrintUsage(stdout);
    return 0;
}

int Wrong(const std::string& message) {
    TellOnTerminal(message);
    PrintUsage(stderr);
    return 2;
}

} // namespace

std::optional<int> CCommandLine::Parse(int argc, char* argv[]) {
    // An argc of 0 would otherwise give a count of -1, which becomes a huge span.
    const std::span<char*> args(argv + 1, argc > 0 ? argc - 1 : 0);
    for (auto it = args.begin(); it != args.end(); ++it) {
        // "-h" alone, as most programs take it, stands for "--help".
        const std::string_view arg = *it == std::string_view("-h") ? "--help" : *it;
        if (!arg.starts_with('-'))
            return Wrong(Format(Tr("引数は取りません: %s"), VisibleName(arg).c_str()));
        // Cut at the first "=": "--export=a=b.html" has the name "--export" and the value
        // "a=b.html".
        const std::string_view name = arg.substr(0, arg.find('='));
        const auto option = std::ranges::find(kOptions, name, &Option::name);
        if (option == std::end(kOptions))
            return Wrong(Format(Tr("不明なオプションです: %s"), VisibleName(arg).c_str()));

        // The pointer goes into *it, which differs from arg for "-h"; there the name fills the
        // whole of arg, so no value is looked for.
        const char* value = name.size() < arg.size() ? *it + name.size() + 1 : nullptr;
        if (value && option->value == Value::None)
            return Wrong(Format(Tr("%s には値を付けられません。"), std::string(name).c_str()));
        // An Optional value is taken only after "=": in "--data-dir dir" the second word comes
        // round as an argument of its own and is refused.
        if (!value && option->value == Value::Required) {
            if (std::next(it) == args.end())
                return Wrong(Format(Tr("%s には値が要ります。"), std::string(name).c_str()));
            value = *++it;
            // An option forgotten its value would take the next option for it.
            if (std::string_view(value).starts_with("--"))
                return Wrong(
                    Format(Tr("%1$s の値がありません (「%2$s」はオプションです)。"
                              "「--」で始まるファイル名は %1$s=%2$s のように書いてください。"),
                           std::string(name).c_str(), VisibleName(value).c_str()));
        }
        // An empty text stands for "not given" in m_strFolder and m_strExport, so "--export="
        // would otherwise be dropped without a word.
        if (value && !*value)
            return Wrong(Format(Tr("%s の値が空です。"), std::string(name).c_str()));
        // The shell puts the home folder for "~" only at a word's start, not after "=".
        if (value && (value == std::string_view("~") || std::string_view(value).starts_with("~/")))
            return Wrong(Format(Tr("%1$s の値「%2$s」の「~」は、ホームフォルダーに置き換えられて"
                                   "いません。%1$s=$HOME%3$s のように書いてください。"),
                                std::string(name).c_str(), VisibleName(value).c_str(),
                                VisibleName(value + 1).c_str()));
        if (const std::optional<int> nStatus = option->apply(*this, value))
            return nStatus;
    }
    if (m_bHere && !m_strFolder.empty())
        return Wrong(Tr("--here と --data-dir は一緒に使えません。"));
    if (m_bQuit && (!m_imports.empty() || !m_strExport.empty()))
        return Wrong(Tr("--quit は --import、--export と一緒に使えません。"));
    // With --here the folder stays empty, which means the current one. StartFolder looks in the
    // current folder, so this has to come before anything enters another folder.
    if (!m_bHere && m_strFolder.empty())
        m_strFolder = StartFolder();
    return std::nullopt;
}

void TellOnTerminal(const std::string& message) {
    std::fprintf(stderr, "quivermark: %s\n", message.c_str());
}
