// Saves a picture of the main window with words typed into its title box and the search list
// open under it, over a small list of its own, to the file named. Runs on the offscreen
// platform unless another is chosen.

#include "app/LauncherDlg.h"
#include "os/Translate.h"
#include "platform/WinApp.h"
#include "res/Resource.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <fstream>

namespace {

const char kList[] =
    "[QUIVERMARK LIST]\r\n"
    "【公式】天気予報 | 東京\r\nhttps://tenki.example.jp/tokyo/\r\n"
    "GitHub - owner/project: a small example\r\nhttps://github.com/owner/project\r\n"
    "東京の天気 - 1時間ごとの予報\r\nhttps://weather.example.com/ja/tokyo/hourly\r\n"
    "大阪の天気\r\nhttps://tenki.example.jp/osaka/\r\n"
    "東京都 防災ホームページ\r\nhttps://bousai.example.jp/\r\n";
const char kTyped[] = "tokyo tenki";

// The user's typing: a key press for each letter.
void Type(QWidget* field, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field, &press);
    }
}

// The main window and the top-level windows over it, in one picture.
QImage Picture(QWidget* window) {
    QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const auto shown = [window] {
        QList<QWidget*> windows;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top != window && top->isVisible() && top->parentWidget() == window)
                windows << top;
        }
        return windows;
    }();
    for (QWidget* top : shown)
        area |= top->geometry();
    QImage picture(area.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(window->mapToGlobal(QPoint(0, 0)) - area.topLeft(), window->grab());
    for (QWidget* top : shown)
        painter.drawPixmap(top->geometry().topLeft() - area.topLeft(), top->grab());
    return picture;
}

} // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    StartTranslation();
    QApplication application(argc, argv);
    AfxInitApplication();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.png\n", argv[0]);
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    std::ofstream(QDir(folder.path()).filePath("url.qvl").toStdString(), std::ios::binary) << kList;

    bool bSaved = false;
    CLauncherDlg dialog;
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window)
            return;
        QWidget* titleBox = window->findChild<QWidget*>(QString::number(IDC_TITLE_BOX));
        titleBox->setFocus();
        Type(titleBox, QString::fromUtf8(kTyped));
        QApplication::processEvents();
        bSaved = Picture(window).save(path);
        static_cast<QDialog*>(window)->done(IDCANCEL);
    });
    dialog.DoModal();
    if (!bSaved)
        return 1;
    std::printf("%s\n", argv[1]);
    return 0;
}
