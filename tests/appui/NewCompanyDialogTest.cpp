// SPDX-License-Identifier: GPL-3.0-or-later
// File > New through the new-company dialog, driven by its controls, on the
// program's own template company files.
#include <gtest/gtest.h>

#include <optional>

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "AppUiTestSupport.h"
#include "support/KeyTyping.h"
#include "support/KilledWrite.h"
#include "support/CompanyFixture.h"
#include "support/EnglishLocale.h"
#include "support/WriteFaults.h"
#include "session/AppData.h"
#include "app/MainFrame.h"
#include "app/OptionDialog.h"
#include "newcompany/SinkiDialog.h"
#include "session/TVRDatabase.h"
#include "app/TavroApp.h"
#include "assets/BaseSettingData.h"
#include "controls/EditEx.h"
#include "dbschema/TableCopier.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

namespace
{

// The entries of one new company as the user types them.
struct Entry {
    // Picks radio 1326 when set and 1325 when not. The choice reaches the saved record as
    // kojinFlag, 1 or 0.
    bool kojin = false;
    // Picks the calendar radio, and also decides how year is read: with the flag set, year is a
    // four-digit Western year and era is ignored.
    bool western = false;
    QString name = QStringLiteral("株式会社サンプル");
    QString reading = QStringLiteral("カブシキガイシャサンプル");
    // An index into the era combo 1234, not an era year. With index 4, year 7 means 2018 + 7 =
    // 2025, so the default start is stored as 20250401.
    int era = 4; // 令和
    int year = 7, month = 4, day = 1;
    // Has no default, because the folder exists only once the fixture has been set up. A test that
    // uses an Entry sets it before calling fill.
    QString folder;
};

// Controls are found by object name, which is the resource id in decimal. A miss is recorded as a
// failure but null still comes back, since EXPECT does not leave the function and an ASSERT cannot
// be used in one that returns a value.
template <class W> W *control(QDialog *dlg, int id)
{
    W *w = dlg->findChild<W *>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// Sets the texts directly instead of typing them, so no key or focus events come from the edits
// here. The period end (2550 to 2552) is deliberately not an entry: the dialog works it out from
// the start, and tests check the outcome.
void fill(QDialog *dlg, const Entry &e)
{
    control<QRadioButton>(dlg, e.kojin ? 1326 : 1325)->click();
    control<QRadioButton>(dlg, e.western ? 2542 : 2541)->click();
    control<CEditEx>(dlg, 1328)->setText(QStringLiteral("12"));
    control<CEditEx>(dlg, 1327)->setText(e.name);
    control<CEditEx>(dlg, 1323)->setText(e.reading);
    if (!e.western)
        control<QComboBox>(dlg, 1234)->setCurrentIndex(e.era);
    // Year, month and day have consecutive ids, 2547 to 2549 for the start and 2550 to 2552 for
    // the end. Later tests rely on this when they read a date as year, year + 1 and year + 2.
    control<CEditEx>(dlg, 2547)->setText(QString::number(e.year));
    control<CEditEx>(dlg, 2548)->setText(QString::number(e.month));
    control<CEditEx>(dlg, 2549)->setText(QString::number(e.day));
    control<QRadioButton>(dlg, 2544)->click();
    control<CEditEx>(dlg, 1321)->setText(e.folder);
}

// Id 1 is IDOK. The dialog object still exists after the click, even when OK closed it, so a
// handler may go on reading its controls.
void clickOK(QDialog *dlg)
{
    control<QPushButton>(dlg, 1)->click();
}

// Runs File > New with a handler for the dialog.
void runNew(const std::function<void(QDialog *)> &handler)
{
    // The answerer has to exist before the command is sent, because the command does not return
    // while the modal dialog runs. The handler is therefore called from inside OnCommand, and
    // locals captured by reference in a test are still alive then. Dialogs of another class are
    // passed over.
    DialogAnswerer answer([&](QDialog *dlg) {
        if (qobject_cast<CSinkiDialog *>(dlg))
            handler(dlg);
    });
    TestApp().mainFrame()->OnCommand(32935);
}

// The key that joins the two halves of the killed write: the writer is registered under it below,
// and the chart-copy test hands the same name to KillWriterMidWrite.
const char kChartWriteEnv[] = "TAVRO_TEST_KILLED_CHART_WRITE";

// A write of a company's chart killed half-way (WriteUntilKilled): every
// account renamed.
const bool kChartWriter = RegisterKilledWriter(kChartWriteEnv, [](const QString &file) {
    // The name 書きかけ serves as a marker. The chart-copy test counts accounts with it in the new
    // company and expects none, which shows that no part of the unfinished write was taken over.
    WriteUntilKilled(file, QStringLiteral("UPDATE \"勘定科目\" SET \"勘定科目\" = '書きかけ'"));
});

// Gives each test a started program, a temporary directory and an empty data folder for the
// company files.
class NewCompanyDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first, as the program folder read in the next step is taken from the running
        // application.
        program = std::make_unique<StartedProgram>(dir);
        // The program folder of the test build holds the template files.
        CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
        // A subfolder of its own keeps company files apart from the program's files in dir, such
        // as profile.ini. Tests can then expect the folder to be completely empty after a refused
        // entry.
        QDir(dir.path()).mkdir(QStringLiteral("data"));
        folder = dir.file(QStringLiteral("data"));
    }
    void TearDown() override
    {
        // The program is ended here explicitly, while the template folder is still set and dir
        // still exists.
        program.reset();
        // The template folder is static state of CTableCopier and would otherwise carry over into
        // the next test in the same process.
        CTableCopier::SetTemplateFolder(QString());
    }

    // Declared before program, so that it is destroyed after it: members go in reverse order, and
    // the program's files live in this directory.
    TestDir dir;
    std::unique_ptr<StartedProgram> program;
    QString folder;
};

} // namespace

// Takes the default Entry through the whole path: dialog, file on disk, record in memory, record
// read back from the file, and the main window's texts. The start 7/4/1 in era 4 gives the period
// 20250401 to 20260331.
TEST_F(NewCompanyDialogTest, CorporationInEraDatesBecomesTheOpenCompany)
{
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_FALSE(AppData().isCompanyOpen());
    // No answers are scripted because no box is expected. The count is checked after the dialog
    // has run.
    ScriptedMessageBoxes boxes;
    // Filled inside the handler, since the edit belongs to the dialog and cannot be read once
    // runNew has returned.
    QString generated;
    runNew([&](QDialog *dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新規登録"));
        Entry e;
        e.folder = folder;
        fill(dlg, e);
        // The system list of a corporation, with the copy-source entry last.
        auto *systems = control<QComboBox>(dlg, 2543);
        // An ASSERT in the handler returns from the lambda alone, not from the test. The checks
        // after runNew still run and then fail in turn, because OK was not clicked.
        ASSERT_EQ(systems->count(), 4);
        EXPECT_EQ(systems->itemText(0), QStringLiteral("一般"));
        // The item's data, not its position, is what the record stores: 10 here comes back below
        // as accountSystem.
        EXPECT_EQ(systems->itemData(0).toInt(), 10);
        EXPECT_EQ(systems->itemText(3), QStringLiteral("参照･･･"));
        // A screenshot for the documentation, when asked for.
        if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty()) {
            // The parts were set with setText, which moves no focus, so the day edit is sent the
            // focus-out event that a user leaving it would cause. This branch runs only when the
            // environment variable is set and must not affect the checks that follow.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(control<CEditEx>(dlg, 2549), &out);
            QApplication::processEvents();
            control<CEditEx>(dlg, 2547)->setFocus();
            QApplication::processEvents();
            dlg->grab().save(QDir(shots).filePath(QStringLiteral("new-company-dialog.png")));
        }
        clickOK(dlg);
        generated = control<CEditEx>(dlg, 1322)->text();
    });
    // The text of the first box is added to the failure message. The count is tested first because
    // first() may not be called on an empty list.
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().first().text.toStdString() : "");
    // The name is built from the company name and the end of the period, not its start: 2026/3/31
    // lies in year 8 of the era (2026 - 2018), hence R8年3月期.
    EXPECT_EQ(generated, QStringLiteral("株式会社サンプルR8年3月期"));
    // Kept without the extension, as m_strDataPath holds the path in that form. The .ma1 is added
    // wherever the file itself is meant.
    const QString base = folder + QStringLiteral("/株式会社サンプルR8年3月期");
    ASSERT_TRUE(QFileInfo::exists(base + QStringLiteral(".ma1")));
    ASSERT_TRUE(AppData().isCompanyOpen());
    EXPECT_EQ(AppData().m_strDataPath, base);

    const CompanyInfo &rec = AppData().m_companyInfo;
    EXPECT_EQ(rec.kojinFlag, 0);
    EXPECT_EQ(rec.companyCode, 12);
    // The record holds its texts as Shift_JIS bytes, so they are decoded before being compared
    // with Unicode strings.
    EXPECT_EQ(sjis::decode(rec.companyName, 41), QStringLiteral("株式会社サンプル"));
    EXPECT_EQ(sjis::decode(rec.reading, 41), QStringLiteral("カブシキガイシャサンプル"));
    EXPECT_EQ(rec.westernCalendar, 0);
    // Dates are stored as one number, year * 10000 + month * 100 + day, and in Western years even
    // when they were entered in an era: 2025 * 10000 + 4 * 100 + 1.
    EXPECT_EQ(rec.periodStart, 20250401);
    EXPECT_EQ(rec.periodEnd, 20260331);
    EXPECT_EQ(rec.termNumber, 1);
    EXPECT_EQ(rec.fourDigitCodes, 0);
    EXPECT_EQ(rec.accountSystem, 10);
    EXPECT_EQ(rec.taxAccounting, 2);
    EXPECT_EQ(rec.setting279, 3);
    EXPECT_EQ(rec.setting316, 1);

    DaoDatabase db;
    db.Open(base + QStringLiteral(".ma1"), false, true, CompanyConnectString());
    for (const char *t :
         {"基本情報H", "基本情報D", "勘定科目", "勘定区分", "償却資産", "科目属性", "基本設定"})
        EXPECT_TRUE(db.TableExists(QString::fromUtf8(t))) << t;
    // That the table exists is not enough: a chart without rows would pass the check above.
    EXPECT_GT(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [勘定科目]")).toInt(), 0);
    // The template's account assignments, the record's special accounts
    // completed from them, and the manufacturing-cost accounts marked by
    // the cost-report flag.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [TAI-ソース内初期値1]")).toInt(), 91);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT [使用] FROM [勘定科目] WHERE [ｺｰﾄﾞ]='601'")).toInt(),
              int(rec.costReport));
    db.Close();
    EXPECT_EQ(rec.assignedAccount2, 404);
    EXPECT_EQ(AppData().m_nSeizouGenkaPos, 999);
    CompanyInfo stored;
    stored.clear();
    // Reads the record again from disk. The check before it looked at the copy in memory, which
    // could hold the completed account without its having been written.
    ReadCompanyInfo(base + QStringLiteral(".ma1"), &stored);
    EXPECT_EQ(stored.assignedAccount2, 404);

    // The title pads era dates to two digits (令和07年04月01日), unlike the file name, which has R8 and
    // 3月.
    EXPECT_EQ(frame->windowTitle(),
              QStringLiteral("Velnor 《 株式会社サンプル  令和07年04月01日～令和08年03月31日 第1期 》"));
    EXPECT_EQ(frame->companyLabel()->text(), QStringLiteral("株式会社サンプル  1期"));
}

// The counterpart to the corporation test, with the other choice in both radio pairs. It shows
// that labels, system list, file name and title follow those choices.
TEST_F(NewCompanyDialogTest, SoleProprietorInWesternDates)
{
    CMainFrame *frame = TestApp().mainFrame();
    ScriptedMessageBoxes boxes;
    runNew([&](QDialog *dlg) {
        Entry e;
        e.kojin = true;
        e.western = true;
        e.name = QStringLiteral("山田太郎");
        // An empty reading is accepted: the test expects no message box, whereas an empty name is
        // refused in the checks test.
        e.reading = QString();
        e.year = 2025;
        e.month = 1;
        e.day = 1;
        e.folder = folder;
        fill(dlg, e);
        auto *systems = control<QComboBox>(dlg, 2543);
        EXPECT_EQ(systems->itemText(0), QStringLiteral("営業・不動産・農業"));
        EXPECT_EQ(control<QLabel>(dlg, 3019)->text(), QStringLiteral("個人名"));
        // For a sole proprietor the year of the period end cannot be edited. The dialog sets it,
        // and a start of 2025/1/1 gives an end of 2025/12/31.
        EXPECT_TRUE(control<CEditEx>(dlg, 2550)->isReadOnly());
        clickOK(dlg);
    });
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().first().text.toStdString() : "");
    // With Western dates the name carries the full year and no era letter, again taken from the
    // end of the period.
    const QString base = folder + QStringLiteral("/山田太郎2025年12月期");
    ASSERT_TRUE(QFileInfo::exists(base + QStringLiteral(".ma1")));
    ASSERT_TRUE(AppData().isCompanyOpen());
    const CompanyInfo &rec = AppData().m_companyInfo;
    EXPECT_EQ(rec.kojinFlag, 1);
    EXPECT_EQ(rec.westernCalendar, 1);
    EXPECT_EQ(rec.periodStart, 20250101);
    EXPECT_EQ(rec.periodEnd, 20251231);
    // The system combo was left at its first entry, as in the corporation test, but the list is
    // another one: the record gets 19 here and 10 there.
    EXPECT_EQ(rec.accountSystem, 19);
    EXPECT_EQ(frame->windowTitle(),
              QStringLiteral("Velnor 《 山田太郎  2025年01月01日～2025年12月31日 第1期 》"));
    EXPECT_EQ(frame->companyLabel()->text(), QStringLiteral("山田太郎  1期"));
}

// Each case spoils one entry of an otherwise valid company, so the message that appears can be put
// down to that entry.
TEST_F(NewCompanyDialogTest, ChecksKeepTheDialogOpenAndMakeNoFile)
{
    struct Case {
        const char *name;
        std::function<void(Entry &)> change;
        // Compared as the beginning of the box's text. The message for an unusable folder goes on
        // with the cause, which depends on the system.
        const char *message;
    } cases[] = {
        {"missing name", [](Entry &e) { e.name.clear(); }, "社名を入力してください\n(30020-1)"},
        {"year past 2998", [](Entry &e) { e.western = true, e.year = 3001; },
         "西暦2998年以上は入力できません\n(30020-3)"},
        {"unwritable folder", [this](Entry &e) { e.folder = dir.file(QStringLiteral("profile.ini")); },
         "データファイルを作成できませんでした。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        bool stayedOpen = false;
        runNew([&](QDialog *dlg) {
            Entry e;
            // Set before the case's change is applied, because the last case replaces the folder
            // with the path of a file.
            e.folder = folder;
            c.change(e);
            fill(dlg, e);
            clickOK(dlg);
            // Has to be read in the handler, while the dialog is still there. After runNew the
            // pointer is no longer valid to use.
            stayedOpen = dlg->isVisible();
        });
        EXPECT_TRUE(stayedOpen);
        // Stops the test here when no box came up, as the next check takes the first element of
        // the list.
        ASSERT_GE(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown().first().text.startsWith(QString::fromUtf8(c.message)))
            << boxes.shown().first().text.toStdString();
        EXPECT_FALSE(AppData().isCompanyOpen());
        // Hidden files are listed too, so a leftover working file whose name starts with a dot
        // would also fail the check.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A folder that cannot take the new file says why in the user's language,
// the cause's code kept, whatever language the system speaks; the dialog
// stays open and the folder as it was.
TEST_F(NewCompanyDialogTest, FolderThatCannotTakeTheFileSaysWhyInJapanese)
{
    EnglishLocale english;
    // Must equal the name the dialog makes from the default Entry, since the fault is set for
    // exactly this path. If the default name or date changes, this has to change with it.
    const QString title = QStringLiteral("株式会社サンプルR8年3月期.ma1");
    struct Case {
        std::string name;
        std::optional<WriteFault> fault; // none: a file where the folder should be
        // The error codes that count as right for the case. A read-only folder may be reported as
        // EPERM or as EACCES, so both are listed.
        std::initializer_list<int> errors;
    };
    const Case cases[] = {
        {"FileNotFolder", std::nullopt, {ENOTDIR}},
        {WriteFaultName(WriteFault::FileSizeLimit), WriteFault::FileSizeLimit, {EFBIG}},
        {WriteFaultName(WriteFault::ReadOnlyFolder), WriteFault::ReadOnlyFolder, {EPERM, EACCES}},
        {WriteFaultName(WriteFault::FolderTarget), WriteFault::FolderTarget, {EISDIR}},
    };
    // Collects the faults that could not be set up on this machine. They are reported at the end,
    // after the remaining cases have been checked.
    std::string notArmed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fault the obstacle is the path itself: profile.ini is a file, so nothing can
        // be created beneath it and the system answers ENOTDIR.
        const QString into = c.fault ? folder : dir.file(QStringLiteral("profile.ini"));
        const QString target = into + u'/' + title;
        // Optional because the first case has no fault. The scope is built here but armed only
        // just before OK, so opening and filling the dialog run undisturbed.
        std::optional<WriteFaultScope> scope;
        if (c.fault)
            scope.emplace(*c.fault, target);
        // The existing file may be replaced; every other box is recorded.
        QStringList shown;
        const MessageBoxHandler previous = SetMessageBoxHandler([&shown](const QString &text, const QString &, unsigned flags) {
            shown << text;
            // The low four bits hold the set of buttons. The mask drops the other flags: MB_YESNO
            // with MB_DEFBUTTON2 is 0x104, which leaves 4 and is answered with Yes.
            return (flags & 0xf) == MB_YESNO ? int(IDYES) : int(IDOK);
        });
        bool armed = true, stayedOpen = false;
        runNew([&](QDialog *dlg) {
            Entry e;
            e.folder = into;
            fill(dlg, e);
            // When arming fails, OK is not clicked, as the company would then really be created
            // and the later cases would start with it open.
            if (scope && !scope->Arm()) {
                armed = false;
                return;
            }
            clickOK(dlg);
            // Ended right after the click, so the fault covers the attempt to write and nothing
            // that the dialog or the test does afterwards.
            if (scope)
                scope->Disarm();
            stayedOpen = dlg->isVisible();
        });
        // Restored before any check can leave the loop body. The handler refers to shown, which
        // ends with this pass, so it must not stay installed beyond it.
        SetMessageBoxHandler(previous);
        if (!armed) {
            notArmed += c.name + ": " + scope->WhyNotArmed() + "\n";
            continue;
        }
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(AppData().isCompanyOpen());
        QString text;
        // Other boxes, such as the overwrite question, may be recorded as well. The failure
        // message is therefore searched for by its first line instead of by its position.
        for (const QString &box : shown)
            if (box.startsWith(QStringLiteral("データファイルを作成できませんでした。\n")))
                text = box;
        ASSERT_FALSE(text.isEmpty()) << shown.join(u'|').toStdString();
        EXPECT_TRUE(text.contains(target)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n(30020-5)"))) << text.toStdString();
        EXPECT_TRUE(SaysOsError(text, c.errors));
        if (scope) {
            EXPECT_TRUE(scope->LeftAsItWas());
        }
    }
    // Marks the test as skipped only when some case could not be armed, with the reasons listed.
    // Failures already recorded by the other cases are not lost.
    if (!notArmed.empty())
        GTEST_SKIP() << notArmed;
}

// The same entry is made twice over a file that already bears the generated name, first answering
// No and then Yes. The second block relies on the first having left the file in place.
TEST_F(NewCompanyDialogTest, ExistingFileIsReplacedOnlyAfterTheQuestion)
{
    const QString file = folder + QStringLiteral("/株式会社サンプルR8年3月期.ma1");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Plain text, not a database. A company can be opened from this path later only if the content
    // has really been replaced.
    old.write("old company data");
    old.close();

    // No: the dialog stays open, the file is untouched.
    {
        ScriptedMessageBoxes boxes({IDNO});
        runNew([&](QDialog *dlg) {
            Entry e;
            e.folder = folder;
            fill(dlg, e);
            clickOK(dlg);
            EXPECT_TRUE(dlg->isVisible());
        });
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().first().text, QStringLiteral("ファイルが存在します。上書きしますか？"));
        // The question has No as its default button, so pressing Enter without reading it does not
        // overwrite a company.
        EXPECT_TRUE(boxes.shown().first().flags & MB_DEFBUTTON2);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old company data"));
        old.close();
        EXPECT_FALSE(AppData().isCompanyOpen());
    }
    // Yes: a file made from the template takes its place.
    {
        ScriptedMessageBoxes boxes({IDYES});
        runNew([&](QDialog *dlg) {
            Entry e;
            e.folder = folder;
            fill(dlg, e);
            clickOK(dlg);
        });
        EXPECT_TRUE(AppData().isCompanyOpen());
        EXPECT_EQ(sjis::decode(AppData().m_companyInfo.companyName, 41), QStringLiteral("株式会社サンプル"));
        // No working file may remain next to the finished one. QDir::Hidden is needed because
        // names beginning with a dot are left out of a listing otherwise.
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".tavro-new-*")}, QDir::Files | QDir::Hidden).size(),
                  0);
    }
}

// First makes a company through File > New, then opens the same dialog class twice as company
// information: once without a change, once with a new name and period end.
TEST_F(NewCompanyDialogTest, CompanyInformationWritesChangesAndRecalculatesForANewPeriod)
{
    CMainFrame *frame = TestApp().mainFrame();
    {
        ScriptedMessageBoxes boxes;
        runNew([&](QDialog *dlg) {
            Entry e;
            e.folder = folder;
            fill(dlg, e);
            clickOK(dlg);
        });
        ASSERT_TRUE(AppData().isCompanyOpen());
    }
    // Noted before the name is changed. The record is later read from this same path, which shows
    // that a new company name does not move the file.
    const QString file = AppData().companyDbFile();
    // Like runNew but with command 32813. Both commands bring up a CSinkiDialog, so the tests tell
    // them apart by the window title and the disabled system list.
    auto runInfo = [&](const std::function<void(QDialog *)> &handler) {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (qobject_cast<CSinkiDialog *>(dlg))
                handler(dlg);
        });
        frame->OnCommand(32813);
    };

    // Nothing changed: nothing is asked or written.
    {
        ScriptedMessageBoxes boxes;
        runInfo([&](QDialog *dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("基本情報"));
            // The account system is fixed once the company has been made, so here the list can be
            // seen but not used.
            EXPECT_FALSE(control<QComboBox>(dlg, 2543)->isEnabled());
            EXPECT_EQ(control<CEditEx>(dlg, 1322)->text(), QStringLiteral("株式会社サンプルR8年3月期"));
            clickOK(dlg);
            EXPECT_FALSE(dlg->isVisible());
        });
        EXPECT_EQ(boxes.count(), 0);
    }
    // One month less (a period of more than a year is no business year and
    // is refused): written into the company's own file without a
    // question, the period length follows.
    {
        ScriptedMessageBoxes boxes;
        runInfo([&](QDialog *dlg) {
            control<CEditEx>(dlg, 1327)->setText(QStringLiteral("株式会社見本"));
            // Month and day are changed together, as 31 would be no day of February. From 2025/4/1
            // to 2026/2/28 there are 11 months, the number expected as Kaikeikikan below.
            control<CEditEx>(dlg, 2551)->setText(QStringLiteral("2"));
            control<CEditEx>(dlg, 2552)->setText(QStringLiteral("28"));
            clickOK(dlg);
        });
        EXPECT_EQ(boxes.count(), 0);
        CompanyInfo stored;
        stored.clear();
        ReadCompanyInfo(file, &stored);
        EXPECT_EQ(stored.periodEnd, 20260228);
        EXPECT_EQ(sjis::decode(stored.companyName, 41), QStringLiteral("株式会社見本"));
        EXPECT_EQ(AppData().kihonSettei().Kaikeikikan, 11);
        // A fresh object, so its value can only come from Read. This checks that the new period
        // length was stored and not just updated in memory.
        CBaseSettingData fromFile;
        fromFile.Read();
        EXPECT_EQ(fromFile.Kaikeikikan, 11);
        EXPECT_EQ(frame->windowTitle(),
                  QStringLiteral("Velnor 《 株式会社見本  令和07年04月01日～令和08年02月28日 第1期 》"));
        EXPECT_EQ(frame->companyLabel()->text(), QStringLiteral("株式会社見本  1期"));
    }
}

// Renaming the open company writes its own file without asking and keeps
// everything else in it; a different file that exists is still asked about
// before the record goes into it.
TEST_F(NewCompanyDialogTest, CompanyInformationAsksOnlyBeforeWritingOverAnotherFile)
{
    CMainFrame *frame = TestApp().mainFrame();
    const QString base = MakeCurrentCompanyFile(folder, QStringLiteral("改名"));
    frame->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
    // Opens and closes the file on every call, so no connection is left open while the dialog
    // writes to it.
    auto accounts = [](const QString &file) {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString());
        const int n = db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [勘定科目]")).toInt();
        db.Close();
        return n;
    };
    const QString file = base + QStringLiteral(".ma1");
    const int accountsBefore = accounts(file);
    ASSERT_GT(accountsBefore, 0);
    // A copy, not a reference: the dialog changes m_companyInfo, and the old values are needed for
    // the comparison.
    const CompanyInfo before = AppData().m_companyInfo;

    {
        ScriptedMessageBoxes boxes;
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!qobject_cast<CSinkiDialog *>(dlg))
                return;
            control<CEditEx>(dlg, 1327)->setText(QStringLiteral("株式会社新名称"));
            clickOK(dlg);
            EXPECT_FALSE(dlg->isVisible());
        });
        frame->OnCommand(32813);
        // Makes sure the dialog really came up. Without it, a command that did nothing would
        // satisfy the check that no box was shown.
        EXPECT_EQ(answer.count(), 1);
        EXPECT_EQ(boxes.count(), 0);
    }
    ASSERT_TRUE(AppData().isCompanyOpen());
    CompanyInfo stored;
    stored.clear();
    ReadCompanyInfo(file, &stored);
    EXPECT_EQ(sjis::decode(stored.companyName, 41), QStringLiteral("株式会社新名称"));
    EXPECT_EQ(stored.periodStart, before.periodStart);
    EXPECT_EQ(stored.periodEnd, before.periodEnd);
    EXPECT_EQ(stored.companyCode, before.companyCode);
    EXPECT_EQ(accounts(file), accountsBefore);
    // The label goes on with the term number, so only its first seven characters, the length of
    // the new name, are compared.
    EXPECT_EQ(frame->companyLabel()->text().left(7), QStringLiteral("株式会社新名称"));

    // The editing form pointed at another company's file: No keeps that
    // file and the record as they were; Yes writes the record there.
    const QString other = MakeCurrentCompanyFile(folder, QStringLiteral("別会社"));
    QFile otherFile(other + QStringLiteral(".ma1"));
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    // The whole content is kept, so that after No the file can be compared byte by byte and not
    // just by its record.
    const QByteArray otherBytes = otherFile.readAll();
    otherFile.close();
    // No has to come first, since it is checked against the original bytes, which Yes then
    // changes.
    for (const int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        // The dialog gets a pointer to this local copy, so the open company's record is not the
        // one being edited. The second copy, incoming, is what rec must still equal after No.
        CompanyInfo rec = AppData().m_companyInfo;
        const CompanyInfo incoming = rec;
        ScriptedMessageBoxes boxes({answer});
        DialogAnswerer answerer([&](QDialog *dlg) {
            control<CEditEx>(dlg, 1327)->setText(QStringLiteral("株式会社上書"));
            clickOK(dlg);
        });
        CSinkiDialog dlg(frame);
        dlg.SetCompanyInfo(&rec);
        // Points the form at the other company's file while rec comes from the open one. Menu
        // commands do not produce this combination here, so the dialog is built directly.
        dlg.SetBasePath(other);
        // Expected for both answers. Unlike in File > New, No does not keep the dialog open here;
        // it ends as accepted with nothing written.
        EXPECT_EQ(dlg.exec(), int(QDialog::Accepted));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().first().text, QStringLiteral("ファイルが存在します。上書きしますか？"));
        CompanyInfo there;
        there.clear();
        ReadCompanyInfo(other + QStringLiteral(".ma1"), &there);
        if (answer == IDNO) {
            EXPECT_EQ(rec.toBytes(), incoming.toBytes());
            ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
            EXPECT_EQ(otherFile.readAll(), otherBytes);
            otherFile.close();
        } else {
            EXPECT_EQ(sjis::decode(there.companyName, 41), QStringLiteral("株式会社上書"));
        }
    }
}

// Does not use the fixture, as no company is needed, and so starts its own program in its own
// directory. Members set before exec are the input, and the same members read afterwards are the
// result.
TEST(OptionDialog, ListAndEnablingFollowTheChoices)
{
    TestDir dir;
    StartedProgram program(dir);
    COptionDialog dlg;
    // Both flags begin at 0, which is why the dependent controls 1361 and 1586 are expected to be
    // disabled at first. Clicking the two check boxes enables them and brings the flags back as 1.
    dlg.m_nEndBackupFlag = 0;
    dlg.m_nWarnWnd = 0;
    dlg.m_nTimer = 45;
    dlg.m_nTimerFlag = 0;
    int result = -1;
    DialogAnswerer answer([&](QDialog *d) {
        auto *list = d->findChild<QListWidget *>(QStringLiteral("1495"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("スタート・更新"));
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("減価償却"));
        EXPECT_EQ(list->item(2)->text(), QStringLiteral("ヘルプ・サポート"));
        EXPECT_FALSE(d->findChild<QWidget *>(QStringLiteral("1361"))->isEnabled());
        EXPECT_FALSE(d->findChild<QWidget *>(QStringLiteral("1586"))->isEnabled());
        d->findChild<QCheckBox *>(QStringLiteral("1579"))->click();
        d->findChild<QCheckBox *>(QStringLiteral("1582"))->click();
        EXPECT_TRUE(d->findChild<QWidget *>(QStringLiteral("1361"))->isEnabled());
        EXPECT_TRUE(d->findChild<QWidget *>(QStringLiteral("1586"))->isEnabled());
        // The second row moves up with its check mark; 下へ on the last row does nothing.
        list->item(1)->setCheckState(Qt::Unchecked);
        list->setCurrentRow(1);
        d->findChild<QPushButton *>(QStringLiteral("1095"))->click();
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("減価償却"));
        EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
        list->setCurrentRow(2);
        d->findChild<QPushButton *>(QStringLiteral("6061"))->click();
        EXPECT_EQ(list->item(2)->text(), QStringLiteral("ヘルプ・サポート"));
        d->findChild<QPushButton *>(QStringLiteral("1"))->click();
    });
    result = dlg.exec();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dlg.m_nEndBackupFlag, 1);
    EXPECT_EQ(dlg.m_nWarnWnd, 1);
    // Row by row, the original number of the entry now standing there: the second entry has moved
    // to the top, giving 1, 0, 2.
    EXPECT_EQ(dlg.m_tabOrder, (std::array<int, 3>{1, 0, 2}));
    // Follows the rows as shown, not the original numbers. The unchecked 減価償却 is now in row 0, so
    // the 0 comes first; by original number it would be in the middle.
    EXPECT_EQ(dlg.m_tabShow, (std::array<int, 3>{0, 1, 1}));
    // The hidden background-backup values come back as they went in.
    EXPECT_EQ(dlg.m_nTimer, 45);
    EXPECT_EQ(dlg.m_nTimerFlag, 0);
}

// 減価償却設定 → 登録終了 right after File > New, through the menu's action.
TEST_F(NewCompanyDialogTest, NewCompanyPassesItsOwnBasicSettings)
{
    CMainFrame *frame = TestApp().mainFrame();
    for (bool kojin : {false, true}) {
        SCOPED_TRACE(kojin ? "sole proprietor" : "corporation");
        // On the second pass the company of the first is still open. It is closed with a scripted
        // Yes in a scope of its own, so that this question does not count among the boxes checked
        // later.
        if (AppData().isCompanyOpen()) {
            ScriptedMessageBoxes closing({IDYES});
            frame->OnCommand(32937);
        }
        ASSERT_FALSE(AppData().isCompanyOpen());
        ScriptedMessageBoxes boxes;
        runNew([&](QDialog *dlg) {
            Entry e;
            e.kojin = kojin;
            // The two names give two different files in the same folder, which keeps the overwrite
            // question from appearing on the second pass.
            e.name = kojin ? QStringLiteral("個人事業") : QStringLiteral("株式会社サンプル");
            e.reading = kojin ? QStringLiteral("コジンジギョウ") : QStringLiteral("カブシキガイシャサンプル");
            e.folder = folder;
            fill(dlg, e);
            clickOK(dlg);
        });
        ASSERT_TRUE(AppData().isCompanyOpen());
        QAction *action = frame->CommandAction(35007);
        ASSERT_NE(action, nullptr);
        bool accepted = false;
        DialogAnswerer answer([&](QDialog *dlg) {
            // The settings dialog is recognised by one of its controls instead of by its class.
            // Any dialog without radio button 2486 is left alone.
            if (!dlg->findChild<QRadioButton *>(QStringLiteral("2486")))
                return;
            if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty() && !kojin)
                dlg->grab().save(QDir(shots).filePath(QStringLiteral("basic-settings-new-company.png")));
            control<QPushButton>(dlg, 3)->click();
            // Read directly after the click, while the dialog exists. If its own checks had
            // refused the values of the new company, it would not be accepted.
            accepted = dlg->result() == QDialog::Accepted;
        });
        action->trigger();
        EXPECT_TRUE(accepted);
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().first().text.toStdString() : "");
        EXPECT_NE(AppData().kihonSettei().TeiritsuKaishibi, -1);
    }
}

// The period start typed after a click on its year, into whatever has the
// focus: part by part with Tab, a part typed to its width moving on by
// itself (a Tab after it still ends that part), in one go; every part typed
// stays and the end follows one year later less a day.
TEST_F(NewCompanyDialogTest, TypedPeriodStartKeepsEveryPart)
{
    struct Case {
        const char *name;
        bool western;
        const char *keys;
        const char *start; // year/month/day as the edits show them
        const char *end;
    } cases[] = {
        {"Western, Tab after each part", true, "2026\t3\t5\t", "2026/3/5", "2027/3/4"},
        {"Western, in one go", true, "20260305\t", "2026/3/5", "2027/3/4"},
        {"Western, Tab after each full part", true, "2026\t03\t05\t", "2026/3/5", "2027/3/4"},
        {"era, Tab after each part", false, "8\t3\t5\t", "8/3/5", "9/3/4"},
        {"era, month and day by their width", false, "8\t0305\t", "8/3/5", "9/3/4"},
        {"era, every part by its width", false, "060401\t", "6/4/1", "7/3/31"},
        {"era, from 29 February", false, "060229\t", "6/2/29", "7/2/28"},
        {"Western, from 29 February", true, "20240229\t", "2024/2/29", "2025/2/28"},
    };
    for (const Case &c : cases) {
        // The whole dialog is run again for each pace, because moving on to the next part depends
        // on the order in which key and focus events are handled.
        for (const int pace : kTypingPaces) {
            SCOPED_TRACE(std::string(c.name) + ", " + TypingPaceName(pace));
            ScriptedMessageBoxes boxes;
            runNew([&](QDialog *dlg) {
                control<QRadioButton>(dlg, c.western ? 2542 : 2541)->click();
                control<QComboBox>(dlg, 1234)->setCurrentIndex(4); // 令和
                SettleAndDeleteClosed();
                // Puts the focus on the year with a real click. From here on the keys go to
                // whatever has the focus, so a wrong jump between the parts shows up as digits in
                // the wrong edit.
                QTest::mouseClick(control<CEditEx>(dlg, 2547), Qt::LeftButton);
                SettleAndDeleteClosed();
                TypeIntoFocusAtPace(c.keys, pace);
                // Takes the id of a year edit and reads that date through the two ids after it.
                // For the keys 060229 the start reads 6/2/29 and the end 7/2/28, as there is no 29
                // February in the following year.
                const auto shown = [&](int year) {
                    return QStringLiteral("%1/%2/%3")
                        .arg(control<CEditEx>(dlg, year)->text(), control<CEditEx>(dlg, year + 1)->text(),
                             control<CEditEx>(dlg, year + 2)->text());
                };
                EXPECT_EQ(shown(2547), QString::fromUtf8(c.start));
                EXPECT_EQ(shown(2550), QString::fromUtf8(c.end));
                // Typing must not disturb the era: the start's combo keeps index 4, and the end's
                // combo has the same one.
                if (!c.western) {
                    EXPECT_EQ(control<QComboBox>(dlg, 1234)->currentIndex(), 4);
                    EXPECT_EQ(control<QComboBox>(dlg, 1245)->currentIndex(), 4);
                }
                // The period is all that matters here. Leaving without OK means that no folder is
                // needed and no company is made, so the next pass starts from the same state.
                dlg->reject();
            });
            EXPECT_EQ(boxes.count(), 0);
        }
    }
}

// A period date whose parts are no day, typed into the running dialog, then
// F12: the message names the date, the dialog stays open with the date as
// typed and the focus on its year, and no company is made.
TEST_F(NewCompanyDialogTest, ImpossiblePeriodDateIsNamedNotMade)
{
    // The two messages differ in their closing code as well as in their text, so a test case also
    // shows which of the two dates was found at fault.
    const char *const start = "期間の開始年月日が不正な値です\n(30020-6)";
    const char *const end = "期間の終了年月日が不正な値です\n(30020-7)";
    struct Case {
        const char *name;
        bool western;
        // 2547 stands for the start and 2550 for the end. In the last case the keys 070401 fill a
        // valid start, the two Tabs lead on to the end's year, and 070431 gives 7/4/31.
        int year; // the year edit of the date named (the keys begin in the start's)
        const char *keys;
        const char *shown; // year/month/day of the date named
        const char *message;
    } cases[] = {
        {"month 13", false, 2547, "061301", "6/13/1", start},
        {"day 32", false, 2547, "060432", "6/4/32", start},
        {"30 February", false, 2547, "060230", "6/2/30", start},
        {"era year 0", false, 2547, "000401", "0/4/1", start},
        {"past the era table", false, 2547, "830101", "83/1/1", start},
        {"Western year past 2100", true, 2547, "21010101", "2101/1/1", start},
        {"Western, 29 February of a common year", true, 2547, "20250229", "2025/2/29", start},
        {"Western, a Tab after the impossible day", true, 2547, "20250230\t", "2025/2/30", start},
        {"the end on 31 April", false, 2550, "070401\t\t070431", "7/4/31", end},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        bool stayedOpen = false;
        runNew([&](QDialog *dlg) {
            Entry e;
            e.western = c.western;
            // A valid year to begin with, in the calendar of the case. Every entry is good before
            // typing starts, so the typed date is the sole reason for a refusal.
            e.year = c.western ? 2025 : 7;
            e.folder = folder;
            fill(dlg, e);
            SettleAndDeleteClosed();
            QTest::mouseClick(control<CEditEx>(dlg, 2547), Qt::LeftButton);
            SettleAndDeleteClosed();
            TypeIntoFocus(c.keys, true);
            // Sent to the focused edit without a Tab before it in most cases, so the last part
            // typed has not been left when the dialog checks the date.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            SettleAndDeleteClosed();
            stayedOpen = dlg->isVisible();
            const QString shown = QStringLiteral("%1/%2/%3").arg(control<CEditEx>(dlg, c.year)->text(),
                                                                 control<CEditEx>(dlg, c.year + 1)->text(),
                                                                 control<CEditEx>(dlg, c.year + 2)->text());
            EXPECT_EQ(shown, QString::fromUtf8(c.shown));
            // The focus returns to the year of the date named, whichever part was wrong and
            // wherever the typing had ended.
            EXPECT_EQ(QApplication::focusWidget(), control<CEditEx>(dlg, c.year));
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().first().text, QString::fromUtf8(c.message));
        EXPECT_FALSE(AppData().isCompanyOpen());
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A company whose year begins on 29 February: its first year ends on the
// last day of February of the next year (民法 第143条第2項), and the file
// is named by that month.
TEST_F(NewCompanyDialogTest, YearFromALeapDayEndsOnTheLastDayOfFebruary)
{
    ScriptedMessageBoxes boxes;
    runNew([&](QDialog *dlg) {
        Entry e;
        e.western = true;
        // Only a placeholder to get a valid form; the typed 20240229 replaces it.
        e.year = 2025;
        e.folder = folder;
        fill(dlg, e);
        SettleAndDeleteClosed();
        QTest::mouseClick(control<CEditEx>(dlg, 2547), Qt::LeftButton);
        SettleAndDeleteClosed();
        TypeIntoFocus("20240229", true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        SettleAndDeleteClosed();
    });
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().first().text.toStdString() : "");
    ASSERT_TRUE(AppData().isCompanyOpen());
    EXPECT_EQ(AppData().m_companyInfo.periodStart, 20240229);
    // One year on from 2024/2/29 and back a day is 2025/2/28. The file name below follows this
    // end, so it says 2025年2月期 although the period starts in 2024.
    EXPECT_EQ(AppData().m_companyInfo.periodEnd, 20250228);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/株式会社サンプル2025年2月期.ma1")));
}

// A new company whose chart is copied from a company file another computer
// holds, beside which a write of that chart was killed half-way: the new
// company gets the chart as last committed there, never the template's in
// its place nor the unfinished write's, without a word; the file and its
// journal are left to their holder.
TEST_F(NewCompanyDialogTest, ChartCopiedFromAFileAnotherComputerIsWritingIsItsLastCommit)
{
    CMainFrame *frame = TestApp().mainFrame();
    // The copy source, made here first and closed.
    runNew([&](QDialog *dlg) {
        Entry e;
        e.name = QStringLiteral("株式会社コピー元");
        e.folder = folder;
        fill(dlg, e);
        clickOK(dlg);
    });
    ASSERT_TRUE(AppData().isCompanyOpen());
    // Taken while the source company is open, since its path is needed after it has been closed.
    const QString source = AppData().m_strDataPath + QStringLiteral(".ma1");
    {
        ScriptedMessageBoxes yes({IDYES, IDYES});
        frame->OnCommand(32937);
    }
    ASSERT_FALSE(AppData().isCompanyOpen());
    {
        DaoDatabase db;
        db.Open(source);
        // A committed change to the account with the lowest rowid. This name is not in the
        // template, so finding it in the new company proves that the chart came from the source
        // file.
        db.ExecuteRaw(QStringLiteral("UPDATE \"勘定科目\" SET \"勘定科目\" = 'コピー元の科目' "
                                     "WHERE rowid = (SELECT min(rowid) FROM \"勘定科目\")"));
    }
    ASSERT_TRUE(KillWriterMidWrite(kChartWriteEnv, source, source + QStringLiteral("-journal")));
    // Names another host as the holder of the file. It is put there after the writer has been
    // killed, and the bytes of file and journal are recorded before the dialog runs.
    WriteFileBytes(source + QStringLiteral(".lock"), "OTHERHOST\t1234\tS\n");
    const QByteArray torn = ReadFileBytes(source);
    const QByteArray journal = ReadFileBytes(source + QStringLiteral("-journal"));

    ScriptedMessageBoxes boxes;
    {
        // Serves two dialogs. Choosing the browse entry opens a file dialog while the handler for
        // the company dialog is still running, so this lambda is entered a second time for it.
        DialogAnswerer answer([&](QDialog *dlg) {
            if (auto *files = qobject_cast<QFileDialog *>(dlg)) {
                if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(source);
                // The cast is needed because accept is protected in QFileDialog but public in
                // QDialog. Being virtual, the call still reaches the file dialog's own version.
                static_cast<QDialog *>(files)->accept();
                return;
            }
            if (!qobject_cast<CSinkiDialog *>(dlg))
                return;
            Entry e;
            e.folder = folder;
            fill(dlg, e);
            auto *systems = control<QComboBox>(dlg, 2543);
            const int browse = systems->findText(QStringLiteral("参照･･･"));
            ASSERT_GE(browse, 0);
            systems->setCurrentIndex(browse);
            // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user.
            // The signal is sent by hand to start the browsing, and the file dialog has been
            // answered by the time it returns.
            emit systems->activated(browse);
            EXPECT_EQ(systems->currentText(), QFileInfo(source).completeBaseName());
            clickOK(dlg);
        });
        frame->OnCommand(32935);
    }
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().first().text.toStdString() : "");
    ASSERT_TRUE(AppData().isCompanyOpen());
    const QString made = AppData().m_strDataPath + QStringLiteral(".ma1");
    EXPECT_NE(made, source);
    DaoDatabase db;
    db.Open(made, false, true, CompanyConnectString());
    // Exactly one account was renamed before the interrupted write, so exactly one is expected
    // here. Zero would mean the template's chart or the torn state had been copied.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [勘定科目] WHERE [勘定科目] = 'コピー元の科目'")).toInt(), 1);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [勘定科目] WHERE [勘定科目] = '書きかけ'")).toInt(), 0);
    db.Close();
    // Compared with == inside EXPECT_TRUE, so that a difference does not print the contents of a
    // whole database file.
    EXPECT_TRUE(ReadFileBytes(source) == torn);
    EXPECT_TRUE(ReadFileBytes(source + QStringLiteral("-journal")) == journal);
}
