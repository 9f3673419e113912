// SPDX-License-Identifier: GPL-3.0-or-later
// The writing commands in the asset dialog on a company file, reached
// through the dialog's own function keys: F12 registers, F6 opens the sale
// and disposal dialog, F7 starts a capital expenditure, and no placeholder
// outlives the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "DialogCompany.h"
#include "../app/assetdialog/DialogInput.h"
#include "support/TestSupport.h"
#include "assetdialog/SisanPropertyCommands.h"
#include "assetdialog/SisanRegistration.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetdialog/TVRSisanPropertyJobaikyakuDlg.h"
#include "controls/DateCtrl.h"
#include "controls/ImageButton.h"
#include "controls/TVREditEx.h"
#include "controls/TVRSyuruiCombo.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

namespace {

using Pair = QPair<int, int>;

// Runs answer on the next modal dialog with the given id once it shows.
void answerDialog(const QString &id, std::function<void(QDialog *)> answer)
{
    QTimer::singleShot(0, [id, answer] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == id) {
                answer(d);
                return;
            }
        }
        ADD_FAILURE() << "no dialog " << id.toStdString();
    });
}

struct Commands : ::testing::Test, DialogCompany {
    QTemporaryDir dir;
    std::unique_ptr<CTVRSisanPropertyDlg> dlg;
    // The municipalities the dialog offers for the return (申告市町村).
    std::vector<CTVRSisanPropertyDlg::Municipality> municipalities;

    void SetUp() override
    {
        EnsureTestApplication();
        CProfile::SetProfileFile(dir.filePath(QStringLiteral("profile.ini")));
        w.addAsset(kAccount, 20240401, 1000000, 10);
        w.addAsset(kAccount, 20240501, 500000);
        ASSERT_TRUE(w.recalc());
        ASSERT_TRUE(w.list->Save());
    }
    void TearDown() override
    {
        dlg.reset();
        CProfile::SetProfileFile(QString());
    }
    void open(CSisanData *asset, int mode = CTVRSisanPropertyDlg::kCorrect)
    {
        dlg = std::make_unique<CTVRSisanPropertyDlg>(nullptr, &w.life);
        dlg->m_pSisanList = w.list.get();
        dlg->m_pKamokuAttrs = &w.attrs;
        dlg->m_pSisan = asset;
        dlg->m_nEditMode = mode;
        dlg->m_municipalities = municipalities;
        InstallSisanPropertyCommands(*dlg);
        dlg->show();
        dlg->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        ProcessPostedEvents();
    }
    CTVREditEx *edit(int id) const { return FindDialogControl<CTVREditEx>(*dlg, id); }
    CImageButton *key(int id) const { return FindDialogControl<CImageButton>(*dlg, id); }
    void type(int id, const QString &value) { TypeIntoDialog(*dlg, id, value); }
};

constexpr int kF6 = 6058, kF7 = 6063, kF11 = 7036, kF12 = 7037;

// The column of the register that holds a field's value.
QString columnOf(int field)
{
    const int n = g_SisanFieldDefs[field].dataColumn;
    return n < 1000 ? QStringLiteral("data%1").arg(n, 3, 10, QLatin1Char('0'))
                    : QStringLiteral("data%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

TEST_F(Commands, F12RegistersTheChangeInTheFile)
{
    open(&w.asset(1));
    type(21020, QStringLiteral("応接セット"));
    EXPECT_EQ(key(kF12)->text(), QStringLiteral("登  録"));
    ScriptedMessageBoxes boxes;
    key(kF12)->click();
    ProcessPostedEvents();
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown()[0].text.toStdString() : "");
    EXPECT_EQ(key(kF12)->text(), QStringLiteral("閉じる"));
    EXPECT_EQ(company.value(QStringLiteral("SELECT data002 FROM \"償却資産\" WHERE data049=2")).toString(),
              QStringLiteral("応接セット"));
    EXPECT_EQ(logRows(), (QList<Pair>{{4, 2}, {1, 2}}));
    EXPECT_EQ(links(), (QList<Pair>{{-1, 2}}));
    EXPECT_TRUE(dlg->isVisible()); // the dialog stays open

    // An invalid value: the message, the focus on its field, nothing written.
    type(21020, QString());
    key(kF12)->click();
    ProcessPostedEvents();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("資産名が入力されていません\n(11660-302)"));
    EXPECT_EQ(key(kF12)->text(), QStringLiteral("登  録"));
    EXPECT_EQ(logRows().size(), 2);
}

TEST_F(Commands, F7ThenF11AndF12LeaveTheRegisterAsItWas)
{
    const QByteArray rows = company.tableDump(QStringLiteral("償却資産"));
    open(&w.asset(0));
    ASSERT_TRUE(key(kF7)->isEnabled());
    key(kF7)->click();
    ProcessPostedEvents();
    EXPECT_EQ(w.list->GetCount(), 3);
    EXPECT_EQ(dlg->m_nEditMode, CTVRSisanPropertyDlg::kCapitalExpenditure);
    EXPECT_EQ(edit(21010)->text(), QStringLiteral("3"));
    EXPECT_EQ(dlg->Work().GetWorkRecord().GetInt(SF_SIHONTEKI_SISYUTSU_MOTO_CODE), 1);
    EXPECT_EQ(key(kF12)->text(), QStringLiteral("登  録"));
    key(kF11)->click();
    ProcessPostedEvents();
    EXPECT_EQ(dlg->m_nEditMode, CTVRSisanPropertyDlg::kNewAsset);
    key(kF12)->click(); // unchanged: closes
    ProcessPostedEvents();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(w.list->GetCount(), 2);
    ASSERT_TRUE(w.list->Save());
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), rows);
    EXPECT_TRUE(logRows().isEmpty());
}

// A new-asset entry left with Escape: no placeholder reaches the file by a
// later save.
TEST_F(Commands, EscapeInNewAssetEntryLeavesNoPlaceholder)
{
    CSisanData *p = AddSisanPlaceholder(*w.list);
    open(p, CTVRSisanPropertyDlg::kNewAsset);
    type(21020, QStringLiteral("書棚"));
    ScriptedMessageBoxes boxes({IDYES});
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    ProcessPostedEvents();
    EXPECT_EQ(boxes.count(), 1); // the question before the changes go
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(w.list->GetCount(), 2);
    ASSERT_TRUE(w.list->Save());
    EXPECT_EQ(registerCount(), 2);
}

// A new-asset entry closed by its close box while a cell still holds what
// was typed into it, the question answered at once (no event loop runs
// while it is asked): the entry leaves the register as the dialog ends, and
// the cell's loss of the focus, delivered after that, changes nothing.
TEST_F(Commands, CloseBoxWithTextStillInACellLeavesNoPlaceholder)
{
    CSisanData *p = AddSisanPlaceholder(*w.list);
    open(p, CTVRSisanPropertyDlg::kNewAsset);
    type(21020, QStringLiteral("書棚"));
    CTVREditEx *cost = edit(21070);
    cost->setFocus();
    ProcessPostedEvents();
    QTest::keyClicks(cost, QStringLiteral("200000"));
    ScriptedMessageBoxes boxes({IDYES});
    dlg->close();
    ProcessPostedEvents();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(w.list->GetCount(), 2);
    ASSERT_TRUE(w.list->Save());
    EXPECT_EQ(registerCount(), 2);
}

// F6 on 10 units: the sale dialog through its controls, 3 sold; the
// register holds both parts and the dialog shows the sold part.
TEST_F(Commands, F6DisposesOfPartThroughTheSaleDialog)
{
    open(&w.asset(0));
    ASSERT_TRUE(key(kF6)->isEnabled());
    EXPECT_EQ(key(kF6)->text(), QStringLiteral("除売却"));
    answerDialog(QStringLiteral("506"), [](QDialog *d) {
        using D = CTVRSisanProperty_JobaikyakuDlg;
        EXPECT_EQ(static_cast<D *>(d)->m_nZentaiSuuryou, 10);
        RemovePartInSaleDialog(d, 3, 20240930);
    });
    ScriptedMessageBoxes boxes;
    key(kF6)->click();
    ProcessPostedEvents();
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_EQ(w.list->GetCount(), 3);
    EXPECT_EQ(dlg->m_pSisan, w.list->GetAt(2));
    EXPECT_EQ(edit(21060)->text(), QStringLiteral("3"));
    EXPECT_EQ(edit(21070)->text(), QStringLiteral("300,000"));
    EXPECT_EQ(w.asset(0).GetAmount(SF_SYUTOKU_KAGAKU), 700000);
    EXPECT_EQ(registerCount(), 3);
    EXPECT_EQ(logRows(), (QList<Pair>{{4, 1}, {1, 1}, {0, 3}}));
    EXPECT_EQ(key(kF12)->text(), QStringLiteral("閉じる"));
}

// A decrease through F6 and the sale dialog sets 減少事由 of the tax page
// from its reason, as a reason typed in the cells would: the page shows it,
// and the file holds it once registered (a part split off is saved at once,
// with its own).
TEST_F(Commands, DisposalSetsTheDecreaseReasonOfTheReturn)
{
    municipalities = {{1, QStringLiteral("1 東京都 千代田区 麹町税務署"), false, QString()}};
    struct Case {
        int reason; // 1 除却, 2 売却
        int quantity; // 0: the whole asset
        int jiyuu;    // 減少事由: 1 売却, 2 除却
    };
    const Case cases[] = {{2, 0, 1}, {1, 0, 2}, {1, 4, 2}, {2, 4, 1}};
    std::vector<int> codes;
    for (size_t i = 0; i < std::size(cases); ++i) {
        CSisanData *a = w.addAsset(kAccount, 20240401, 1000000, 10);
        a->SetInt(SF_SHINKOKU_SHITYOUSON, 1);
        codes.push_back(a->GetInt(SF_SISAN_CODE));
    }
    ASSERT_TRUE(w.recalc());
    ASSERT_TRUE(w.list->Save());
    const QString column = columnOf(SF_GENSYOU_JIYUU);
    auto stored = [&](int code) {
        return company.value(QStringLiteral("SELECT %1 FROM \"償却資産\" WHERE data049=%2").arg(column).arg(code))
            .toInt();
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(i);
        open(w.list->FindByCode(codes[i]));
        ASSERT_EQ(dlg->Cell(SF_SHINKOKU_SHITYOUSON).Combo()->currentIndex(), 1);
        answerDialog(QStringLiteral("506"), [c](QDialog *d) {
            using D = CTVRSisanProperty_JobaikyakuDlg;
            auto *sale = static_cast<D *>(d);
            if (c.quantity > 0)
                sale->Control<QRadioButton>(D::kIdIchibu)->click();
            auto *reason = sale->Control<QComboBox>(D::kIdReason);
            reason->setCurrentIndex(reason->findData(c.reason));
            if (c.quantity > 0)
                TypeOver(sale->Control<CTVREditEx>(D::kIdQuantity), QString::number(c.quantity));
            if (c.reason == 2)
                TypeOver(sale->Control<CTVREditEx>(D::kIdAmount), QStringLiteral("300000"));
            sale->DateCtrl()->SetDate(20240930);
            sale->Control<QPushButton>(D::kIdOk)->click();
        });
        ScriptedMessageBoxes boxes;
        key(kF6)->click();
        ProcessPostedEvents();
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown()[0].text.toStdString() : "");
        const QComboBox *jiyuu = dlg->Cell(SF_GENSYOU_JIYUU).Combo();
        EXPECT_EQ(jiyuu->currentData().toInt(), c.jiyuu);
        EXPECT_EQ(dlg->Work().GetWorkRecord().GetInt(SF_GENSYOU_JIYUU), c.jiyuu);
        if (c.quantity == 0) {
            EXPECT_EQ(stored(codes[i]), 0); // registered only by F12
            key(kF12)->click();
            ProcessPostedEvents();
            EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown()[0].text.toStdString() : "");
            EXPECT_EQ(stored(codes[i]), c.jiyuu);
        } else {
            const int part = dlg->m_pSisan->GetInt(SF_SISAN_CODE);
            EXPECT_NE(part, codes[i]);
            EXPECT_EQ(stored(part), c.jiyuu);
            EXPECT_EQ(stored(codes[i]), 0); // the remainder is not decreased
        }
        dlg.reset();
    }
}

// A new asset typed with the code of an asset already in the register is
// refused at F12 with the message and the focus on the code; nothing is
// saved, under that code or any other. A free code is kept as typed.
TEST_F(Commands, NewAssetWithACodeInUseIsRefused)
{
    const QByteArray rows = company.tableDump(QStringLiteral("償却資産"));
    // A complete new entry (the placeholder the list adds, code 3).
    CSisanData *p = AddSisanPlaceholder(*w.list);
    ASSERT_EQ(p->GetInt(SF_SISAN_CODE), 3);
    p->SetText(SF_SISAN_MEI, QStringLiteral("書棚"));
    p->SetInt(SF_KANJOU_KAMOKU, kAccount);
    p->SetInt(SF_SYUTOKU_DATE, 20240601);
    p->SetInt(SF_SUURYOU, 1);
    p->SetAmount(SF_SYUTOKU_KAGAKU, 200000);
    ASSERT_TRUE(w.recalc());
    open(p, CTVRSisanPropertyDlg::kNewAsset);
    type(21010, QStringLiteral("1"));
    EXPECT_EQ(dlg->Work().GetWorkRecord().GetInt(SF_SISAN_CODE), 3); // the edit changed nothing else
    ASSERT_TRUE(dlg->IsModified());
    ScriptedMessageBoxes boxes;
    QTest::keyPress(edit(21020), Qt::Key_F12);
    QTest::keyRelease(edit(21020), Qt::Key_F12);
    ProcessPostedEvents();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("資産コードが重複しています\n(11660-301)"));
    EXPECT_TRUE(edit(21010)->hasFocus());
    EXPECT_EQ(edit(21010)->text(), QStringLiteral("1"));
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), rows);
    EXPECT_TRUE(logRows().isEmpty());

    // A code no asset has: registered under it.
    type(21010, QStringLiteral("7"));
    key(kF12)->click();
    ProcessPostedEvents();
    EXPECT_EQ(boxes.count(), 1) << boxes.shown().last().text.toStdString();
    EXPECT_EQ(company.value(QStringLiteral("SELECT data002 FROM \"償却資産\" WHERE data049=7")).toString(),
              QStringLiteral("書棚"));
    EXPECT_EQ(company.value(QStringLiteral("SELECT COUNT(*) FROM \"償却資産\" WHERE data049=3")).toInt(), 0);
}

// A lease asset whose 種類 is left empty (the kind 別表十六(四) prints as
// its line 1) is refused at F12 with the message and the focus on the kind;
// nothing is saved. With a kind chosen it registers.
TEST_F(Commands, ALeaseAssetWithoutAKindIsAskedForItsKind)
{
    const QByteArray rows = company.tableDump(QStringLiteral("償却資産"));
    CSisanData &lease = w.asset(1);
    lease.SetInt(SF_SYOUKYAKU_HOUHOU, 5);
    lease.SetInt(SF_LEASE_TSUKISUU, 60);
    // The kind cleared (and the method chosen) by hand, as the dialog keeps them.
    lease.SetInt(SF_SYURUI, -1);
    lease.SetFieldFlag(SF_SYURUI, 1);
    lease.SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    ASSERT_TRUE(w.recalc());
    ASSERT_EQ(lease.GetInt(SF_SYOUKYAKU_HOUHOU), 5);
    open(&lease);
    type(21020, QStringLiteral("複合機"));
    ASSERT_TRUE(dlg->IsModified());
    auto *picker = FindDialogControl<CTVRSyuruiCombo>(*dlg, 21100);
    ASSERT_NE(picker, nullptr);
    ScriptedMessageBoxes boxes;
    QTest::keyPress(edit(21020), Qt::Key_F12);
    QTest::keyRelease(edit(21020), Qt::Key_F12);
    ProcessPostedEvents();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("種類を選択してください"));
    QWidget *focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == picker || picker->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "");
    EXPECT_TRUE(dlg->IsModified());
    EXPECT_EQ(company.tableDump(QStringLiteral("償却資産")), rows);
    EXPECT_TRUE(logRows().isEmpty());

    // With a kind chosen it registers.
    picker->SelectCode(kKind);
    emit picker->committed(21100);
    ProcessPostedEvents();
    key(kF12)->click();
    ProcessPostedEvents();
    EXPECT_EQ(boxes.count(), 1) << boxes.shown().last().text.toStdString();
    EXPECT_EQ(company.value(QStringLiteral("SELECT %1 FROM \"償却資産\" WHERE data049=2").arg(columnOf(SF_SYURUI))).toInt(),
              kKind);
    EXPECT_EQ(company.value(QStringLiteral("SELECT data002 FROM \"償却資産\" WHERE data049=2")).toString(),
              QStringLiteral("複合機"));
}
