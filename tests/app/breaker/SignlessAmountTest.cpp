// SPDX-License-Identifier: GPL-3.0-or-later
// A minus sign put into an amount of the asset dialog that has none (取得価額
// of a corporation's asset, 必要経費割合 of a sole proprietor's), typed or
// pasted, then 登録 (F12) at once: the field refuses it, or F12 names the
// field and nothing is stored. A negative cost or expense share is never
// registered, printed or filed.
#include <gtest/gtest.h>

#include <optional>

#include <QApplication>
#include <QTest>

#include "ListCompany.h"
#include "support/TextEntry.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/SisanDataList.h"
#include "controls/TVREditEx.h"
#include "platform/prompt/MessageBox.h"
#include "session/CompanyInfo.h"

namespace signless_amount
{

// The started program with a sole proprietor's company of one asset (1,
// 備品1, 100,000), its asset list opened through the menu.
struct SoleCompany {
    // The order of these members matters: the program is started on the directory, and the main
    // frame can be fetched only once the program runs. Destruction goes the other way, so the
    // directory outlives the program.
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    SoleCompany()
    {
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("個人"));
        {
            CompanyInfo rec;
            // Neither of the two company info calls takes a path, so the global is set before
            // them. The flag is written while the company is not yet open, so that opening it
            // below brings the flag into the session, which the check on kojinFlag confirms.
            g_szCompanyBasePath = base;
            GetCompanyInfo(&rec);
            rec.kojinFlag = 1;
            WriteCompanyInfoH(&rec);
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
        }
        frame->OpenCompanyPath(base);
        EXPECT_TRUE(AppData().isCompanyOpen());
        EXPECT_EQ(AppData().m_companyInfo.kojinFlag, 1);
        AddFixtureAssets({{1, QStringLiteral("備品1"), 100000.0}});
    }
    // Runs before the members are destroyed, so the screens close while the program still lives.
    // Deferred deletions are sent by hand because no event loop is there to deliver them.
    ~SoleCompany()
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Null when no screen opened or the last one is of another type; callers assert on it before
    // use.
    CTVRSisanPropertyFrm *openList()
    {
        frame->CommandAction(35009)->trigger();
        settle();
        const QList<QMdiSubWindow *> screens = OpenScreens(frame->mdiArea());
        auto *frm = screens.isEmpty() ? nullptr : qobject_cast<CTVRSisanPropertyFrm *>(screens.last());
        if (frm)
            frm->showMaximized();
        settle();
        return frm;
    }
};

// Loads the table afresh, so the answer is what was registered and not what a dialog or list still
// holds. A missing asset gives -1e300, which fails the caller's check for a value of at least 0.
double storedValue(int field)
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load());
    const CSisanData *a = list.FindByCode(1);
    if (!a)
        return -1e300;
    return field == SF_SYUTOKU_KAGAKU ? a->GetAmount(field) : a->GetInt(field);
}

struct Case {
    const char *name;
    bool sole;
    int field;
    std::optional<TextEntry> how; // none: typed
    const char16_t *text;
};

// The answerer has to exist before F8 opens the record, since the entry, F12 and the closing all
// happen inside it; the locals it fills are judged afterwards.
void PutInAndRegister(const Case &c, CTVRSisanPropertyFrm *frm)
{
    const double before = storedValue(c.field);
    QString shownBefore, shown;
    QStringList messages;
    bool seen = false, stayedOpen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
        if (!record)
            return;
        CTVREditEx *edit = record->Cell(c.field).Edit();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        shownBefore = edit->text();
        QTest::mouseClick(edit, Qt::LeftButton);
        settle();
        if (c.how)
            ASSERT_NO_FATAL_FAILURE(EnterText(edit, *c.how, QString::fromUtf16(c.text)));
        else
            QTest::keyClicks(edit, QString::fromUtf16(c.text));
        settle();
        shown = edit->text();
        // Set up only after the text is in, so the messages collected are those F12 brings up.
        ScriptedMessageBoxes boxes({IDOK, IDOK});
        press(dlg, Qt::Key_F12);
        for (const auto &b : boxes.shown())
            messages << b.text;
        stayedOpen = dlg->isVisible();
        // A dialog that F12 left open is closed here, with its own scripted answer that stays out
        // of the messages.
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
    const double after = storedValue(c.field);
    EXPECT_GE(after, 0) << "shown 「" << shown.toStdString() << "」, nothing named";
    // Any change of the text counts as taken, even if only the digits got in. If the field shows
    // what it did before, the check for a value of at least 0 is the only one.
    if (shown != shownBefore) {
        // Taken by the field: F12 names it and keeps the dialog open.
        EXPECT_FALSE(messages.isEmpty()) << "shown 「" << shown.toStdString() << "」";
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(after, before);
    }
}

} // namespace signless_amount

TEST(SignlessAmount, AMinusSignIsNeverRegistered)
{
    using namespace signless_amount;
    const Case cases[] = {
        {"-500000 by Ctrl+V onto 取得価額", false, SF_SYUTOKU_KAGAKU, TextEntry::CtrlV, u"-500000"},
        {"full-width －５００ by Ctrl+V onto 取得価額", false, SF_SYUTOKU_KAGAKU, TextEntry::CtrlV, u"－５００"},
        {"-500 typed into 取得価額", false, SF_SYUTOKU_KAGAKU, std::nullopt, u"-500"},
        {"-5 by Ctrl+V onto 必要経費割合 営業", true, SF_WARIAI_EIGYOU, TextEntry::CtrlV, u"-5"},
        {"-5 typed into 必要経費割合 不動産", true, SF_WARIAI_FUDOUSAN, std::nullopt, u"-5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new company, closed at the end of its branch, so nothing one case
        // stores can reach the next.
        if (c.sole) {
            SoleCompany company;
            CTVRSisanPropertyFrm *frm = company.openList();
            ASSERT_NE(frm, nullptr);
            PutInAndRegister(c, frm);
        } else {
            ListCompany company;
            CTVRSisanPropertyFrm *frm = company.openList();
            ASSERT_NE(frm, nullptr);
            PutInAndRegister(c, frm);
        }
    }
}
