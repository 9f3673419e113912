// SPDX-License-Identifier: GPL-3.0-or-later
// Text put into the asset dialog as the asset list opens it (F8) by ways
// the other tests of the dialog leave out, then 登録 (F12) at once: a text
// field takes only what typing could give it. A tab or a line break cannot
// be typed into a one-line field (Tab moves on, Enter is the dialog's), so
// text holding one is refused and the field and the stored asset stay as
// they were; the file, 別表十六 and the eLTAX file never get a control
// character the screen shows as a blank. Esc in an amount gives back what
// the field held as it got the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "EntryText.h"
#include "ListCompany.h"
#include "support/TextEntry.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assets/SisanDataList.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"

namespace entry_edges
{

QString storedText(int field)
{
    const auto stored = StoredAssets();
    const CSisanData *a = stored->FindByCode(1);
    return a ? a->GetText(field) : QStringLiteral("(no asset 1)");
}

// The asset dialog on asset 1 as F8 on the list opens it, act run in it;
// the dialog is left without saving where act leaves it open.
void OnFirstAsset(ListCompany &company, const std::function<void(CTVRSisanPropertyDlg *)> &act)
{
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    EXPECT_TRUE(OnFirstAssetDialog(frm, act));
}

} // namespace entry_edges

using namespace entry_edges;

TEST(AssetDialogTextEntry, TextWithATabOrALineBreakIsRefused)
{
    const FieldTextCase cases[] = {
        {"a tab by Ctrl+V onto 資産名", SF_SISAN_MEI, TextEntry::CtrlV, u"机\tいす"},
        {"a tab by Shift+Insert onto 資産名", SF_SISAN_MEI, TextEntry::ShiftInsert, u"机\tいす"},
        {"a tab by the context menu onto 資産名", SF_SISAN_MEI, TextEntry::ContextMenu, u"机\tいす"},
        {"a tab dropped onto 資産名", SF_SISAN_MEI, TextEntry::Drop, u"机\tいす"},
        {"a line feed dropped onto 資産名", SF_SISAN_MEI, TextEntry::Drop, u"机\nいす"},
        {"a line feed from an input method into 資産名", SF_SISAN_MEI, TextEntry::InputMethod, u"机\nいす"},
        {"a tab by Ctrl+V onto 備考", SF_BIKOU, TextEntry::CtrlV, u"修理\t済"},
        {"a CR/LF dropped onto 備考", SF_BIKOU, TextEntry::Drop, u"修理\r\n済"},
    };
    // Every case leaves the asset as it was, so one company serves them
    // all, the list closed between them so that each opens it afresh.
    ListCompany company;
    for (const FieldTextCase &c : cases) {
        SCOPED_TRACE(c.name);
        company.closeScreens();
        const QString before = storedText(c.field);
        QString shownBefore, shown;
        OnFirstAsset(company, [&](CTVRSisanPropertyDlg *record) {
            CTVREditEx *edit = record->Cell(c.field).Edit();
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->isVisible());
            shownBefore = edit->text();
            // A drop comes from another window while the focus stays where
            // it was; the other ways go into the field clicked.
            if (c.how != TextEntry::Drop)
                QTest::mouseClick(edit, Qt::LeftButton);
            settle();
            ASSERT_NO_FATAL_FAILURE(EnterText(edit, c.how, QString::fromUtf16(c.text)));
            settle();
            shown = edit->text();
            ScriptedMessageBoxes boxes({IDOK});
            press(record, Qt::Key_F12);
        });
        const QString after = storedText(c.field);
        EXPECT_TRUE(shown == shownBefore) << "shown 「" << Escaped(shown) << "」, before 「" << Escaped(shownBefore) << "」";
        EXPECT_TRUE(after == before) << "stored 「" << Escaped(after) << "」, before 「" << Escaped(before) << "」";
    }
}

// 取得価額 pasted and left (taken: 償却基礎価額 follows), then typed into
// again and Esc: Esc gives back the value the field had as it got the
// focus, the pasted one, not the one the dialog opened with; F12 then
// registers that pasted value, as shown.
TEST(AssetDialogTextEntry, EscapeGivesBackTheValueOfTheFocusGainNotOfTheOpening)
{
    ListCompany company;
    QString shownAfterEscape, baseAfterEscape;
    OnFirstAsset(company, [&](CTVRSisanPropertyDlg *record) {
        CTVREditEx *cost = record->Cell(SF_SYUTOKU_KAGAKU).Edit();
        CTVREditEx *base = record->Cell(SF_SYOUKYAKU_KISO_KAGAKU).Edit();
        ASSERT_NE(cost, nullptr);
        ASSERT_NE(base, nullptr);
        QTest::mouseClick(cost, Qt::LeftButton);
        settle();
        ASSERT_NO_FATAL_FAILURE(EnterText(cost, TextEntry::CtrlV, QStringLiteral("300000")));
        ASSERT_EQ(cost->text(), QStringLiteral("300,000"));
        // Left for 資産名, then back into 取得価額 by a click.
        QTest::mouseClick(record->Cell(SF_SISAN_MEI).Edit(), Qt::LeftButton);
        settle();
        ASSERT_EQ(base->text(), QStringLiteral("300,000"));
        QTest::mouseClick(cost, Qt::LeftButton);
        settle();
        QTest::keyClicks(cost, QStringLiteral("5"));
        settle();
        ASSERT_EQ(cost->text(), QStringLiteral("5"));
        QTest::keyClick(cost, Qt::Key_Escape);
        settle();
        shownAfterEscape = cost->text();
        baseAfterEscape = base->text();
        ScriptedMessageBoxes boxes({IDOK});
        press(record, Qt::Key_F12);
    });
    EXPECT_EQ(shownAfterEscape, QStringLiteral("300,000"));
    EXPECT_EQ(baseAfterEscape, QStringLiteral("300,000"));
    const auto stored = StoredAssets();
    const CSisanData *a = stored->FindByCode(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAmount(SF_SYUTOKU_KAGAKU), 300000.0);
}
