// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Holds one menu as a tree and offers two ways through it: Walk visits the commands for lookups
// such as Contains, and Install turns the same tree into Qt menus, taking each command's action
// from the caller.
CMainMenu::CMainMenu(int resourceId, std::vector<MenuItemDef> items)
    : m_resId(resourceId), m_items(std::move(items))
{
}

QString CMainMenu::DisplayName(const QString &text)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'));
    // Without a pair of parentheses only the & marks are dropped. Otherwise "(&N) 新規登録" becomes
    // "新規登録".
    if (open < 0 || close < 0)
        return QString(text).remove(QLatin1Char('&')).trimmed();
    return (text.left(open) + text.mid(close + 1)).trimmed();
}

namespace {
void walkItems(const std::vector<MenuItemDef> &items, const QString &path,
               const std::function<void(const MenuItemDef &, const QString &)> &visit)
{
    for (const MenuItemDef &item : items) {
        if (item.isSeparator())
            continue;
        if (item.isPopup()) {
            const QString name = CMainMenu::DisplayName(item.text);
            // The path names only the popups above a command, joined by a hyphen: 明細書 in the
            // corporation menu is visited with "減価償却-帳票出力".
            walkItems(item.children, path.isEmpty() ? name : path + QLatin1Char('-') + name, visit);
        } else {
            visit(item, path);
        }
    }
}

void installItems(QMenu *menu, const std::vector<MenuItemDef> &items,
                  const std::function<QAction *(const MenuItemDef &)> &actionFor)
{
    for (const MenuItemDef &item : items) {
        if (item.isSeparator())
            menu->addSeparator();
        else if (item.isPopup())
            installItems(menu->addMenu(item.text), item.children, actionFor);
        else
            menu->addAction(actionFor(item));
    }
}
} // namespace

void CMainMenu::Walk(const std::function<void(const MenuItemDef &, const QString &)> &visit) const
{
    walkItems(m_items, QString(), visit);
}

bool CMainMenu::Contains(int id) const
{
    bool found = false;
    // Walk cannot stop early, so a hit is kept through the remaining items. Popups and separators
    // are not visited, which makes an id of 0 never match.
    Walk([&](const MenuItemDef &item, const QString &) { found = found || item.id == id; });
    return found;
}

// Adds to whatever the bar already holds; SetMenusForMode clears it beforehand. Commands at the
// top level become direct entries on the bar, and separators there are skipped.
void CMainMenu::Install(QMenuBar *bar, const std::function<QAction *(const MenuItemDef &)> &actionFor) const
{
    for (const MenuItemDef &item : m_items) {
        if (item.isPopup()) {
            QMenu *m = bar->addMenu(item.text);
            installItems(m, item.children, actionFor);
        } else if (!item.isSeparator()) {
            bar->addAction(actionFor(item));
        }
    }
}

QString CMainMenu::ItemText(int state)
{
    switch (state) {
    case 1:
        return QStringLiteral("個人番号表示");
    case 2:
        return QStringLiteral("個人番号未設定");
    // Takes state 0 and every value not listed above.
    default:
        return QStringLiteral("個人番号非表示");
    }
}
