/*
 * Collects menu items in a plain list and builds a QMenu from it each time the menu is shown. Each
 * command's id travels as its action's data, from which TrackPopupMenu reads the choice.
 */
#include "platform/Menu.h"

#include "platform/TextConvert.h"

#include <QAction>
#include <QMenu>

#include <vector>

struct CMenu::Impl {
    struct Item {
        unsigned nFlags;
        unsigned nID;
        CString text;
    };
    std::vector<Item> items;
};

CMenu::CMenu() : m_pImpl(std::make_unique<Impl>()) {}

CMenu::~CMenu() = default;

bool CMenu::CreatePopupMenu() {
    m_pImpl->items.clear();
    return true;
}

bool CMenu::AppendMenu(unsigned nFlags, unsigned nIDNewItem, const CString& text) {
    m_pImpl->items.push_back({nFlags, nIDNewItem, text});
    return true;
}

int CMenu::TrackPopupMenu(unsigned nFlags, int x, int y, CWnd* pWnd) {
    // Without this flag the menu is not shown at all.
    if (!(nFlags & TPM_RETURNCMD))
        return 0;
    QMenu menu(pWnd ? pWnd->GetWidget() : nullptr);
    for (const Impl::Item& item : m_pImpl->items) {
        if (item.nFlags & MF_SEPARATOR)
            menu.addSeparator();
        else
            menu.addAction(ToQString(item.text))->setData(item.nID);
    }
    const QAction* chosen = menu.exec(QPoint(x, y));
    // An item with id 0 could not be told from a dismissed menu.
    return chosen ? chosen->data().toInt() : 0;
}
