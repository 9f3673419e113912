// SPDX-License-Identifier: GPL-3.0-or-later
// 基本情報 (the company dialog on an open company, through its menu item):
// what its fields show when OK is pressed is what the company keeps and
// shows when the dialog is opened again, however the value came in; a
// value the company cannot keep is named and the dialog stays open. A tab
// cannot be typed into a one-line field, so text holding one is refused.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "newcompany/SinkiDialog.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/TextEntry.h"

namespace company_info_entry
{

constexpr int kCompanyInfoCommand = 32813;

struct Outcome {
    QString shown;      // in the field as OK was pressed
    bool closed = false; // OK took it
    QStringList messages;
    QString reopened; // the field as the dialog shows it again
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

std::string withEscapes(QString s)
{
    return s.replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n")).toStdString();
}

class CompanyInfoEntry : public ::testing::Test {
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

} // namespace company_info_entry

using namespace company_info_entry;

// 決算期 is a three-digit field: what it shows as OK takes it is the term the
// company keeps (第N期 on every form), or OK names it and keeps the old one.
TEST_F(CompanyInfoEntry, TheTermShownIsTheTermKept)
{
    struct Case {
        const char *name;
        std::optional<TextEntry> how; // none: typed
        const char16_t *text;
    };
    const Case cases[] = {
        {"999 typed", std::nullopt, u"999"},
        {"256 by Ctrl+V", TextEntry::CtrlV, u"256"},
        {"-5 typed", std::nullopt, u"-5"},
        {"-5 dropped", TextEntry::Drop, u"-5"},
        {"12 typed", std::nullopt, u"12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = AppData().m_companyInfo.termNumber;
        const Outcome o = PutInAndConfirm(frame, "2546", c.how, QString::fromUtf16(c.text));
        const int kept = AppData().m_companyInfo.termNumber;
        if (o.closed) {
            EXPECT_EQ(QString::number(kept), o.shown.trimmed()) << "shown " << withEscapes(o.shown);
            EXPECT_EQ(o.reopened, o.shown);
        } else {
            EXPECT_FALSE(o.messages.isEmpty());
            EXPECT_EQ(kept, before);
        }
    }
}

TEST_F(CompanyInfoEntry, TextWithATabIsRefused)
{
    struct Case {
        const char *name;
        const char *id;
        TextEntry how;
        const char16_t *text;
    };
    const Case cases[] = {
        {"社名 by Ctrl+V", "1327", TextEntry::CtrlV, u"株式会社\tテスト"},
        {"住所 dropped", "1323", TextEntry::Drop, u"東京都\t千代田区"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString before;
        DialogAnswerer look([&](QDialog *dlg) {
            if (qobject_cast<CSinkiDialog *>(dlg)) {
                before = dlg->findChild<QLineEdit *>(QString::fromUtf8(c.id))->text();
                dlg->reject();
            }
        });
        frame->CommandAction(kCompanyInfoCommand)->trigger();
        ProcessPostedEvents(5);
        const Outcome o = PutInAndConfirm(frame, c.id, c.how, QString::fromUtf16(c.text));
        EXPECT_FALSE(o.shown.contains(u'\t')) << "shown " << withEscapes(o.shown);
        EXPECT_FALSE(o.reopened.contains(u'\t')) << "kept " << withEscapes(o.reopened);
        EXPECT_FALSE(o.closed && o.reopened != before && o.reopened != o.shown);
    }
}
