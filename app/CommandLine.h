#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's command line. It is read before the window system starts, so that --help
// and --version need no display and a wrong option leaves every file untouched.
class CCommandLine {
public:
    // Reads the arguments after the program's name. Returns the exit status when the program
    // ends here (--help, --version: 0; a wrong option: 2, with the usage on standard error),
    // nothing when it goes on to its window.
    std::optional<int> Parse(int argc, char* argv[]);

    // The folder that holds both files; empty for the current folder. Without an option, the
    // user's data folder unless the current folder holds the files (StartFolder).
    std::string m_strFolder;
    // The current folder's files, made there when it has none (--here).
    bool m_bHere = false;
    // Bookmarks to bring into the list, in order, and the file to write it out to; with
    // either the program does that and ends without a window.
    std::vector<std::string> m_imports;
    std::string m_strExport;
    // Ends the window that runs on the folder's list, as its "終了" does (--quit).
    bool m_bQuit = false;
};

// A line of the program's own on standard error: what stopped it, or what it waits for.
void TellOnTerminal(const std::string& message);
