// SPDX-License-Identifier: GPL-3.0-or-later
// An entry of the asset dialog changed after what follows from it was
// filled: 取得年月日 moved to before 2007-04-01 takes 供用年月日 along (and
// with it the old straight-line method, as Schedule 16 (一) prints it), and
// a changed 取得価額 takes 圧縮前取得価額 along; neither when the user set
// that field.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "ListCompany.h"
#include "../reports/Beppyou16PrintSupport.h"
#include "assetdialog/SisanWorkRecord.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/SisanDataList.h"
#include "platform/prompt/MessageBox.h"
#include "reports/beppyou16/Beppyou16Report.h"
#include "reports/beppyou16/TVROutputBeppyou16.h"

namespace rederive_test {

CSisanData *registered(CTVRSisanPropertyFrm *frm, int code)
{
    CSisanDataList &list = frm->Doc()->CurrentList();
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->GetInt(SF_SISAN_CODE) == code)
            return list.GetAt(i);
    return nullptr;
}

// A date box given a date and left, as the user leaves it.
void setDate(CTVRSisanPropertyDlg *record, int field, int date)
{
    CDateCtrl *box = record->Cell(field).DateCtrl();
    ASSERT_NE(box, nullptr);
    box->SetDate(date);
    emit box->dateKillFocus(nullptr);
    settle();
}

QString shownAmount(QDialog *dlg, int id)
{
    return dlg->findChild<QLineEdit *>(QString::number(id))->text().remove(u',');
}

} // namespace rederive_test

// 償却資産リスト → F9: a 1,000,000 備品 of 6 years, 取得年月日 in the period
// and 定額法; then 取得年月日 changed to 平成18年4月1日 (and 期首帳簿価額
// 400,000 typed). 供用年月日 follows it, the method list offers the old
// methods with 旧定額法 chosen, and after F12 Schedule 16 (一) prints the
// asset in the old straight-line lines: 166,000 at 0.166 (not the 167,000
// at 0.167 of 定額法, whose lines stay empty).
TEST(AssetDialogRederive, AcquisitionDateMovedBeforeAprilTwoThousandSevenTakesTheOldMethod)
{
    using namespace rederive_test;
    ListCompany company(QStringLiteral("取得日変更"), {}, {});
    AddFixtureAssets({});
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const int start = AppData().m_companyInfo.periodStart;
    bool seen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
        if (!record)
            return;
        typeInto(dlg, 21020, QStringLiteral("Lathe"));
        chooseAccount(dlg, QStringLiteral("160"));
        typeInto(dlg, 21070, QStringLiteral("1000000"));
        setDate(record, SF_SYUTOKU_DATE, start);
        EXPECT_EQ(record->Cell(SF_KYOUYOU_DATE).DateCtrl()->GetDate(), start);
        chooseMethod(record, QStringLiteral("定額法"));
        typeInto(dlg, 21160, QStringLiteral("6"));
        // The dialog is filled; the acquisition date is corrected, and the
        // book value the year starts from, which an asset of an earlier
        // year has, is typed.
        setDate(record, SF_SYUTOKU_DATE, 20060401);
        typeInto(dlg, 21470, QStringLiteral("400000"));
        EXPECT_EQ(record->Cell(SF_KYOUYOU_DATE).DateCtrl()->GetDate(), 20060401);
        EXPECT_EQ(record->Work().GetText(SF_KYOUYOU_DATE), QStringLiteral("20060401"));
        EXPECT_EQ(record->Cell(SF_SYOUKYAKU_HOUHOU).Combo()->currentText(), QStringLiteral("旧定額法"));
        {
            ScriptedMessageBoxes boxes;
            press(dlg, Qt::Key_F12);
            EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().at(0).text.toStdString() : "");
        }
        press(dlg, Qt::Key_F12); // a new entry, nothing typed: closes
    });
    QTest::keyClick(frm->View()->list(), Qt::Key_F9);
    settle();
    ASSERT_TRUE(seen);
    const CSisanData *lathe = registered(frm, 1);
    ASSERT_NE(lathe, nullptr);
    EXPECT_EQ(lathe->GetInt(SF_SYUTOKU_DATE), 20060401);
    EXPECT_EQ(lathe->GetInt(SF_KYOUYOU_DATE), 20060401);
    EXPECT_EQ(lathe->GetMethodIndex(), 2); // 旧定額法
    company.closeScreens();

    // Schedule 16 (一) from the menu, printed with F4 and read back.
    CTVROutputBeppyou16Frm *b16 = company.openScreen<CTVROutputBeppyou16Frm>(35015);
    ASSERT_NE(b16, nullptr);
    b16->view()->findChild<QPushButton *>(QStringLiteral("1095"))->click(); // every form of the register
    {
        ScriptedMessageBoxes boxes;
        beppyou16_print::printWithFFour(b16->view(), company.dir.file(QStringLiteral("one.pdf")));
    }
    CBeppyou16Report &report = b16->beppyouView()->report();
    int page = 0;
    for (int p = 1; p <= report.PageCount() && !page; ++p)
        if (report.Pages()[size_t(p - 1)].first == 0)
            page = p;
    ASSERT_NE(page, 0);
    const QMap<int, QString> cells = beppyou16_print::drawnCells(report, page);
    // The first column's slots follow the 8 cells of the header.
    auto line = [&](int slot) { return cells.value(8 + slot); };
    EXPECT_EQ(line(3), QStringLiteral("平18・"));
    EXPECT_EQ(line(6), QStringLiteral("平18・4"));
    // 旧定額法: 残存価額 (19) and 償却可能限度額 (20) (none: the account
    // names no kind), base (21), rate (22), 算出償却額 (23); 定額法's lines
    // (28-30) empty.
    EXPECT_EQ(QStringList({line(19), line(20), line(21), line(22), line(23)}).join(u'|'),
              QStringLiteral("0|0|1,000,000|0.166|166,000"));
    EXPECT_EQ(QStringList({line(28), line(29), line(30)}).join(u'|'), QStringLiteral("||"));
    company.closeScreens();
}

// 取得価額 typed and typed again: 圧縮前取得価額, left to its default,
// follows it; one the user typed stays. What F12 registers is what the
// dialog showed.
TEST(AssetDialogRederive, PreCompressionCostFollowsTheCostUnlessTyped)
{
    using namespace rederive_test;
    struct Case {
        const char *name;
        const char *cost, *typedBefore, *changedCost;
        double expected;
    };
    const Case cases[] = {
        {"followed", "350000", nullptr, "399999", 399999},
        {"followed, smaller", "3000020", nullptr, "1000", 1000},
        {"typed by the user", "1000000", "1200000", "700000", 1200000},
    };
    ListCompany company(QStringLiteral("圧縮前"), {}, {});
    AddFixtureAssets({});
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const int start = AppData().m_companyInfo.periodStart;
    int code = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++code;
        bool seen = false;
        DialogAnswerer answer([&](QDialog *dlg) {
            CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
            if (!record)
                return;
            typeInto(dlg, 21020, QStringLiteral("Press"));
            chooseAccount(dlg, QStringLiteral("160"));
            setDate(record, SF_SYUTOKU_DATE, start);
            chooseMethod(record, QStringLiteral("定額法"));
            typeInto(dlg, 21160, QStringLiteral("10"));
            typeInto(dlg, 21070, QString::fromLatin1(c.cost));
            EXPECT_EQ(shownAmount(dlg, 21080), QString::fromLatin1(c.cost));
            if (c.typedBefore)
                typeInto(dlg, 21080, QString::fromLatin1(c.typedBefore));
            typeInto(dlg, 21070, QString::fromLatin1(c.changedCost));
            EXPECT_EQ(shownAmount(dlg, 21080), QString::number(c.expected, 'f', 0));
            {
                ScriptedMessageBoxes boxes;
                press(dlg, Qt::Key_F12);
                EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().at(0).text.toStdString() : "");
            }
            press(dlg, Qt::Key_F12);
        });
        QTest::keyClick(frm->View()->list(), Qt::Key_F9);
        settle();
        ASSERT_TRUE(seen);
        const CSisanData *press = registered(frm, code);
        ASSERT_NE(press, nullptr);
        EXPECT_EQ(press->GetAmount(SF_SYUTOKU_KAGAKU), QString::fromLatin1(c.changedCost).toDouble());
        EXPECT_EQ(press->GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU), c.expected);
    }
}
