// SPDX-License-Identifier: GPL-3.0-or-later
// Text put at once into a number field of the asset dialog as the asset
// list opens it (F8), every way a user can, then 登録 (F12) at once: the
// field takes what typing the same characters could give (a C-style number
// such as 1e15, more digits than the field shows, a spreadsheet's 1.2E+07
// are refused and the field keeps its value); what it takes is stored,
// recomputed from (償却基礎価額, 圧縮前取得価額, the rate) and filed as
// shown, also when it was dropped onto the field while the focus stayed in
// 資産名. F12 names an amount beyond its field's width, whoever put it
// there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ListCompany.h"
#include "support/ChildRun.h"
#include "support/TextEntry.h"
#include "support/VirtualDisplay.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/SisanDataList.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"

namespace number_entry
{

// 資産コード 1 as stored: 取得価額, 圧縮前取得価額 and whether it was typed
// over, 耐用年数 and 償却率 (thousandths).
QString storedFirstAsset()
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load());
    const CSisanData *a = list.FindByCode(1);
    if (!a)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2%3 %4 %5")
        .arg(a->GetAmount(SF_SYUTOKU_KAGAKU), 0, 'f', 0)
        .arg(a->GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU), 0, 'f', 0)
        .arg(a->GetFieldFlag(SF_ASSYUKUMAE_SYUTOKU_KAGAKU) ? QStringLiteral(" typed") : QString())
        .arg(a->GetInt(SF_TAIYOUNENSUU))
        .arg(a->GetInt(SF_SYOUKYAKU_RITSU));
}

struct Case {
    const char *name;
    int field;
    const char16_t *text;
    const char16_t *shown; // null: refused, the field as it was
    const char *stored;    // null: as before
    const char16_t *base;  // 償却基礎価額 shown before F12; null: as it was
};

// In turn on the fixture's asset 1 (100,000, 定額法 5 years, 0.200): what
// is refused first, then what is taken, each on what the one before stored.
const Case kCases[] = {
    {"1e15 onto 取得価額", SF_SYUTOKU_KAGAKU, u"1e15", nullptr, nullptr, nullptr},
    {"1e300 onto 取得価額", SF_SYUTOKU_KAGAKU, u"1e300", nullptr, nullptr, nullptr},
    {"14 digits onto 取得価額", SF_SYUTOKU_KAGAKU, u"99999999999999", nullptr, nullptr, nullptr},
    {"a spreadsheet's 1.2E+07 onto 取得価額", SF_SYUTOKU_KAGAKU, u"1.2E+07", nullptr, nullptr, nullptr},
    {"1e5 onto 耐用年数", SF_TAIYOUNENSUU, u"1e5", nullptr, nullptr, nullptr},
    {"2000000 onto 取得価額", SF_SYUTOKU_KAGAKU, u"2000000", u"2,000,000", "2000000 2000000 5 200", u"2,000,000"},
    {"full-width digits onto 取得価額", SF_SYUTOKU_KAGAKU, u"１２３４５", u"12,345", "12345 12345 5 200", u"12,345"},
    {"8 onto 耐用年数", SF_TAIYOUNENSUU, u"8", u"8", "12345 12345 8 125", u"12,345"},
};

void PutInAtOnceAndRegister(const std::vector<TextEntry> &ways)
{
    for (const TextEntry how : ways) {
        ListCompany company;
        CTVRSisanPropertyFrm *frm = company.openList();
        ASSERT_NE(frm, nullptr);
        ASSERT_EQ(storedFirstAsset(), QStringLiteral("100000 100000 5 200"));
        for (const Case &c : kCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + TextEntryName(how));
            const QString before = storedFirstAsset();
            ScriptedMessageBoxes boxes; // none expected
            bool seen = false;
            DialogAnswerer answer([&](QDialog *dlg) {
                CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
                if (!record)
                    return;
                CTVREditEx *target = record->Cell(c.field).Edit();
                CTVREditEx *base = record->Cell(SF_SYOUKYAKU_KISO_KAGAKU).Edit();
                ASSERT_NE(target, nullptr);
                ASSERT_NE(base, nullptr);
                const QString shownBefore = target->text(), baseBefore = base->text();
                // A drop comes from another window while the focus stays
                // in 資産名; the other ways paste into the field the user
                // clicked.
                auto *name = dlg->findChild<QLineEdit *>(QStringLiteral("21020"));
                ASSERT_NE(name, nullptr);
                QTest::mouseClick(how == TextEntry::Drop ? static_cast<QWidget *>(name) : target, Qt::LeftButton);
                settle();
                ASSERT_NO_FATAL_FAILURE(EnterText(target, how, QString::fromUtf16(c.text)));
                settle();
                if (how == TextEntry::Drop) {
                    EXPECT_EQ(QApplication::focusWidget(), name);
                }
                EXPECT_EQ(target->text(), c.shown ? QString::fromUtf16(c.shown) : shownBefore);
                EXPECT_EQ(base->text(), c.base ? QString::fromUtf16(c.base) : baseBefore);
                press(dlg, Qt::Key_F12);
                for (const auto &box : boxes.shown())
                    ADD_FAILURE() << box.text.toStdString();
                if (dlg->isVisible())
                    dlg->reject();
            });
            frm->View()->list()->SelectRow(0);
            settle();
            QTest::keyClick(frm->View()->list(), Qt::Key_F8);
            settle();
            EXPECT_TRUE(seen);
            EXPECT_EQ(storedFirstAsset(), c.stored ? QString::fromUtf8(c.stored) : before);
        }
    }
}

} // namespace number_entry

using number_entry::PutInAtOnceAndRegister;
using number_entry::storedFirstAsset;

TEST(AssetDialogNumberEntry, TextPutInAtOnceIsTakenByTheTypingRuleAndStored)
{
    PutInAtOnceAndRegister({std::begin(kPasteWays), std::end(kPasteWays)});
}

// The middle button pastes the primary selection, which only a system that
// keeps one has (X11; Qt's offscreen platform keeps none): the test runs
// once more in a child process on a virtual X server of its own.
TEST(AssetDialogNumberEntry, MiddleButtonIsTakenByTheTypingRuleAndStored)
{
    if (!InChildRun()) {
        const VirtualDisplay x;
        ASSERT_FALSE(x.Name().isEmpty()) << "no virtual X server (Xvfb)";
        QProcessEnvironment env = x.ClientEnvironment();
        EXPECT_TRUE(RunCurrentTestInChild(env));
        return;
    }
    PutInAtOnceAndRegister({TextEntry::MiddleButton});
}

// An amount beyond its field's width that the file already held (another
// program wrote it, or an older version took it from a paste): F12 names
// the field and focuses it, and nothing is stored.
TEST(AssetDialogNumberEntry, FTwelveNamesAnAmountBeyondItsWidth)
{
    struct Wide {
        const char *name;
        double cost;
    } const cases[] = {{"13 digits", 1e12}, {"1e+300", 1e300}};
    for (const Wide &c : cases) {
        SCOPED_TRACE(c.name);
        ListCompany company(QStringLiteral("桁あふれ"), {{1, QStringLiteral("備品1"), c.cost}});
        CTVRSisanPropertyFrm *frm = company.openList();
        ASSERT_NE(frm, nullptr);
        const QString before = storedFirstAsset();
        bool seen = false;
        DialogAnswerer answer([&](QDialog *dlg) {
            CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
            if (!record)
                return;
            // A change elsewhere, so that F12 registers.
            typeInto(dlg, 21020, QStringLiteral("Desk"));
            {
                ScriptedMessageBoxes boxes({IDOK});
                press(dlg, Qt::Key_F12);
                ASSERT_EQ(boxes.count(), 1);
                EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("取得価額が不正な値です\n12桁以内で入力してください"));
            }
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), record->Cell(SF_SYUTOKU_KAGAKU).Edit());
            ScriptedMessageBoxes leave({IDYES}); // 作業を中止してもよろしいですか？
            dlg->reject();
        });
        frm->View()->list()->SelectRow(0);
        settle();
        QTest::keyClick(frm->View()->list(), Qt::Key_F8);
        settle();
        EXPECT_TRUE(seen);
        EXPECT_EQ(storedFirstAsset(), before);
    }
}

// A name dragged from another window onto 資産名 while the focus stays in
// 資産コード, then 登録 at once: the name shown (the text inserted where it
// was let go) is the name stored.
TEST(AssetDialogNumberEntry, ATextDroppedWhileAnotherFieldHasTheFocusIsStored)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    ScriptedMessageBoxes boxes; // none expected
    bool seen = false;
    QString shown;
    DialogAnswerer answer([&](QDialog *dlg) {
        CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
        if (!record)
            return;
        auto *code = dlg->findChild<QLineEdit *>(QStringLiteral("21010"));
        CTVREditEx *name = record->Cell(SF_SISAN_MEI).Edit();
        ASSERT_NE(code, nullptr);
        ASSERT_NE(name, nullptr);
        QTest::mouseClick(code, Qt::LeftButton);
        settle();
        ASSERT_NO_FATAL_FAILURE(EnterText(name, TextEntry::Drop, QStringLiteral("応接セット")));
        EXPECT_EQ(QApplication::focusWidget(), code);
        shown = name->text();
        EXPECT_TRUE(shown.contains(QStringLiteral("応接セット"))) << shown.toStdString();
        press(dlg, Qt::Key_F12);
        if (dlg->isVisible())
            dlg->reject();
    });
    frm->View()->list()->SelectRow(0);
    settle();
    QTest::keyClick(frm->View()->list(), Qt::Key_F8);
    settle();
    EXPECT_TRUE(seen);
    EXPECT_EQ(boxes.count(), 0);
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load());
    const CSisanData *a = list.FindByCode(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetText(SF_SISAN_MEI), shown);
}
