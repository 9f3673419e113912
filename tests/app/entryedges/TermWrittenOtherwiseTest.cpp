// SPDX-License-Identifier: GPL-3.0-or-later
// 基本情報 through its menu item: a 決算期 written as a user may write it
// (full-width digits, a leading zero or plus sign) is either the term the
// company keeps, or named at OK with the old term kept; never taken
// silently as something else.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "EntryText.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "dbschema/TableCopier.h"
#include "newcompany/SinkiDialog.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/TextEntry.h"

namespace term_written_otherwise
{

constexpr int kCompanyInfoCommand = 32813;

struct Outcome {
    QString shown;      // in the field as OK was pressed
    bool closed = false; // OK took it
    QStringList messages;
    QString reopened; // the field as the dialog shows it again
    bool focusedAfter = false; // the field had the focus after OK's messages
};

// 基本情報 opened from its menu item, text put into the edit `id` by how
// (typed key by key for Keys), OK pressed, and the dialog opened again.
Outcome PutInAndConfirm(CMainFrame *frame, const char *id, std::optional<TextEntry> how, const QString &text)
{
    Outcome out;
    bool seen = false;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!qobject_cast<CSinkiDialog *>(dlg))
                return;
            seen = true;
            dlg->activateWindow();
            ProcessPostedEvents(3);
            auto *edit = dlg->findChild<QLineEdit *>(QString::fromUtf8(id));
            ASSERT_NE(edit, nullptr);
            QTest::mouseClick(edit, Qt::LeftButton);
            ProcessPostedEvents(3);
            edit->selectAll();
            if (how)
                ASSERT_NO_FATAL_FAILURE(EnterText(edit, *how, text));
            else
                QTest::keyClicks(edit, text);
            ProcessPostedEvents(3);
            out.shown = edit->text();
            ScriptedMessageBoxes boxes({IDOK, IDOK});
            auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("1"));
            ASSERT_NE(ok, nullptr);
            ok->click();
            ProcessPostedEvents(5);
            for (const auto &b : boxes.shown())
                out.messages << b.text;
            out.closed = !dlg->isVisible();
            out.focusedAfter = !out.closed && QApplication::focusWidget() == edit;
            if (!out.closed) {
                ScriptedMessageBoxes yes({IDYES});
                dlg->reject();
            }
        });
        frame->CommandAction(kCompanyInfoCommand)->trigger();
        ProcessPostedEvents(5);
    }
    EXPECT_TRUE(seen);
    DialogAnswerer again([&](QDialog *dlg) {
        if (!qobject_cast<CSinkiDialog *>(dlg))
            return;
        if (auto *edit = dlg->findChild<QLineEdit *>(QString::fromUtf8(id)))
            out.reopened = edit->text();
        dlg->reject();
    });
    frame->CommandAction(kCompanyInfoCommand)->trigger();
    ProcessPostedEvents(5);
    return out;
}

class TermWrittenOtherwise : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
        frame->OpenCompanyPath(MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("基本")));
        ASSERT_TRUE(AppData().isCompanyOpen());
    }
    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *frame = nullptr;
};

} // namespace term_written_otherwise

using term_written_otherwise::TermWrittenOtherwise;

TEST_F(TermWrittenOtherwise, IsKeptAsShownOrNamed)
{
    struct Case {
        const char *name;
        std::optional<TextEntry> how; // none: typed
        const char16_t *text;
        int term; // the term it means
    };
    const Case cases[] = {
        {"０１２ by Ctrl+V", TextEntry::CtrlV, u"０１２", 12},
        {"+12 by Ctrl+V", TextEntry::CtrlV, u"+12", 12},
        {"012 typed", std::nullopt, u"012", 12},
        {"１２ dropped", TextEntry::Drop, u"１２", 12},
        {"－５ by Ctrl+V", TextEntry::CtrlV, u"－５", -5},
        {"1 2 with an ideographic space by Ctrl+V", TextEntry::CtrlV, u"1\u30002", 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = AppData().m_companyInfo.termNumber;
        const term_written_otherwise::Outcome o = term_written_otherwise::PutInAndConfirm(frame, "2546", c.how, QString::fromUtf16(c.text));
        const int kept = AppData().m_companyInfo.termNumber;
        if (o.closed) {
            EXPECT_EQ(kept, c.term) << "taken silently: shown " << Escaped(o.shown) << ", kept " << kept;
            EXPECT_EQ(o.reopened, QString::number(kept));
        } else {
            EXPECT_EQ(kept, before);
            ASSERT_EQ(o.messages.size(), 1);
            EXPECT_TRUE(o.messages.first().startsWith(QStringLiteral("決算期が不正な値です")))
                << o.messages.first().toStdString();
        }
    }
}
