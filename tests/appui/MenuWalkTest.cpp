// SPDX-License-Identifier: GPL-3.0-or-later
// Every item of every menu chosen in turn through its action, as a user
// going through the whole program does: once with no company open and once
// with a company of each kind that holds a few assets, one kind after
// another in one run, the bar showing each kind's own captions; and every
// button of the start screen. Each enabled item opens something (a screen, a dialog
// or a message); each dialog that opens is closed again, each screen that
// opens is closed; nothing may crash, no Qt warning that marks a fault may
// be printed, and the program must be in the same state afterwards. In
// every dialog the screens' keys open, each function key is pressed and
// must stay in the dialog. TAVRO_SCREENSHOT_DIR names a folder that
// receives a picture of each screen and dialog.
#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AppUiTestSupport.h"
#include "../app/assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "framework/DocTemplate.h"
#include "framework/FunctionBar.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"
#include "navigator/MainMenuView2.h"
#include "navigator/NaviPanes.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/CompanyInfo.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"

namespace {

// Items the walk leaves out: they end the program or start a program of
// the system (browser, help viewer) that a test must not start.
bool skipped(int id)
{
    switch (id) {
    case 57665: // Velnorの終了
    case 34017: // help index
    case 57670: // help topics
    case 34018: // web pages
    case 34019:
    case 34021:
        return true;
    default:
        return false;
    }
}

// Closes every screen, the start screen too.
void closeScreens(CMainFrame *frame)
{
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        w->close();
    SettleAndDeleteClosed();
}

// Closes every screen but keep, which stays only while it shows the key
// mode it opened with (a screen left in another mode is opened afresh).
// Opening a screen is the walk's dearest step: a screen that came through
// a key or dialog unchanged serves the next one.
void closeScreensBut(CMainFrame *frame, CTVRBaseFrm *keep, int mode)
{
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        if (w != keep || keep->GetFunctionKeyMode() != mode)
            w->close();
    SettleAndDeleteClosed();
}

// The Qt warnings printed while alive, the program's own debug output
// left aside.
class WarningWatch {
public:
    WarningWatch() { s_current = this, m_previous = qInstallMessageHandler(&WarningWatch::handle); }
    ~WarningWatch() { qInstallMessageHandler(m_previous), s_current = nullptr; }
    QStringList take() { return std::exchange(m_lines, {}); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &ctx, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && s_current)
            s_current->m_lines << text;
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, ctx, text);
    }
    static inline WarningWatch *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

// Warnings that point at a fault of the program rather than at the
// offscreen platform.
bool faultWarning(const QString &line)
{
    static const QRegularExpression re(QStringLiteral(
        "QLayout|QPainter|QWidget::|QObject::connect|QObject::disconnect|No such (signal|slot)|"
        "QSqlQuery|QSqlDatabase|Cannot create children|setGeometry|QAbstractItemView|QTreeWidget|"
        "QHeaderView|QGridLayout|QBoxLayout|index out of range|ASSERT"));
    return re.match(line).hasMatch();
}

QString fileName(QString name)
{
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>| ]")), QStringLiteral("_"));
    return name;
}

// The command items of the menu on the bar, with the path of popup names.
struct Item {
    int id;
    QString path;
};
std::vector<Item> menuItems(const CMainFrame *frame)
{
    std::vector<Item> items;
    frame->CurrentMenu().Walk([&](const MenuItemDef &def, const QString &path) {
        items.push_back({def.id, path + QLatin1Char('>') + CMainMenu::DisplayName(def.text)});
    });
    return items;
}

// A company with two depreciable accounts (a sole proprietor's when
// kojin, with three departments when departments), whose assets addAssets
// adds once it is open.
QString companyFile(const TestDir &dir, const QString &title, bool kojin, bool departments = false,
                    bool combined = false)
{
    const QString base = MakeCurrentCompanyFile(dir.path(), title);
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        AddAccount(db, 160, QStringLiteral("工具器具備品"));
        AddAccount(db, 170, QStringLiteral("ソフトウェア"));
    }
    if (departments)
        AddDepartments(base + QStringLiteral(".ma1"));
    if (kojin || departments || combined) {
        CompanyInfo rec;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&rec);
        rec.kojinFlag = kojin ? 1 : 0;
        rec.departments = departments ? 1 : 0;
        rec.combined = combined ? 1 : 0;
        WriteCompanyInfoH(&rec);
    }
    return base;
}

void addAssets()
{
    SaveAttributesAndAssets({
        {1, 160, 20240501, u"応接セット", 1234567, 1, 5},
        {2, 170, 20220401, u"会計ソフト", 300000, 1, 5},
        {3, 160, 20230401, u"陳列棚", 500000, 2, 8},
    });
}

// The mnemonics a caption marks: each "&" before a character other than
// "&" (which "&&" shows as itself).
QString mnemonicsOf(const QString &text)
{
    QString keys;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            keys += text[i + 1].toUpper();
        ++i;
    }
    return keys;
}

// The actions of one level of the bar against the items of the menu
// definition at that level: the same commands and popups in the same
// order, each caption the definition's own with one mnemonic that no
// other entry of the level shares. The personal-number switch shows its
// state in words and has no mnemonic.
void compareLevel(const QList<QAction *> &actions, const std::vector<MenuItemDef> &defs, bool onBar,
                  const QString &path)
{
    std::vector<const MenuItemDef *> expected;
    for (const MenuItemDef &def : defs)
        if (!(onBar && def.isSeparator()))
            expected.push_back(&def);
    ASSERT_EQ(size_t(actions.size()), expected.size()) << path.toStdString();
    QString taken;
    for (size_t i = 0; i < expected.size(); ++i) {
        const MenuItemDef &def = *expected[i];
        QAction *a = actions[qsizetype(i)];
        const QString where = path + QLatin1Char('>') + def.text;
        SCOPED_TRACE(where.toStdString());
        if (def.isSeparator()) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        if (def.isPopup()) {
            ASSERT_NE(a->menu(), nullptr);
            compareLevel(a->menu()->actions(), def.children, false, where);
        } else {
            EXPECT_EQ(a->menu(), nullptr);
            EXPECT_EQ(a->objectName(), QString::number(def.id));
        }
        if (def.ownerDrawn)
            continue;
        EXPECT_EQ(a->text(), def.text);
        const QString keys = mnemonicsOf(a->text());
        EXPECT_EQ(keys.size(), 1) << a->text().toStdString();
        for (QChar key : keys) {
            EXPECT_FALSE(taken.contains(key)) << a->text().toStdString();
            taken += key;
        }
    }
}

// The bar shows the menu of the open company's kind as that menu defines
// it, whichever menus the program showed before.
void checkCaptions(CMainFrame *frame, const QString &stage)
{
    SCOPED_TRACE((stage + QStringLiteral(" captions of menu %1").arg(frame->CurrentMenuId())).toStdString());
    compareLevel(frame->menuBar()->actions(), frame->CurrentMenu().items(), true, QString());
}

// Chooses every item of the menu on the bar and checks what it left.
void walkMenu(CMainFrame *frame, const QString &stage)
{
    const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    const bool open = AppData().isCompanyOpen();
    const int menuId = frame->CurrentMenuId();
    checkCaptions(frame, stage);
    WarningWatch warnings;
    for (const Item &item : menuItems(frame)) {
        if (skipped(item.id))
            continue;
        SCOPED_TRACE((stage + QLatin1Char(' ') + item.path + QStringLiteral(" (%1)").arg(item.id)).toStdString());
        QAction *action = frame->CommandAction(item.id);
        ASSERT_NE(action, nullptr);
        // The action stands on the bar's menus, as the user sees it.
        bool onBar = false;
        std::function<void(QMenu *)> look = [&](QMenu *m) {
            for (QAction *a : m->actions()) {
                onBar = onBar || a == action;
                if (a->menu())
                    look(a->menu());
            }
        };
        for (QAction *top : frame->menuBar()->actions()) {
            onBar = onBar || top == action;
            if (top->menu())
                look(top->menu());
        }
        EXPECT_TRUE(onBar);
        if (!action->isEnabled())
            continue;

        int shot = 0;
        QStringList dialogs;
        auto picture = [&](QWidget *w) {
            if (!shots.isEmpty())
                w->grab().save(QDir(shots).filePath(
                    fileName(QStringLiteral("%1_%2_%3_%4.png").arg(stage).arg(item.id).arg(++shot).arg(w->windowTitle()))));
        };
        // Every dialog: pictured, then cancelled (the answerer rejects it).
        DialogAnswerer answerer([&](QDialog *dlg) {
            dialogs << dlg->windowTitle();
            EXPECT_FALSE(dlg->windowTitle().isEmpty()) << dlg->metaObject()->className();
            picture(dlg);
        });
        // Every question gets its default button, but the company stays
        // open (closing is tried at the end).
        QStringList boxes;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const QString &text, const QString &, unsigned flags) {
            boxes << text;
            return text.contains(QStringLiteral("閉じますか")) ? int(IDNO) : DefaultMessageBoxReply(flags);
        });
        // Each item starts from an empty frame, so that a screen it opens
        // is a new window.
        closeScreens(frame);
        const int before = int(frame->mdiArea()->subWindowList().size());
        QElapsedTimer clock;
        clock.start();
        action->trigger();
        SettleAndDeleteClosed();
        // A screen that opened: pictured at a usual size, then closed.
        const auto windows = frame->mdiArea()->subWindowList();
        for (qsizetype i = before; i < windows.size(); ++i) {
            QPointer<QMdiSubWindow> w = windows[i];
            EXPECT_FALSE(w->windowTitle().isEmpty()) << w->metaObject()->className();
            w->showMaximized();
            SettleAndDeleteClosed();
            if (w)
                picture(w);
            if (w)
                w->close();
            SettleAndDeleteClosed();
        }
        SetMessageBoxHandler(previous);
        // The item did something a user sees.
        EXPECT_TRUE(windows.size() > before || !dialogs.isEmpty() || !boxes.isEmpty());
        for (const QString &box : boxes) {
            EXPECT_FALSE(box.isEmpty());
            EXPECT_FALSE(box.contains(QChar::ReplacementCharacter)) << box.toStdString();
        }
        if (qEnvironmentVariableIsSet("TAVRO_WALK_LOG"))
            qInfo().noquote() << "WALK" << clock.elapsed() << stage << item.path << item.id << "dialogs:" << dialogs.join(QLatin1Char('|'))
                              << "boxes:" << boxes.join(QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (const QString &line : warnings.take())
            EXPECT_FALSE(faultWarning(line)) << line.toStdString();
        // Nothing of it stays behind: the company, the menu and the screens
        // are as before.
        EXPECT_EQ(AppData().isCompanyOpen(), open);
        EXPECT_EQ(frame->CurrentMenuId(), menuId);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace

TEST(MenuWalk, EveryItemWithoutAndWithACompany)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_NE(frame, nullptr);
    frame->resize(1024, 768);
    SettleAndDeleteClosed();
    ASSERT_FALSE(AppData().isCompanyOpen());
    walkMenu(frame, QStringLiteral("none"));

    const struct {
        const char *stage;
        bool kojin;
        bool departments;
        bool readOnly;
        int menu;
        bool combined = false;
        // Whether every item is chosen; otherwise only the captions on
        // the bar are looked at.
        bool walk = true;
    } stages[] = {
        {"company", false, false, false, 128},
        // The department library takes this test program for a program
        // of the suite's own files: its dialog opens, says it finds no
        // .mk1 file beside the company and closes.
        {"departments", false, true, false, 128},
        {"readonly", false, false, true, 128},
        {"kojin", true, false, false, 456},
        // Combined (合算) files of both kinds.
        {"combined", false, false, false, 457, true},
        {"combinedkojin", true, false, false, 458, true},
        // A corporation again after the other kinds: its menus show their
        // own captions, not those the other kinds gave the same commands.
        {"companyagain", false, false, false, 128, false, false},
    };
    for (const auto &s : stages) {
        const QString stage = QString::fromLatin1(s.stage);
        SCOPED_TRACE(s.stage);
        frame->OpenCompanyPath(companyFile(dir, stage, s.kojin, s.departments, s.combined));
        ASSERT_TRUE(AppData().isCompanyOpen());
        addAssets();
        // As a file another computer holds is opened.
        if (s.readOnly)
            AppData().m_bReadOnly = 1;
        EXPECT_EQ(frame->CurrentMenuId(), s.menu);
        if (s.walk)
            walkMenu(frame, stage);
        else
            checkCaptions(frame, stage);
        // Closing the company, answered yes, takes the program back to
        // the menu without a company.
        closeScreens(frame);
        ScriptedMessageBoxes boxes({IDYES});
        frame->CommandAction(32937)->trigger();
        EXPECT_FALSE(AppData().isCompanyOpen());
        EXPECT_EQ(frame->CurrentMenuId(), 130);
    }
}

// Every screen of the menus with each key of its bar pressed in turn: what
// the key opens is cancelled, every question answered No or Cancel. The
// keys that print (a printer may be set up) and help are left out.
TEST(MenuWalk, EveryScreenKey)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_NE(frame, nullptr);
    frame->resize(1024, 768);
    frame->OpenCompanyPath(companyFile(dir, QStringLiteral("keys"), false));
    ASSERT_TRUE(AppData().isCompanyOpen());
    addAssets();
    const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    WarningWatch warnings;
    // Boxes while a screen opens are answered the same way.
    ScriptedMessageBoxes opening;
    // Each screen is opened (or brought up) through its command's action.
    for (int id : {35008, 35009, 35010, 35011, 35015, 35016, 35017, 33010, 35013, 35083, 35084}) {
        // The keys the screen offers as it opens.
        std::vector<int> keys;
        int mode = 0;
        {
            CTVRBaseFrm *screen = OpenCommandScreen(frame, id);
            ASSERT_NE(screen, nullptr) << id;
            mode = screen->GetFunctionKeyMode();
            CFunctionBar *bar = screen->functionBar();
            for (int key = 1; key <= 10; ++key) {
                const QString caption = CFunctionBar::CommandCaption(bar->GetKeyCommand(key));
                if (bar->GetKeyCommand(key) > 0 && bar->IsKeyEnabled(key) && !caption.isEmpty() &&
                    !caption.contains(QStringLiteral("印刷")))
                    keys.push_back(key);
            }
        }
        for (int key : keys) {
            CTVRBaseFrm *screen = OpenCommandScreen(frame, id);
            ASSERT_NE(screen, nullptr) << id;
            CFunctionBar *bar = screen->functionBar();
            const int command = bar->GetKeyCommand(key);
            const QString caption = CFunctionBar::CommandCaption(command);
            SCOPED_TRACE(QStringLiteral("%1 F%2 %3 (%4)").arg(id).arg(key + 1).arg(caption).arg(command).toStdString());
            QStringList dialogs;
            QStringList boxes;
            int shot = 0;
            DialogAnswerer answerer([&](QDialog *dlg) {
                dialogs << dlg->windowTitle();
                if (!shots.isEmpty())
                    dlg->grab().save(QDir(shots).filePath(fileName(
                        QStringLiteral("key_%1_F%2_%3_%4.png").arg(id).arg(key + 1).arg(++shot).arg(dlg->windowTitle()))));
            });
            const MessageBoxHandler previous = SetMessageBoxHandler([&](const QString &text, const QString &, unsigned flags) {
                boxes << text;
                return CautiousMessageBoxReply(flags);
            });
            QElapsedTimer clock;
            clock.start();
            bar->keyButton(key)->click();
            SettleAndDeleteClosed();
            const qint64 pressed = clock.elapsed();
            QPointer<CTVRBaseFrm> guard(screen);
            if (!shots.isEmpty() && guard)
                guard->grab().save(QDir(shots).filePath(fileName(
                    QStringLiteral("key_%1_F%2_screen.png").arg(id).arg(key + 1))));
            // A screen left in its edit mode may refuse to close (the
            // question is answered Cancel): the next key finds it again.
            // One left as it opened serves the next key.
            closeScreensBut(frame, guard, mode);
            SetMessageBoxHandler(previous);
            if (qEnvironmentVariableIsSet("TAVRO_WALK_LOG"))
                qInfo().noquote() << "KEY" << pressed << clock.elapsed() << id << key + 1 << caption << "dialogs:"
                                  << dialogs.join(QLatin1Char('|')) << "boxes:"
                                  << boxes.join(QLatin1Char('|')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            for (const QString &line : warnings.take())
                EXPECT_FALSE(faultWarning(line)) << line.toStdString();
            EXPECT_TRUE(AppData().isCompanyOpen());
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        closeScreens(frame);
    }
}

// Every button of every page of the start screen, without a company, for a
// corporation and for a sole proprietor: each opens something. The help
// and web buttons, which start the system's browser, are left out.
TEST(MenuWalk, EveryStartScreenButton)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_NE(frame, nullptr);
    frame->resize(1024, 768);
    SettleAndDeleteClosed();
    WarningWatch warnings;
    const struct {
        const char *stage;
        bool open;
        bool kojin;
    } stages[] = {{"none", false, false}, {"company", true, false}, {"kojin", true, true}};
    for (const auto &st : stages) {
        SCOPED_TRACE(st.stage);
        if (st.open) {
            frame->OpenCompanyPath(companyFile(dir, QStringLiteral("navi") + QString::fromLatin1(st.stage), st.kojin));
            ASSERT_TRUE(AppData().isCompanyOpen());
            addAssets();
        }
        auto navigator = [&] {
            // What a button opened is closed; the start screen stays.
            CTVRBaseFrm *f = TestApp().navigatorTemplate()->FindTemplateFrame();
            closeScreensBut(frame, f, f ? f->GetFunctionKeyMode() : 0);
            f = TestApp().navigatorTemplate()->FindTemplateFrame();
            if (!f) {
                // Closing the start screen by its close box keeps it
                // closed; the walk opens it again as the option to show
                // it would.
                TestApp().m_nAsistantWindow = 1;
                frame->OnCommand(32934);
                SettleAndDeleteClosed();
                f = TestApp().navigatorTemplate()->FindTemplateFrame();
                if (f)
                    f->showMaximized();
                SettleAndDeleteClosed();
            }
            return f ? qobject_cast<CMainMenuView2 *>(f->view()) : nullptr;
        };
        CMainMenuView2 *first = navigator();
        ASSERT_NE(first, nullptr);
        const int pages = first->tabCount();
        for (int page = 0; page < pages; ++page) {
            // The buttons of the page as it shows.
            std::vector<int> ids;
            {
                CMainMenuView2 *v = navigator();
                ASSERT_NE(v, nullptr);
                QTest::mouseClick(v, Qt::LeftButton, {}, v->tabRect(page).center());
                SettleAndDeleteClosed();
                for (int i = 0; i < v->buttons().count(); ++i)
                    ids.push_back(v->buttons().at(i)->id());
            }
            for (int id : ids) {
                if (skipped(id))
                    continue;
                SCOPED_TRACE(QStringLiteral("page %1 button %2").arg(page).arg(id).toStdString());
                CMainMenuView2 *v = navigator();
                ASSERT_NE(v, nullptr);
                QTest::mouseClick(v, Qt::LeftButton, {}, v->tabRect(page).center());
                SettleAndDeleteClosed();
                const NaviButton *button = v->buttons().FindButton(id);
                ASSERT_NE(button, nullptr);
                const float s = NaviScale();
                const QPoint centre(int(button->bounds().center().x() * s), int(button->bounds().center().y() * s));
                QStringList dialogs;
                QStringList boxes;
                DialogAnswerer answerer([&](QDialog *dlg) { dialogs << dlg->windowTitle(); });
                const MessageBoxHandler previous =
                    SetMessageBoxHandler([&](const QString &text, const QString &, unsigned flags) {
                        boxes << text;
                        return CautiousMessageBoxReply(flags);
                    });
                const auto before = frame->mdiArea()->subWindowList();
                QTest::mouseMove(v, centre);
                QTest::mouseClick(v, Qt::LeftButton, {}, centre);
                SettleAndDeleteClosed();
                bool newWindow = false;
                for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
                    newWindow = newWindow || !before.contains(w);
                SetMessageBoxHandler(previous);
                EXPECT_TRUE(newWindow || !dialogs.isEmpty() || !boxes.isEmpty());
                EXPECT_EQ(AppData().isCompanyOpen(), st.open);
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                for (const QString &line : warnings.take())
                    EXPECT_FALSE(faultWarning(line)) << line.toStdString();
            }
        }
        if (st.open) {
            closeScreens(frame);
            ScriptedMessageBoxes boxes({IDYES});
            frame->OnCommand(32937);
            EXPECT_FALSE(AppData().isCompanyOpen());
        }
    }
}

namespace {

// A function key pressed inside a dialog: F1–F12, alone, with Shift and
// with Ctrl.
struct Press {
    int key;
    Qt::KeyboardModifiers modifiers;
};
std::vector<Press> everyPress()
{
    std::vector<Press> presses;
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
                                    Qt::KeyboardModifiers(Qt::ControlModifier)})
        for (int key = Qt::Key_F1; key <= Qt::Key_F12; ++key)
            presses.push_back({key, m});
    return presses;
}

QString pressName(const Press &p)
{
    QString name = QStringLiteral("F%1").arg(p.key - Qt::Key_F1 + 1);
    if (p.modifiers & Qt::ShiftModifier)
        name.prepend(QStringLiteral("Shift+"));
    if (p.modifiers & Qt::ControlModifier)
        name.prepend(QStringLiteral("Ctrl+"));
    return name;
}

} // namespace

// A function key pressed in a modal dialog is the dialog's: for every
// dialog a screen's keys or the main menu open over a screen, each key
// (with Shift and Ctrl too) pressed into the dialog's focused control runs
// no command of the screen behind and frees nothing of it. A dialog that a
// key closes is opened again for the keys after it.
TEST(MenuWalk, FunctionKeysInADialogStayInTheDialog)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_NE(frame, nullptr);
    frame->resize(1024, 768);
    frame->OpenCompanyPath(companyFile(dir, QStringLiteral("dialogkeys"), false));
    ASSERT_TRUE(AppData().isCompanyOpen());
    addAssets();
    WarningWatch warnings;
    ScriptedMessageBoxes opening;
    // A drop-down or context menu a key opens is closed again.
    QTimer popups;
    QObject::connect(&popups, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    popups.start(20);
    const std::vector<Press> presses = everyPress();
    // The screen of a command, and the key mode it opened with; the one of
    // the last round serves again while it is as it opened.
    QPointer<CTVRBaseFrm> kept;
    int keptId = 0;
    int keptMode = 0;
    auto openScreen = [&](int id) {
        if (kept && keptId == id && kept->GetFunctionKeyMode() == keptMode &&
            frame->mdiArea()->subWindowList().size() == 1)
            return kept.data();
        closeScreens(frame);
        CTVRBaseFrm *screen = OpenCommandScreen(frame, id);
        kept = screen;
        keptId = id;
        keptMode = screen ? screen->GetFunctionKeyMode() : 0;
        return screen;
    };

    // What opens the dialogs: a key of a screen's bar, or an item of the
    // main menu chosen while a screen is open.
    struct Opener {
        int screen;
        int key;  // 0-11, or -1
        int item; // a menu command, or 0
    };
    std::vector<Opener> openers;
    const int screens[] = {35008, 35009, 35010, 35011, 35015, 35016, 35017, 33010, 35013, 35083, 35084};
    for (int id : screens) {
        CTVRBaseFrm *screen = openScreen(id);
        ASSERT_NE(screen, nullptr) << id;
        CFunctionBar *bar = screen->functionBar();
        for (int key = 0; key < 12; ++key) {
            const int command = bar->GetKeyCommand(key);
            if (command > 0 && command != 32836 && bar->IsKeyEnabled(key))
                openers.push_back({id, key, 0});
        }
    }
    for (const Item &item : menuItems(frame)) {
        // Items that end the company, the program or every screen on
        // purpose are left to the walk of the menus.
        const std::set<int> closing = {57665, 32937, 32812, 32935, 32771, 32819, 35014};
        if (!skipped(item.id) && !closing.count(item.id))
            openers.push_back({35083, -1, item.id});
    }

    int dialogsTried = 0;
    for (const Opener &opener : openers) {
        size_t next = 0;
        for (int round = 0; next < presses.size() && round < int(presses.size()); ++round) {
            CTVRBaseFrm *screen = openScreen(opener.screen);
            ASSERT_NE(screen, nullptr) << opener.screen;
            const QString what = opener.key >= 0 ? QStringLiteral("%1 F%2").arg(opener.screen).arg(opener.key + 1)
                                                 : QStringLiteral("%1 menu %2").arg(opener.screen).arg(opener.item);
            SCOPED_TRACE(what.toStdString());
            QPointer<CTVRBaseFrm> guard(screen);
            QPointer<CTVRBaseView> view(screen->view());
            std::vector<int> reached;
            const auto watch = QObject::connect(screen, &CTVRBaseFrm::commandSent, [&](int c) { reached.push_back(c); });
            bool opened = false;
            bool inside = false;
            const size_t first = next;
            DialogAnswerer answerer([&](QDialog *dlg) {
                // Only the dialog the opener opened; the ones its keys open
                // in turn are cancelled.
                if (opened || inside)
                    return;
                opened = true;
                inside = true;
                ++dialogsTried;
                // The opener's own command reached the screen before the
                // dialog opened.
                reached.clear();
                const bool behind = guard && guard->isVisible();
                const QString title = dlg->windowTitle();
                QPointer<QDialog> d(dlg);
                while (next < presses.size() && d && d->isVisible()) {
                    const Press &p = presses[next++];
                    QWidget *target = d->focusWidget() ? d->focusWidget() : d.data();
                    QTest::keyClick(target, Qt::Key(p.key), p.modifiers);
                    // A command posted to the screen would run now.
                    QCoreApplication::processEvents();
                    if (!behind)
                        continue;
                    const std::string trace = (title + QLatin1Char(' ') + pressName(p)).toStdString();
                    EXPECT_TRUE(reached.empty()) << trace << ": screen command " << reached.front();
                    EXPECT_TRUE(guard) << trace << ": the screen was closed";
                    EXPECT_TRUE(view) << trace << ": the view was freed";
                    reached.clear();
                }
                inside = false;
            });
            const MessageBoxHandler previous = SetMessageBoxHandler(
                [](const QString &, const QString &, unsigned flags) { return CautiousMessageBoxReply(flags); });
            if (opener.key >= 0)
                screen->functionBar()->keyButton(opener.key)->click();
            else
                frame->CommandAction(opener.item)->trigger();
            SettleAndDeleteClosed();
            SetMessageBoxHandler(previous);
            QObject::disconnect(watch);
            closeScreensBut(frame, kept, keptMode);
            for (const QString &line : warnings.take())
                EXPECT_FALSE(faultWarning(line)) << line.toStdString();
            ASSERT_TRUE(AppData().isCompanyOpen());
            ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
            // No dialog, or one that took no key: nothing more to press.
            if (!opened || next == first)
                break;
        }
    }
    // The walk met the dialogs of the screens.
    EXPECT_GT(dialogsTried, 10);
}
