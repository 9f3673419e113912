// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen in a started program: opened at start-up, tabs, the
// buttons through the main frame's command path, the year buttons, the
// close box, the memo, the warnings and the news list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThreadPool>

#include "../../appui/AppUiTestSupport.h"
#include "../../navigator/LocalHttpServer.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "framework/DocTemplate.h"
#include "navigator/MainMenuMemoDlg.h"
#include "navigator/MainMenuView2.h"
#include "navigator/NaviButtonTables.h"
#include "navigator/NaviPanes.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/WriteFaults.h"

namespace {

CMainMenuView2 *navigator()
{
    CTVRBaseFrm *f = TestApp().navigatorTemplate()->FindTemplateFrame();
    return f ? qobject_cast<CMainMenuView2 *>(f->view()) : nullptr;
}

void flush()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The centre of a button of a page table in view pixels (scale 1).
QPoint buttonCentre(int imageIndex, int command)
{
    for (const NaviButtonRow &r : NaviButtonTable(imageIndex))
        if (r.command == command)
            return {(r.left + r.right) / 2, (r.top + r.bottom) / 2 + kNaviBannerHeight};
    return {-100, -100};
}

void click(QWidget *w, const QPoint &p)
{
    QTest::mouseMove(w, p);
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    flush();
}

// Records the commands that reach the main frame's handlers.
std::vector<int> &reached()
{
    static std::vector<int> ids;
    return ids;
}

void recordCommands(std::initializer_list<int> ids)
{
    for (int id : ids)
        CMainFrame::RegisterCommandHandler(id, [id] { reached().push_back(id); });
}

void writeProfile(const TestDir &dir, const QString &key, const QVariant &value)
{
    CProfile p(dir.file(QStringLiteral("profile.ini")));
    if (value.typeId() == QMetaType::Int)
        p.WriteProfileInt(QStringLiteral("DATA"), key, value.toInt());
    else
        p.WriteProfileString(QStringLiteral("DATA"), key, value.toString());
}

struct Quiet {
    Quiet()
    {
        // The news list reads a feed file of the test, never the network.
        CMainMenuView2::SetClock([] { return QDateTime(QDate(2025, 3, 15), QTime(10, 0)); });
    }
    ~Quiet() { CMainMenuView2::SetClock({}); }
};

void waitFeed(CMainMenuView2 *v)
{
    if (v->feedPending()) {
        QSignalSpy spy(v, &CMainMenuView2::feedRead);
        spy.wait(10000);
    }
}

void shoot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

TEST(Navigator, OpensAtStartWithOneTabWhenAllAreHidden)
{
    TestDir dir;
    for (int i = 0; i < 3; ++i)
        writeProfile(dir, QStringLiteral("MainMenuTabShow%1").arg(i), 0);
    writeProfile(dir, QStringLiteral("MainMenuTabOrder0"), 2);
    writeProfile(dir, QStringLiteral("AsistantWindowPosition"), -1);
    Quiet quiet;
    flush(); // the screens of an earlier start are gone
    StartedProgram program(dir);
    CMainMenuView2 *v = navigator();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->tabCount(), 1);
    EXPECT_EQ(v->tabSlot(0), 2);
    EXPECT_EQ(v->currentPage(), 2); // -1 shows the first tab's page
    EXPECT_EQ(v->pageImageIndex(), 3);
    EXPECT_EQ(v->buttons().count(), 4);
    waitFeed(v);
}

TEST(Navigator, ButtonsGoThroughTheCommandPath)
{
    TestDir dir;
    Quiet quiet;
    flush(); // the screens of an earlier start are gone
    StartedProgram program(dir);
    CMainMenuView2 *v = navigator();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->tabCount(), 3);
    EXPECT_EQ(v->buttons().count(), 11);
    recordCommands({32813, 35010, 35011, 32822});
    reached().clear();

    // No company: a button that needs one does not run; it says so and
    // offers to open a company (answered No, then Yes: the open dialog of
    // the real handler). Close says there is nothing to close.
    int dialogs = 0;
    {
        ScriptedMessageBoxes boxes({IDNO, IDYES});
        DialogAnswerer answer([&](QDialog *) { ++dialogs; });
        click(v, buttonCentre(0, 32813));
        EXPECT_TRUE(reached().empty());
        EXPECT_EQ(dialogs, 0);
        click(v, buttonCentre(0, 32813));
        QTRY_COMPARE_WITH_TIMEOUT(dialogs, 1, 5000);
        EXPECT_TRUE(reached().empty());
        click(v, buttonCentre(0, 32937));
        ASSERT_EQ(boxes.count(), 3);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("会社データが開かれていません。\n会社データを開きますか？"));
        EXPECT_EQ(boxes.shown()[2].text, QStringLiteral("開いている会社データはありません。"));
        click(v, buttonCentre(0, 32812));
        QTRY_COMPARE_WITH_TIMEOUT(dialogs, 2, 5000);
        EXPECT_EQ(boxes.count(), 3);
    }

    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("会社"));
    TestApp().mainFrame()->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
    click(v, buttonCentre(0, 32813));
    EXPECT_EQ(reached(), std::vector<int>{32813});

    // Page 1 of a corporation, then of a sole proprietor.
    click(v, v->tabRect(1).center());
    EXPECT_EQ(v->currentPage(), 1);
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("DATA"), QStringLiteral("AsistantWindowPosition"), 0), 1);
    EXPECT_EQ(v->pageImageIndex(), 1);
    EXPECT_EQ(v->buttons().count(), 13);
    AppData().m_companyInfo.kojinFlag = 1;
    click(v, v->tabRect(1).center());
    EXPECT_EQ(v->pageImageIndex(), 2);
    EXPECT_EQ(v->buttons().count(), 11);
    EXPECT_EQ(v->buttons().FindButton(35010), nullptr);
    EXPECT_EQ(v->buttons().FindButton(35015), nullptr);
    reached().clear();
    click(v, buttonCentre(2, 35011));
    EXPECT_EQ(reached(), std::vector<int>{35011});

    // A refused right stops the command before its handler.
    // (35010 is not on this page at all.)
    click(v, buttonCentre(1, 35010));
    EXPECT_EQ(reached(), std::vector<int>{35011});
}

TEST(Navigator, ButtonSetHitTest)
{
    NaviButtonSet set;
    set.AddIconButton(10, 500, 0, QRect(QPoint(0, 0), QPoint(9, 9)));
    set.AddIconButton(10, 600, 1, QRect(QPoint(5, 5), QPoint(19, 19)));
    ASSERT_NE(set.AddIconButton(10, 500, 2, QRect(QPoint(40, 40), QPoint(49, 49))), nullptr);
    EXPECT_EQ(set.count(), 2);
    EXPECT_EQ(set.FindButton(500)->areaCount(), 2);
    EXPECT_EQ(set.AddIconButton(10, 500, 3, QRect(QPoint(60, 60), QPoint(69, 69))), nullptr); // a third area
    EXPECT_TRUE(set.HitTest(7, 7, 1, 1)); // both: the earlier wins
    EXPECT_EQ(set.hovered()->id(), 500);
    EXPECT_FALSE(set.HitTest(45, 45, 1, 1)); // the same button's second area
    EXPECT_TRUE(set.HitTest(15, 15, 1, 1));
    EXPECT_EQ(set.hovered()->id(), 600);
    EXPECT_TRUE(set.HitTest(30, 30, 1, 1));
    EXPECT_EQ(set.hovered(), nullptr);
    EXPECT_TRUE(set.HitTest(30, 30, 2, 2)); // scaled: (15, 15) in design units
    EXPECT_EQ(set.AddImageButton(QStringLiteral("/nonexistent/gprevbtn00.sg_"), -1, QPoint(1, 587)), nullptr);
}

TEST(Navigator, TitleNameIsCutByWholeCharactersAndEndsWithAnEllipsis)
{
    NaviFeedList unused;
    CMainMenuView2 v;
    QFont f;
    f.setPixelSize(12);
    const QFontMetrics fm(f);
    const QString name = QStringLiteral("株式会社ＡＢＣ減価償却テスト");
    const QString ellipsis = QStringLiteral("…");
    EXPECT_EQ(v.TitleName(name, QString(), 100000, fm), name);
    // No room: cut while at least 4 bytes remain (4 bytes are cut once
    // more); a name of fewer bytes is never cut and has no ellipsis.
    struct Case {
        const char16_t *name, *shown;
    } cases[] = {
        {u"株式会社ＡＢＣ減価償却テスト", u"株…"},
        {u"ab漢", u"ab…"},
        {u"abc", u"abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(v.TitleName(QString::fromUtf16(c.name), QString(), 0, fm), QString::fromUtf16(c.shown));
    }
    // Room for part of it: the longest beginning that fits with the
    // ellipsis and the period.
    const QString period = QStringLiteral("/ 第5期");
    const int room = fm.horizontalAdvance(QStringLiteral("株式会社ＡＢ/ 第5期")) + 1;
    const QString cut = v.TitleName(name, period, room, fm);
    ASSERT_TRUE(cut.endsWith(ellipsis)) << cut.toStdString();
    const QString kept = cut.chopped(1);
    EXPECT_TRUE(name.startsWith(kept)) << cut.toStdString();
    EXPECT_LE(fm.horizontalAdvance(cut + period), room);
    EXPECT_GT(fm.horizontalAdvance(name.left(kept.size() + 1) + ellipsis + period), room);
}

TEST(Navigator, YearButtonsAndCloseBox)
{
    TestDir dir;
    Quiet quiet;
    flush(); // the screens of an earlier start are gone
    StartedProgram program(dir);
    CTavroApp &app = TestApp();
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("今年"));
    const QString prev = MakeCurrentCompanyFile(dir.path(), QStringLiteral("前年"));
    app.mainFrame()->OpenCompanyPath(base);
    CMainMenuView2 *v = navigator();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->buttons().FindButton(-1), nullptr);
    app.m_nPrevYearFlag = 1;
    app.m_strPrevYear[0] = prev;
    v->OnUpdate();
    ASSERT_NE(v->buttons().FindButton(-1), nullptr);
    EXPECT_EQ(v->buttons().FindButton(-2), nullptr);
    click(v, QPoint(20, 600));
    EXPECT_EQ(AppData().m_strDataPath, prev);
    waitFeed(navigator());

    // The close box: the start screen stays closed, also for 32934.
    navigator()->GetParentFrame()->close();
    flush();
    EXPECT_EQ(navigator(), nullptr);
    EXPECT_EQ(app.m_nAsistantWindow, 0);
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("DATA"), QStringLiteral("AsistantWindow"), 1), 0);
    app.mainFrame()->OnCommand(32934);
    EXPECT_EQ(navigator(), nullptr);
}

// The sibling program's own profile names the file it works on: over any
// other company file the title area says the data stays local, in red.
TEST(Navigator, LocalDataNotice)
{
    EXPECT_EQ(NaviLocalDataNotice(1, 1), QStringLiteral("ローカルデータです。Omnital一元化へアップされません。"));
    EXPECT_EQ(NaviLocalDataNotice(2, 1), QStringLiteral("ローカルデータです。Omnitalクラウドへアップされません。"));
    EXPECT_TRUE(NaviLocalDataNotice(1, 0).isEmpty());
    EXPECT_TRUE(NaviLocalDataNotice(0, 1).isEmpty());

    TestDir dir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    const auto siblingWorksOn = [](const QString &base) {
        QSettings sibling(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"), QStringLiteral("NORVA"));
        sibling.setValue(QStringLiteral("Data/UploadFileName0"), base);
    };
    Quiet quiet;
    flush(); // the screens of an earlier start are gone
    StartedProgram program(dir);
    CTavroApp &app = TestApp();
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("手元"));
    app.mainFrame()->OpenCompanyPath(base);
    CMainMenuView2 *v = navigator();
    ASSERT_NE(v, nullptr);
    v->GetParentFrame()->resize(1100, 820);
    flush();
    const QRect notice = CTavroApp::ScaleRect(180, 630, 741, 660);
    const auto redPixels = [&] {
        v->repaint();
        const QImage &img = v->backBuffer().Image();
        int n = 0;
        for (int y = notice.top(); y < notice.bottom(); ++y)
            for (int x = notice.left(); x < notice.right(); ++x)
                n += img.pixelColor(x, y) == QColor(255, 0, 0);
        return n;
    };
    const auto check = [&](int running, const QString &worksOn) {
        AppData().m_bSiblingRunning = running;
        siblingWorksOn(worksOn);
        app.mainFrame()->CheckDataFiles();
        v->OnUpdate();
    };

    EXPECT_EQ(app.m_bLocalData, 0);
    EXPECT_EQ(redPixels(), 0);
    check(1, dir.file(QStringLiteral("本社")));
    EXPECT_EQ(app.m_bLocalData, 1);
    EXPECT_GT(redPixels(), 100);
    shoot(v, "navigator-local-data.png");
    check(1, base); // the file the sibling works on
    EXPECT_EQ(app.m_bLocalData, 0);
    EXPECT_EQ(redPixels(), 0);
    check(0, dir.file(QStringLiteral("本社"))); // the sibling does not run
    EXPECT_EQ(app.m_bLocalData, 0);
    EXPECT_EQ(redPixels(), 0);
    check(1, dir.file(QStringLiteral("本社")));
    const MessageBoxHandler previous = SetMessageBoxHandler([](const QString &, const QString &, unsigned) { return IDYES; });
    EXPECT_TRUE(app.mainFrame()->CloseCompanyFile());
    SetMessageBoxHandler(previous);
    EXPECT_EQ(app.m_bLocalData, 0);

    AppData().m_bSiblingRunning = 0;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

TEST(Navigator, MemoWarningsAndNews)
{
    TestDir dir;
    const QString feed = dir.file(QStringLiteral("feed.xml"));
    {
        QFile f(feed);
        f.open(QIODevice::WriteOnly);
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>お知らせ</title>"
                "<item><title>令和7年度の償却資産申告に対応しました</title><link>https://example.com/a</link>"
                "<pubDate>Wed, 12 Mar 2025 10:00:00 +0900</pubDate></item>"
                "<item><title>耐用年数表を更新しました</title><link>file:///etc/passwd</link>"
                "<pubDate>Mon, 03 Feb 2025 09:00:00 +0900</pubDate></item>"
                "<item><title>年末調整のご案内</title><link>https://example.com/c</link></item>"
                "</channel></rss>");
    }
    writeProfile(dir, QStringLiteral("InfoFeedUrl"), feed);
    Quiet quiet;
    flush(); // the screens of an earlier start are gone
    StartedProgram program(dir);
    CTavroApp &app = TestApp();
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("メモ会社"));
    app.mainFrame()->OpenCompanyPath(base);
    CMainMenuView2 *v = navigator();
    ASSERT_NE(v, nullptr);
    waitFeed(v);

    // News: three entries, the first new; only web links open.
    ASSERT_EQ(v->feed().items.size(), 3);
    EXPECT_EQ(v->feed().items[0].date, QStringLiteral("2025/03/12 10:00 new"));
    EXPECT_EQ(v->feed().items[1].date, QStringLiteral("2025/02/03 09:00"));
    std::vector<QUrl> opened;
    CNaviInfoWnd::SetLinkOpener([&](const QUrl &u) { opened.push_back(u); });
    CNaviInfoWnd *info = v->infoPane();
    click(info, QPoint(40, 43 + 11));
    click(info, QPoint(40, 43 + 22 + 11));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.com/a")));
    CNaviInfoWnd::SetLinkOpener([](const QUrl &) {});

    // Memo: the pane shows "MEMO" until a memo is stored through the dialog.
    EXPECT_TRUE(v->memoText().isEmpty());
    const QString memo = QStringLiteral("決算前に固定資産の実査を行うこと。\n・車両の売却予定を確認\n・新規取得分の証憑を整理");
    CMainMenuView2::SetMemoDialogRunner([&](QWidget *, QString *t) {
        *t = memo;
        return true;
    });
    click(v->memoPane(), QPoint(30, 30));
    flush();
    EXPECT_EQ(v->memoText(), memo);
    v->setMemoText(QString());
    v->OnUpdate();
    waitFeed(v);
    EXPECT_EQ(v->memoText(), memo);

    // Read-only: nothing stored, a message.
    AppData().m_bReadOnly = 1;
    {
        ScriptedMessageBoxes boxes;
        CMainMenuView2::SetMemoDialogRunner([](QWidget *, QString *t) {
            *t = QStringLiteral("変更");
            return true;
        });
        v->OnMemoEdit();
        EXPECT_EQ(boxes.count(), 1);
    }
    AppData().m_bReadOnly = 0;
    v->OnUpdate();
    waitFeed(v);
    EXPECT_EQ(v->memoText(), memo);
    CMainMenuView2::SetMemoDialogRunner({});

    // Warnings: the last month (period R6/4/1-R7/3/31, today 2025-03-15),
    // then an unbalanced journal; never kind 0 on a read-only copy, and a
    // click on kind 0 leaves the company record alone.
    v->OnRefresh(0);
    EXPECT_EQ(v->warnings(), std::vector<int>{3});
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.ExecuteRaw(QStringLiteral("INSERT INTO \"Data\" (KanjouCode1, Kingaku1, Zei1, ZeiFlag1, KanjouCode2, "
                                     "Kingaku2, Zei2, ZeiFlag2) VALUES (100, 5000, 0, 0, 999, 5000, 0, 0)"));
    }
    AppData().m_bReadOnly = 1;
    v->OnRefresh(0);
    EXPECT_EQ(v->warnings(), std::vector<int>{3});
    AppData().m_bReadOnly = 0;
    v->OnRefresh(0);
    EXPECT_EQ(v->warnings(), (std::vector<int>{0, 3}));
    const int before = AppData().m_companyInfo.navAccount;
    CNaviWarnWnd *warn = v->warnPane();
    click(warn, warn->RowRect(0).center());
    EXPECT_EQ(AppData().m_companyInfo.navAccount, before);
    EXPECT_EQ(warn->highlighted(), -1);

    // Pictures of the three pages and of the memo dialog.
    v->GetParentFrame()->resize(1100, 820);
    flush();
    for (int page = 0; page < 3; ++page) {
        click(v, v->tabRect(page).center());
        QTest::mouseMove(v, page == 1 ? buttonCentre(1, 35009) : buttonCentre(page == 0 ? 0 : 3, page == 0 ? 32812 : 34017));
        flush();
        shoot(v, page == 0 ? "navigator-page0.png" : page == 1 ? "navigator-page1.png" : "navigator-page2.png");
    }
    QTest::mouseMove(v->memoPane(), QPoint(30, 30));
    flush();
    shoot(v, "navigator-memo-preview.png");
    CMainMenuMemoDlg dlg(memo, v);
    dlg.show();
    flush();
    shoot(&dlg, "navigator-memo-dialog.png");
    // "ﾌｧｲﾙとして保存" writes CP932 and stores nothing.
    const QString out = dir.file(QStringLiteral("memo.txt"));
    CMainMenuMemoDlg::SetFileChooser([&](QWidget *, const QString &name) {
        EXPECT_EQ(name, QStringLiteral("Memo2025-03-15 100000.txt"));
        return out;
    });
    dlg.findChild<QPushButton *>(QStringLiteral("20000"))->click();
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), sjis::encode(memo));
    dlg.reject();
}

namespace {

// "ﾌｧｲﾙとして保存" that cannot write: the file that was there stays byte
// for byte, nothing is left beside it, and one box names the file.
class MemoWriteFaults : public ::testing::TestWithParam<WriteFault> {};

TEST_P(MemoWriteFaults, LeaveTheFileAsItWas)
{
    TestApp();
    TestDir dir;
    const QString out = dir.file(QStringLiteral("memo/メモ.txt"));
    WriteFaultScope scope(GetParam(), out);
    CMainMenuMemoDlg dlg(QStringLiteral("来週の打合せ\n固定資産の棚卸しを行う"));
    CMainMenuMemoDlg::SetFileChooser([&](QWidget *, const QString &) { return out; });
    ScriptedMessageBoxes boxes;
    if (!scope.Arm())
        GTEST_SKIP() << scope.WhyNotArmed();
    dlg.findChild<QPushButton *>(QStringLiteral("20000"))->click();
    scope.Disarm();
    CMainMenuMemoDlg::SetFileChooser([](QWidget *, const QString &) { return QString(); });
    EXPECT_TRUE(scope.LeftAsItWas());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(scope.NamesTheFile(boxes.shown()[0].text));
}

INSTANTIATE_TEST_SUITE_P(Table, MemoWriteFaults, ::testing::ValuesIn(kWriteFaults),
                         [](const auto &info) { return WriteFaultName(info.param); });

} // namespace

// A news host that accepts and never answers does not keep the program
// alive once it ends: the reading is cancelled with the start screen.
TEST(Navigator, EndingTheProgramCancelsAStalledNewsReading)
{
    LocalHttpServer server;
    server.setResponse(QByteArray()); // never answers
    TestDir dir;
    writeProfile(dir, QStringLiteral("InfoFeedUrl"), QString::fromLatin1(server.url()));
    Quiet quiet;
    flush();
    {
        StartedProgram program(dir);
        CMainMenuView2 *v = navigator();
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->feedPending());
    }
    flush();
    QElapsedTimer clock;
    clock.start();
    // The reading waits up to ten seconds for an answer when not cancelled.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(5000));
    EXPECT_LT(clock.elapsed(), 5000);
}
