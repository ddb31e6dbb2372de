#pragma once

#include "platform/Dialog.h"

#include <functional>
#include <memory>
#include <vector>

// The program's icon in the desktop's tray, where the desktop has one (an X11 system tray, or
// a StatusNotifier host: KDE, GNOME with its AppIndicator extension), with a menu. Everything
// it calls back runs on the user-interface thread.
class CTrayIcon {
public:
    struct Item {
        const char* pszText; // UTF-8; "&" before the access letter
        std::function<void()> onChosen;
    };
    // onClick: the icon clicked, double-clicked or middle-clicked.
    CTrayIcon(HICON hIcon, const char* pszTitle, const std::vector<Item>& items,
              std::function<void()> onClick);
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
