/*
 * Carries out the command line's imports and export and turns the outcome into an exit status. The
 * folder is entered first, because the import and the store work on the current folder's list. The
 * imports follow in the order given, and the export comes last so that it includes them. The
 * failures caught here go through Fail, which prints the reason and yields 1.
 */
#include "app/BookmarkJob.h"

#include "app/DataFolder.h"
#include "app/FolderImport.h"
#include "external/BookmarkHtmlWriter.h"
#include "external/BookmarkSource.h"
#include "external/ExternalError.h"
#include "platform/FileException.h"
#include "platform/VisibleName.h"

#include <cstdio>

namespace {

int Fail(const char* message) {
    TellOnTerminal(message);
    return 1;
}

} // namespace

int RunBookmarkJob(const CCommandLine& commandLine) {
    if (!commandLine.m_strFolder.empty()) {
        if (const std::string problem = EnterFolder(commandLine.m_strFolder); !problem.empty())
            return Fail(problem.c_str());
    }
    try {
        // Never over the program's own files: refused before anything is imported.
        if (!commandLine.m_strExport.empty())
            RefuseOwnFile(CUrlStore(), CString(commandLine.m_strExport));
        // One source is read and imported before the next is opened, so a failure at the second
        // leaves the first one's bookmarks in the list.
        for (const std::string& source : commandLine.m_imports) {
            const CImportCounts counts = ImportIntoFolder(ReadBookmarkSource(source));
            std::printf("%s: %s\n", VisibleName(source).c_str(), ImportReport(counts).GetString());
        }
        if (!commandLine.m_strExport.empty()) {
            // The list as the imports left it: a save replaces the file whole, so reading it
            // needs no lock.
            CUrlStore store;
            // A list with load problems ends the job before the export file is written.
            if (const CString problems = store.TakeLoadProblems(); !problems.IsEmpty())
                return Fail(problems.GetString());
            WriteBookmarkHtml(store, CString(commandLine.m_strExport));
            std::printf("%s: %s\n", VisibleName(commandLine.m_strExport).c_str(),
                        ExportReport(store.GetCount()).GetString());
        }
    } catch (const CExternalError& error) {
        return Fail(error.what());
    } catch (const CFileException& error) {
        return Fail(error.GetErrorMessage().GetString());
    }
    return 0;
}
