// SPDX-License-Identifier: GPL-3.0-or-later
// A minus sign put into an amount of the asset dialog that has none (取得価額
// of a corporation's asset, 必要経費割合 of a sole proprietor's), typed or
// pasted, then 登録 (F12) at once: the field refuses it, or F12 names the
// field and nothing is stored. A negative cost or expense share is never
// registered, printed or filed.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "ListCompany.h"
#include "support/TextEntry.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/SisanDataList.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"
#include "session/CompanyInfo.h"
#include "taxreturn/SZeiRecords.h"

namespace signless_amount
{

// The started program with a sole proprietor's company of one asset (1,
// 備品1, 100,000), its asset list opened through the menu.
struct SoleCompany {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    SoleCompany()
    {
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("個人"));
        {
            CompanyInfo rec;
            g_szCompanyBasePath = base;
            GetCompanyInfo(&rec);
            rec.kojinFlag = 1;
            WriteCompanyInfoH(&rec);
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
        }
        frame->OpenCompanyPath(base);
        EXPECT_TRUE(AppData().isCompanyOpen());
        EXPECT_EQ(AppData().m_companyInfo.kojinFlag, 1);
        AddFixtureAssets({{1, QStringLiteral("備品1"), 100000.0}});
    }
    ~SoleCompany()
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CTVRSisanPropertyFrm *openList()
    {
        frame->CommandAction(35009)->trigger();
        settle();
        const QList<QMdiSubWindow *> screens = OpenScreens(frame->mdiArea());
        auto *frm = screens.isEmpty() ? nullptr : qobject_cast<CTVRSisanPropertyFrm *>(screens.last());
        if (frm)
            frm->showMaximized();
        settle();
        return frm;
    }
};

double storedValue(int field)
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load());
    const CSisanData *a = list.FindByCode(1);
    if (!a)
        return -1e300;
    return field == SF_SYUTOKU_KAGAKU ? a->GetAmount(field) : a->GetInt(field);
}

struct Case {
    const char *name;
    bool sole;
    int field;
    std::optional<TextEntry> how; // none: typed
    const char16_t *text;
};

void PutInAndRegister(const Case &c, CTVRSisanPropertyFrm *frm)
{
    const double before = storedValue(c.field);
    QString shownBefore, shown;
    QStringList messages;
    bool seen = false, stayedOpen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
        if (!record)
            return;
        CTVREditEx *edit = record->Cell(c.field).Edit();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        shownBefore = edit->text();
        QTest::mouseClick(edit, Qt::LeftButton);
        settle();
        if (c.how)
            ASSERT_NO_FATAL_FAILURE(EnterText(edit, *c.how, QString::fromUtf16(c.text)));
        else
            QTest::keyClicks(edit, QString::fromUtf16(c.text));
        settle();
        shown = edit->text();
        ScriptedMessageBoxes boxes({IDOK, IDOK});
        press(dlg, Qt::Key_F12);
        for (const auto &b : boxes.shown())
            messages << b.text;
        stayedOpen = dlg->isVisible();
        if (dlg->isVisible()) {
            ScriptedMessageBoxes leave({IDYES});
            dlg->reject();
        }
    });
    frm->View()->list()->SelectRow(0);
    settle();
    QTest::keyClick(frm->View()->list(), Qt::Key_F8);
    settle();
    ASSERT_TRUE(seen);
    const double after = storedValue(c.field);
    EXPECT_GE(after, 0) << "shown 「" << shown.toStdString() << "」, nothing named";
    if (shown != shownBefore) {
        // Taken by the field: F12 names it and keeps the dialog open.
        EXPECT_FALSE(messages.isEmpty()) << "shown 「" << shown.toStdString() << "」";
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(after, before);
    }
}

} // namespace signless_amount

TEST(SignlessAmount, AMinusSignIsNeverRegistered)
{
    using namespace signless_amount;
    const Case cases[] = {
        {"-500000 by Ctrl+V onto 取得価額", false, SF_SYUTOKU_KAGAKU, TextEntry::CtrlV, u"-500000"},
        {"full-width －５００ by Ctrl+V onto 取得価額", false, SF_SYUTOKU_KAGAKU, TextEntry::CtrlV, u"－５００"},
        {"-500 typed into 取得価額", false, SF_SYUTOKU_KAGAKU, std::nullopt, u"-500"},
        {"-5 by Ctrl+V onto 必要経費割合 営業", true, SF_WARIAI_EIGYOU, TextEntry::CtrlV, u"-5"},
        {"-5 typed into 必要経費割合 不動産", true, SF_WARIAI_FUDOUSAN, std::nullopt, u"-5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sole) {
            SoleCompany company;
            CTVRSisanPropertyFrm *frm = company.openList();
            ASSERT_NE(frm, nullptr);
            PutInAndRegister(c, frm);
        } else {
            ListCompany company;
            CTVRSisanPropertyFrm *frm = company.openList();
            ASSERT_NE(frm, nullptr);
            PutInAndRegister(c, frm);
        }
    }
}

namespace signless_amount
{

// A stored field as a number, whatever its kind.
double storedNumber(const CSisanData &a, int field)
{
    switch (CSisanData::GetFieldKind(field)) {
    case CSisanData::FieldKind::Amount:
    case CSisanData::FieldKind::TwoAmount:
    case CSisanData::FieldKind::TaxEval:
        return a.GetAmount(field);
    default:
        return a.GetInt(field);
    }
}

std::vector<double> storedNumbers()
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load());
    std::vector<double> out(kSisanFieldCount, -1e300);
    if (const CSisanData *a = list.FindByCode(1))
        for (int f = 0; f < kSisanFieldCount; ++f)
            out[size_t(f)] = storedNumber(*a, f);
    return out;
}

// The entries of the field table that hold a figure the user types (an
// amount, a count, a share or a rate edit that is not read-only).
bool typedFigure(int f)
{
    const SisanFieldDef &d = g_SisanFieldDefs[f];
    const bool figure = d.kind == SFK_AMOUNT || d.kind == SFK_AMOUNT_CELL ||
                        (d.kind == SFK_NUMBER && d.value == SisanValueKind::Rate);
    return figure && !GetSisanFieldFormat(f).readOnly;
}

// Every figure entry shown and open on a page of the dialog: "-1" pasted,
// then 登録 (F12): the field shows -1 or what it held, never a blank or
// another figure; when it took it, F12 names something and keeps the
// dialog open. 取消 (F11) puts the asset back for the next entry. Returns
// the fields tried.
QList<int> TryEveryFigure(QDialog *dlg, CTVRSisanPropertyDlg *record, int page)
{
    QList<int> tried;
    for (int f = 0; f < kSisanFieldCount; ++f) {
        if (g_SisanFieldDefs[f].tab != page || !typedFigure(f))
            continue;
        CTVREditEx *edit = record->Cell(f).Edit();
        if (!edit || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly())
            continue;
        SCOPED_TRACE(QStringLiteral("field %1 %2").arg(f).arg(QString::fromUtf8(g_SisanFieldDefs[f].label)).toStdString());
        tried << f;
        const QString before = edit->text();
        QTest::mouseClick(edit, Qt::LeftButton);
        settle();
        edit->selectAll();
        EXPECT_NO_FATAL_FAILURE(EnterText(edit, TextEntry::CtrlV, QStringLiteral("-1")));
        settle();
        const QString shown = edit->text();
        // Shown in the field's own format (-1.000 for a rate).
        bool number = false;
        const double read = QString(shown).remove(u',').toDouble(&number);
        EXPECT_TRUE(shown == before || (number && read == -1))
            << "before 「" << before.toStdString() << "」, shown 「" << shown.toStdString() << "」";
        if (shown == before)
            continue;
        ScriptedMessageBoxes boxes({IDOK, IDOK});
        press(dlg, Qt::Key_F12);
        EXPECT_GE(boxes.count(), 1) << "shown 「" << shown.toStdString() << "」, registered without a word";
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(edit->text(), shown) << "the message left the field as it was put in";
        if (!dlg->isVisible())
            break;
        ScriptedMessageBoxes quiet({IDYES, IDYES});
        press(dlg, Qt::Key_F11);
        EXPECT_EQ(edit->text(), before);
    }
    return tried;
}

} // namespace signless_amount

// Every figure entry of the field table that the dialog shows, on both
// pages of a corporation's asset and the first page of a sole
// proprietor's: a minus sign put in is never registered, and no field
// turns it into a blank or another figure.
TEST(SignlessAmount, EveryFigureOfTheTableRefusesAMinus)
{
    using namespace signless_amount;
    for (const bool sole : {false, true}) {
        SCOPED_TRACE(sole ? "sole proprietor" : "corporation");
        std::optional<ListCompany> corp;
        std::optional<SoleCompany> soleCo;
        CTVRSisanPropertyFrm *frm = nullptr;
        if (sole) {
            soleCo.emplace();
            frm = soleCo->openList();
        } else {
            corp.emplace();
            CShiTyouSonList munis;
            ASSERT_TRUE(munis.Load());
            CShiTyouSonData *m = munis.CreateEntry();
            ASSERT_NE(m, nullptr);
            m->prefNodeId = 13;
            m->cityNodeId = 113101;
            m->officeNodeId = 213101;
            m->assetCodeMode = m->cancelCodeMode = m->partialMode = m->nameMode = 0;
            ASSERT_TRUE(munis.Save());
            frm = corp->openList();
        }
        ASSERT_NE(frm, nullptr);
        std::vector<double> before;
        QList<int> tried;
        bool seen = false;
        DialogAnswerer answer([&](QDialog *dlg) {
            CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
            if (!record)
                return;
            if (!sole) {
                // A municipality and a kind chosen and registered: the tax
                // page's figures are open and stored.
                record->SelectPage(1);
                settle();
                for (int f : {SF_SHINKOKU_SHITYOUSON, SF_SZEI_SISAN_SYURUI}) {
                    QComboBox *combo = record->Cell(f).Combo();
                    ASSERT_NE(combo, nullptr);
                    ASSERT_GT(combo->count(), 1);
                    combo->setCurrentIndex(1);
                    emit combo->activated(1);
                    settle();
                }
                ScriptedMessageBoxes boxes({IDOK});
                press(dlg, Qt::Key_F12);
                ASSERT_EQ(boxes.count(), 0) << boxes.shown().at(0).text.toStdString();
                record->SelectPage(0);
                settle();
            }
            before = storedNumbers();
            tried << TryEveryFigure(dlg, record, 0);
            if (!sole) {
                record->SelectPage(1);
                settle();
                tried << TryEveryFigure(dlg, record, 1);
            }
            if (dlg->isVisible()) {
                ScriptedMessageBoxes leave({IDYES});
                dlg->reject();
            }
        });
        frm->View()->list()->SelectRow(0);
        settle();
        QTest::keyClick(frm->View()->list(), Qt::Key_F8);
        settle();
        ASSERT_TRUE(seen);
        // The entries the issue was found on are among those tried.
        EXPECT_TRUE(tried.contains(SF_SYUTOKU_KAGAKU));
        if (sole) {
            EXPECT_TRUE(tried.contains(SF_WARIAI_EIGYOU));
            EXPECT_TRUE(tried.contains(SF_WARIAI_FUDOUSAN));
        } else {
            EXPECT_TRUE(tried.contains(SF_SZEI_SYUTOKU_KAGAKU));
            EXPECT_TRUE(tried.contains(SF_SZEI_TAIYOUNENSUU));
        }
        const std::vector<double> after = storedNumbers();
        for (int f : tried)
            EXPECT_EQ(after[size_t(f)], before[size_t(f)]) << "field " << f;
    }
}
