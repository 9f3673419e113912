// SPDX-License-Identifier: GPL-3.0-or-later
// One menu of the main frame (128 corporation, 456 sole proprietor, 130 no
// company, 457/458 combined files, 662 the asset-tax popup) as a tree of
// command ids and captions, installed on a menu bar by the frame. Item
// 35079 (個人番号) is drawn as a picture of the personal-number switch.
#pragma once

#include <functional>
#include <vector>

#include <QString>

class QMenu;
class QMenuBar;
class QAction;

struct MenuItemDef {
    int id = 0;            // command id; 0 for a popup or a separator
    QString text;          // empty: separator
    std::vector<MenuItemDef> children;
    bool ownerDrawn = false;

    bool isPopup() const { return id == 0 && !text.isEmpty(); }
    bool isSeparator() const { return id == 0 && text.isEmpty(); }
};

class CMainMenu {
public:
    CMainMenu() = default;
    CMainMenu(int resourceId, std::vector<MenuItemDef> items);

    int resourceId() const { return m_resId; }
    std::vector<MenuItemDef> &items() { return m_items; }
    const std::vector<MenuItemDef> &items() const { return m_items; }

    // Calls visit for every command item, depth first, with the path of
    // popup display names above it.
    void Walk(const std::function<void(const MenuItemDef &, const QString &path)> &visit) const;
    // Whether the command appears anywhere in the menu.
    bool Contains(int id) const;

    // Fills a menu bar; actionFor gives the (shared) action of a command.
    void Install(QMenuBar *bar, const std::function<QAction *(const MenuItemDef &)> &actionFor) const;

    // Item 35079: its text on the menu bar for the switch's state (0
    // hidden, 1 shown, 2 no display password). The state is shown in words:
    // a picture on the bar would be shrunk to an unreadable icon.
    static QString ItemText(int state);

    // The name a menu text shows without its mnemonic part: the text
    // before the first "(" and after the first ")", trimmed.
    static QString DisplayName(const QString &text);

private:
    int m_resId = 0;
    std::vector<MenuItemDef> m_items;
};
