// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's items as a user reaches them from the menus: the import of
// the earlier product's register and the personal-number log, the
// personal-number switch in words, the combined menus without placeholders
// and with one mnemonic per item, the menu's printer set-up, and the
// choosers of output files (their folders and the Enter key).
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/MainMenu.h"
#include "app/TavroApp.h"
#include "framework/FunctionBar.h"
#include "framework/HelpLinks.h"
#include "framework/OutputFolders.h"
#include "framework/StringTable.h"
#include "framework/TVRBaseFrm.h"
#include "ledgerscreens/TVRZandakakakunin.h"
#include "mynumber/MyNumberSession.h"
#include "navigator/MainMenuMemoDlg.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrinterDefaults.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"

namespace {

QAction *menuItem(CMainFrame *frame, const QString &name)
{
    return MenuBarItem(frame, name);
}

// Opens a company of the kind (sole proprietor, combined file), with one
// depreciable account unless told otherwise.
void openCompany(const TestDir &dir, const QString &title, bool kojin, bool combined, bool account = true)
{
    const QString base = MakeCurrentCompanyFile(dir.path(), title);
    if (account) {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        AddAccount(db, 160, QStringLiteral("工具器具備品"));
    }
    if (kojin || combined) {
        CompanyInfo rec;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&rec);
        rec.kojinFlag = kojin ? 1 : 0;
        rec.combined = combined ? 1 : 0;
        WriteCompanyInfoH(&rec);
    }
    TestApp().mainFrame()->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
}

void closeCompany()
{
    ScriptedMessageBoxes boxes({IDYES});
    TestApp().mainFrame()->OnCommand(32937);
}

// The letter after "&" of a menu text; 0 without one.
QChar mnemonic(const QString &text)
{
    const qsizetype amp = text.indexOf(QLatin1Char('&'));
    return amp >= 0 && amp + 1 < text.size() ? text[amp + 1].toUpper() : QChar();
}

int indexOf(const std::vector<MenuItemDef> &items, int id)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return int(i);
    return -1;
}

const MenuItemDef *popupNamed(const CMainMenu &menu, const QString &name)
{
    for (const MenuItemDef &item : menu.items())
        if (item.isPopup() && CMainMenu::DisplayName(item.text) == name)
            return &item;
    return nullptr;
}

} // namespace

// Every menu shows only items that exist, each popup with one item per
// mnemonic; the import stands beside the backup and the personal-number log
// beside its settings.
TEST(ShellItems, MenusHoldOnlyRealItemsWithOneMnemonicEach)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    for (int id : {128, 456, 130, 457, 458}) {
        SCOPED_TRACE(id);
        const CMainMenu &menu = frame->Menu(id);
        std::function<void(const std::vector<MenuItemDef> &, const QString &)> check =
            [&](const std::vector<MenuItemDef> &items, const QString &path) {
                std::set<QChar> used;
                int entries = 0;
                for (const MenuItemDef &item : items) {
                    if (item.isSeparator())
                        continue;
                    ++entries;
                    EXPECT_FALSE(item.text.contains(QStringLiteral("会計メニュー"))) << item.text.toStdString();
                    EXPECT_FALSE(CMainMenu::DisplayName(item.text).isEmpty()) << path.toStdString() << " " << item.id;
                    const QChar m = mnemonic(item.text);
                    if (!m.isNull()) {
                        EXPECT_TRUE(used.insert(m).second) << path.toStdString() << ": " << item.text.toStdString();
                    }
                    if (item.isPopup())
                        check(item.children, path + QLatin1Char('>') + CMainMenu::DisplayName(item.text));
                }
                EXPECT_GT(entries, 0) << path.toStdString();
            };
        check(menu.items(), QStringLiteral("bar"));
        if (id == 130) {
            EXPECT_FALSE(menu.Contains(35014));
            continue;
        }
        const MenuItemDef *file = popupNamed(menu, QStringLiteral("ﾌｧｲﾙ"));
        ASSERT_NE(file, nullptr);
        const int backup = indexOf(file->children, 32772);
        ASSERT_GE(backup, 0);
        EXPECT_EQ(indexOf(file->children, 35014), backup + 1);
        const MenuItemDef *settings = popupNamed(menu, QStringLiteral("設定"));
        ASSERT_NE(settings, nullptr);
        if (id == 128 || id == 456) {
            EXPECT_EQ(indexOf(settings->children, 35077), indexOf(settings->children, 35087) + 1);
        }
        if (id == 457 || id == 458) {
            // This program's commands are all in 資産管理.
            const MenuItemDef *assets = popupNamed(menu, QStringLiteral("資産管理"));
            ASSERT_NE(assets, nullptr);
            for (int command : {35007, 35008, 35009, 35011, 35016, 35017, 33010, 33016, 33006, 35013})
                EXPECT_GE(indexOf(assets->children, command), 0) << command;
            EXPECT_EQ(indexOf(assets->children, 35015) >= 0, id == 457);
        }
    }
}

// The import and the personal-number log are opened from their menu items
// while a company is open; without one the import is not offered.
TEST(ShellItems, ImportAndPersonalNumberLogOpenFromTheirItems)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    EXPECT_EQ(menuItem(frame, QStringLiteral("旧製品ﾃﾞｰﾀの取込")), nullptr);
    openCompany(dir, QStringLiteral("取込"), false, false);
    ScriptedMessageBoxes boxes;
    // Pictures of the two menus as they drop down.
    const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        for (const auto &m : {std::pair{"ﾌｧｲﾙ", "menu-file-import.png"}, std::pair{"設定", "menu-settings-log.png"}}) {
            for (QAction *top : frame->menuBar()->actions()) {
                if (!top->menu() || CMainMenu::DisplayName(top->text()) != QString::fromUtf8(m.first))
                    continue;
                top->menu()->popup(frame->mapToGlobal(QPoint(0, 0)));
                SettleAndDeleteClosed();
                top->menu()->grab().save(QDir(shots).filePath(QString::fromUtf8(m.second)));
                top->menu()->close();
                SettleAndDeleteClosed();
            }
        }
    }
    for (const auto &c : {std::pair{"旧製品ﾃﾞｰﾀの取込", 35014}, std::pair{"ログ情報", 35077}}) {
        SCOPED_TRACE(c.first);
        QAction *item = menuItem(frame, QString::fromUtf8(c.first));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item, frame->CommandAction(c.second));
        EXPECT_TRUE(item->isEnabled());
    }
    // The import starts at its file chooser (cancelled here: nothing
    // changes), in a company with no depreciation settings yet.
    {
        QStringList titles;
        DialogAnswerer answer([&](QDialog *dlg) { titles << dlg->windowTitle(); });
        menuItem(frame, QStringLiteral("旧製品ﾃﾞｰﾀの取込"))->trigger();
        SettleAndDeleteClosed();
        QStringList texts;
        for (const auto &b : boxes.shown())
            texts << b.text;
        EXPECT_EQ(titles, QStringList{QStringLiteral("開く")}) << texts.join(u'|').toStdString();
    }
    // The log item of dialog 658, the personal-number log.
    QString name;
    {
        DialogAnswerer answer([&](QDialog *dlg) { name = dlg->objectName(); });
        menuItem(frame, QStringLiteral("ログ情報"))->trigger();
        SettleAndDeleteClosed();
    }
    EXPECT_EQ(name, QStringLiteral("658"));
    closeCompany();
}

// The 個人番号 switch of a sole proprietor's menu bar says its state in
// words, in full, in each of its three states.
TEST(ShellItems, PersonalNumberSwitchIsReadableInEveryState)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    frame->resize(1024, 768);
    openCompany(dir, QStringLiteral("個人"), true, false);
    QAction *sw = frame->CommandAction(35079);
    ASSERT_NE(sw, nullptr);
    ASSERT_TRUE(frame->menuBar()->actions().contains(sw));
    MyNumberSessionState &s = MyNumberSession();
    const QString savedPassword = s.store.m_strPassword;
    const bool savedShown = s.m_bShowMyNumber;
    const struct {
        QString password;
        bool shown;
        const char *text;
        const char *picture;
    } states[] = {
        {QString(), false, "個人番号未設定", "mynumber-switch-unset.png"},
        {QStringLiteral("pw"), false, "個人番号非表示", "mynumber-switch-hidden.png"},
        {QStringLiteral("pw"), true, "個人番号表示", "mynumber-switch-shown.png"},
    };
    const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    for (const auto &st : states) {
        SCOPED_TRACE(st.text);
        s.store.m_strPassword = st.password;
        s.m_bShowMyNumber = st.shown;
        frame->UpdateCommandStates();
        SettleAndDeleteClosed();
        EXPECT_EQ(sw->text(), QString::fromUtf8(st.text));
        EXPECT_TRUE(sw->icon().isNull());
        // The bar gives the item room for its whole text.
        const QRect place = frame->menuBar()->actionGeometry(sw);
        EXPECT_GE(place.width(), frame->menuBar()->fontMetrics().horizontalAdvance(sw->text()));
        EXPECT_GE(place.height(), frame->menuBar()->fontMetrics().height());
        if (!shots.isEmpty())
            frame->menuBar()->grab().save(QDir(shots).filePath(QString::fromUtf8(st.picture)));
    }
    s.store.m_strPassword = savedPassword;
    s.m_bShowMyNumber = savedShown;
    closeCompany();
}

// ﾌﾟﾘﾝﾀの設定 opens the printer defaults whichever screen is open; what
// it sets stays set and the next printout uses it.
TEST(ShellItems, PrinterSetupOfTheMenuSetsTheDefaults)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    openCompany(dir, QStringLiteral("印刷"), false, false);
    frame->OnCommand(35008); // a screen with its own set-up is open
    SettleAndDeleteClosed();
    ASSERT_NE(frame->mdiArea()->activeSubWindow(), nullptr);
    CPrinterDefaults *defaults = GetAppDevMode();
    const CPrinterDefaults saved = *defaults;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    defaults->paperSize = 9;
    defaults->orientation = 1;
    QAction *item = menuItem(frame, QStringLiteral("ﾌﾟﾘﾝﾀの設定"));
    ASSERT_NE(item, nullptr);
    {
        DialogAnswerer answer([](QDialog *dlg) {
            auto *paper = dlg->findChild<QComboBox *>(QStringLiteral("1137"));
            ASSERT_NE(paper, nullptr);
            paper->setCurrentIndex(paper->findData(8)); // A3
            dlg->findChild<QRadioButton *>(QStringLiteral("1057"))->click();
            dlg->findChild<QPushButton *>(QStringLiteral("1"))->click();
        });
        item->trigger();
        SettleAndDeleteClosed();
    }
    EXPECT_EQ(defaults->paperSize, 8);
    EXPECT_EQ(defaults->orientation, 2);
    // Opened again, it shows what was set.
    int paperShown = 0;
    bool landscape = false;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            paperShown = dlg->findChild<QComboBox *>(QStringLiteral("1137"))->currentData().toInt();
            landscape = dlg->findChild<QRadioButton *>(QStringLiteral("1057"))->isChecked();
        });
        item->trigger();
        SettleAndDeleteClosed();
    }
    EXPECT_EQ(paperShown, 8);
    EXPECT_TRUE(landscape);
    // The next printout goes to the printer on the paper set.
    QPrinter printer;
    ASSERT_TRUE(defaults->ConfigurePrinter(printer));
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    *defaults = saved;
    closeCompany();
}

// The choosers of output files start in the company's folder, then each
// kind of output in the folder last chosen for it; Enter in the name field
// saves. The memo's ﾌｧｲﾙとして保存 goes through the same chooser.
TEST(ShellItems, OutputChoosersStartInTheCompanyFolderAndRememberPerKind)
{
    TestDir dir;
    StartedProgram program(dir);
    QDir(dir.path()).mkpath(QStringLiteral("会社"));
    QDir(dir.path()).mkpath(QStringLiteral("出力/CSV"));
    const QString companyDir = dir.file(QStringLiteral("会社"));
    const QString csvDir = dir.file(QStringLiteral("出力/CSV"));
    // The program's working folder is elsewhere.
    const QString previousWorking = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    {
        const QString base = MakeCurrentCompanyFile(companyDir, QStringLiteral("出力"));
        TestApp().mainFrame()->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
    }
    // Each chooser: where it starts, then the name typed and Enter pressed.
    struct Chosen {
        QString startedIn;
        QString file;
    };
    auto choose = [&](OutputKind kind, const QString &folder, const QString &name) {
        Chosen c;
        DialogAnswerer answer([&](QDialog *dlg) {
            auto *fd = qobject_cast<QFileDialog *>(dlg);
            ASSERT_NE(fd, nullptr);
            c.startedIn = QDir(fd->directory()).canonicalPath();
            if (!folder.isEmpty())
                fd->setDirectory(folder);
            auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        c.file = ChooseOutputFile(TestApp().mainFrame(), kind, QStringLiteral("保存"), QStringLiteral("x.csv"),
                                  QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"));
        return c;
    };
    const QString company = QDir(companyDir).canonicalPath();
    const Chosen first = choose(OutputKind::Csv, csvDir, QStringLiteral("一覧"));
    EXPECT_EQ(first.startedIn, company);
    EXPECT_EQ(first.file, QDir(csvDir).filePath(QStringLiteral("一覧.csv")));
    const struct {
        OutputKind kind;
        QString startsIn;
    } next[] = {{OutputKind::Csv, QDir(csvDir).canonicalPath()}, {OutputKind::Pdf, company},
                {OutputKind::Excel, company}, {OutputKind::LogPrint, company}};
    for (const auto &n : next) {
        SCOPED_TRACE(int(n.kind));
        EXPECT_EQ(choose(n.kind, QString(), QStringLiteral("次")).startedIn, n.startsIn);
    }

    // The memo's save dialog: Enter in its name field saves the file.
    QString savedIn;
    {
        CMainMenuMemoDlg memo(QStringLiteral("メモの本文"), TestApp().mainFrame());
        DialogAnswerer answer([&](QDialog *dlg) {
            auto *fd = qobject_cast<QFileDialog *>(dlg);
            if (!fd) {
                // The memo itself: its save button opens the chooser.
                dlg->findChild<QPushButton *>(QStringLiteral("20000"))->click();
                return;
            }
            savedIn = QDir(fd->directory()).canonicalPath();
            auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            edit->setFocus();
            edit->setText(QStringLiteral("メモ"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        memo.exec();
    }
    EXPECT_EQ(savedIn, company);
    EXPECT_TRUE(QFileInfo::exists(QDir(companyDir).filePath(QStringLiteral("メモ.txt"))));
    QDir::setCurrent(previousWorking);
    closeCompany();
}

// The next-year wizard's caption is its command's string.
TEST(ShellItems, NextYearCaptionComesFromItsString)
{
    EXPECT_EQ(StringTitlePart(32771), QStringLiteral("次年度更新"));
}

// The title of Schedule 16, and the help of the year-end check's display
// dialog (its button and F1).
TEST(ShellItems, ReportTitlesAndTheDisplayDialogsHelp)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    frame->resize(1024, 768);
    openCompany(dir, QStringLiteral("合算"), false, true);
    ASSERT_EQ(frame->CurrentMenuId(), 457);
    ScriptedMessageBoxes boxes;
    const struct {
        const char *item;
        const char *title;
    } screens[] = {{"法人税別表十六", "別表十六出力"}};
    for (const auto &sc : screens) {
        SCOPED_TRACE(sc.item);
        QAction *item = menuItem(frame, QString::fromUtf8(sc.item));
        ASSERT_NE(item, nullptr);
        item->trigger();
        SettleAndDeleteClosed();
        ASSERT_NE(frame->mdiArea()->activeSubWindow(), nullptr);
        EXPECT_EQ(frame->mdiArea()->activeSubWindow()->windowTitle(), QString::fromUtf8(sc.title));
    }
    // 表示設定 of the year-end check: ﾍﾙﾌﾟ and F1 each open the help,
    // which says here that it is not installed.
    boxes.clear();
    QString dialog;
    int helpBoxes = 0;
    {
        CCfPrintSetteiDialog settei(0, frame);
        DialogAnswerer answer([&](QDialog *dlg) {
            dialog = dlg->objectName();
            dlg->findChild<QPushButton *>(QStringLiteral("57670"))->click();
            helpBoxes = boxes.count();
            QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_F1);
            helpBoxes += boxes.count() > helpBoxes ? 1 : 0;
        });
        settei.exec();
    }
    EXPECT_EQ(dialog, QStringLiteral("529"));
    EXPECT_EQ(helpBoxes, 2);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("ヘルプがインストールされていません。"));
    closeCompany();
}

// 減価償却基本設定 and the personal-number ログ, opened from their menu
// items: ﾍﾙﾌﾟ and F1 each open the help, which says here that it is not
// installed, as every other screen does.
TEST(ShellItems, BasicSettingsAndLogDialogsHelp)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    openCompany(dir, QStringLiteral("ヘルプ"), false, false);
    const struct {
        int command;
        const char *dialog;
        int helpButton;
    } dialogs[] = {{35007, "減価償却基本設定", 6041}, {35077, "ログ", 57670}};
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.dialog);
        ScriptedMessageBoxes boxes;
        QString shown;
        QList<int> counts;
        DialogAnswerer answer([&](QDialog *dlg) {
            shown = dlg->windowTitle();
            dlg->findChild<QPushButton *>(QString::number(d.helpButton))->click();
            counts << boxes.count();
            QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_F1);
            counts << boxes.count();
            dlg->reject();
        });
        frame->CommandAction(d.command)->trigger();
        SettleAndDeleteClosed();
        EXPECT_EQ(shown, QString::fromUtf8(d.dialog));
        EXPECT_EQ(counts, QList<int>({1, 2}));
        for (const auto &b : boxes.shown())
            EXPECT_EQ(b.text, QStringLiteral("ヘルプがインストールされていません。"));
    }
    closeCompany();
}

namespace {

// A browser registered for the web and for local files, as the desktop
// registers one: it is given every address opened.
class FakeBrowser : public QObject {
    Q_OBJECT
public:
    FakeBrowser()
    {
        for (const char *scheme : {"https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~FakeBrowser() override
    {
        for (const char *scheme : {"https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url.toDisplayString(QUrl::PreferLocalFile); }
};

} // namespace

// ﾍﾙﾌﾟ > FAQ, お問い合わせ and 最新版ﾀﾞｳﾝﾛｰﾄﾞ, and the help where it is
// installed, open in the user's browser. Where no browser starts (the
// test's platform has none), one box says so and shows the address to
// open by hand; a browser that starts gets the page and no box is shown.
TEST(ShellItems, PagesWithoutABrowserShowTheirAddress)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    // The help installed in a program data folder of the test's own.
    const QString data = dir.file(QStringLiteral("data/"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("help")));
    WriteFileBytes(data + QStringLiteral("help/index.html"), "<html></html>");
    const QString dataDir = std::exchange(AppData().m_strProgramDataDir, data);
    const struct {
        const char *item;
        QString address;
    } items[] = {
        {"FAQ", MakerWebSite() + QStringLiteral("/faq/index.html")},
        {"お問い合わせ", MakerWebSite() + QStringLiteral("/contact/index.html")},
        {"最新版ﾀﾞｳﾝﾛｰﾄﾞ", MakerWebSite() + QStringLiteral("/contact/index.html")},
        {"ﾍﾙﾌﾟ", data + QStringLiteral("help/index.html")},
    };
    for (const auto &item : items) {
        SCOPED_TRACE(item.item);
        QAction *action = menuItem(frame, QString::fromUtf8(item.item));
        ASSERT_NE(action, nullptr);
        ScriptedMessageBoxes boxes;
        action->trigger();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("ブラウザを起動できませんでした。\n次のアドレスをブラウザで開いてください。\n") + item.address);
    }
    {
        FakeBrowser browser;
        ScriptedMessageBoxes boxes;
        QStringList addresses;
        for (const auto &item : items) {
            menuItem(frame, QString::fromUtf8(item.item))->trigger();
            addresses << item.address;
        }
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(browser.opened, addresses);
    }
    AppData().m_strProgramDataDir = dataDir;
}

// After a preview closes, the screen's function keys work again at once:
// F4 on Schedule 16 prints (the printout stops at its file chooser).
TEST(ShellItems, ScreenKeysWorkRightAfterAPreviewCloses)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    frame->resize(1024, 768);
    openCompany(dir, QStringLiteral("別表"), false, false, false);
    CPrinterDefaults *defaults = GetAppDevMode();
    const CPrinterDefaults saved = *defaults;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    const auto previousPdf = CPrinterDefaults::SetPdfFileHook([](const QString &) { return QString(); });
    ScriptedMessageBoxes boxes;
    menuItem(frame, QStringLiteral("法人税別表十六"))->trigger();
    SettleAndDeleteClosed();
    auto *screen = qobject_cast<CTVRBaseFrm *>(frame->mdiArea()->activeSubWindow());
    ASSERT_NE(screen, nullptr);
    screen->showMaximized();
    SettleAndDeleteClosed();
    std::vector<int> reached;
    QObject::connect(screen, &CTVRBaseFrm::commandSent, [&](int c) { reached.push_back(c); });
    QWidget *content = screen->widget();
    auto press = [&](Qt::Key key) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : frame;
        QTest::keyClick(target, key);
        SettleAndDeleteClosed();
    };
    press(Qt::Key_F2);
    ASSERT_NE(screen->widget(), content) << "no preview";
    QAbstractButton *close = nullptr;
    for (QAbstractButton *b : screen->widget()->findChildren<QAbstractButton *>())
        if (b->text() == QStringLiteral("閉じる") && b->isVisible())
            close = b;
    ASSERT_NE(close, nullptr);
    close->click();
    SettleAndDeleteClosed();
    ASSERT_EQ(screen->widget(), content);
    reached.clear();
    press(Qt::Key_F4);
    EXPECT_EQ(reached, std::vector<int>{57607});
    CPrinterDefaults::SetPdfFileHook(previousPdf);
    *defaults = saved;
    closeCompany();
}

#include "ShellItemsTest.moc"
