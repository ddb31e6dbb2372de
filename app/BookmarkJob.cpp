#include "app/BookmarkJob.h"

#include "app/DataFolder.h"
#include "app/ListImport.h"
#include "external/BookmarkHtmlWriter.h"
#include "external/BookmarkSource.h"
#include "external/ExternalError.h"
#include "platform/FileException.h"
#include "platform/VisibleName.h"

#include <cstdio>

namespace {

int Fail(const char* message) {
    std::fprintf(stderr, "quivermark: %s\n", message);
    return 1;
}

} // namespace

int RunBookmarkJob(const CCommandLine& commandLine) {
    if (!commandLine.m_strFolder.empty()) {
        if (const std::string problem = EnterFolder(commandLine.m_strFolder); !problem.empty())
            return Fail(problem.c_str());
    }
    try {
        CUrlStore store;
        // A list that was not read whole is not ours to add to.
        if (const CString problems = store.TakeLoadProblems(); !problems.IsEmpty())
            return Fail(problems.GetString());
        if (!commandLine.m_strExport.empty())
            RefuseOwnFile(store, CString(commandLine.m_strExport));
        for (const std::string& source : commandLine.m_imports) {
            const CImportCounts counts = ImportIntoList(ReadBookmarkSource(source), store);
            std::printf("%s: %s\n", VisibleName(source).c_str(), ImportReport(counts).GetString());
        }
        if (!commandLine.m_strExport.empty()) {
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
