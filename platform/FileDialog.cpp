/*
 * Puts Qt's file chooser behind a small class: the constructor and setters only store values, and
 * DoModal builds the chooser from them, runs it and keeps the chosen path for GetPathName. The
 * filter string is parsed into choices, and a proxy model asks the current choice about each row.
 * The parsed choices live in DoModal, and the model only points at them.
 */
#include "platform/FileDialog.h"
#include "platform/TextConvert.h"
#include "res/StandardIds.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardPaths>

#include <vector>

namespace {

// One choice of the filter. On Linux "*.*" means every file, and "*.exe" and "*.com"
// mean the programs: the executable files.
struct FileFilter {
    QString description;
    std::vector<QRegularExpression> patterns;
    bool bPrograms = false;

    // Folders pass under every choice so that the user can still browse. A program choice also
    // takes a file by its execute permission, so an executable "setup" without a suffix shows.
    bool Shows(const QFileInfo& info) const {
        if (info.isDir() || (bPrograms && info.isExecutable()))
            return true;
        for (const QRegularExpression& pattern : patterns) {
            if (pattern.match(info.fileName()).hasMatch())
                return true;
        }
        return false;
    }
};

// "description|patterns|description|patterns||", patterns separated by ";".
std::vector<FileFilter> ParseFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    std::vector<FileFilter> filters;
    // "Text|*.txt;*.md||" splits into "Text", "*.txt;*.md", "" and "": the first pair makes a
    // choice, and the empty description at index 2 ends the loop. A last description without
    // patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        FileFilter& choice = filters.emplace_back();
        choice.description = parts[i];
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            const QString name = pattern.trimmed().toLower();
            // As a wildcard "*.*" would ask for a dot, so "*" takes its place and "Makefile" shows
            // too.
            if (name == u"*.exe" || name == u"*.com")
                choice.bPrograms = true;
            else
                choice.patterns.push_back(QRegularExpression::fromWildcard(
                    name == u"*.*" ? QStringLiteral("*") : pattern.trimmed(), Qt::CaseInsensitive));
        }
    }
    return filters;
}

// Shows the files of the chosen filter; Qt's own name filters let every file through.
class FilterModel : public QSortFilterProxyModel {
public:
    // Null shows everything. The filter is not copied, so it must stay in place while rows are
    // filtered.
    void Show(const FileFilter* pFilter) {
        m_pFilter = pFilter;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int nRow, const QModelIndex& parent) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        return !m_pFilter || m_pFilter->Shows(files->fileInfo(files->index(nRow, 0, parent)));
    }

private:
    const FileFilter* m_pFilter = nullptr;
};

} // namespace

CString UserDownloadFolder() {
    return FromQString(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

// The constructor fills these fields by position, so their order must match its braces.
struct CFileDialog::Impl {
    bool bOpen;
    CString defExt;
    CString fileName;
    unsigned flags;
    CString filter;
    CWnd* pParentWnd;
    CString title;
    CString path;
    QString folder;
};

CFileDialog::CFileDialog(bool bOpenFileDialog, const CString& defExt, const CString& fileName,
                         unsigned flags, const CString& filter, CWnd* pParentWnd)
    : m_pImpl(std::make_unique<Impl>(
          Impl{bOpenFileDialog, defExt, fileName, flags, filter, pParentWnd, {}, {}, {}})) {}

CFileDialog::~CFileDialog() = default;

void CFileDialog::SetTitle(const CString& title) {
    m_pImpl->title = title;
}

void CFileDialog::SetInitialFolders(std::initializer_list<CString> folders) {
    for (const CString& folder : folders) {
        // When none of them is a folder, the one from an earlier call stays.
        if (!folder.IsEmpty() && QFileInfo(ToQString(folder)).isDir()) {
            m_pImpl->folder = ToQString(folder);
            return;
        }
    }
}

int CFileDialog::DoModal() {
    const Impl& d = *m_pImpl;
    // Without a parent window the active modal widget serves, so that the chooser opens above the
    // dialog in use.
    QWidget* parent = d.pParentWnd && d.pParentWnd->GetWidget() ? d.pParentWnd->GetWidget()
                                                                : QApplication::activeModalWidget();
    QFileDialog dialog(parent);
    // Qt's own chooser, which behaves alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!d.title.IsEmpty())
        dialog.setWindowTitle(ToQString(d.title));
    dialog.setAcceptMode(d.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(d.bOpen && (d.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(d.flags & OFN_OVERWRITEPROMPT));
    dialog.setOption(QFileDialog::DontResolveSymlinks, d.flags & OFN_NODEREFERENCELINKS);
    dialog.setDefaultSuffix(ToQString(d.defExt));

    const std::vector<FileFilter> filters = ParseFilter(ToQString(d.filter));
    auto* model = new FilterModel; // the chooser owns it
    dialog.setProxyModel(model);
    QStringList names;
    // "Text" becomes "Text (*)", which matches all files and so leaves the selection to the model.
    for (const FileFilter& choice : filters)
        names << choice.description + QStringLiteral(" (*)");
    dialog.setNameFilters(names);
    if (!filters.empty())
        model->Show(&filters.front());
    // The chooser names the choice by its description alone.
    QObject::connect(&dialog, &QFileDialog::filterSelected, model,
                     [model, &filters](const QString& description) {
                         for (const FileFilter& choice : filters) {
                             // The loop runs on after a match, so of two choices with the same
                             // description the last one is shown.
                             if (choice.description == description)
                                 model->Show(&choice);
                         }
                     });

    // The folder goes first: selecting a full path moves the chooser to that file's folder, and a
    // later setDirectory would undo this.
    dialog.setDirectory(d.folder.isEmpty() ? QDir::currentPath() : d.folder);
    if (!d.fileName.IsEmpty())
        dialog.selectFile(ToQString(d.fileName));
    // On cancel the path from an earlier run stays.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return IDCANCEL;
    m_pImpl->path = FromQString(dialog.selectedFiles().front());
    return IDOK;
}

CString CFileDialog::GetPathName() const {
    return m_pImpl->path;
}
