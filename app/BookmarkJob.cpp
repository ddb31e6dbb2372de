#include "app/BookmarkJob.h"
#include "os/Translate.h"

#include "app/DataFolder.h"
#include "app/FolderImport.h"
#include "external/BookmarkHtmlWriter.h"
#include "external/BookmarkSource.h"
#include "external/ExternalError.h"
#include "instance/PrivateFolder.h"
#include "os/FileException.h"
#include "os/SystemError.h"
#include "os/VisibleName.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

int Fail(const std::string& message) {
    TellOnTerminal(message);
    return 1;
}

} // namespace

int RunBookmarkJob(const CCommandLine& commandLine) {
    // A file named on the command line is where it was typed, wherever the list is: the job
    // reads and writes it by its whole path once it has moved to the list's folder.
    std::vector<std::string> sources = commandLine.m_imports;
    std::string exportFile = commandLine.m_strExport;
    if (!commandLine.m_strFolder.empty()) {
        std::error_code error;
        const std::filesystem::path here = std::filesystem::current_path(error);
        if (error)
            return Fail(
                Format(Tr("今いるフォルダーがわからないため、指定されたファイルを探せません: %s"),
                       SystemErrorText(error.value()).c_str()));
        for (std::string& source : sources)
            source = (here / source).string();
        if (!exportFile.empty())
            exportFile = (here / exportFile).string();
        if (const std::string problem = EnterFolder(commandLine.m_strFolder); !problem.empty())
            return Fail(problem);
    }
    try {
        // Never over the program's own files: refused before anything is imported.
        if (!exportFile.empty())
            RefuseOwnFile(CUrlStore(), CString(exportFile));
        if (const std::string notice = CPrivateFolder::Notice();
            !notice.empty() && !sources.empty())
            TellOnTerminal(notice);
        for (size_t i = 0; i < sources.size(); ++i) {
            const CImportCounts counts = ImportIntoFolder(ReadBookmarkSource(sources[i]));
            std::printf("%s: %s\n", VisibleName(commandLine.m_imports[i]).c_str(),
                        ImportReport(counts).GetString());
        }
        if (!exportFile.empty()) {
            // The list as the imports left it: a save replaces the file whole, so reading it
            // needs no lock.
            CUrlStore store;
            if (const CString problems = store.TakeLoadProblems(); !problems.IsEmpty())
                return Fail(problems.str());
            WriteBookmarkHtml(store, CString(exportFile));
            std::printf("%s: %s\n", VisibleName(commandLine.m_strExport).c_str(),
                        ExportReport(store.GetCount()).GetString());
        }
    } catch (const CExternalError& error) {
        return Fail(error.what());
    } catch (const CFileException& error) {
        return Fail(error.GetErrorMessage().str());
    }
    return 0;
}
