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
#include <QTest>

#include "ListCompany.h"
#include "../taxreturn/FiledAssets.h"
#include "support/TextEntry.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assets/SisanDataList.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"
#include "taxreturn/SZeiRecords.h"

namespace signless_amount
{

double storedValue(int field)
{
    const auto stored = StoredAssets();
    const CSisanData *a = stored->FindByCode(1);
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
    bool stayedOpen = false;
    const bool seen = OnFirstAssetDialog(frm, [&](CTVRSisanPropertyDlg *record) {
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
        messages = RegisterWithF12(record);
        stayedOpen = record->isVisible();
    });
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
    // No case stores its minus sign, so the cases of a kind of company
    // share one, the list closed between them so that each opens it afresh.
    std::optional<ListCompany> company;
    std::optional<bool> companySole;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (companySole != c.sole) {
            company.reset();
            if (c.sole)
                company.emplace(SoleProprietor{});
            else
                company.emplace();
            companySole = c.sole;
        }
        company->closeScreens();
        CTVRSisanPropertyFrm *frm = company->openList();
        ASSERT_NE(frm, nullptr);
        PutInAndRegister(c, frm);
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
    const auto stored = StoredAssets();
    std::vector<double> out(kSisanFieldCount, -1e300);
    if (const CSisanData *a = stored->FindByCode(1))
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
QList<int> TryEveryFigure(CTVRSisanPropertyDlg *record, int page)
{
    QDialog *dlg = record;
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
        EXPECT_GE(RegisterWithF12(record).size(), 1) << "shown 「" << shown.toStdString() << "」, registered without a word";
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
        std::optional<ListCompany> company;
        if (sole) {
            company.emplace(SoleProprietor{});
        } else {
            company.emplace();
            int muni = -1;
            ASSERT_NO_FATAL_FAILURE(RegisterChiyoda(&muni));
        }
        CTVRSisanPropertyFrm *frm = company->openList();
        ASSERT_NE(frm, nullptr);
        std::vector<double> before;
        QList<int> tried;
        const bool seen = OnFirstAssetDialog(frm, [&](CTVRSisanPropertyDlg *record) {
            if (!sole) {
                // A municipality and a kind chosen and registered: the tax
                // page's figures are open and stored.
                ASSERT_NO_FATAL_FAILURE(FileOnTaxPage(record));
                record->SelectPage(0);
                settle();
            }
            before = storedNumbers();
            tried << TryEveryFigure(record, 0);
            if (!sole) {
                record->SelectPage(1);
                settle();
                tried << TryEveryFigure(record, 1);
            }
        });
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
