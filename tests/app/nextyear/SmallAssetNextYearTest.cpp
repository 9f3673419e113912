// SPDX-License-Identifier: GPL-3.0-or-later
// A 少額減価償却資産 bought in the last month of a year and first used after
// its end, through the program: the statements printed in the year of
// acquisition, ﾌｧｲﾙ > 次年度更新, and the same statements printed in the
// year of first use. The cost is deducted once, in the year that holds the
// day of first use (租税特別措置法 第67条の5 第1項; a sole proprietor's, typed
// into the asset dialog, 第28条の2 第1項).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QAction>
#include <QFile>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/KamokuAttributeData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "controls/DateCtrl.h"
#include "controls/TVREditEx.h"
#include "framework/TVRBaseDoc.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"
#include "reports/statements/TVROutputMeisai.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/KeyTyping.h"
#include "../assetdialog/DialogInput.h"
#include "AppUiTestSupport.h"
#include "NextYearFixture.h"

namespace {

const QString kName = QStringLiteral("検査用治具");
const QString kMainTitle = QStringLiteral("固定資産及び減価償却明細書");
const QString kSmallTitle = QStringLiteral("少額特例償却資産明細書");

// Account 160 (工具器具備品) added to the ledger and to the account
// attributes under a kind the life tables know; the kind.
void addToolAccount(const NextYearCompany &co, int *kind)
{
    {
        DaoDatabase db;
        db.Open(co.file());
        AddAccount(db, 160, QStringLiteral("工具器具備品"));
    }
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    ASSERT_NO_FATAL_FAILURE(co.loadTables(attrs, life));
    *kind = -1;
    for (int i = 0; i < attrs.GetCount() && *kind == -1; ++i) {
        const CKamokuAttributeData *a = attrs.GetAt(i);
        if (a->Syurui > 0 && life.FindByCode(life.GetCurrentVersion(), a->Syurui))
            *kind = a->Syurui;
    }
    ASSERT_NE(*kind, -1);
    attrs.AddNew(160, 1, *kind, 1, 10, 5, 1);
    ASSERT_TRUE(attrs.Save(co.file()));
}

// The 少額特例 asset added to the register under account 160 and
// recomputed by the engine.
void addSmallAsset(const NextYearCompany &co, int acquired, int firstUse, double cost)
{
    int kind = -1;
    ASSERT_NO_FATAL_FAILURE(addToolAccount(co, &kind));
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    ASSERT_NO_FATAL_FAILURE(co.loadTables(attrs, life));
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load(co.file()));
    CSisanData *a = list.AddNewWithFreeSeq();
    a->SetInt(SF_SISAN_CODE, 701);
    a->SetText(SF_SISAN_MEI, kName);
    a->SetInt(SF_KANJOU_KAMOKU, 160);
    a->SetInt(SF_SYURUI, kind);
    a->SetInt(SF_SYUTOKU_DATE, acquired);
    a->SetInt(SF_KYOUYOU_DATE, firstUse);
    a->SetInt(SF_SUURYOU, 1);
    a->SetAmount(SF_SYUTOKU_KAGAKU, cost);
    a->SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, cost);
    a->SetInt(SF_SYOUKYAKU_HOUHOU, 8);
    a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    ASSERT_TRUE(list.RecalcAll(&attrs, &life, SF_SISAN_CODE));
    ASSERT_TRUE(list.Save(co.file()));
}

void settle()
{
    SettleTyping();
    SettleAndDeleteClosed();
}

// An edit of the dialog typed into as a user does, then left.
void typeInto(QDialog *dlg, int id, const QString &value)
{
    TypeIntoAssetCell(dlg, id, value, settle);
}

// A date box clicked on its first part and typed part by part.
void typeDate(CTVRSisanPropertyDlg *record, int field, const char *keys)
{
    CDateCtrl *date = record->Cell(field).DateCtrl();
    ASSERT_NE(date, nullptr);
    ASSERT_TRUE(date->isVisible()) << field;
    QTest::mouseClick(date->GetPart(0), Qt::LeftButton);
    settle();
    TypeIntoFocusAtPace(keys, -1);
}

void pressKey(QDialog *dlg, Qt::Key key)
{
    PressInAssetDialog(dlg, key, settle);
}

// 減価償却 > 償却資産リスト, F9, and the new 少額特例 asset typed into the
// asset dialog: 資産コード 701, 資産名, 勘定科目 160, 取得価額, 取得年月日
// and 供用年月日 (era keys), 少額特例償却 picked; F12 registers it with no
// message, F12 on the blank entry then closes the dialog.
void enterSmallAsset(const char *acquired, const char *firstUse, const QString &cost)
{
    CMainFrame *frame = TestApp().mainFrame();
    auto *frm = qobject_cast<CTVRSisanPropertyFrm *>(OpenCommandScreen(frame, 35009));
    ASSERT_NE(frm, nullptr);
    bool seen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        auto *record = qobject_cast<CTVRSisanPropertyDlg *>(dlg);
        if (!record)
            return;
        seen = true;
        dlg->activateWindow();
        (void)QTest::qWaitForWindowActive(dlg);
        typeInto(dlg, 21010, QStringLiteral("701"));
        typeInto(dlg, 21020, kName);
        ASSERT_NO_FATAL_FAILURE(ChooseAccountInAssetDialog(dlg, QStringLiteral("160"), settle));
        typeInto(dlg, 21070, cost);
        ASSERT_NO_FATAL_FAILURE(typeDate(record, SF_SYUTOKU_DATE, acquired));
        ASSERT_NO_FATAL_FAILURE(typeDate(record, SF_KYOUYOU_DATE, firstUse));
        QComboBox *method = record->Cell(SF_SYOUKYAKU_HOUHOU).Combo();
        const int index = method->findText(QStringLiteral("少額特例償却"));
        ASSERT_GE(index, 0);
        method->setCurrentIndex(index);
        emit method->activated(index);
        settle();
        {
            ScriptedMessageBoxes boxes;
            pressKey(dlg, Qt::Key_F12);
            EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().at(0).text.toStdString() : "");
        }
        pressKey(dlg, Qt::Key_F12); // the blank entry: closes
    });
    QTest::keyClick(frm->View()->list(), Qt::Key_F9);
    settle();
    EXPECT_TRUE(seen);
}

void closeScreens()
{
    for (QMdiSubWindow *w : TestApp().mainFrame()->mdiArea()->subWindowList())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The screens closed and the company updated to its next year through the
// menu: the update ends as usual and the year begins at periodStart. Call
// through ASSERT_NO_FATAL_FAILURE.
void updateToNextYear(int periodStart)
{
    closeScreens();
    WizardWalk walk;
    ASSERT_TRUE(RunMenuUpdate(walk));
    EXPECT_EQ(walk.endText, QStringLiteral("更新処理が終了しました。"));
    ASSERT_EQ(AppData().m_companyInfo.periodStart, periodStart);
}

// The detail statement opened from the menu with the 少額特例 assets in
// the fixed-asset statement and in their own, printed with F4 into a PDF
// file; then each page drawn on the recording page as printed. The
// asset's row on each statement: the texts drawn on its line, left to
// right, by the statement's title.
QMap<QString, QString> printedRows(const QString &pdf)
{
    QMap<QString, QString> rows;
    CMainFrame *frame = TestApp().mainFrame();
    QAction *action = frame->CommandAction(35011);
    EXPECT_NE(action, nullptr);
    if (!action)
        return rows;
    action->trigger();
    auto *frm = qobject_cast<CTVROutputMeisaiFrm *>(frame->mdiArea()->activeSubWindow());
    EXPECT_NE(frm, nullptr);
    if (!frm)
        return rows;
    CTVROutputMeisaiView *view = frm->meisaiView();
    for (int id : {1175, 1211, 1215})
        if (!view->isChecked(id))
            view->clickControl(id);
    {
        CPrinterDefaults *defaults = GetAppDevMode();
        const QString savedPrinter = defaults->printerName;
        defaults->printerName = CPrinterDefaults::PdfPrinterName();
        auto previous = CPrinterDefaults::SetPdfFileHook([pdf](const QString &) { return pdf; });
        frm->SendCommand(57607);
        CPrinterDefaults::SetPdfFileHook(previous);
        defaults->printerName = savedPrinter;
    }
    EXPECT_TRUE(QFile::exists(pdf));
    CPrintDCEX &dc = view->GetDocument()->printContext();
    for (int page = 1; page <= view->PageCount(); ++page) {
        CRecordingSurface surface(dc.PaperWidth(), dc.PaperHeight());
        QPainter painter(&surface);
        dc.PrepareDC(&painter, false);
        view->DrawPrintedPage(painter, page);
        painter.end();
        QString title;
        QRectF name;
        for (const CRecordingSurface::Text &t : surface.texts()) {
            if (t.text.contains(kSmallTitle))
                title = kSmallTitle;
            else if (t.text.contains(kMainTitle) && title.isEmpty())
                title = kMainTitle;
            if (t.text == kName)
                name = t.transform.mapRect(QRectF(t.rect));
        }
        if (name.isNull())
            continue;
        // The asset's row takes two lines of the name's height: each line's
        // texts left to right, the lines top to bottom.
        std::map<int, std::vector<std::pair<double, QString>>> lines;
        for (const CRecordingSurface::Text &t : surface.texts()) {
            const QRectF r = t.transform.mapRect(QRectF(t.rect));
            if (r.top() >= name.top() && r.top() < name.top() + 2 * name.height() && !t.text.trimmed().isEmpty())
                lines[int(r.top())].emplace_back(r.left(), t.text.trimmed());
        }
        QStringList texts;
        for (auto &[top, line] : lines) {
            std::stable_sort(line.begin(), line.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
            QStringList words;
            for (const auto &[x, text] : line)
                words << text;
            texts << words.join(u'|');
        }
        rows[title] = texts.join(QStringLiteral(" / "));
    }
    closeScreens();
    return rows;
}

} // namespace

// Fiscal year 令和6年4月1日〜令和7年3月31日: 290,000 acquired on 令和7年3月10日,
// first used on 令和7年4月5日. In that year both statements print the asset
// at 0 taken, closing at its cost; after the update, the year of first use
// opens at 290,000, takes 290,000 and closes at 0: 290,000 in all.
TEST(NextYearSmallAsset, FirstUsedAfterTheYearIsDeductedOnceInTheYearOfFirstUse)
{
    TestApp();
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("少額"), 20240401, 20250331);
    ASSERT_NO_FATAL_FAILURE(addSmallAsset(co, 20250310, 20250405, 290000));
    TestDir profile;
    CProfile::SetProfileFile(profile.file(QStringLiteral("profile.ini")));
    CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), co.base);
    {
        StartedProgram program(profile);
        ASSERT_EQ(AppData().m_strDataPath, co.base);

        // The year of acquisition. 固定資産及び減価償却明細書, first line: 期首帳簿価額,
        // 償却方法, 残存価額, 備考; second: コード, 供用年月, 取得価額, 償却基礎価額,
        // 耐用年数, 償却率, 普通償却限度額, 当期償却限度額, 当期償却額, 期末帳簿価額,
        // 限度残存額, 減価償却累計額. 少額特例償却資産明細書, second line: コード,
        // 供用年月, 取得価額, 償却基礎価額, 償却方法, 当期償却限度額, 当期償却額,
        // 期末帳簿価額.
        const QMap<QString, QString> first = printedRows(co.dir.file(QStringLiteral("year1.pdf")));
        EXPECT_EQ(first.value(kMainTitle),
                  QStringLiteral("検査用治具|令|0|少額特|0|令和7年 3月 取得 / "
                                 "701|7. 4|290,000|0|0|0.000|0|0|0|290,000|0|0"));
        EXPECT_EQ(first.value(kSmallTitle),
                  QStringLiteral("検査用治具|令|令和7年 3月 取得 / 701|7. 4|290,000|0|少額特|0|0|290,000"));

        ASSERT_NO_FATAL_FAILURE(updateToNextYear(20250401));

        // The year of first use: opens at 290,000, takes it, closes at 0.
        const QMap<QString, QString> second = printedRows(co.dir.file(QStringLiteral("year2.pdf")));
        EXPECT_EQ(second.value(kMainTitle),
                  QStringLiteral("検査用治具|令|290,000|少額特|0 / "
                                 "701|7. 4|290,000|290,000|0|0.000|290,000|290,000|290,000|0|0|290,000"));
        EXPECT_EQ(second.value(kSmallTitle),
                  QStringLiteral("検査用治具|令 / 701|7. 4|290,000|290,000|少額特|290,000|290,000|0"));
    }
    CProfile::SetProfileFile(QString());
}

// A sole proprietor's calendar year 令和7年: 290,000 bought on 令和7年12月20日
// and first used on 令和8年1月10日, typed into the asset dialog. 令和7年分's
// 減価償却費の計算 prints it with nothing taken and its cost left; after the
// update 令和8年分's takes 290,000 and leaves nothing. Both print the
// acquisition month (7.12) in the 取得年月 column.
TEST(NextYearSmallAsset, SoleProprietorDeductsItInTheYearOfFirstUse)
{
    TestApp();
    ScriptedMessageBoxes boxes;
    NextYearCompany co(QStringLiteral("個人少額"), 20250101, 20251231, true);
    int kind = -1;
    ASSERT_NO_FATAL_FAILURE(addToolAccount(co, &kind));
    TestDir profile;
    CProfile::SetProfileFile(profile.file(QStringLiteral("profile.ini")));
    CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), co.base);
    {
        StartedProgram program(profile);
        ASSERT_EQ(AppData().m_strDataPath, co.base);
        ASSERT_TRUE(AppData().m_companyInfo.isKojin());
        ASSERT_NO_FATAL_FAILURE(enterSmallAsset("5\t7\t12\t20\t", "5\t8\t1\t10\t", QStringLiteral("290000")));
        closeScreens();
        {
            CSisanDataList list;
            list.SetTableName(CSisanDataList::kTableSisan);
            ASSERT_TRUE(list.Load(co.file()));
            const CSisanData *a = list.FindByCode(701);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->GetInt(SF_SYUTOKU_DATE), 20251220);
            EXPECT_EQ(a->GetInt(SF_KYOUYOU_DATE), 20260110);
            EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 0);
        }

        // 令和7年分. 減価償却費の計算, first line: 取得年月's era, 期首帳簿価額,
        // 償却方法, the business shares, 備考; second: コード, 取得年月,
        // 取得価額, 償却基礎価額, 耐用年数, 償却率, 償却月数, 普通償却費,
        // 本年中の償却費合計 and the 必要経費算入額 of each business,
        // 未償却残高, 限度残存額, 償却累計額. The 少額特例 statement: コード,
        // 取得年月, 取得価額, 償却基礎価額, 本年分の償却費合計 and its
        // 必要経費算入額.
        const QMap<QString, QString> first = printedRows(co.dir.file(QStringLiteral("2025.pdf")));
        EXPECT_EQ(first.value(kMainTitle),
                  QStringLiteral("検査用治具|令|0|少額特|100.0%|0.0%|0.0%|0|令和7年12月 取得 / "
                                 "701|7.12|290,000|0|0|0.000|0|0|0|0|0|290,000|0|0"));
        EXPECT_EQ(first.value(kSmallTitle),
                  QStringLiteral("検査用治具|令|少額特|100.0%|0.0%|0.0%|令和7年12月 取得 / 701|7.12|290,000|0|0|0|0|0"));

        ASSERT_NO_FATAL_FAILURE(updateToNextYear(20260101));

        // 令和8年分: opens at 290,000, takes it whole, leaves nothing.
        const QMap<QString, QString> second = printedRows(co.dir.file(QStringLiteral("2026.pdf")));
        EXPECT_EQ(second.value(kMainTitle),
                  QStringLiteral("検査用治具|令|290,000|少額特|100.0%|0.0%|0.0%|0 / "
                                 "701|7.12|290,000|290,000|0|0.000|290,000|290,000|290,000|0|0|0|0|290,000"));
        EXPECT_EQ(second.value(kSmallTitle),
                  QStringLiteral("検査用治具|令|少額特|100.0%|0.0%|0.0% / 701|7.12|290,000|290,000|290,000|290,000|0|0"));
    }
    CProfile::SetProfileFile(QString());
}
