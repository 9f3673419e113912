// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

CMainMenu::CMainMenu(int resourceId, std::vector<MenuItemDef> items)
    : m_resId(resourceId), m_items(std::move(items))
{
}

QString CMainMenu::DisplayName(const QString &text)
{
    const qsizetype open = text.indexOf(QLatin1Char('('));
    const qsizetype close = text.indexOf(QLatin1Char(')'));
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
    Walk([&](const MenuItemDef &item, const QString &) { found = found || item.id == id; });
    return found;
}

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

QPixmap CMainMenu::DrawItem(int state)
{
    // 個人番号 OFF / ON (pink) / 未設定 (greyed), 86 × 18.
    QPixmap pm(86, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor back = state == 1 ? QColor(255, 192, 203) : state == 2 ? QColor(225, 225, 225) : QColor(245, 245, 245);
    p.setBrush(back);
    p.setPen(QColor(120, 120, 120));
    p.drawRoundedRect(QRectF(0.5, 0.5, 85, 17), 4, 4);
    QFont f;
    f.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(state == 2 ? QColor(140, 140, 140) : QColor(0, 0, 0));
    const QString text = state == 1 ? QStringLiteral("個人番号 ON") : state == 2 ? QStringLiteral("個人番号 未設定")
                                                                             : QStringLiteral("個人番号 OFF");
    p.drawText(QRect(0, 0, 86, 18), Qt::AlignCenter, text);
    return pm;
}
