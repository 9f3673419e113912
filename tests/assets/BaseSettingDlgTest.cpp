// SPDX-License-Identifier: GPL-3.0-or-later
// The basic settings dialog driven through its controls, and command 35007
// with its recalculation question against a company file.
#include <gtest/gtest.h>

#include <array>

#include <QApplication>
#include <QKeyEvent>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "AssetTestSupport.h"
#include "support/KeyTyping.h"
#include "support/TextEntry.h"
#include "session/AppData.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanDataList.h"
#include "assetscreens/BaseSettingCommand.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"
#include "dbschema/ModuleTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"

namespace {

// Lives until the process ends: destroying it among the static objects
// would come after the fonts it uses are gone.
QApplication &app()
{
    // QApplication keeps references to argc and argv, so they are static and stay valid as long as
    // the application does.
    static int argc = 1;
    static char name[] = "tests";
    static char *argv[] = {name, nullptr};
    static QApplication *a = new QApplication(argc, argv);
    return *a;
}

// Replaces the text without key events. textEdited is then sent with the whole text, so slots
// connected to it run as they would after a user's edit, even in a dialog that was never shown.
void type(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->clear();
    e->insert(text);
    emit e->textEdited(text);
}

// sendEvent delivers to the widget directly and returns when the event is handled, so neither
// focus nor a visible window is needed and the event can live on the stack.
void press(QWidget *w, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// The settings belong to the global AppData and outlast a test, so SetUp gives each test the same
// start: era dates, 12 months and no adoption of the 200% rates. The tests open their own company,
// since the period they need differs.
struct SettingsDialog : ::testing::Test {
    void SetUp() override
    {
        app();
        AppData().m_companyInfo.westernCalendar = 0;
        AppData().kihonSettei() = CBaseSettingData();
        AppData().kihonSettei().Kaikeikikan = 12;
        AppData().kihonSettei().TeiritsuTekiyou = 0;
        AppData().kihonSettei().TeiritsuKaishibi = 20120401;
    }
    CBaseSettingData &settings() { return AppData().kihonSettei(); }
};

TEST_F(SettingsDialog, MonthsTypedOrComputed)
{
    AssetCompany company(20240401, 20250331);
    {
        CTVRBaseSettingDlg dlg(settings());
        auto *months = dlg.Control<QLineEdit>(9255);
        months->clear();
        // Delete in the emptied field fills in the months computed from the fiscal period,
        // 2024-04-01 to 2025-03-31, which is 12. A computed number leaves KaikeikikanOWF at 0.
        press(months, Qt::Key_Delete);
        EXPECT_EQ(months->text(), QStringLiteral("12"));
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(settings().Kaikeikikan, 12);
        EXPECT_EQ(settings().KaikeikikanOWF, 0);
    }
    CTVRBaseSettingDlg dlg(settings());
    // 11 differs from the computed 12, so the number counts as typed over and KaikeikikanOWF
    // becomes 1.
    type(dlg.Control<QLineEdit>(9255), QStringLiteral("11"));
    dlg.OnOK();
    EXPECT_EQ(settings().Kaikeikikan, 11);
    EXPECT_EQ(settings().KaikeikikanOWF, 1);
    CBaseSettingData stored;
    // OnOK writes the company file as well as the settings in memory. Reading by path into a fresh
    // object shows the row as stored.
    ASSERT_TRUE(stored.Read(company.basePath() + QStringLiteral(".ma1")));
    EXPECT_EQ(stored.Kaikeikikan, 11);
}

// 当期の月数 put in at once, each way a user can, over the months shown:
// every way takes it as the paste keys do (a drop too, though the drag
// moved the caret beside the number), or refuses it alike.
TEST_F(SettingsDialog, MonthsPutInAtOnceAreTakenAsPasted)
{
    AssetCompany company(20240401, 20250331);
    struct Case {
        const char *text;
        const char *shown;
        int stored;
    };
    // 11 replaces the 12 shown. 1e5 is refused as a whole rather than reduced to its digits, so 12
    // stays and OK still accepts the dialog.
    const Case cases[] = {{"11", "11", 11}, {"1e5", "12", 12}};
    for (const Case &c : cases) {
        for (const TextEntry how : kPasteWays) {
            SCOPED_TRACE(std::string(c.text) + ", " + TextEntryName(how));
            // An accepted 11 from the previous round remains in the shared settings, so the 12 is
            // set again before each dialog.
            settings().Kaikeikikan = 12;
            CTVRBaseSettingDlg dlg(settings());
            dlg.show();
            auto *months = dlg.Control<QLineEdit>(9255);
            ASSERT_EQ(months->text(), QStringLiteral("12"));
            months->setFocus(Qt::MouseFocusReason);
            months->selectAll();
            // A fatal failure inside the helper ends only the helper; the macro makes it end this
            // test too.
            ASSERT_NO_FATAL_FAILURE(EnterText(months, how, QString::fromUtf8(c.text)));
            EXPECT_EQ(months->text(), QString::fromUtf8(c.shown));
            dlg.OnOK();
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_EQ(settings().Kaikeikikan, c.stored);
        }
    }
}

TEST_F(SettingsDialog, SoleProprietorSeesThreeGroups)
{
    AssetCompany company(20240101, 20241231, true);
    // Despite its name, this dialog is opened for a sole proprietor: the company was made with the
    // kojin flag set.
    CTVRBaseSettingDlg corpLike(settings());
    // The dialogs are never shown, so isVisible() would be false for all their controls.
    // isHidden() tells which ones were hidden explicitly.
    for (int id : {7134, 7135, 3482, 7136})
        EXPECT_TRUE(corpLike.Control(id)->isHidden()) << id;
    for (int id : {7129, 7133, 3472})
        EXPECT_FALSE(corpLike.Control(id)->isHidden()) << id;
    // The flag is cleared before the second dialog is constructed, so the same company file now
    // gets the corporation's layout. Control 7136 stays hidden in both.
    AppData().m_companyInfo.kojinFlag = 0;
    CTVRBaseSettingDlg corp(settings());
    for (int id : {7134, 7135, 3482})
        EXPECT_FALSE(corp.Control(id)->isHidden()) << id;
    EXPECT_TRUE(corp.Control(7136)->isHidden());
}

TEST_F(SettingsDialog, AdoptionDateInEraForm)
{
    AssetCompany company(20240401, 20250331);
    struct Case {
        const char *era;
        int expectedDate;
        bool accepted;
    };
    // Era 4 year 24 is 1988 + 24 = 2012 and is accepted. Era 5 year 24 is 2018 + 24 = 2042, a real
    // day but past 2013-03-31, the last adoption date possible, so it is refused.
    const Case cases[] = {{"4", 20120401, true}, {"5", -1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.era);
        settings().TeiritsuTekiyou = 1;
        // No date is stored beforehand, so an accepted one can only come from the parts typed
        // below.
        settings().TeiritsuKaishibi = -1;
        ScriptedMessageBoxes boxes;
        CTVRBaseSettingDlg dlg(settings());
        dlg.Control<QRadioButton>(2486)->click();
        type(dlg.Control<QLineEdit>(3478), QString::fromLatin1(c.era));
        type(dlg.Control<QLineEdit>(3479), QStringLiteral("24"));
        type(dlg.Control<QLineEdit>(3480), QStringLiteral("4"));
        type(dlg.Control<QLineEdit>(3481), QStringLiteral("1"));
        dlg.OnOK();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(settings().TeiritsuKaishibi, c.expectedDate);
            EXPECT_TRUE(boxes.shown().isEmpty());
        } else {
            // The count is asserted first because the next check reads element 0.
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].text,
                      QStringLiteral("200％定率法採用年月日の適用開始日が不適切です。\n(11630-1)"));
        }
    }
}

TEST_F(SettingsDialog, PastPeriodsEmptyOrFilled)
{
    AssetCompany company(20240401, 20250331);
    // Past periods are numbered backwards: the first digit is 0 for 前期 and 1 for 前々期, the second
    // is 0 for the first day and 1 for the last.
    settings().KanendoKaikeikikan00 = 20230401;
    settings().KanendoKaikeikikan01 = 20240331;
    settings().KanendoKaikeikikan10 = 20220401;
    {
        // A date with one part emptied is no day: named, not stored as none.
        ScriptedMessageBoxes boxes;
        CTVRBaseSettingDlg dlg(settings());
        // The arguments are the period, first or last day, and the part: 0 era number, 1 era name,
        // 2 year, 3 month, 4 day. This empties the month of the first day of 前々期.
        dlg.Control<QLineEdit>(CTVRBaseSettingDlg::PastPeriodControlId(1, 0, 3))->clear();
        dlg.OnOK();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("前々期の会計期間の日付が不適切です。\n(11630-2)"));
        // A refused OK leaves the date in the settings as it was before the dialog.
        EXPECT_EQ(settings().KanendoKaikeikikan10, 20220401);
    }
    CTVRBaseSettingDlg dlg(settings());
    // 2023-04-01 is 令和5年, so the era number and the year both show 5.
    EXPECT_EQ(dlg.Control<QLineEdit>(CTVRBaseSettingDlg::PastPeriodControlId(0, 0, 0))->text(), QStringLiteral("5"));
    EXPECT_EQ(dlg.Control<QLineEdit>(CTVRBaseSettingDlg::PastPeriodControlId(0, 0, 2))->text(), QStringLiteral("5"));
    // Every part emptied: no date.
    for (int part : {0, 2, 3, 4})
        dlg.Control<QLineEdit>(CTVRBaseSettingDlg::PastPeriodControlId(1, 0, part))->clear();
    dlg.OnOK();
    // The filled period passes through the era form and back unchanged, while the emptied date is
    // stored as -1.
    EXPECT_EQ(settings().KanendoKaikeikikan00, 20230401);
    EXPECT_EQ(settings().KanendoKaikeikikan01, 20240331);
    EXPECT_EQ(settings().KanendoKaikeikikan10, -1);
    EXPECT_EQ(settings().KanendoKaikeikikan11, -1);
}

TEST_F(SettingsDialog, FreshCompanyPassesItsOwnCheck)
{
    struct Case {
        int start, end;
        bool kojin;
        bool readBack; // the settings read from the file, or left as the new-company step sets them
        int adoption;  // the start date of the 200% rates shown and stored
    };
    // The adoption date follows the start of the fiscal year alone: April gives 2012-04-01,
    // October 2012-10-01 and January 2013-01-01, for a corporation and a sole proprietor alike.
    const Case cases[] = {
        {20240401, 20250331, false, false, 20120401}, {20240401, 20250331, false, true, 20120401},
        {20240101, 20241231, false, false, 20130101}, {20241001, 20250930, false, true, 20121001},
        {20240101, 20241231, true, false, 20130101},  {20240101, 20241231, true, true, 20130101},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.kojin ? " kojin" : "") << (c.readBack ? " read" : ""));
        AssetCompany company(c.start, c.end, c.kojin);
        {
            // The settings row exactly as a new company file gets it.
            DaoDatabase db;
            db.Open(company.dbFile());
            // The table made by the test company is dropped so that CreateBaseSettingTable can
            // build it again together with its first row.
            db.DeleteTable(QStringLiteral("基本設定"));
            CreateBaseSettingTable(db, c.start, c.end);
            db.Close();
        }
        // SetDefaults switches the adoption of the 200% rates on, unlike SetUp, so the check of
        // the adoption date applies in this test.
        settings().SetDefaults();
        if (c.readBack) {
            ASSERT_TRUE(settings().Read());
        }
        ScriptedMessageBoxes boxes;
        CTVRBaseSettingDlg dlg(settings());
        dlg.OnOK();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        // A new company's settings must pass OK untouched; a message here would stop the user over
        // values he never entered.
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_EQ(settings().TeiritsuTekiyou, 1);
        EXPECT_EQ(settings().TeiritsuKaishibi, c.adoption);
    }
}

TEST_F(SettingsDialog, DatesMustBeDaysOfTheCalendar)
{
    AssetCompany company(20240401, 20250331);
    const QString pastMessage = QStringLiteral("前々期の会計期間の日付が不適切です。\n(11630-2)");
    const QString adoptionMessage = QStringLiteral("200％定率法採用年月日の適用開始日が不適切です。\n(11630-1)");
    struct Case {
        const char *name;
        bool adoption; // the adoption date, else the start of 前々期
        int era, year, month, day;
        int stored; // -1: refused
    };
    // Era years convert by a fixed offset: 令和6 is 2018 + 6 = 2024, 平成31 is 1988 + 31 = 2019 and
    // 昭和64 is 1925 + 64 = 1989. A day must also lie within its era, so 平成 ends with 2019-04-30 and
    // 昭和 with 1989-01-07; the day after is refused although the calendar has it.
    const Case cases[] = {
        {"令和6年2月30日", false, 5, 6, 2, 30, -1},
        {"令和6年2月29日: a leap year", false, 5, 6, 2, 29, 20240229},
        {"令和5年2月29日: a common year", false, 5, 5, 2, 29, -1},
        {"令和6年4月31日", false, 5, 6, 4, 31, -1},
        {"month 0", false, 5, 6, 0, 1, -1},
        {"day 0", false, 5, 6, 4, 0, -1},
        {"平成31年4月30日", false, 4, 31, 4, 30, 20190430},
        {"平成31年5月1日: 令和 began that day", false, 4, 31, 5, 1, -1},
        {"昭和64年1月8日: 平成 began that day", false, 3, 64, 1, 8, -1},
        {"昭和64年1月7日", false, 3, 64, 1, 7, 19890107},
        {"平成31年5月2日", false, 4, 31, 5, 2, -1},
        {"era 0", false, 0, 6, 4, 1, -1},
        {"adoption 平成24年2月30日", true, 4, 24, 2, 30, -1},
        {"adoption 平成24年2月29日", true, 4, 24, 2, 29, 20120229},
        {"adoption 平成23年2月29日", true, 4, 23, 2, 29, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both dates are set again in each round, because an accepted case leaves its own date in
        // the shared settings and the refused ones are checked against these.
        settings().KanendoKaikeikikan10 = 20220401;
        settings().TeiritsuTekiyou = 1;
        settings().TeiritsuKaishibi = 20120401;
        ScriptedMessageBoxes boxes;
        CTVRBaseSettingDlg dlg(settings());
        // The ids are in the order era, year, month, day. Part 1 of a past period is left out,
        // being the label with the era's name.
        const int ids[4] = {
            c.adoption ? 3478 : CTVRBaseSettingDlg::PastPeriodControlId(1, 0, 0),
            c.adoption ? 3479 : CTVRBaseSettingDlg::PastPeriodControlId(1, 0, 2),
            c.adoption ? 3480 : CTVRBaseSettingDlg::PastPeriodControlId(1, 0, 3),
            c.adoption ? 3481 : CTVRBaseSettingDlg::PastPeriodControlId(1, 0, 4),
        };
        const int parts[4] = {c.era, c.year, c.month, c.day};
        for (int i = 0; i < 4; ++i)
            type(dlg.Control<QLineEdit>(ids[i]), QString::number(parts[i]));
        dlg.OnOK();
        // The reference picks the setting that the typed parts belong to, so both branches below
        // can check it alike.
        int &field = c.adoption ? settings().TeiritsuKaishibi : settings().KanendoKaikeikikan10;
        if (c.stored != -1) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_TRUE(boxes.shown().isEmpty());
            EXPECT_EQ(field, c.stored);
        } else {
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].text, c.adoption ? adoptionMessage : pastMessage);
            EXPECT_EQ(field, c.adoption ? 20120401 : 20220401);
        }
    }
}

// The dialog shown, a click on the first part of a date, and the date
// typed as keys (one key after another, or all in one go): each part moves
// on at its width, so the whole date is read; a date that is no day, or
// one left with a part empty, is named at F12 and stored as nothing else.
TEST_F(SettingsDialog, DatesTypedAsKeysAreReadWholeOrNamed)
{
    AssetCompany company(20240401, 20250331);
    const QString pastMessage = QStringLiteral("前期の会計期間の日付が不適切です。\n(11630-2)");
    const QString adoptionMessage = QStringLiteral("200％定率法採用年月日の適用開始日が不適切です。\n(11630-1)");
    struct Case {
        const char *name;
        bool western;
        bool adoption; // the adoption date, else the start of 前期
        const char *keys;
        int stored; // -1: refused
    };
    // The adjacent literals join into one run of keys, split here to show the parts: "5" "06" "04"
    // "01" is typed as 5060401. A part shorter than its width does not move on by itself, so "6\t"
    // leaves it with Tab.
    const Case cases[] = {
        {"令和6年4月1日", false, false, "5" "06" "04" "01", 20240401},
        {"令和6年4月1日 without leading zeros", false, false, "5" "6\t" "4\t" "1", 20240401},
        {"2024/04/01", true, false, "2024" "04" "01", 20240401},
        {"adoption 平成24年4月1日", false, true, "4" "24" "04" "01", 20120401},
        {"2025/02/29", true, false, "2025" "02" "29", -1},
        {"13月32日", false, false, "5" "06" "13" "32", -1},
        {"era year 0", false, false, "5" "00" "04" "01", -1},
        {"Western year 0", true, false, "0000" "04" "01", -1},
        {"the day left empty", false, false, "5" "06" "04", -1},
        {"平成31年5月1日", false, false, "4" "31" "05" "01", -1},
        {"昭和64年1月8日", false, false, "3" "64" "01" "08", -1},
        {"adoption 平成31年5月1日", false, true, "4" "31" "05" "01", -1},
        // The transition reaches no later than a corporation's year that
        // spans 2012-04-01, which ends by 2013-03-30.
        {"adoption 平成25年3月31日", false, true, "4" "25" "03" "31", 20130331},
        {"adoption 平成25年4月1日, past the transition", false, true, "4" "25" "04" "01", -1},
        {"adoption 2015/04/01, past the transition", true, true, "2015" "04" "01", -1},
    };
    for (const Case &c : cases) {
        for (const int pace : kTypingPaces) {
            SCOPED_TRACE(std::string(c.name) + ", " + TypingPaceName(pace));
            AppData().m_companyInfo.westernCalendar = c.western ? 1 : 0;
            // The starting dates differ from the accepted results of their own field, so a date
            // that was never stored cannot pass for one that was. That is why the adoption date
            // here is April 2 and not April 1.
            settings().KanendoKaikeikikan00 = 20230401;
            settings().TeiritsuTekiyou = 1;
            settings().TeiritsuKaishibi = 20120402;
            ScriptedMessageBoxes boxes;
            CTVRBaseSettingDlg dlg(settings());
            dlg.show();
            dlg.activateWindow();
            // Keyboard focus needs an active window. Without the wait, focusWidget() could be null
            // and the keys would have no target.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
            // Western dates have no era number, so their first part is the year.
            const int first = c.adoption ? (c.western ? 3479 : 3478)
                                         : CTVRBaseSettingDlg::PastPeriodControlId(0, 0, c.western ? 2 : 0);
            auto *firstPart = dlg.Control<QLineEdit>(first);
            ASSERT_NE(firstPart, nullptr);
            // The old date is cleared from the parts first, so that what is read afterwards was
            // typed. Index 1 is the era name, which the loop skips; the 0 in the array only holds
            // its place.
            for (const int part : {0, 2, 3, 4})
                if (QLineEdit *e = dlg.Control<QLineEdit>(
                        c.adoption ? std::array<int, 5>{3478, 0, 3479, 3480, 3481}[size_t(part)]
                                   : CTVRBaseSettingDlg::PastPeriodControlId(0, 0, part)))
                    e->clear();
            QTest::mouseClick(firstPart, Qt::LeftButton);
            // The keys go to whichever part has the focus at that moment, so the date comes out
            // right only if each part hands the focus on.
            TypeIntoFocusAtPace(c.keys, pace);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
            const int stored = c.adoption ? settings().TeiritsuKaishibi : settings().KanendoKaikeikikan00;
            if (c.stored != -1) {
                EXPECT_EQ(dlg.result(), QDialog::Accepted);
                EXPECT_TRUE(boxes.shown().isEmpty());
                EXPECT_EQ(stored, c.stored);
            } else {
                EXPECT_NE(dlg.result(), QDialog::Accepted);
                ASSERT_EQ(boxes.shown().size(), 1);
                EXPECT_EQ(boxes.shown()[0].text, c.adoption ? adoptionMessage : pastMessage);
                // After a refusal the setting still holds the date from before the dialog.
                EXPECT_EQ(stored, c.adoption ? 20120402 : 20230401);
            }
        }
    }
    // The calendar choice is global and outlasts the test, so the era form is put back.
    AppData().m_companyInfo.westernCalendar = 0;
}

TEST_F(SettingsDialog, WesternDatesMustBeDaysOfTheCalendar)
{
    AssetCompany company(20240401, 20250331);
    AppData().m_companyInfo.westernCalendar = 1;
    struct Case {
        int year, month, day;
        int stored;
    };
    // A year divisible by 100 is a leap year only if 400 divides it too: 2000-02-29 is accepted
    // and 2100-02-29 refused.
    const Case cases[] = {{2024, 2, 29, 20240229}, {2023, 2, 29, -1}, {2100, 2, 29, -1},
                          {2000, 2, 29, 20000229}, {2024, 2, 30, -1}, {2024, 13, 1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        settings().KanendoKaikeikikan01 = 20240331;
        ScriptedMessageBoxes boxes;
        CTVRBaseSettingDlg dlg(settings());
        // The second argument 1 selects the last day of 前期. There is no era to enter, so the parts
        // start at 2, the year.
        type(dlg.Control<QLineEdit>(CTVRBaseSettingDlg::PastPeriodControlId(0, 1, 2)), QString::number(c.year));
        type(dlg.Control<QLineEdit>(CTVRBaseSettingDlg::PastPeriodControlId(0, 1, 3)), QString::number(c.month));
        type(dlg.Control<QLineEdit>(CTVRBaseSettingDlg::PastPeriodControlId(0, 1, 4)), QString::number(c.day));
        dlg.OnOK();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.stored != -1);
        // A refused date leaves the earlier 2024-03-31 in place.
        EXPECT_EQ(settings().KanendoKaikeikikan01, c.stored != -1 ? c.stored : 20240331);
        if (c.stored == -1) {
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("前期の会計期間の日付が不適切です。\n(11630-2)"));
        }
    }
    AppData().m_companyInfo.westernCalendar = 0;
}

// The dialog shown, 適用開始日 2013/1/1 (令和 or Western years), a click on
// one of its parts, Ctrl+A, and text put in at once: a paste of any kind
// (the keys, the context menu, a drop) of the whole date, its parts'
// digits in a row, fills every part, and F12 stores the date or names it
// when it is no day; the part's own digits go into that part; any other
// text is refused and the parts keep the date they held. What an input method commits is typed a digit at a time, on
// through the parts.
TEST_F(SettingsDialog, AdoptionDateEnteredAtOnceFillsEveryPartOrIsRefused)
{
    AssetCompany company(20240401, 20250331);
    const QString adoptionMessage = QStringLiteral("200％定率法採用年月日の適用開始日が不適切です。\n(11630-1)");
    struct Case {
        const char *name;
        bool western;
        int part; // clicked: 0 era, 2 year, 3 month, 4 day
        QString text;
        const char *shown; // era, year, month and day as the parts show them
        int stored;        // -1: named at F12
    };
    // In era years a whole date is seven digits: 4240229 splits into 4, 24, 02 and 29, which is
    // 2012-02-29. Western dates take eight, so 20120229 is refused in era form. Pasted parts are
    // shown without leading zeros. The shown text of a Western case begins with a slash because
    // its era is left blank.
    const Case cases[] = {
        {"a Western date into the year", true, 2, QStringLiteral("20120229"), "/2012/2/29", 20120229},
        {"a Western date into the day", true, 4, QStringLiteral("20120402"), "/2012/4/2", 20120402},
        {"an era date into the era number", false, 0, QStringLiteral("4240229"), "4/24/2/29", 20120229},
        {"an era date into the month", false, 3, QStringLiteral("4240402"), "4/24/4/2", 20120402},
        {"full-width digits", true, 2, QStringLiteral("２０１２０２２９"), "/2012/2/29", 20120229},
        {"a date that is no day: filled and named", true, 2, QStringLiteral("20130229"), "/2013/2/29", -1},
        {"the year alone: into the year", true, 2, QStringLiteral("2012"), "/2012/1/1", 20120101},
        {"1e5: refused", true, 2, QStringLiteral("1e5"), "/2013/1/1", 20130101},
        {"1e5 in era years: refused", false, 2, QStringLiteral("1e5"), "4/25/1/1", 20130101},
        {"a date with separators: refused", true, 2, QStringLiteral("2012/02/29"), "/2013/1/1", 20130101},
        {"a Western date in era years: refused", false, 2, QStringLiteral("20120229"), "4/25/1/1", 20130101},
    };
    // One round with one way of entering: it builds a fresh dialog on 2013-01-01, enters the text,
    // compares the parts and then presses F12. Both tables below go through it.
    const auto run = [&](const Case &c, TextEntry how) {
        AppData().m_companyInfo.westernCalendar = c.western ? 1 : 0;
        settings().TeiritsuTekiyou = 1;
        settings().TeiritsuKaishibi = 20130101;
        ScriptedMessageBoxes boxes;
        CTVRBaseSettingDlg dlg(settings());
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        // Indexed by Case::part. Slot 1 would be the era name, which no case clicks.
        const int ids[5] = {3478, 0, 3479, 3480, 3481};
        auto *part = dlg.Control<QLineEdit>(ids[c.part]);
        ASSERT_NE(part, nullptr);
        QTest::mouseClick(part, Qt::LeftButton);
        // Ctrl+A selects the clicked part alone, so the other parts can change only when the paste
        // is spread over them.
        QTest::keyClick(part, Qt::Key_A, Qt::ControlModifier);
        ASSERT_NO_FATAL_FAILURE(EnterText(part, how, c.text));
        const QString shown = (c.western ? QString() : dlg.Control<QLineEdit>(3478)->text()) + u'/' +
                              dlg.Control<QLineEdit>(3479)->text() + u'/' + dlg.Control<QLineEdit>(3480)->text() +
                              u'/' + dlg.Control<QLineEdit>(3481)->text();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        // Entering a date can move the focus to another part, so F12 goes to the widget that has
        // it now, or to the clicked part when none does.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : part, Qt::Key_F12);
        if (c.stored != -1) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_TRUE(boxes.shown().isEmpty());
            EXPECT_EQ(settings().TeiritsuKaishibi, c.stored);
        } else {
            EXPECT_NE(dlg.result(), QDialog::Accepted);
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_EQ(boxes.shown()[0].text, adoptionMessage);
            // The parts show the impossible date, but the settings keep the one from before the
            // dialog.
            EXPECT_EQ(settings().TeiritsuKaishibi, 20130101);
        }
    };
    for (const Case &c : cases) {
        for (const TextEntry how : kPasteWays) {
            SCOPED_TRACE(std::string(c.name) + ", " + TextEntryName(how));
            run(c, how);
        }
    }
    // An input method's digits are typed: the whole date goes on through
    // the parts; what is no digit is dropped.
    const Case typed[] = {
        {"a Western date committed", true, 2, QStringLiteral("20120229"), "/2012/02/29", 20120229},
        {"full-width digits committed", true, 2, QStringLiteral("２０１２０２２９"), "/2012/02/29", 20120229},
        {"an era date committed", false, 0, QStringLiteral("４２４０２２９"), "4/24/02/29", 20120229},
        {"1e5 committed: 15, before 明治", true, 2, QStringLiteral("1e5"), "/15/1/1", -1},
    };
    // Committed digits stay as they were typed, so the month shows 02 where a paste shows 2. Of
    // 1e5 the e is dropped and the year becomes 15, which is then refused at F12.
    for (const Case &c : typed) {
        SCOPED_TRACE(c.name);
        run(c, TextEntry::InputMethod);
    }
    AppData().m_companyInfo.westernCalendar = 0;
}

// Adds a register with one asset to the dialog fixture, so the tests can see whether the command
// recalculated it. Saving and loading go to the open company, so an AssetCompany must exist before
// either helper is called.
struct SettingsCommand : SettingsDialog {
    // One 定額法 asset (method and life typed), 1,234,567 yen, in use from
    // 2024-10-15: 6 months of 0.200 give 123,456.7 yen.
    void addAsset(AssetCompany &)
    {
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        CSisanData *a = list.AddNew(1);
        a->SetInt(SF_SISAN_CODE, 1);
        a->SetInt(SF_KANJOU_KAMOKU, 160);
        a->SetInt(SF_SYUTOKU_DATE, 20241015);
        a->SetInt(SF_KYOUYOU_DATE, 20241015);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 1234567);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, 1);
        // Flag 1 marks the method as typed by the user rather than filled in; the useful life gets
        // the same below.
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
        a->SetInt(SF_TAIYOUNENSUU, 5);
        a->SetFieldFlag(SF_TAIYOUNENSUU, 1);
        ASSERT_TRUE(list.Save());
    }
    // Loads the register into a new list, so it sees what was saved and nothing held in memory. -1
    // means the register is empty, while 0 means that an asset is there without a calculated
    // amount. It returns a value, so it cannot use the ASSERT macros.
    double savedAmount()
    {
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        EXPECT_TRUE(list.Load());
        return list.GetCount() ? list.GetAt(0)->GetAmount(SF_SANSYUTSU_SYOUKYAKUGAKU) : -1;
    }
};

TEST_F(SettingsCommand, ChangedRoundingRecalculatesTheRegister)
{
    AssetCompany company(20240401, 20250331);
    addAsset(company);
    // The settings are saved before the command runs, so the file starts out equal to the settings
    // in memory.
    ASSERT_TRUE(settings().Write());
    int alerts = 0;
    // The hooks take the place of running the two dialogs for a user: each gets the dialog the
    // command built, works its controls and returns its result.
    BaseSettingCommandHooks hooks;
    hooks.runSettings = [](CTVRBaseSettingDlg &dlg) {
        // This button selects rounding mode 1, upward. The change is what makes the command ask
        // about recalculating.
        dlg.Control<QRadioButton>(6002)->click();
        dlg.OnOK();
        return dlg.result();
    };
    hooks.runAlert = [&](CTVRAlertDlg &dlg) {
        ++alerts;
        dlg.Control<QPushButton>(CTVRAlertDlg::kIdRecalc)->click();
        return dlg.result();
    };
    EXPECT_TRUE(RunBaseSettingCommand(nullptr, hooks));
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(settings().HasuuSyoukyakugaku, 1);
    // 1,234,567 × 0.200 × 6/12 is 123,456.7, which mode 1 rounds up to 123,457; the default mode 0
    // would give 123,456.
    EXPECT_EQ(savedAmount(), 123457);
}

// 減価償却基本設定 (the command): 適用開始日 2013/1/1, Ctrl+A and Ctrl+V of
// 「20120229」 into its year, 登録終了, 再計算を行う: the settings stored in
// the company file hold 2012/2/29.
TEST_F(SettingsCommand, AWholeDatePastedIntoTheAdoptionYearIsStoredWhole)
{
    AssetCompany company(20240401, 20250331);
    addAsset(company);
    // With Western years the year part takes four digits and a whole date is the eight digits
    // pasted below.
    AppData().m_companyInfo.westernCalendar = 1;
    settings().TeiritsuTekiyou = 1;
    settings().TeiritsuKaishibi = 20130101;
    ASSERT_TRUE(settings().Write());
    BaseSettingCommandHooks hooks;
    hooks.runSettings = [](CTVRBaseSettingDlg &dlg) {
        dlg.show();
        dlg.activateWindow();
        // The lambda returns a value, so a fatal ASSERT cannot be used here.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
        auto *year = dlg.Control<QLineEdit>(3479);
        QTest::mouseClick(year, Qt::LeftButton);
        QTest::keyClick(year, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("20120229"));
        QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
        // The dialog is ended through its own button, so the button's connection is tested along
        // with the check and the save.
        dlg.Control<QPushButton>(3)->click();
        return dlg.result();
    };
    // A changed adoption date also raises the recalculation question, and the command returns true
    // once it is answered with the recalculation.
    hooks.runAlert = [](CTVRAlertDlg &dlg) {
        dlg.Control<QPushButton>(CTVRAlertDlg::kIdRecalc)->click();
        return dlg.result();
    };
    EXPECT_TRUE(RunBaseSettingCommand(nullptr, hooks));
    // Read into a fresh object, so the date must come from the file and not from the settings the
    // dialog has already changed.
    CBaseSettingData stored;
    ASSERT_TRUE(stored.Read());
    EXPECT_EQ(stored.TeiritsuKaishibi, 20120229);
    AppData().m_companyInfo.westernCalendar = 0;
}

TEST_F(SettingsCommand, NothingChangedOrRefusedLeavesTheAssets)
{
    AssetCompany company(20240401, 20250331);
    addAsset(company);
    ASSERT_TRUE(settings().Write());
    int alerts = 0;
    BaseSettingCommandHooks unchanged;
    unchanged.runSettings = [](CTVRBaseSettingDlg &dlg) {
        dlg.OnOK();
        return dlg.result();
    };
    // The comma expression counts the call and then returns 1 as the result. The count must stay
    // 0, because settings accepted without a change raise no question.
    unchanged.runAlert = [&](CTVRAlertDlg &) { return ++alerts, 1; };
    EXPECT_FALSE(RunBaseSettingCommand(nullptr, unchanged));
    EXPECT_EQ(alerts, 0);

    BaseSettingCommandHooks escaped;
    escaped.runSettings = [](CTVRBaseSettingDlg &dlg) {
        dlg.Control<QRadioButton>(6003)->click();
        dlg.OnOK();
        return dlg.result();
    };
    escaped.runAlert = [](CTVRAlertDlg &dlg) {
        // Escape declines the recalculation after the settings dialog was already accepted with a
        // new rounding.
        press(&dlg, Qt::Key_Escape);
        return dlg.result();
    };
    EXPECT_FALSE(RunBaseSettingCommand(nullptr, escaped));
    // Declining keeps the new rounding mode 2 in the settings, although the command returns false.
    EXPECT_EQ(settings().HasuuSyoukyakugaku, 2);
    // 0, not -1: the asset is still in the register and no amount was calculated for it.
    EXPECT_EQ(savedAmount(), 0);
}

} // namespace

// The one-digit era number of each date (適用開始日 and the past periods'
// first and last days), 平成1年5月1日 shown: 「5」 typed, and 「5」 or 「５」
// put in each other way (the paste keys, the context menu, a drop, the
// middle button where the system keeps a selection, an input method's
// commit), over the era number selected, give the same: era 5, 令和 beside
// it, the other parts as they were; 前期の会計期間's first day so entered is
// stored as 令和1年5月1日.
TEST_F(SettingsDialog, AnEraNumberTypedOrPutInAtOnceIsTheSame)
{
    AssetCompany company(20240401, 20250331);
    struct Way {
        bool keys; // else how
        TextEntry how;
        const char16_t *text;
    };
    // The typed way comes first. Its TextEntry is a mere filler, since how is not read when keys
    // is true.
    std::vector<Way> ways = {{true, TextEntry::CtrlV, u"5"}};
    std::vector<TextEntry> others(std::begin(kPasteWays), std::end(kPasteWays));
    others.push_back(TextEntry::InputMethod);
    // The middle button pastes the mouse selection, which exists only on some platforms, so it is
    // added where the clipboard supports it.
    if (QApplication::clipboard()->supportsSelection())
        others.push_back(TextEntry::MiddleButton);
    for (const TextEntry how : others)
        for (const char16_t *text : {u"5", u"５"})
            ways.push_back({false, how, text});
    struct Date {
        int era, name, year, month, day;
    };
    // Collects the five control ids of one past date: k counts periods back from 前期, and s is 0
    // for the first day and 1 for the last.
    const auto past = [](int k, int s) {
        return Date{CTVRBaseSettingDlg::PastPeriodControlId(k, s, 0), CTVRBaseSettingDlg::PastPeriodControlId(k, s, 1),
                    CTVRBaseSettingDlg::PastPeriodControlId(k, s, 2), CTVRBaseSettingDlg::PastPeriodControlId(k, s, 3),
                    CTVRBaseSettingDlg::PastPeriodControlId(k, s, 4)};
    };
    // The adoption date, then the first and the last date of the past periods, so both ends of
    // their id range are covered.
    const Date dates[] = {{3478, 3474, 3479, 3480, 3481}, past(0, 0), past(4, 1)};
    for (const Date &date : dates) {
        for (const Way &way : ways) {
            SCOPED_TRACE(testing::Message() << "era part " << date.era << ": "
                                            << (way.keys ? std::string("typed")
                                                         : TextEntryName(way.how) + " of " +
                                                               QString::fromUtf16(way.text).toStdString()));
            settings().TeiritsuTekiyou = 1;
            settings().TeiritsuKaishibi = 20130101;
            ScriptedMessageBoxes boxes;
            CTVRBaseSettingDlg dlg(settings());
            dlg.show();
            dlg.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
            const int partIds[4] = {date.era, date.year, date.month, date.day};
            // 平成1年5月1日 is 1989-05-01. With the era changed to 5 the same parts mean 2019-05-01,
            // the first day of 令和, so the date is valid before and after the change.
            const char *heisei[4] = {"4", "1", "5", "1"};
            for (int i = 0; i < 4; ++i)
                type(dlg.Control<QLineEdit>(partIds[i]), QString::fromLatin1(heisei[i]));
            auto *era = dlg.Control<QLineEdit>(date.era);
            ASSERT_NE(era, nullptr);
            QTest::mouseClick(era, Qt::LeftButton);
            // The era number is selected so that the new digit replaces the 4 instead of being
            // added to it.
            era->selectAll();
            if (way.keys)
                QTest::keyClicks(era, QString::fromUtf16(way.text));
            else
                ASSERT_NO_FATAL_FAILURE(EnterText(era, way.how, QString::fromUtf16(way.text)));
            QStringList shown;
            for (const int id : partIds)
                shown << dlg.Control<QLineEdit>(id)->text();
            EXPECT_EQ(shown.join(u'/'), QStringLiteral("5/1/5/1"));
            if (way.keys || way.how == TextEntry::InputMethod) {
                // Two digits typed or committed: the second goes on into
                // the year, as the first fills the era number.
                era->setFocus(Qt::MouseFocusReason);
                era->selectAll();
                // TypeIntoFocus sends each key to the part that has the focus by then, so the 2
                // can land in the year; keyClicks on era would send both keys to the era number.
                if (way.keys)
                    TypeIntoFocus("12", true); // each key where the focus is
                else
                    ASSERT_NO_FATAL_FAILURE(EnterText(era, way.how, QStringLiteral("12")));
                shown.clear();
                for (const int id : partIds)
                    shown << dlg.Control<QLineEdit>(id)->text();
                // The 1 becomes the era number and the 2 replaces the year, while month and day
                // stay: 1/2/5/1.
                EXPECT_EQ(shown.join(u'/'), QStringLiteral("1/2/5/1")) << "12 entered";
                // Puts 5/1/5/1 back after the two-digit entry, since the era name and the stored
                // date are checked next.
                era->setFocus(Qt::MouseFocusReason);
                era->selectAll();
                QTest::keyClicks(era, QStringLiteral("5"));
                type(dlg.Control<QLineEdit>(date.year), QStringLiteral("1"));
            }
            auto *name = dlg.Control<QLabel>(date.name);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text(), QStringLiteral("令和"));
            // Storing is checked for the first day of 前期 alone. As an adoption date 2019-05-01
            // would be refused, being later than 2013-03-31.
            if (date.era == CTVRBaseSettingDlg::PastPeriodControlId(0, 0, 0)) {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : era, Qt::Key_F12);
                EXPECT_EQ(dlg.result(), QDialog::Accepted);
                EXPECT_TRUE(boxes.shown().isEmpty());
                // 令和1 is 2018 + 1 = 2019, so 5/1/5/1 is stored as 20190501.
                EXPECT_EQ(settings().KanendoKaikeikikan00, 20190501);
            }
        }
    }
}
