// SPDX-License-Identifier: GPL-3.0-or-later
// The 償却資産税 page of the asset dialog (a municipality and an asset kind
// chosen), text put into its fields and 登録 (F12) at once: the field
// either refuses the text and stays as it was, or shows what was put in;
// it never turns into something else (a blank, a 0) without a word, and
// what F12 stores is what the field shows. A tab is refused.
#include <gtest/gtest.h>

#include <optional>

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
#include "taxreturn/SZeiRecords.h"

namespace tax_page_entry
{

QString storedOnTaxPage(int field)
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load());
    const CSisanData *a = list.FindByCode(1);
    if (!a)
        return QStringLiteral("(no asset 1)");
    if (field == SF_SZEI_SYUTOKU_KAGAKU)
        return QString::number(a->GetAmount(field), 'f', 0);
    if (field == SF_SZEI_TAIYOUNENSUU)
        return QString::number(a->GetInt(field));
    return a->GetText(field);
}

std::string escapedText(QString s)
{
    return s.replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n")).toStdString();
}

QString plain(QString s)
{
    return s.remove(u',');
}

} // namespace tax_page_entry

TEST(TaxPageEntry, AFieldShowsWhatWasPutInOrStaysAsItWas)
{
    using namespace tax_page_entry;
    struct Case {
        const char *name;
        int field;
        TextEntry how;
        const char16_t *text;
    };
    const Case cases[] = {
        {"-500 by Ctrl+V onto 取得価額 of the return", SF_SZEI_SYUTOKU_KAGAKU, TextEntry::CtrlV, u"-500"},
        {"-500 dropped onto 取得価額 of the return", SF_SZEI_SYUTOKU_KAGAKU, TextEntry::Drop, u"-500"},
        {"-3 by Ctrl+V onto 耐用年数 of the return", SF_SZEI_TAIYOUNENSUU, TextEntry::CtrlV, u"-3"},
        {"a tab by Ctrl+V onto 資産名 of the return", SF_SZEI_SISAN_MEI, TextEntry::CtrlV, u"机\tいす"},
        {"250000 by Ctrl+V onto 取得価額 of the return", SF_SZEI_SYUTOKU_KAGAKU, TextEntry::CtrlV, u"250000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ListCompany company;
        CShiTyouSonList munis;
        ASSERT_TRUE(munis.Load());
        CShiTyouSonData *m = munis.CreateEntry();
        ASSERT_NE(m, nullptr);
        m->prefNodeId = 13;
        m->cityNodeId = 113101;
        m->officeNodeId = 213101;
        m->assetCodeMode = m->cancelCodeMode = m->partialMode = m->nameMode = 0;
        ASSERT_TRUE(munis.Save());
        CTVRSisanPropertyFrm *frm = company.openList();
        ASSERT_NE(frm, nullptr);
        QString before, shown;
        bool seen = false, registered = false;
        QStringList messages;
        DialogAnswerer answer([&](QDialog *dlg) {
            CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
            if (!record)
                return;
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
            // What the page holds now is registered first, so that the
            // case's own entry is the only change.
            {
                ScriptedMessageBoxes boxes({IDOK});
                press(dlg, Qt::Key_F12);
                ASSERT_EQ(boxes.count(), 0) << boxes.shown().at(0).text.toStdString();
            }
            CTVREditEx *edit = record->Cell(c.field).Edit();
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->isVisible());
            ASSERT_TRUE(edit->isEnabled());
            before = edit->text();
            QTest::mouseClick(edit, Qt::LeftButton);
            settle();
            ASSERT_NO_FATAL_FAILURE(EnterText(edit, c.how, QString::fromUtf16(c.text)));
            settle();
            shown = edit->text();
            ScriptedMessageBoxes boxes({IDOK, IDOK});
            press(dlg, Qt::Key_F12);
            for (const auto &b : boxes.shown())
                messages << b.text;
            registered = messages.isEmpty();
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
        const QString put = QString::fromUtf16(c.text);
        EXPECT_TRUE(shown == before || plain(shown) == put || plain(shown).endsWith(put))
            << "before 「" << escapedText(before) << "」, put in 「" << escapedText(put) << "」, shown 「"
            << escapedText(shown) << "」";
        EXPECT_FALSE(shown.contains(u'\t')) << escapedText(shown);
        const QString kept = storedOnTaxPage(c.field);
        if (registered)
            EXPECT_EQ(escapedText(kept), escapedText(plain(shown)));
        else
            EXPECT_EQ(escapedText(kept), escapedText(plain(before)));
    }
}
