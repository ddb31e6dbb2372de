#include "platform/FolderWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// A burst of events (a delete, then a rename) gives one call back, well within a second of
// the first event: later ones never put it off, or a file rewritten again and again would
// never show.
constexpr int kSettleMs = 100;
constexpr int kAgainMs = 250;

} // namespace

struct CFolderWatch::Impl {
    QFileSystemWatcher watcher;
    QTimer timer;
    QStringList files;
    std::function<void()> onChanged;

    // A file replaced or removed drops out of the watch: take it in again once it is back.
    void Changed() {
        for (const QString& file : files) {
            if (!watcher.files().contains(file) && QFileInfo::exists(file))
                watcher.addPath(file);
        }
        if (!timer.isActive())
            timer.start(kSettleMs);
    }
};

CFolderWatch::CFolderWatch() : m_pImpl(std::make_unique<Impl>()) {
    Impl& d = *m_pImpl;
    d.timer.setSingleShot(true);
    QObject::connect(&d.timer, &QTimer::timeout, [&d] {
        if (d.onChanged)
            d.onChanged();
    });
    QObject::connect(&d.watcher, &QFileSystemWatcher::fileChanged, [&d] { d.Changed(); });
    QObject::connect(&d.watcher, &QFileSystemWatcher::directoryChanged, [&d] { d.Changed(); });
}

CFolderWatch::~CFolderWatch() = default;

void CFolderWatch::Watch(const std::vector<CString>& files) {
    Impl& d = *m_pImpl;
    if (!d.watcher.files().isEmpty())
        d.watcher.removePaths(d.watcher.files());
    if (!d.watcher.directories().isEmpty())
        d.watcher.removePaths(d.watcher.directories());
    d.files.clear();
    QStringList folders;
    for (const CString& file : files) {
        const QFileInfo info(QFile::decodeName(file.GetString()));
        d.files << info.absoluteFilePath();
        folders << info.absolutePath();
    }
    folders.removeDuplicates();
    if (!folders.isEmpty())
        d.watcher.addPaths(folders);
    // And one look at once, for a change made since the files were read.
    d.Changed();
}

void CFolderWatch::OnChanged(std::function<void()> onChanged) {
    m_pImpl->onChanged = std::move(onChanged);
}

void CFolderWatch::CallAgainLater() {
    m_pImpl->timer.start(kAgainMs);
}
