// SPDX-License-Identifier: GPL-3.0-or-later
// 償却資産申告書 through its menu command: an amount of the amount grid
// typed or pasted and 登録 (F12) pressed at once, the field not left. The
// return registered (and so printed and filed) is the one registered when
// the field is left first: the totals of the grid include the amount.
#include <gtest/gtest.h>

#include <optional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "forms/GraphicDrawInput.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/TextEntry.h"
#include "taxreturn/SZeiFormFields.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShinkokusyo.h"

namespace return_register_at_once
{

// The started program with a company of one municipality, the return
// screen opened, 全資産申告 chosen, 123456 put into field `field` by how
// (typed when none), the field left by Tab or not, and 登録. Returns the
// registered return's printed texts, field by field.
std::vector<QString> RegisteredReturn(int field, std::optional<TextEntry> how, bool leave)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    frame->OpenCompanyPath(MakeCurrentCompanyFile(dir.path(), QStringLiteral("申告")));
    EXPECT_TRUE(AppData().isCompanyOpen());
    CShiTyouSonList munis;
    EXPECT_TRUE(munis.Load());
    CShiTyouSonData *muni = munis.CreateEntry();
    if (!muni)
        return {};
    muni->prefNodeId = 13;
    muni->cityNodeId = 113101;
    muni->officeNodeId = 213101;
    const int muniId = muni->id;
    EXPECT_TRUE(munis.Save());
    frame->CommandAction(35084)->trigger();
    auto *frm = qobject_cast<CTVRSZeiShinkokusyoFrm *>(frame->mdiArea()->activeSubWindow());
    EXPECT_NE(frm, nullptr);
    if (!frm)
        return {};
    frm->resize(1100, 720);
    ProcessPostedEvents(5);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    view->MunicipalityCombo()->setCurrentIndex(1);
    emit view->MunicipalityCombo()->activated(1);
    ProcessPostedEvents(5);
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
        EnterText(edit, *how, QStringLiteral("123456"));
    else
        QTest::keyClicks(edit, QStringLiteral("123456"));
    ProcessPostedEvents(3);
    EXPECT_EQ(edit->text(), QStringLiteral("123,456"));
    if (leave) {
        QTest::keyClick(edit, Qt::Key_Tab);
        ProcessPostedEvents(5);
    }
    {
        ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
        frm->SendCommand(32837); // 登録 (F12)
        ProcessPostedEvents(5);
    }
    CSZeiShinkokusyoList stored;
    EXPECT_TRUE(stored.Load());
    CShiTyouSonData entry;
    entry.id = muniId;
    const CSZeiShinkokusyoData *r = stored.FindReturn(&entry);
    EXPECT_NE(r, nullptr);
    std::vector<QString> printed = r ? szeiform::ReturnFormTexts(*r) : std::vector<QString>();
    ScriptedMessageBoxes yes({IDYES, IDYES});
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return printed;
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
        const std::vector<QString> left = RegisteredReturn(c.field, c.how, true);
        const std::vector<QString> atOnce = RegisteredReturn(c.field, c.how, false);
        ASSERT_EQ(left.size(), atOnce.size());
        ASSERT_GT(left.size(), size_t(c.field));
        EXPECT_EQ(left[size_t(c.field)].trimmed(), QStringLiteral("123456"));
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_TRUE(atOnce[i] == left[i]) << "欄" << i << ": registered at once 「" << atOnce[i].toStdString()
                                              << "」, after leaving the field 「" << left[i].toStdString() << "」";
    }
}
