// SPDX-License-Identifier: GPL-3.0-or-later
// 償却資産申告書 through its menu command: a minus written otherwise (full
// width, the math minus sign, on a zero) in an amount of the grid, then
// 登録 without leaving the field: named as a negative amount and nothing
// registered, or registered as shown with no minus.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "../taxreturn/ReturnScreen.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "forms/GraphicDrawInput.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PreviewViewExORG.h"
#include "support/TextEntry.h"
#include "taxreturn/SZeiFormFields.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShinkokusyo.h"

namespace return_minus_written
{

// What 登録 did: the registered return's printed texts, field by field
// (none when no return was registered), the messages shown, and whether
// the field put into has the focus afterwards.
struct Registration {
    std::vector<QString> printed;
    QStringList messages;
    bool fieldFocused = false;
    int dialogs = 0;      // a print command's settings or printer dialog
    bool preview = false; // a print command's preview
    QString shown;        // the field before 登録
    QString shownAfter;   // the field after it
};

// The started program with a company of one municipality, the return
// screen opened, 全資産申告 chosen, text put into field `field` by how
// (typed when none), where it shows as shown, the field left by Tab or
// not, and 登録 (or the print command given).
Registration Register(int field, std::optional<TextEntry> how, bool leave,
                      const QString &text = QStringLiteral("123456"),
                      const QString &shown = QStringLiteral("123,456"), int command = 32837)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    int muniId = -1;
    CTVRSZeiShinkokusyoFrm *frm = nullptr;
    OpenCompanyWithChiyoda(frame, dir.path(), QStringLiteral("申告"), &muniId);
    if (::testing::Test::HasFatalFailure())
        return {};
    OpenReturnScreen(frame, &frm);
    if (!frm)
        return {};
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    view->ClickOption(2484); // all assets
    CGraphicDrawInput *canvas = view->Canvas(0);
    CGraphicDrawInputSub *sub = canvas->Sub();
    auto *edit = qobject_cast<CEditEx *>(canvas->GetFieldWnd(field));
    EXPECT_NE(edit, nullptr);
    if (!edit)
        return {};
    // As a click into the field: only the active field shows its edit.
    QApplication::setActiveWindow(frame);
    sub->ActivateField(field == 5 ? 6 : 5);
    ProcessPostedEvents(3);
    sub->ActivateField(field);
    ProcessPostedEvents(3);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QString done0;
    edit->selectAll();
    if (how)
        EnterText(edit, *how, text);
    else
        QTest::keyClicks(edit, text);
    ProcessPostedEvents(3);
    done0 = edit->text();
    if (leave) {
        QTest::keyClick(edit, Qt::Key_Tab);
        ProcessPostedEvents(5);
    }
    Registration done;
    done.shown = done0;
    {
        ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
        DialogAnswerer answer([&](QDialog *dlg) { dlg->done(0); });
        frm->SendCommand(command); // 登録 (F12) or a print command
        ProcessPostedEvents(5);
        for (const ScriptedMessageBoxes::Shown &m : boxes.shown())
            done.messages << m.text;
        done.dialogs = answer.count();
        done.preview = frm->findChild<CPreviewViewExORG *>(QStringLiteral("SZeiShinkokusyoPreview")) != nullptr;
    }
    done.fieldFocused = QApplication::focusWidget() == edit;
    done.shownAfter = edit->text();
    CSZeiShinkokusyoList stored;
    EXPECT_TRUE(stored.Load());
    CShiTyouSonData entry;
    entry.id = muniId;
    if (const CSZeiShinkokusyoData *r = stored.FindReturn(&entry))
        done.printed = szeiform::ReturnFormTexts(*r);
    ScriptedMessageBoxes yes({IDYES, IDYES});
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done;
}

} // namespace return_minus_written

TEST(ReturnMinusWritten, IsNamedOrRegisteredAsShown)
{
    struct Case {
        const char *name;
        std::optional<TextEntry> how; // none: typed
        const char16_t *text;
    };
    const Case cases[] = {
        {"－５ by Ctrl+V", TextEntry::CtrlV, u"－５"},
        {"−5 by Ctrl+V", TextEntry::CtrlV, u"−5"},
        {"-0 typed", std::nullopt, u"-0"},
        {"5- typed", std::nullopt, u"5-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const return_minus_written::Registration done =
            return_minus_written::Register(55, c.how, false, QString::fromUtf16(c.text), QString(), 32837);
        const QString all = done.messages.join(u'|');
        if (done.printed.empty()) {
            EXPECT_TRUE(all.contains(QStringLiteral("マイナス"))) << "shown " << Escaped(done.shown) << ", " << all.toStdString();
        } else {
            ASSERT_GT(done.printed.size(), size_t(55));
            EXPECT_FALSE(done.printed[55].contains(u'-')) << "printed " << Escaped(done.printed[55]);
            // 「-0」 typed is the amount 0: registered as 0, and the field
            // shows it so once registered.
            const QString shown = done.shown == QStringLiteral("-0") ? QStringLiteral("0") : done.shown;
            EXPECT_EQ(Escaped(done.printed[55].trimmed()), Escaped(shown)) << all.toStdString();
            EXPECT_EQ(Escaped(done.shownAfter), Escaped(done.printed[55].trimmed()));
        }
    }
}
