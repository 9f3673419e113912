// SPDX-License-Identifier: GPL-3.0-or-later
// Every item of every menu chosen in turn through its action, as a user
// going through the whole program does: once with no company open and once
// with a company that holds a few assets. Each dialog that opens is closed
// again, each screen that opens is closed; nothing may crash, no Qt
// warning that marks a fault may be printed, and the program must be in
// the same state afterwards. TAVRO_SCREENSHOT_DIR names a folder that
// receives a picture of each screen and dialog.
#include <gtest/gtest.h>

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
#include <QToolButton>

#include "AppUiTestSupport.h"
#include "../assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "framework/FunctionBar.h"
#include "framework/TVRBaseFrm.h"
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

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
QString companyFile(const TestDir &dir, const QString &title, bool kojin, bool departments = false)
{
    const QString base = MakeCompanyFile(dir.path(), title);
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        AddAccount(db, 160, QStringLiteral("工具器具備品"));
        AddAccount(db, 170, QStringLiteral("ソフトウェア"));
    }
    if (departments)
        AddDepartments(base + QStringLiteral(".ma1"));
    if (kojin || departments) {
        CompanyInfo rec;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&rec);
        rec.kojinFlag = kojin ? 1 : 0;
        rec.departments = departments ? 1 : 0;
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

// Chooses every item of the menu on the bar and checks what it left.
void walkMenu(CMainFrame *frame, const QString &stage)
{
    const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    const bool open = AppData().isCompanyOpen();
    const int menuId = frame->CurrentMenuId();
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
        const int before = int(frame->mdiArea()->subWindowList().size());
        QElapsedTimer clock;
        clock.start();
        action->trigger();
        settle();
        // A screen that opened: pictured at a usual size, then closed.
        const auto windows = frame->mdiArea()->subWindowList();
        for (qsizetype i = before; i < windows.size(); ++i) {
            QPointer<QMdiSubWindow> w = windows[i];
            EXPECT_FALSE(w->windowTitle().isEmpty()) << w->metaObject()->className();
            w->showMaximized();
            settle();
            if (w)
                picture(w);
            if (w)
                w->close();
            settle();
        }
        SetMessageBoxHandler(previous);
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

// The cautious answer to a box: OK where it is the only button, else No
// or Cancel.
int cautiousReply(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_OK:
        return IDOK;
    case MB_YESNO:
        return IDNO;
    default:
        return IDCANCEL;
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
    settle();
    ASSERT_FALSE(AppData().isCompanyOpen());
    walkMenu(frame, QStringLiteral("none"));

    const struct {
        const char *stage;
        bool kojin;
        bool departments;
        bool readOnly;
        int menu;
    } stages[] = {
        {"company", false, false, false, 128},
        // The department library takes this test program for a program
        // of the suite's own files: its dialog opens, says it finds no
        // .mk1 file beside the company and closes.
        {"departments", false, true, false, 128},
        {"readonly", false, false, true, 128},
        {"kojin", true, false, false, 456},
    };
    for (const auto &s : stages) {
        const QString stage = QString::fromLatin1(s.stage);
        SCOPED_TRACE(s.stage);
        frame->OpenCompanyPath(companyFile(dir, stage, s.kojin, s.departments));
        ASSERT_TRUE(AppData().isCompanyOpen());
        addAssets();
        // As a file another computer holds is opened.
        if (s.readOnly)
            AppData().m_bReadOnly = 1;
        EXPECT_EQ(frame->CurrentMenuId(), s.menu);
        walkMenu(frame, stage);
        // Closing the company, answered yes, takes the program back to
        // the menu without a company.
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        settle();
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
    // The screen of a command, opened (or brought up) through its action.
    auto openScreen = [&](int id) {
        frame->CommandAction(id)->trigger();
        settle();
        auto *screen = qobject_cast<CTVRBaseFrm *>(frame->mdiArea()->activeSubWindow());
        if (screen) {
            screen->showMaximized();
            settle();
        }
        return screen;
    };
    for (int id : {35008, 35009, 35010, 35011, 35015, 35016, 35017, 33010, 35013, 35083, 35084}) {
        // The keys the screen offers as it opens.
        std::vector<int> keys;
        {
            CTVRBaseFrm *screen = openScreen(id);
            ASSERT_NE(screen, nullptr) << id;
            CFunctionBar *bar = screen->functionBar();
            for (int key = 1; key <= 10; ++key) {
                const QString caption = CFunctionBar::CommandCaption(bar->GetKeyCommand(key));
                if (bar->GetKeyCommand(key) > 0 && bar->IsKeyEnabled(key) && !caption.isEmpty() &&
                    !caption.contains(QStringLiteral("印刷")))
                    keys.push_back(key);
            }
        }
        for (int key : keys) {
            CTVRBaseFrm *screen = openScreen(id);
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
                return cautiousReply(flags);
            });
            QElapsedTimer clock;
            clock.start();
            bar->keyButton(key)->click();
            settle();
            const qint64 pressed = clock.elapsed();
            QPointer<CTVRBaseFrm> guard(screen);
            if (!shots.isEmpty() && guard)
                guard->grab().save(QDir(shots).filePath(fileName(
                    QStringLiteral("key_%1_F%2_screen.png").arg(id).arg(key + 1))));
            // A screen left in its edit mode may refuse to close (the
            // question is answered Cancel): the next key finds it again.
            for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
                w->close();
            settle();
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
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        settle();
    }
}
