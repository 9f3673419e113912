// SPDX-License-Identifier: GPL-3.0-or-later
// The 償却資産税 page of the asset dialog (a municipality and an asset kind
// chosen), text put into its fields and 登録 (F12) at once: the field
// either refuses the text and stays as it was, or shows what was put in;
// it never turns into something else (a blank, a 0) without a word, and
// what F12 stores is what the field shows. A tab is refused.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QTest>

#include "EntryText.h"
#include "ListCompany.h"
#include "../taxreturn/FiledAssets.h"
#include "support/TextEntry.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assets/SisanDataList.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"
#include "taxreturn/SZeiRecords.h"

namespace tax_page_entry
{

QString storedOnTaxPage(int field)
{
    const auto stored = StoredAssets();
    const CSisanData *a = stored->FindByCode(1);
    if (!a)
        return QStringLiteral("(no asset 1)");
    if (field == SF_SZEI_SYUTOKU_KAGAKU)
        return QString::number(a->GetAmount(field), 'f', 0);
    if (field == SF_SZEI_TAIYOUNENSUU)
        return QString::number(a->GetInt(field));
    return a->GetText(field);
}

QString plain(QString s)
{
    return s.remove(u',');
}

} // namespace tax_page_entry

TEST(TaxPageEntry, AFieldShowsWhatWasPutInOrStaysAsItWas)
{
    using namespace tax_page_entry;
    const FieldTextCase cases[] = {
        {"-500 by Ctrl+V onto 取得価額 of the return", SF_SZEI_SYUTOKU_KAGAKU, TextEntry::CtrlV, u"-500"},
        {"-500 dropped onto 取得価額 of the return", SF_SZEI_SYUTOKU_KAGAKU, TextEntry::Drop, u"-500"},
        {"-3 by Ctrl+V onto 耐用年数 of the return", SF_SZEI_TAIYOUNENSUU, TextEntry::CtrlV, u"-3"},
        {"a tab by Ctrl+V onto 資産名 of the return", SF_SZEI_SISAN_MEI, TextEntry::CtrlV, u"机\tいす"},
        {"250000 by Ctrl+V onto 取得価額 of the return", SF_SZEI_SYUTOKU_KAGAKU, TextEntry::CtrlV, u"250000"},
    };
    for (const FieldTextCase &c : cases) {
        SCOPED_TRACE(c.name);
        ListCompany company;
        int muni = -1;
        ASSERT_NO_FATAL_FAILURE(RegisterChiyoda(&muni));
        CTVRSisanPropertyFrm *frm = company.openList();
        ASSERT_NE(frm, nullptr);
        QString before, shown;
        bool registered = false;
        QStringList messages;
        const bool seen = OnFirstAssetDialog(frm, [&](CTVRSisanPropertyDlg *record) {
            // What the page holds now is registered first, so that the
            // case's own entry is the only change.
            ASSERT_NO_FATAL_FAILURE(FileOnTaxPage(record));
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
            messages = RegisterWithF12(record);
            registered = messages.isEmpty();
        });
        ASSERT_TRUE(seen);
        const QString put = QString::fromUtf16(c.text);
        EXPECT_TRUE(shown == before || plain(shown) == put || plain(shown).endsWith(put))
            << "before 「" << Escaped(before) << "」, put in 「" << Escaped(put) << "」, shown 「"
            << Escaped(shown) << "」";
        EXPECT_FALSE(shown.contains(u'\t')) << Escaped(shown);
        const QString kept = storedOnTaxPage(c.field);
        if (registered)
            EXPECT_EQ(Escaped(kept), Escaped(plain(shown)));
        else
            EXPECT_EQ(Escaped(kept), Escaped(plain(before)));
    }
}
