// SPDX-License-Identifier: GPL-3.0-or-later
// Dates typed into the asset dialog as the register screen opens it for a
// new asset (F9): a click on the date's first part, then keys into whatever
// has the focus, part by part with Tab, part by part as each part fills its
// width, and in one go; in Western and in era years.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "ListCompany.h"
#include "../taxreturn/FiledAssets.h"
#include "support/ChildRun.h"
#include "support/KeyTyping.h"
#include "support/TextEntry.h"
#include "support/VirtualDisplay.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetdialog/SisanWorkRecord.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "controls/DateCtrl.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"

namespace
{

struct Typed {
    const char *name;
    bool western;
    int field;
    const char *keys; // after a click on the date's first part
    int date;
    const char16_t *shown;
};

const Typed kTyped[] = {
    {"Western, Tab after each part", true, SF_SYUTOKU_DATE, "2026\t3\t5\t", 20260305, u"2026年3月5日"},
    {"Western, each part to its width", true, SF_SYUTOKU_DATE, "20260305\t", 20260305, u"2026年3月5日"},
    {"Western, Tab after each part typed to its width", true, SF_SYUTOKU_DATE, "2026\t03\t05\t", 20260305,
     u"2026年3月5日"},
    {"Western, 供用年月日", true, SF_KYOUYOU_DATE, "2026\t12\t31\t", 20261231, u"2026年12月31日"},
    {"era, Tab after each part", false, SF_SYUTOKU_DATE, "5\t8\t3\t5\t", 20260305, u"令和8年3月5日"},
    {"era, the era number by its width", false, SF_SYUTOKU_DATE, "58\t03" "05\t", 20260305, u"令和8年3月5日"},
    {"era, every part to its width", false, SF_SYUTOKU_DATE, "4" "31" "04" "30\t", 20190430, u"平成31年4月30日"},
    {"era, the era year by its two digits", false, SF_SYUTOKU_DATE, "5" "08" "03" "05" "\t", 20260305,
     u"令和8年3月5日"},
    {"era, 供用年月日", false, SF_KYOUYOU_DATE, "5\t8\t3\t5\t", 20260305, u"令和8年3月5日"},
};

} // namespace

// 資産登録修正 → F9 → a click on the first part of a date (the year, or in
// era years the era number) → the date typed: every part typed stays, the
// dialog takes the date when the focus leaves it, and the parts still show
// it.
TEST(AssetDialogDateTyping, EveryTypedPartStays)
{
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    frame->OpenCompanyPath(MakeCurrentCompanyFile(dir.path(), QStringLiteral("日付入力")));
    ASSERT_TRUE(AppData().isCompanyOpen());
    auto *frm = qobject_cast<CTVRSisanPropertyFrm *>(OpenCommandScreen(frame, 35009));
    ASSERT_NE(frm, nullptr);
    const uint8_t western = AppData().m_companyInfo.westernCalendar;
    ScriptedMessageBoxes boxes; // 作業を中止してもよろしいですか？ when a dialog is left
    for (const Typed &c : kTyped) {
        for (const int pace : kTypingPaces) {
            SCOPED_TRACE(std::string(c.name) + ", " + TypingPaceName(pace));
            AppData().m_companyInfo.westernCalendar = c.western ? 1 : 0;
            bool seen = false;
            DialogAnswerer answer([&](QDialog *dlg) {
                CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
                if (!record)
                    return;
                CDateCtrl *date = record->Cell(c.field).DateCtrl();
                ASSERT_NE(date, nullptr);
                ASSERT_EQ(date->IsWesternMode(), c.western);
                ASSERT_EQ(date->GetDate(), -1);
                QTest::mouseClick(date->GetPart(0), Qt::LeftButton);
                SettleAndDeleteClosed();
                TypeIntoFocusAtPace(c.keys, pace);
                EXPECT_FALSE(date->isAncestorOf(QApplication::focusWidget()));
                EXPECT_EQ(date->GetDateText(), QString::fromUtf16(c.shown));
                EXPECT_EQ(date->GetDate(), c.date);
                EXPECT_TRUE(date->IsValid());
                EXPECT_EQ(record->Work().GetText(c.field), QString::number(c.date));
                dlg->reject();
            });
            QTest::keyClick(frm->View()->list(), Qt::Key_F9);
            SettleAndDeleteClosed();
            EXPECT_TRUE(seen);
        }
    }
    AppData().m_companyInfo.westernCalendar = western;
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        w->close();
    SettleAndDeleteClosed();
}

namespace {

// A date whose parts are no day, typed into a date box; F12 names it.
struct Impossible {
    const char *name;
    bool western;
    int field;
    const char *keys; // after a click on the date's first part
    const char16_t *shown;
    const char *message = nullptr; // where the case itself names F12's message
};

const char kAcquiredInvalid[] = "取得年月日が不正な値です\n(11660-306)";
const char kServiceInvalid[] = "供用年月日が不正な値です\n(11660-308)";

// Typed into a new asset otherwise ready to register.
const Impossible kImpossible[] = {
    {"month 13", false, SF_SYUTOKU_DATE, "5" "06" "13" "01\t", u"令和6年13月1日", kAcquiredInvalid},
    {"day 32", true, SF_SYUTOKU_DATE, "2024" "04" "32\t", u"2024年4月32日", kAcquiredInvalid},
    {"30 February", false, SF_SYUTOKU_DATE, "5" "06" "02" "30\t", u"令和6年2月30日", kAcquiredInvalid},
    {"era year 0", false, SF_SYUTOKU_DATE, "5" "00" "04" "01\t", u"令和0年4月1日", kAcquiredInvalid},
    {"past the era table", false, SF_SYUTOKU_DATE, "5" "83" "01" "01\t", u"令和83年1月1日", kAcquiredInvalid},
    {"Western year past 2100", true, SF_SYUTOKU_DATE, "2101" "01" "01\t", u"2101年1月1日", kAcquiredInvalid},
    {"Western year 21 (0021), before 明治", true, SF_SYUTOKU_DATE, "21\t5\t1\t", u"21年5月1日", kAcquiredInvalid},
    {"Western year 1868, the day before 明治", true, SF_SYUTOKU_DATE, "1868" "09" "07\t", u"1868年9月7日",
     kAcquiredInvalid},
    {"day left empty", false, SF_SYUTOKU_DATE, "5" "06" "04\t\t", u"令和6年4月日", kAcquiredInvalid},
    {"供用年月日 on 30 February", false, SF_KYOUYOU_DATE, "5" "06" "02" "30", u"令和6年2月30日", kServiceInvalid},
    {"供用年月日 in month 13", true, SF_KYOUYOU_DATE, "2024" "13" "01", u"2024年13月1日", kServiceInvalid},
};

} // namespace

// 償却資産リスト → F9 → 資産名, 勘定科目 and a date that is no day typed → F12:
// the date's own message, the focus in that date, which still shows what
// was typed, and nothing registered.
TEST(AssetDialogDateTyping, ImpossibleDateIsCalledImpossibleAtF12)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const int start = AppData().m_companyInfo.periodStart;
    for (const Impossible &c : kImpossible) {
        SCOPED_TRACE(c.name);
        const CalendarGuard calendar(c.western);
        ScriptedMessageBoxes boxes; // the date's message; 作業を中止してもよろしいですか？ answered はい
        bool seen = false;
        DialogAnswerer answer([&](QDialog *dlg) {
            CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
            if (!record)
                return;
            typeInto(dlg, 21020, QStringLiteral("Bookcase"));
            CTVRCCB2 *account = record->Cell(SF_KANJOU_KAMOKU).CodeCombo();
            account->CodeEdit()->setFocus();
            settle();
            QTest::keyClicks(account->CodeEdit(), QStringLiteral("160"));
            QTest::keyClick(account->CodeEdit(), Qt::Key_Return);
            settle();
            CDateCtrl *acquired = record->Cell(SF_SYUTOKU_DATE).DateCtrl();
            if (c.field == SF_KYOUYOU_DATE) {
                acquired->SetDate(start);
                emit acquired->dateKillFocus(nullptr);
                settle();
            }
            CDateCtrl *date = record->Cell(c.field).DateCtrl();
            QTest::mouseClick(date->GetPart(0), Qt::LeftButton);
            settle();
            TypeIntoFocus(c.keys, true);
            EXPECT_EQ(date->GetDateText(), QString::fromUtf16(c.shown));
            press(dlg, Qt::Key_F12);
            ASSERT_GE(boxes.count(), 1);
            EXPECT_EQ(boxes.shown().first().text, QString::fromUtf8(c.message));
            EXPECT_TRUE(date->isAncestorOf(QApplication::focusWidget()));
            EXPECT_EQ(date->GetDateText(), QString::fromUtf16(c.shown));
            EXPECT_TRUE(dlg->isVisible());
        });
        QTest::keyClick(frm->View()->list(), Qt::Key_F9);
        settle();
        EXPECT_TRUE(seen);
        EXPECT_EQ(boxes.count(), 2);
        EXPECT_EQ(frm->Doc()->CurrentList().GetCount(), 2);
    }
    DaoDatabase db;
    db.Open(AppData().m_strDataPath + QStringLiteral(".ma1"), false, true, CompanyConnectString());
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産]")).toInt(), 2);
}

namespace {

// A date of the 償却資産税 page typed as no day into an asset filed to a
// municipality; F12 names the field.
const Impossible kTaxPageDates[] = {
    {"供用可能年月日 29 February of a common year", true, SF_KYOUYOU_KANOU_DATE, "2025" "02" "29\t",
     u"2025年2月29日"},
    {"供用可能年月日 13月32日", false, SF_KYOUYOU_KANOU_DATE, "5" "06" "13" "32\t", u"令和6年13月32日"},
    {"供用可能年月日 era year 0", false, SF_KYOUYOU_KANOU_DATE, "5" "00" "04" "01\t", u"令和0年4月1日"},
    {"供用可能年月日 the day 令和 began, named in 平成", false, SF_KYOUYOU_KANOU_DATE, "4" "31" "05" "01\t",
     u"平成31年5月1日"},
    {"供用可能年月日 the day 平成 began, named in 昭和", false, SF_KYOUYOU_KANOU_DATE, "3" "64" "01" "08\t",
     u"昭和64年1月8日"},
    {"移動年月日 29 February of a common year", true, SF_IDOU_DATE, "2025" "02" "29\t", u"2025年2月29日"},
    {"移動年月日 13月32日", false, SF_IDOU_DATE, "5" "07" "13" "32\t", u"令和7年13月32日"},
    {"移動年月日 Western year 0", true, SF_IDOU_DATE, "0000" "04" "01\t", u"0年4月1日"},
    {"移動年月日 the last day of 昭和 named in 平成", false, SF_IDOU_DATE, "4" "01" "01" "07\t",
     u"平成1年1月7日"},
    // The parts once added up to -1, the mark of a date not typed at all.
    {"供用可能年月日 -1 typed as the day, the year and month emptied: the minus is no digit", true,
     SF_KYOUYOU_KANOU_DATE, "\b\t\b\t-1\t", u"年月1日"},
    {"供用可能年月日 era number 0 with 99月99日", false, SF_KYOUYOU_KANOU_DATE, "0" "07" "99" "99\t",
     u"7年99月99日"},
    {"移動年月日 era number 6 with 99月99日", false, SF_IDOU_DATE, "6" "07" "99" "99\t", u"7年99月99日"},
};

// The first asset of the list company filed to 千代田区 as of kind 6, its
// 供用可能年月日 its 供用年月日. Call through ASSERT_NO_FATAL_FAILURE.
void fileFirstAssetToChiyoda()
{
    int chiyoda = 0;
    ASSERT_NO_FATAL_FAILURE(RegisterChiyoda(&chiyoda));
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load());
    CSisanData *a = list.FindByCode(1);
    ASSERT_NE(a, nullptr);
    a->SetInt(SF_SHINKOKU_SHITYOUSON, chiyoda);
    a->SetInt(SF_SZEI_SISAN_SYURUI, 6);
    a->SetFieldFlag(SF_SZEI_SISAN_SYURUI, 1); // chosen, not taken from the asset's kind
    a->SetInt(SF_KYOUYOU_KANOU_DATE, a->GetInt(SF_KYOUYOU_DATE));
    a->SetInt(SF_SZEI_TAIYOUNENSUU, 5);
    a->SetInt(SF_ZOUKA_JIYUU, 1);
    ASSERT_TRUE(list.Save());
}

// The register's assets as 資産コード, 供用可能年月日, 移動年月日 and
// 申告先, as stored.
QString registerRows()
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load());
    QStringList rows;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CSisanData *a = list.GetAt(i);
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(a->GetInt(SF_SISAN_CODE))
                    .arg(a->GetInt(SF_KYOUYOU_KANOU_DATE))
                    .arg(a->GetInt(SF_IDOU_DATE))
                    .arg(a->GetInt(SF_SHINKOKU_SHITYOUSON));
    }
    return rows.join(u',');
}

// The asset dialog's 償却資産税 page opened by F8 on the list's first asset,
// handler then run in it.
void onTaxPage(CTVRSisanPropertyFrm *frm, const std::function<void(QDialog *, CTVRSisanPropertyDlg *)> &handler)
{
    bool seen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
        if (!record)
            return;
        QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier, QPoint(150, 18));
        settle();
        handler(dlg, record);
    });
    frm->View()->list()->SelectRow(0);
    settle();
    QTest::keyClick(frm->View()->list(), Qt::Key_F8);
    settle();
    EXPECT_TRUE(seen);
}

} // namespace

// 償却資産リスト → F8 on an asset filed to 千代田区 → the 償却資産税 page →
// 供用可能年月日 or 移動年月日 typed as no day and left: the typed date stays
// (供用可能年月日 is not taken from 供用年月日 in its place), F12 names the
// field with the focus in it, and the register is as it was.
TEST(AssetDialogDateTyping, TaxPageDateThatIsNoDayIsNamedAtF12)
{
    ListCompany company;
    ASSERT_NO_FATAL_FAILURE(fileFirstAssetToChiyoda());
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const QString before = registerRows();
    for (const Impossible &c : kTaxPageDates) {
        SCOPED_TRACE(c.name);
        const CalendarGuard calendar(c.western);
        ScriptedMessageBoxes boxes; // the date's message; 作業を中止してもよろしいですか？ answered はい
        onTaxPage(frm, [&](QDialog *dlg, CTVRSisanPropertyDlg *record) {
            CDateCtrl *date = record->Cell(c.field).DateCtrl();
            ASSERT_NE(date, nullptr);
            ASSERT_TRUE(date->isVisible());
            QTest::mouseClick(date->GetPart(0), Qt::LeftButton);
            settle();
            TypeIntoFocus(c.keys, true);
            EXPECT_FALSE(date->isAncestorOf(QApplication::focusWidget()));
            EXPECT_EQ(date->GetDateText(), QString::fromUtf16(c.shown));
            press(dlg, Qt::Key_F12);
            ASSERT_GE(boxes.count(), 1);
            EXPECT_EQ(boxes.shown().first().text, c.field == SF_IDOU_DATE
                                                      ? QStringLiteral("移動年月日が不正な値です")
                                                      : QStringLiteral("供用可能年月日が不正な値です"));
            EXPECT_TRUE(date->isAncestorOf(QApplication::focusWidget()));
            EXPECT_EQ(date->GetDateText(), QString::fromUtf16(c.shown));
            EXPECT_TRUE(dlg->isVisible());
        });
        EXPECT_EQ(registerRows(), before);
    }
}

// 償却資産リスト → F8 on an asset filed to 千代田区 → the 償却資産税 page →
// 供用可能年月日 given some parts by keys, then a paste (Ctrl+V or
// Shift+Insert) into one of its parts, then F12. A whole date (its parts'
// digits in a row) fills every part, and registers when it is a day, or is
// named when it is none; the part's own digits (full-width ones too) go
// into that part; anything else is refused and the parts keep what they
// held (a number such as 1e5 made no year of millions overflowing the
// date). Nothing is registered of a date that is no day.
TEST(AssetDialogDateTyping, PasteFillsTheWholeDateOrIsRefused)
{
    ListCompany company;
    ASSERT_NO_FATAL_FAILURE(fileFirstAssetToChiyoda());
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    // The day after the period's start, a day the asset may be ready for use.
    const int next = AppData().m_companyInfo.periodStart + 1;
    const QString nextEra = QStringLiteral("%1%2%3")
                                .arg(GetEraIndexOfDate(next))
                                .arg(GetEraYearOfDate(next), 2, 10, QLatin1Char('0'))
                                .arg(next % 10000, 4, 10, QLatin1Char('0'));
    const QString nextShown = QStringLiteral("月%1日").arg(next % 100).prepend(QString::number(next / 100 % 100));
    const QString nextEraShown = GetEraName(unsigned(GetEraIndexOfDate(next) - 1)) +
                                 QString::number(GetEraYearOfDate(next)) + u'年' + nextShown;
    const auto fullWidth = [](QString digits) {
        for (QChar &c : digits)
            c = QChar(u'０' + (c.unicode() - u'0'));
        return digits;
    };
    // The year and month of that day typed, the day left at 1.
    const QByteArray nextMonthTyped = QByteArray::number(next / 100) + "01";
    struct Pasted {
        const char *name;
        bool western;
        const char *before; // typed after a click on the date's first part
        int part;           // pasted into (0: the era number, or a Western year)
        bool atEnd;         // the caret put after the part's digits (End) first
        QString clipboard;
        Qt::Key key; // with Ctrl (V) or Shift (Insert)
        QString shown;
        int stored; // 供用可能年月日 registered; -1 named, nothing registered
    };
    const Pasted cases[] = {
        {"a date that is no day over the era number", false, "3" "64" "01" "08", 0, false, QStringLiteral("5070229"),
         Qt::Key_V, QStringLiteral("令和7年2月29日"), -1},
        {"a day by Shift+Insert over the era number", false, "3" "64" "01" "08", 0, false, nextEra, Qt::Key_Insert,
         nextEraShown, next},
        {"a Western day into the month", true, "2024" "04" "01", 1, false, QString::number(next), Qt::Key_V,
         QString::number(next / 10000) + u'年' + nextShown, next},
        {"1e5 after the 2 of a Western year: refused", true, "2\t13\t1", 0, true, QStringLiteral("1e5"), Qt::Key_V,
         QStringLiteral("2年13月1日"), -1},
        {"a day with separators: refused", true, "2\t13\t1", 1, false, QStringLiteral("2025/02/28"), Qt::Key_V,
         QStringLiteral("2年13月1日"), -1},
        {"past the year's width: refused", false, "3" "64" "01" "08", 1, false, QStringLiteral("123"),
         Qt::Key_V, QStringLiteral("昭和64年1月8日"), -1},
        {"the day's digits alone into the day", true, nextMonthTyped.constData(), 2, false,
         QString::number(next % 100), Qt::Key_V, QString::number(next / 10000) + u'年' + nextShown, next},
        {"the day's full-width digits by Shift+Insert", true, nextMonthTyped.constData(), 2, false,
         fullWidth(QString::number(next % 100)), Qt::Key_Insert,
         QString::number(next / 10000) + u'年' + nextShown, next},
    };
    for (const Pasted &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = registerRows();
        const CalendarGuard calendar(c.western);
        ScriptedMessageBoxes boxes; // the date's message; 作業を中止してもよろしいですか？ answered はい
        onTaxPage(frm, [&](QDialog *dlg, CTVRSisanPropertyDlg *record) {
            CDateCtrl *date = record->Cell(SF_KYOUYOU_KANOU_DATE).DateCtrl();
            ASSERT_NE(date, nullptr);
            QTest::mouseClick(date->GetPart(0), Qt::LeftButton);
            settle();
            TypeIntoFocus(c.before, true);
            QTest::mouseClick(date->GetPart(c.part), Qt::LeftButton);
            settle();
            if (c.atEnd)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QApplication::clipboard()->setText(c.clipboard);
            QTest::keyClick(QApplication::focusWidget(), c.key,
                            c.key == Qt::Key_V ? Qt::ControlModifier : Qt::ShiftModifier);
            settle();
            EXPECT_EQ(date->GetDateText(), c.shown);
            EXPECT_EQ(date->IsValid(), c.stored != -1);
            press(dlg, Qt::Key_F12);
            if (c.stored == -1) {
                ASSERT_GE(boxes.count(), 1);
                EXPECT_EQ(boxes.shown().first().text, QStringLiteral("供用可能年月日が不正な値です"));
                EXPECT_TRUE(dlg->isVisible());
            } else {
                EXPECT_EQ(boxes.count(), 0);
            }
        });
        if (c.stored == -1) {
            EXPECT_EQ(registerRows(), before);
        } else {
            const QString rows = registerRows();
            EXPECT_TRUE(rows.startsWith(QStringLiteral("1 %1 ").arg(c.stored))) << rows.toStdString();
        }
    }
}

namespace {

// 資産コード 1's 取得年月日 and 取得価額 as stored.
QString storedAcquisition()
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load());
    const CSisanData *a = list.FindByCode(1);
    return a ? QStringLiteral("%1 %2").arg(a->GetInt(SF_SYUTOKU_DATE)).arg(a->GetAmount(SF_SYUTOKU_KAGAKU), 0, 'f', 0)
             : QStringLiteral("none");
}

// 償却資産リスト → F8 on the first asset, its 取得年月日 and 事業供用年月日
// 令和6年5月1日 (or 2024年5月1日), then text put at once into the year of
// 取得年月日 or into 取得価額, then F12: every way goes through the field's
// paste rule. A date's part takes a whole date or refuses the text (「1e5」
// made the year 「1e56」, filed as 令和1年, before); an amount takes the
// number the text reads in place of what it held (the text was inserted
// among its digits). What is filed is what the fields show.
void PutInAtOnceIntoTheAcquisition(const std::vector<TextEntry> &ways)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    struct Case {
        const char *name;
        bool western;
        int field; // SF_SYUTOKU_DATE (its year) or SF_SYUTOKU_KAGAKU
        QString text;
        QString shown; // the date's text, or the amount's
        const char *stored;
    };
    static constexpr const char *kUnchanged = "20240501 100000";
    const Case cases[] = {
        {"1e5 onto the era year", false, SF_SYUTOKU_DATE, QStringLiteral("1e5"), QStringLiteral("令和6年5月1日"),
         "20240501 100000"},
        {"1e5 onto a Western year", true, SF_SYUTOKU_DATE, QStringLiteral("1e5"), QStringLiteral("2024年5月1日"),
         "20240501 100000"},
        {"a whole era date onto the year", false, SF_SYUTOKU_DATE, QStringLiteral("5060415"),
         QStringLiteral("令和6年4月15日"), "20240415 100000"},
        {"a number with separators onto 取得価額", true, SF_SYUTOKU_KAGAKU, QStringLiteral("12,345"),
         QStringLiteral("12,345"), "20240501 12345"},
    };
    for (const Case &c : cases) {
        for (const TextEntry how : ways) {
            // The date's parts take no drop at all: a drop is refused.
            if (how == TextEntry::Drop && c.field == SF_SYUTOKU_DATE && QByteArray(c.stored) != kUnchanged)
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + TextEntryName(how));
            const CalendarGuard calendar(c.western);
            ScriptedMessageBoxes boxes; // none expected; 作業を中止してもよろしいですか？ answered はい
            bool seen = false;
            DialogAnswerer answer([&](QDialog *dlg) {
                CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
                if (!record)
                    return;
                ASSERT_NO_FATAL_FAILURE(setAcquiredAndInUse(record, 20240501));
                CDateCtrl *date = record->Cell(SF_SYUTOKU_DATE).DateCtrl();
                QWidget *target = c.field == SF_SYUTOKU_DATE
                                      ? static_cast<QWidget *>(date->GetPart(c.western ? 0 : 1))
                                      : record->Cell(SF_SYUTOKU_KAGAKU).Edit();
                ASSERT_NE(target, nullptr);
                QTest::mouseClick(target, Qt::LeftButton);
                settle();
                ASSERT_NO_FATAL_FAILURE(EnterText(target, how, c.text));
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : target, Qt::Key_Tab);
                settle();
                if (c.field == SF_SYUTOKU_DATE)
                    EXPECT_EQ(date->GetDateText(), c.shown);
                else
                    EXPECT_EQ(record->Cell(SF_SYUTOKU_KAGAKU).Edit()->text(), c.shown);
                press(dlg, Qt::Key_F12);
                EXPECT_EQ(boxes.count(), 0);
                for (const auto &box : boxes.shown())
                    ADD_FAILURE() << box.text.toStdString();
            });
            frm->View()->list()->SelectRow(0);
            settle();
            QTest::keyClick(frm->View()->list(), Qt::Key_F8);
            settle();
            EXPECT_TRUE(seen);
            EXPECT_EQ(storedAcquisition(), QString::fromUtf8(c.stored));
        }
    }
}

} // namespace

TEST(AssetDialogDateTyping, TextPutInAtOnceTakesTheFieldsPasteRule)
{
    PutInAtOnceIntoTheAcquisition({std::begin(kPasteWays), std::end(kPasteWays)});
}

// The middle button pastes the primary selection, which only a system that
// keeps one has (X11; Qt's offscreen platform keeps none): the test runs
// once more in a child process on a virtual X server of its own.
TEST(AssetDialogDateTyping, MiddleButtonTakesTheFieldsPasteRule)
{
    if (!InChildRun()) {
        const VirtualDisplay x;
        ASSERT_FALSE(x.Name().isEmpty()) << "no virtual X server (Xvfb)";
        QProcessEnvironment env = x.ClientEnvironment();
        EXPECT_TRUE(RunCurrentTestInChild(env));
        return;
    }
    PutInAtOnceIntoTheAcquisition({TextEntry::MiddleButton});
}
