// SPDX-License-Identifier: GPL-3.0-or-later
// The five menus of the main frame and the asset-tax popup, and how the
// frame installs the menu of the session's mode.
#include "app/MainFrame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "session/AppData.h"
#include "framework/FunctionBar.h"
#include "framework/StringTable.h"
#include "app/TavroApp.h"
#include "mynumber/MyNumberSession.h"

namespace {
MenuItemDef item(int id, const QString &text) { return MenuItemDef{id, text, {}, false}; }
MenuItemDef popup(const QString &text, std::vector<MenuItemDef> children) { return MenuItemDef{0, text, std::move(children), false}; }
MenuItemDef separator() { return MenuItemDef{}; }

MenuItemDef helpMenu()
{
    return popup(QStringLiteral("(&H) ﾍﾙﾌﾟ"), {item(34017, QStringLiteral("(&H) ﾍﾙﾌﾟ")), item(34018, QStringLiteral("(&F) FAQ")),
                                               item(34019, QStringLiteral("(&Q) お問い合わせ")),
                                               item(34021, QStringLiteral("(&D) 最新版ﾀﾞｳﾝﾛｰﾄﾞ")), separator(),
                                               item(57664, QStringLiteral("(&A) ﾊﾞｰｼﾞｮﾝ情報"))});
}

// The import of the earlier product's register, beside the backup where a
// user of the suite looks for the other whole-file commands.
MenuItemDef importItem() { return item(35014, QStringLiteral("(&I) 旧製品ﾃﾞｰﾀの取込")); }

std::vector<MenuItemDef> fileItems()
{
    return {item(32935, QStringLiteral("(&N) 新規登録")), item(32812, QStringLiteral("(&O) 開く")),
            item(32937, QStringLiteral("(&C) 閉じる")), item(32771, QStringLiteral("(&U) 次年度更新")),
            item(32772, QStringLiteral("(&B) ﾊﾞｯｸｱｯﾌﾟ 圧縮・解凍")), importItem(), item(32774, QStringLiteral("(&D) 削除")),
            item(32819, QStringLiteral("(&K) 権限設定")), separator(),
            item(57606, QStringLiteral("(&P) ﾌﾟﾘﾝﾀの設定")), item(337, QStringLiteral("(&T) オプション")), separator(),
            item(57665, QStringLiteral("(&X) Velnorの終了"))};
}

MenuItemDef settingsMenu()
{
    return popup(QStringLiteral("(&2) 設定"), {item(32813, QStringLiteral("(&1) 基本情報")), item(32779, QStringLiteral("(&2) 部門")),
                                              item(35087, QStringLiteral("(&3) ﾏｲﾅﾝﾊﾞｰ設定")),
                                              item(35077, QStringLiteral("(&4) ログ情報"))});
}

MenuItemDef reportsMenu(bool corporation)
{
    std::vector<MenuItemDef> r{item(35011, QStringLiteral("(&1) 明細書"))};
    if (corporation)
        r.push_back(item(35015, QStringLiteral("(&2) 法人税別表十六")));
    r.push_back(item(35016, QStringLiteral("(&3) 減価償却月額表")));
    r.push_back(item(35017, QStringLiteral("(&4) 減価償却予定表")));
    r.push_back(item(33010, QStringLiteral("(&5) 償却資産申告資料")));
    return popup(QStringLiteral("(&4) 帳票出力"), std::move(r));
}

MenuItemDef depreciationMenu(bool corporation)
{
    MenuItemDef assets = corporation ? popup(QStringLiteral("(&3) 資産登録修正"),
                                             {item(35009, QStringLiteral("(&1) 資産登録修正")),
                                              item(35010, QStringLiteral("(&2) 当期償却額まとめて修正"))})
                                     : item(35009, QStringLiteral("(&3) 資産登録修正"));
    return popup(QStringLiteral("(&3) 減価償却"),
                 {item(35007, QStringLiteral("(&1) 減価償却設定")), item(35008, QStringLiteral("(&2) 勘定科目償却設定")),
                  assets, reportsMenu(corporation), item(35013, QStringLiteral("(&5) 耐用年数表"))});
}

// The suite accounting program's own commands in the combined menus; this
// program runs none of them, so they only show (disabled), and only those
// the program can name: a command without a caption is left out rather
// than shown as a placeholder.
std::vector<MenuItemDef> suiteItems(std::initializer_list<int> ids)
{
    std::vector<MenuItemDef> items;
    for (int id : ids) {
        const QString caption = CFunctionBar::CommandCaption(id);
        if (!caption.isEmpty())
            items.push_back(item(id, caption));
    }
    return items;
}

// Gives the items of a popup the mnemonics 1-9, then A-Z, in their order,
// so that each mnemonic leads to one item.
void numberItems(std::vector<MenuItemDef> &items)
{
    static const QString keys = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    int n = 0;
    for (MenuItemDef &i : items) {
        if (i.isSeparator())
            continue;
        const QString name = CMainMenu::DisplayName(i.text);
        i.text = n < keys.size() ? QStringLiteral("(&%1) %2").arg(keys[n]).arg(name) : name;
        ++n;
    }
}

// A popup of suite commands, or nothing when none of them can be named.
void addSuitePopup(std::vector<MenuItemDef> &bar, const QString &name, std::initializer_list<int> ids)
{
    std::vector<MenuItemDef> items = suiteItems(ids);
    if (!items.empty())
        bar.push_back(popup(name, std::move(items)));
}

CMainMenu combinedMenu(int resId, bool corporation)
{
    std::vector<MenuItemDef> assetItems =
        suiteItems({32954, 32955, 32956, 32957, 32960, 32961, 34005, 34006, 34007, 34008, 34009, 34010, 32973, 32974,
                    32975, 32976, 32977, 32978, 32979, 32980, 32988, 32989, 32991, 32983});
    if (!assetItems.empty())
        assetItems.push_back(separator());
    const struct {
        int id;
        const char *text;
    } depreciation[] = {{35007, "減価償却設定"}, {35008, "勘定科目償却設定"}, {35009, "資産登録修正"},
                        {35010, "当期償却額まとめて修正"}, {35011, "明細書"}, {35015, "法人税別表十六"},
                        {35016, "減価償却月額表"}, {35017, "減価償却予定表"}, {33010, "償却資産申告資料"},
                        {33016, "期末残高確認表"}, {33006, "減価償却仕訳設定"}, {35013, "耐用年数表"}};
    for (const auto &d : depreciation) {
        if (!corporation && (d.id == 35010 || d.id == 35015))
            continue;
        assetItems.push_back(item(d.id, QString::fromUtf8(d.text)));
    }
    numberItems(assetItems);

    std::vector<MenuItemDef> file = fileItems();
    std::vector<MenuItemDef> settings = {item(32813, QStringLiteral("(&1) 基本情報")), item(32779, QStringLiteral("(&2) 部門")),
                                         item(32780, QStringLiteral("(&3) 勘定科目"))};
    std::vector<MenuItemDef> bar = {popup(QStringLiteral("(&1) ﾌｧｲﾙ"), file), popup(QStringLiteral("(&2) 設定"), settings)};
    addSuitePopup(bar, QStringLiteral("(&3) 仕訳入力"), {32825, 32821, 32822, 33045, 33046, 33047, 33048});
    if (corporation)
        addSuitePopup(bar, QStringLiteral("(&4) 帳票出力"),
                      {32790, 315, 323, 32920, 32907, 32908, 33021, 33018, 32964, 33001, 32792, 32888, 32948, 33020});
    else
        addSuitePopup(bar, QStringLiteral("(&4) 帳票出力"),
                      {32790, 315, 323, 32920, 32907, 32908, 33030, 32964, 32792, 32888, 32948, 33020});
    bar.push_back(popup(QStringLiteral("(&5) 資産管理"), std::move(assetItems)));
    addSuitePopup(bar, QStringLiteral("(&6) 経営管理"),
                  {32993, 32994, 32995, 32997, 33008, 33013, 33037, 34011, 34012, 34013, 34014, 34015, 34016, 32798, 313,
                   33034, 32800, 32801, 32925, 35035});
    addSuitePopup(bar, QStringLiteral("(&7) 合算"), {35039, 35041});
    bar.push_back(helpMenu());
    return CMainMenu(resId, std::move(bar));
}

std::map<int, CMainMenu> makeMenus()
{
    std::map<int, CMainMenu> m;
    m[128] = CMainMenu(128, {popup(QStringLiteral("(&1) ﾌｧｲﾙ"), fileItems()), settingsMenu(), depreciationMenu(true), helpMenu()});
    m[456] = CMainMenu(456, {popup(QStringLiteral("(&1) ﾌｧｲﾙ"), fileItems()), settingsMenu(), depreciationMenu(false), helpMenu()});
    m[130] = CMainMenu(130, {popup(QStringLiteral("(&1) ﾌｧｲﾙ"),
                                   {item(32935, QStringLiteral("(&N) 新規登録")), item(32812, QStringLiteral("(&O) 開く")),
                                    item(32772, QStringLiteral("(&B) ﾊﾞｯｸｱｯﾌﾟ 圧縮・解凍")), separator(),
                                    item(57606, QStringLiteral("(&P) ﾌﾟﾘﾝﾀの設定")), item(337, QStringLiteral("(&T) オプション")),
                                    separator(), item(57665, QStringLiteral("(&X) Velnorの終了"))}),
                             helpMenu()});
    m[457] = combinedMenu(457, true);
    m[458] = combinedMenu(458, false);
    m[662] = CMainMenu(662, {popup(QStringLiteral("(&7) 償却資産税申告"),
                                   {item(35083, QStringLiteral("(&1) 市町村登録")), item(35084, QStringLiteral("(&2) 償却資産申告書作成")),
                                    item(35085, QStringLiteral("(&3) el－Taxデータ作成"))})});
    return m;
}

// Appends the asset-tax popup to a depreciation popup unless it is there.
void appendAssetTaxPopup(MenuItemDef &depreciation, const CMainMenu &m662)
{
    if (depreciation.children.empty() || depreciation.children.back().id != 35013)
        return;
    MenuItemDef tax = m662.items().front();
    tax.text = QStringLiteral("(&%1) %2").arg(depreciation.children.size() + 1).arg(tax.text.mid(5));
    depreciation.children.push_back(tax);
}
} // namespace

namespace {
// The personal-number switch shows its state in words on the bar.
void showSwitchState(QAction *a)
{
    a->setText(CMainMenu::ItemText(MyNumberSwitchState()));
}
} // namespace

void CMainFrame::buildMenus()
{
    m_menus = makeMenus();
}

const CMainMenu &CMainFrame::Menu(int resourceId) const
{
    return m_menus.at(resourceId);
}

const CMainMenu &CMainFrame::CurrentMenu() const
{
    return m_menus.at(m_currentMenu == 0 ? 130 : m_currentMenu);
}

void CMainFrame::AddMenuExtras()
{
    auto &items456 = m_menus[456].items();
    if (!items456.empty() && items456.front().id != 35079) {
        MenuItemDef sw{35079, QStringLiteral("個人番号"), {}, true};
        items456.insert(items456.begin(), sw);
    }
    appendAssetTaxPopup(m_menus[128].items()[2], m_menus[662]);
    appendAssetTaxPopup(m_menus[456].items()[3], m_menus[662]);
}

void CMainFrame::SetMenusForMode(int mode)
{
    int id = 130;
    if (mode == 1) {
        AddMenuExtras();
        const CompanyInfo &rec = AppData().m_companyInfo;
        if (rec.combined == 1)
            id = rec.kojinFlag == 0 ? 457 : 458;
        else
            id = rec.kojinFlag == 0 ? 128 : 456;
    }
    m_currentMenu = id;
    QMenuBar *bar = menuBar();
    // The popups of the previous menu belong to the bar. The command that
    // changes the mode may come from one of them, which is still handling
    // the click: they go once control is back in the event loop.
    const auto oldMenus = bar->findChildren<QMenu *>(Qt::FindDirectChildrenOnly);
    bar->clear();
    for (QMenu *menu : oldMenus)
        menu->deleteLater();
    m_menus.at(id).Install(bar, [this](const MenuItemDef &item) { return actionFor(item); });
    UpdateCommandStates();
}

// One action per command serves every menu, so that its state follows the
// command whichever menu shows it. Its caption is the one of the menu being
// installed: the same command stands under another number (and popup) in
// the menus of the other company kinds.
QAction *CMainFrame::actionFor(const MenuItemDef &item)
{
    QAction *a = m_actions.value(item.id);
    if (!a) {
        a = new QAction(this);
        a->setObjectName(QString::number(item.id));
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions.insert(id, a);
    }
    if (item.ownerDrawn)
        showSwitchState(a);
    else
        a->setText(item.text);
    return a;
}

void CMainFrame::UpdateCommandStates()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(IsCommandEnabled(it.key()));
    // The switch shows the state of the open company's store.
    if (QAction *a = m_actions.value(35079))
        showSwitchState(a);
}
