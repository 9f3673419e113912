// SPDX-License-Identifier: GPL-3.0-or-later
// 償却資産申告書 through its menu command: text put into a kanji cell of the
// return form (a multi-line edit) by a paste, left and registered (F12).
// What the cell shows is what is stored and printed: a character the
// stored byte form cannot hold is not shown as taken, and 備考 holds no
// more lines than its seven printed bands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "../taxreturn/ReturnScreen.h"
#include "EntryText.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "forms/GraphicDrawInput.h"
#include "platform/prompt/MessageBox.h"
#include "support/TextEntry.h"
#include "taxreturn/SZeiFormFields.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShinkokusyo.h"

namespace return_cell_break
{

struct Case {
    const char *name;
    int field;
    TextEntry how;
    const char16_t *text;
    int maxLines; // lines the cell may hold (0: no check)
};

const Case kCases[] = {
    // A character outside the stored byte form: shown as typed, stored and
    // printed as 「?」.
    {"surrogate pair in 提出先", 4, TextEntry::CtrlV, u"𠮷野家", 0},
    {"surrogate pair in 備考", 54, TextEntry::Drop, u"𠮷", 0},
    // Nine short lines: only seven are printed.
    {"nine lines into 備考", 54, TextEntry::CtrlV, u"1\n2\n3\n4\n5\n6\n7\n8\n9", 7},
};

class ReturnCellBreak : public ::testing::TestWithParam<Case> {};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name << ", " << TextEntryName(c.how);
}

} // namespace return_cell_break

using namespace return_cell_break;

TEST_P(ReturnCellBreak, WhatTheCellShowsIsStoredAndPrinted)
{
    const Case &c = GetParam();
    SCOPED_TRACE(std::string(c.name) + ", " + TextEntryName(c.how));
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    int muniId = -1;
    ASSERT_NO_FATAL_FAILURE(OpenCompanyWithChiyoda(frame, dir.path(), QStringLiteral("申告"), &muniId));
    CTVRSZeiShinkokusyoFrm *frm = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenReturnScreen(frame, &frm));
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    view->ClickOption(2484); // all assets
    CGraphicDrawInput *canvas = view->Canvas(0);
    CGraphicDrawInputSub *sub = canvas->Sub();
    const szeiform::ReturnFieldDef *def = szeiform::ReturnField(c.field);
    ASSERT_NE(def, nullptr);
    auto *edit = qobject_cast<QPlainTextEdit *>(canvas->GetFieldWnd(c.field));
    ASSERT_NE(edit, nullptr) << "欄" << c.field << " is no multi-line cell";

    QApplication::setActiveWindow(frame);
    sub->ActivateField(c.field);
    ProcessPostedEvents(3);
    if (QApplication::focusWidget() != edit) {
        sub->ActivateField(c.field == 5 ? 6 : 5);
        ProcessPostedEvents(3);
        sub->ActivateField(c.field);
        ProcessPostedEvents(3);
    }
    edit->selectAll();
    ASSERT_NO_FATAL_FAILURE(EnterText(edit, c.how, QString::fromUtf16(c.text)));
    const QString shown = edit->toPlainText();
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : edit, Qt::Key_Tab);
    ProcessPostedEvents(5);
    {
        ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
        frm->SendCommand(32837); // 登録
        ProcessPostedEvents(5);
    }
    CSZeiShinkokusyoList stored;
    ASSERT_TRUE(stored.Load());
    CShiTyouSonData entry;
    entry.id = muniId;
    const CSZeiShinkokusyoData *r = stored.FindReturn(&entry);
    ASSERT_NE(r, nullptr);
    const QString kept = r->ItemText(def->item);
    const std::vector<QString> printed = szeiform::ReturnFormTexts(*r);
    ASSERT_LT(size_t(c.field), printed.size());
    EXPECT_EQ(Escaped(kept), Escaped(shown)) << "shown and stored differ";
    EXPECT_EQ(Escaped(printed[size_t(c.field)]), Escaped(shown)) << "shown and printed differ";
    if (c.maxLines > 0) {
        EXPECT_LE(shown.count(u'\n') + 1, c.maxLines) << "shown 「" << Escaped(shown) << "」";
        EXPECT_LE(kept.count(u'\n') + 1, c.maxLines) << "stored 「" << Escaped(kept) << "」";
    }
    ScriptedMessageBoxes yes({IDYES, IDYES});
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnCellBreak, ::testing::ValuesIn(kCases));
