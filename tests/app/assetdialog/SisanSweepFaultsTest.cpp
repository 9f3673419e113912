// SPDX-License-Identifier: GPL-3.0-or-later
// Fields of the asset dialog (as the asset list opens it, F8) given text
// every way a user can: keys, Ctrl+V, Shift+Insert, the context menu, a
// drop and an input method's commit. A field takes what typing the same
// characters could give and refuses anything else, leaving itself as it
// was; what it shows after 登録 (F12) is what is stored.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QTest>

#include "ListCompany.h"
#include "support/TextEntry.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assets/SisanDataList.h"
#include "controls/EditFormat.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"

namespace sweep_faults
{

// Keys, or one of the ways text is put in at once.
struct Way {
    const char *name;
    bool keys;
    TextEntry entry;
};
const Way kWays[] = {
    {"keys", true, TextEntry::CtrlV},
    {"Ctrl+V", false, TextEntry::CtrlV},
    {"Shift+Insert", false, TextEntry::ShiftInsert},
    {"the context menu", false, TextEntry::ContextMenu},
    {"a drop", false, TextEntry::Drop},
    {"an input method", false, TextEntry::InputMethod},
};

// text into edit as the way puts it: keys over what the field holds, or
// the text at once (the field clicked first, its text selected).
void PutIn(QLineEdit *edit, const Way &way, const QString &text)
{
    edit->setFocus(Qt::MouseFocusReason);
    settle();
    edit->selectAll();
    if (way.keys) {
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    } else {
        EnterText(edit, way.entry, text);
    }
    settle();
}

// The company kind the dialogs go by, for one test.
struct SoleGuard {
    explicit SoleGuard(bool sole) : saved(AppData().m_companyInfo.kojinFlag)
    {
        AppData().m_companyInfo.kojinFlag = sole ? 1 : 0;
    }
    ~SoleGuard() { AppData().m_companyInfo.kojinFlag = saved; }
    decltype(AppData().m_companyInfo.kojinFlag) saved;
};

// The dialog opened with F8 on the list's first asset, body run on it once
// it has settled, and the dialog left without saving more.
void OnAssetDialog(CTVRSisanPropertyFrm *frm, const std::function<void(CTVRSisanPropertyDlg *)> &body)
{
    EXPECT_TRUE(OnFirstAssetDialog(frm, [&](CTVRSisanPropertyDlg *record) {
        settle();
        body(record);
    }));
}

} // namespace sweep_faults

using namespace sweep_faults;

// 備考 given more characters than the record's column keeps (its edit's
// width counts bytes, three hundred of them): every way stops at what the
// column keeps, and F12 stores what shows, with no message.
TEST(AssetDialogSweepFaults, RemarksStopAtWhatTheRecordKeeps)
{
    QString digits;
    for (int i = 0; i < 303; ++i)
        digits += QChar(u'1' + i % 9);
    QString wide;
    for (int i = 0; i < 120; ++i)
        wide += QChar(u'備');
    struct Case {
        const char *name;
        QString text;
        QString shown;
    } const cases[] = {
        {"303 digits", digits, digits.left(100)},
        {"120 kanji", wide, wide.left(100)},
    };
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    for (const Way &way : kWays) {
        if (!way.keys && way.entry == TextEntry::Drop)
            continue; // a text kind's drop is the line edit's own
        for (const Case &c : cases) {
            if (way.keys && c.text.front().unicode() >= 0x80)
                continue; // typed through an input method, its own way
            SCOPED_TRACE(std::string(c.name) + " by " + way.name);
            ScriptedMessageBoxes boxes; // none expected
            QString shown;
            OnAssetDialog(frm, [&](CTVRSisanPropertyDlg *dlg) {
                CTVREditEx *remarks = dlg->Cell(SF_BIKOU).Edit();
                ASSERT_NE(remarks, nullptr);
                PutIn(remarks, way, c.text);
                shown = remarks->text();
                press(dlg, Qt::Key_F12);
                EXPECT_FALSE(dlg->IsModified());
            });
            for (const auto &box : boxes.shown())
                ADD_FAILURE() << box.text.toStdString();
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(StoredAssets()->FindByCode(1)->GetText(SF_BIKOU), c.shown);
        }
    }
}

// 増加償却額 and its amount are disabled for an asset of the old rules
// (acquired before 2007), 期末帳簿価額 is read-only: no way puts anything
// into them, an input method's commit included, and F12 has nothing to
// store.
TEST(AssetDialogSweepFaults, DisabledFieldsTakeNothingAnyWay)
{
    ListCompany company(QStringLiteral("旧定率法"), {{1, QStringLiteral("備品1"), 100000.0}}, [](CSisanData &a, int) {
        a.SetInt(SF_SYOUKYAKU_HOUHOU, 2);
        a.SetInt(SF_SYUTOKU_DATE, 19940401);
        a.SetInt(SF_KYOUYOU_DATE, 19940401);
    });
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const auto storedBefore = StoredAssets();
    const CSisanData *before = storedBefore->FindByCode(1);
    ASSERT_NE(before, nullptr);
    // A sole proprietor's, as the sweep found them.
    SoleGuard sole(true);
    {
        for (const int field : {SF_ZOUKA_SYOUKYAKU_RITSU, SF_ZOUKA_SYOUKYAKUGAKU, SF_KIMATSU_BOKA}) {
            for (const Way &way : kWays) {
                // Neither kind of field has a context menu to paste from.
                if (!way.keys && way.entry == TextEntry::ContextMenu)
                    continue;
                for (const char *text : {"12", "1e5", "123456789123456"}) {
                    SCOPED_TRACE(std::to_string(field) + " " + text + " by " + way.name);
                    ScriptedMessageBoxes boxes; // none expected
                    OnAssetDialog(frm, [&](CTVRSisanPropertyDlg *dlg) {
                        CTVREditEx *edit = dlg->Cell(field).Edit();
                        ASSERT_NE(edit, nullptr);
                        ASSERT_TRUE(!edit->isEnabled() || edit->isReadOnly());
                        const QString shown = edit->text();
                        PutIn(edit, way, QString::fromLatin1(text));
                        EXPECT_EQ(edit->text(), shown);
                        EXPECT_FALSE(dlg->AnyEditModified());
                        press(dlg, Qt::Key_F12);
                    });
                    for (const auto &box : boxes.shown())
                        ADD_FAILURE() << box.text.toStdString();
                    const auto stored = StoredAssets();
                    EXPECT_EQ(stored->FindByCode(1)->GetInt(SF_ZOUKA_SYOUKYAKU_RITSU),
                              before->GetInt(SF_ZOUKA_SYOUKYAKU_RITSU));
                    EXPECT_EQ(stored->FindByCode(1)->GetAmount(SF_ZOUKA_SYOUKYAKUGAKU),
                              before->GetAmount(SF_ZOUKA_SYOUKYAKUGAKU));
                    EXPECT_EQ(stored->FindByCode(1)->GetAmount(SF_KIMATSU_BOKA), before->GetAmount(SF_KIMATSU_BOKA));
                }
            }
        }
    }
}

// A text longer than its column keeps that reaches F12 all the same (the
// edit's limit lifted, as by a text the program put there itself): F12
// names the field and focuses it, nothing is written, and the register's
// own write error never shows.
TEST(AssetDialogSweepFaults, FTwelveNamesATextTooLongForItsColumn)
{
    struct Case {
        int field;
        const char16_t *message;
    } const cases[] = {
        {SF_BIKOU, u"備考は１００文字以内にしてください"},
        {SF_SISAN_MEI, u"資産名は１００文字以内にしてください"},
    };
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const QString remarksBefore = StoredAssets()->FindByCode(1)->GetText(SF_BIKOU);
    const QString nameBefore = StoredAssets()->FindByCode(1)->GetText(SF_SISAN_MEI);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        OnAssetDialog(frm, [&](CTVRSisanPropertyDlg *dlg) {
            CTVREditEx *edit = dlg->Cell(c.field).Edit();
            ASSERT_NE(edit, nullptr);
            edit->SetFormat(EF_KANJI, 0, 0);
            PutIn(edit, kWays[1], QString(101, u'1')); // Ctrl+V
            ASSERT_EQ(edit->text().size(), 101);
            ScriptedMessageBoxes boxes({IDOK});
            press(dlg, Qt::Key_F12);
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.shown().at(0).text, QString::fromUtf16(c.message));
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), edit);
        });
        const auto stored = StoredAssets();
        EXPECT_EQ(stored->FindByCode(1)->GetText(SF_BIKOU), remarksBefore);
        EXPECT_EQ(stored->FindByCode(1)->GetText(SF_SISAN_MEI), nameBefore);
    }
}
