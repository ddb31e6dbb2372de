#include "platform/TrayIcon.h"
#include "platform/Icon.h"

#include <QMenu>
#include <QSystemTrayIcon>

struct CTrayIcon::Impl {
    QMenu menu;
    QSystemTrayIcon icon; // destroyed first: it shows the menu
};

// The menu is made whether or not the desktop has a tray now: Qt shows the icon where it
// finds one.
CTrayIcon::CTrayIcon(HICON hIcon, const char* pszTitle, const std::vector<Item>& items,
                     std::function<void()> onClick)
    : m_pImpl(std::make_unique<Impl>()) {
    Impl& d = *m_pImpl;
    const QString title = QString::fromUtf8(pszTitle);
    d.menu.setTitle(title);
    for (const Item& item : items)
        QObject::connect(d.menu.addAction(QString::fromUtf8(item.pszText)), &QAction::triggered,
                         [onChosen = item.onChosen] { onChosen(); });
    d.icon.setIcon(ToQIcon(hIcon));
    d.icon.setToolTip(title);
    d.icon.setContextMenu(&d.menu);
    QObject::connect(&d.icon, &QSystemTrayIcon::activated,
                     [onClick = std::move(onClick)](QSystemTrayIcon::ActivationReason reason) {
                         if (reason != QSystemTrayIcon::Context)
                             onClick();
                     });
    d.icon.show();
}

CTrayIcon::~CTrayIcon() = default;
