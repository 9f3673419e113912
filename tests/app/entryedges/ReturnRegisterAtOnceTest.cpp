// SPDX-License-Identifier: GPL-3.0-or-later
// 償却資産申告書 through its menu command: an amount of the amount grid
// typed or pasted and 登録 (F12) pressed at once, the field not left. The
// return registered (and so printed and filed) is the one registered when
// the field is left first: the totals of the grid include the amount.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "../taxreturn/ReturnScreen.h"
#include "EntryText.h"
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

namespace return_register_at_once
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
// (typed when none), where it shows as shown (a null text: not checked),
// the field left by Tab or not, and 登録 (or the print command given).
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
    edit->selectAll();
    if (how)
        EnterText(edit, *how, text);
    else
        QTest::keyClicks(edit, text);
    ProcessPostedEvents(3);
    if (!shown.isNull()) {
        EXPECT_EQ(edit->text(), shown);
    }
    const QString shownBefore = edit->text();
    if (leave) {
        QTest::keyClick(edit, Qt::Key_Tab);
        ProcessPostedEvents(5);
    }
    Registration done;
    done.shown = shownBefore;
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

} // namespace return_register_at_once

TEST(ReturnRegisterAtOnce, TheGridTotalsIncludeAnAmountNotYetLeft)
{
    using namespace return_register_at_once;
    struct Case {
        const char *name;
        int field;
        std::optional<TextEntry> how;
    };
    const Case cases[] = {
        {"欄55 by Ctrl+V", 55, TextEntry::CtrlV},
        {"欄60 typed", 60, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QString> left = Register(c.field, c.how, true).printed;
        const std::vector<QString> atOnce = Register(c.field, c.how, false).printed;
        ASSERT_EQ(left.size(), atOnce.size());
        ASSERT_GT(left.size(), size_t(c.field));
        EXPECT_EQ(left[size_t(c.field)].trimmed(), QStringLiteral("123456"));
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_TRUE(atOnce[i] == left[i]) << "欄" << i << ": registered at once 「" << atOnce[i].toStdString()
                                              << "」, after leaving the field 「" << left[i].toStdString() << "」";
    }
}

// An amount of the grid is a sum of acquisition costs: a negative one
// (typed or pasted, left first or not) is named by 登録, which registers
// nothing and puts the focus back on it; the print commands (F2, Ctrl+P,
// the preview) name it alike and print nothing.
TEST(ReturnRegisterAtOnce, ANegativeAmountIsNamedAndNotRegistered)
{
    using namespace return_register_at_once;
    struct Case {
        const char *name;
        int field;
        std::optional<TextEntry> how;
        bool leave;
        const char *named;
        int command;
    };
    const Case cases[] = {
        {"欄55 typed, not left, 登録", 55, std::nullopt, false, "前年前に取得したもの（構築物）", 32837},
        {"欄71 by Ctrl+V, left, 登録", 71, TextEntry::CtrlV, true, "前年中に取得したもの（船舶）", 32837},
        {"欄62 typed, not left, F2", 62, std::nullopt, false, "前年中に減少したもの（構築物）", 33054},
        {"欄60 typed, left, the preview", 60, std::nullopt, true, "前年前に取得したもの（工具、器具及び備品）", 57609},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Registration done =
            Register(c.field, c.how, c.leave, QStringLiteral("-5"), QStringLiteral("-5"), c.command);
        EXPECT_TRUE(done.printed.empty()) << "a return was registered";
        EXPECT_EQ(done.dialogs, 0);
        EXPECT_FALSE(done.preview);
        ASSERT_EQ(done.messages.size(), 1) << done.messages.join(u'|').toStdString();
        EXPECT_TRUE(done.messages[0].contains(QString::fromUtf8(c.named))) << done.messages[0].toStdString();
        EXPECT_TRUE(done.messages[0].contains(QStringLiteral("マイナス"))) << done.messages[0].toStdString();
        EXPECT_TRUE(done.fieldFocused);
    }
}

// A minus written otherwise (full width, U+2212, 「-0」, after the digits)
// into an amount of the grid: named at 登録, or registered as the field shows it.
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
        const return_register_at_once::Registration done =
            return_register_at_once::Register(55, c.how, false, QString::fromUtf16(c.text), QString(), 32837);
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
