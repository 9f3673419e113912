// SPDX-License-Identifier: GPL-3.0-or-later
// 償却資産申告書 through its menu command: every text field of the return
// form the user may edit (from the screen's own field table) given a tab
// by Ctrl+V and a line break by a drop, left and registered (F12). A tab
// or a line break cannot be typed into a one-line field, so text holding
// one is refused: the screen, the stored return and the printed form never
// carry a control character.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "../taxreturn/ReturnScreen.h"
#include "EntryText.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "forms/GraphicDrawInput.h"
#include "platform/prompt/MessageBox.h"
#include "support/TextEntry.h"
#include "taxreturn/SZeiFormFields.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShinkokusyo.h"

namespace return_form_entry
{

bool hasControl(const QString &s)
{
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f]"));
    return s.contains(control);
}

} // namespace return_form_entry

TEST(ReturnFormEntry, TextWithATabOrALineBreakIsRefused)
{
    using namespace return_form_entry;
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

    struct Way {
        TextEntry how;
        const char16_t *text;
    } const ways[] = {{TextEntry::CtrlV, u"ア\tイ"}, {TextEntry::Drop, u"ア\nイ"}};
    int swept = 0;
    for (int i = 0; i < sub->FieldCount(); ++i) {
        const szeiform::ReturnFieldDef *def = szeiform::ReturnField(i);
        auto *edit = qobject_cast<CEditEx *>(canvas->GetFieldWnd(i));
        if (!def || !def->editable || def->item.offset < 0 || !edit || !edit->Model().IsTextKind())
            continue;
        for (const Way &way : ways) {
            SCOPED_TRACE(QStringLiteral("欄%1, %2").arg(i).arg(QString::fromStdString(TextEntryName(way.how))).toStdString());
            ++swept;
            // As a click into the field: only the active field shows its edit.
            QApplication::setActiveWindow(frame);
            sub->ActivateField(i);
            ProcessPostedEvents(3);
            if (QApplication::focusWidget() != edit) {
                sub->ActivateField(i == 5 ? 6 : 5);
                ProcessPostedEvents(3);
                sub->ActivateField(i);
                ProcessPostedEvents(3);
            }
            edit->selectAll();
            ASSERT_NO_FATAL_FAILURE(EnterText(edit, way.how, QString::fromUtf16(way.text)));
            const QString shown = edit->text();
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
            ASSERT_LT(size_t(i), printed.size());
            EXPECT_FALSE(hasControl(shown)) << "shown 「" << Escaped(shown) << "」";
            EXPECT_FALSE(hasControl(kept)) << "stored 「" << Escaped(kept) << "」";
            EXPECT_FALSE(hasControl(printed[size_t(i)])) << "printed 「" << Escaped(printed[size_t(i)]) << "」";
        }
    }
    EXPECT_GT(swept, 0) << "no text field on the return form";
    ScriptedMessageBoxes yes({IDYES, IDYES});
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
