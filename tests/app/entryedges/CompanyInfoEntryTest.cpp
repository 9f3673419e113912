// SPDX-License-Identifier: GPL-3.0-or-later
// 基本情報 (the company dialog on an open company, through its menu item):
// what its fields show when OK is pressed is what the company keeps and
// shows when the dialog is opened again, however the value came in; a
// value the company cannot keep is named and the dialog stays open. A tab
// cannot be typed into a one-line field, so text holding one is refused.
#include <gtest/gtest.h>

#include <utility>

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
#include "assets/BaseSettingData.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"
#include "dbschema/TableCopier.h"
#include "newcompany/SinkiDialog.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"
#include "support/TextEntry.h"

namespace company_info_entry
{

constexpr int kCompanyInfoCommand = 32813;
constexpr int kNewCompanyCommand = 32935;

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

// 決算期 is a three-digit field kept in one unsigned byte: what it shows as
// OK takes it is the term the company keeps (第N期 on every form), and a
// term the record cannot keep as typed (0, negative, past 255) is named,
// the field focused, and the old one kept.
TEST_F(CompanyInfoEntry, TheTermShownIsTheTermKept)
{
    struct Case {
        const char *name;
        std::optional<TextEntry> how; // none: typed
        const char16_t *text;
        bool kept; // taken as shown, else refused
    };
    const Case cases[] = {
        {"999 typed", std::nullopt, u"999", false},
        {"256 by Ctrl+V", TextEntry::CtrlV, u"256", false},
        {"256 typed", std::nullopt, u"256", false},
        {"-5 typed", std::nullopt, u"-5", false},
        {"-5 dropped", TextEntry::Drop, u"-5", false},
        {"0 typed", std::nullopt, u"0", false},
        {"255 typed", std::nullopt, u"255", true},
        {"128 typed", std::nullopt, u"128", true},
        {"127 typed", std::nullopt, u"127", true},
        {"12 typed", std::nullopt, u"12", true},
        {"1 by Ctrl+V", TextEntry::CtrlV, u"1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = AppData().m_companyInfo.termNumber;
        const Outcome o = PutInAndConfirm(frame, "2546", c.how, QString::fromUtf16(c.text));
        const int kept = AppData().m_companyInfo.termNumber;
        if (c.kept) {
            EXPECT_TRUE(o.closed) << (o.messages.isEmpty() ? "" : o.messages.first().toStdString());
            EXPECT_EQ(QString::number(kept), o.shown.trimmed()) << "shown " << Escaped(o.shown);
            EXPECT_EQ(o.reopened, o.shown);
        } else {
            EXPECT_FALSE(o.closed) << "shown " << Escaped(o.shown) << ", kept " << kept;
            ASSERT_EQ(o.messages.size(), 1);
            EXPECT_TRUE(o.messages.first().startsWith(QStringLiteral("決算期が不正な値です")))
                << o.messages.first().toStdString();
            EXPECT_TRUE(o.focusedAfter) << "the term's field has the focus after the message";
            EXPECT_EQ(kept, before);
            EXPECT_EQ(o.reopened, QString::number(before));
        }
    }
}

// The new-company form is the same dialog: a term it cannot keep is named
// there too, and no company file is made.
TEST_F(CompanyInfoEntry, ANewCompanyIsNotMadeWithATermItCannotKeep)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("new"));
    const QString folder = m_dir.file(QStringLiteral("new"));
    // The program folder of the test build holds the templates: a term
    // taken would make the company.
    CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
    const auto noTemplates = qScopeGuard([] { CTableCopier::SetTemplateFolder(QString()); });
    bool seen = false, stayed = false;
    QStringList messages;
    DialogAnswerer answer([&](QDialog *dlg) {
        if (!qobject_cast<CSinkiDialog *>(dlg))
            return;
        seen = true;
        dlg->findChild<QLineEdit *>(QStringLiteral("1327"))->setText(QStringLiteral("株式会社期数"));
        dlg->findChild<QLineEdit *>(QStringLiteral("1321"))->setText(folder);
        auto *term = dlg->findChild<QLineEdit *>(QStringLiteral("2546"));
        ASSERT_NE(term, nullptr);
        term->selectAll();
        ASSERT_NO_FATAL_FAILURE(EnterText(term, TextEntry::CtrlV, QStringLiteral("300")));
        ProcessPostedEvents(3);
        ScriptedMessageBoxes boxes({IDOK, IDOK});
        dlg->findChild<QPushButton *>(QStringLiteral("1"))->click();
        ProcessPostedEvents(5);
        for (const auto &b : boxes.shown())
            messages << b.text;
        stayed = dlg->isVisible();
        if (stayed) {
            ScriptedMessageBoxes yes({IDYES});
            dlg->reject();
        }
    });
    {
        // The open company is closed first, as the program asks.
        ScriptedMessageBoxes closeFirst({IDYES});
        frame->OnCommand(kNewCompanyCommand);
        ProcessPostedEvents(5);
        EXPECT_EQ(closeFirst.count(), 1);
    }
    ASSERT_TRUE(seen);
    EXPECT_TRUE(stayed);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("決算期が不正な値です"))) << messages.first().toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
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
        EXPECT_FALSE(o.shown.contains(u'\t')) << "shown " << Escaped(o.shown);
        EXPECT_FALSE(o.reopened.contains(u'\t')) << "kept " << Escaped(o.reopened);
        EXPECT_FALSE(o.closed && o.reopened != before && o.reopened != o.shown);
    }
}

// 決算期 written otherwise than in plain digits (full width, a sign, a
// leading zero, a blank between): kept as the term it means, or named.
TEST_F(CompanyInfoEntry, ATermWrittenOtherwiseIsKeptAsMeantOrNamed)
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
        const company_info_entry::Outcome o = company_info_entry::PutInAndConfirm(frame, "2546", c.how, QString::fromUtf16(c.text));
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

namespace company_info_entry {

// The period's end typed into the company dialog (its year when not 0,
// its month and day), then OK: the messages, whether it closed, whether the
// end's year had the focus after them. An open dialog is then left.
struct PeriodOutcome {
    QStringList messages;
    bool closed = false;
    bool endFocused = false;
};

PeriodOutcome TypeEndAndConfirm(QDialog *dlg, int year, int month, int day)
{
    PeriodOutcome out;
    dlg->activateWindow();
    ProcessPostedEvents(3);
    for (const auto &[id, value] : {std::pair{"2550", year}, std::pair{"2551", month}, std::pair{"2552", day}}) {
        if (value == 0)
            continue;
        auto *edit = dlg->findChild<QLineEdit *>(QString::fromUtf8(id));
        EXPECT_NE(edit, nullptr) << id;
        if (!edit)
            return out;
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value));
        ProcessPostedEvents(3);
    }
    ScriptedMessageBoxes boxes({IDOK, IDOK});
    dlg->findChild<QPushButton *>(QStringLiteral("1"))->click();
    ProcessPostedEvents(5);
    for (const auto &b : boxes.shown())
        out.messages << b.text;
    out.closed = !dlg->isVisible();
    out.endFocused = !out.closed && QApplication::focusWidget() == dlg->findChild<QLineEdit *>(QStringLiteral("2550"));
    if (!out.closed) {
        ScriptedMessageBoxes yes({IDYES});
        dlg->reject();
    }
    return out;
}

} // namespace company_info_entry

// 基本情報 of the company of 令和6年4月1日 to 令和7年3月31日, the end typed a
// month on (令和7年4月30日, 13 months): no business year (法人税法 第13条:
// a period over one year is divided into years from its start), named
// with the last day a year allows, the end focused and the company's
// period kept. An end within the year (令和7年2月28日) is taken.
TEST_F(CompanyInfoEntry, APeriodLongerThanAYearIsNamed)
{
    struct Case {
        const char *name;
        int month, day;
        bool kept;
    };
    const Case cases[] = {
        {"13 months", 4, 30, false},
        {"a year and a day", 4, 1, false},
        {"11 months", 2, 28, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int endBefore = AppData().m_companyInfo.periodEnd;
        ASSERT_EQ(AppData().m_companyInfo.periodStart, 20240401);
        PeriodOutcome o;
        bool seen = false;
        {
            DialogAnswerer answer([&](QDialog *dlg) {
                if (!qobject_cast<CSinkiDialog *>(dlg))
                    return;
                seen = true;
                o = TypeEndAndConfirm(dlg, 0, c.month, c.day);
            });
            frame->CommandAction(kCompanyInfoCommand)->trigger();
            ProcessPostedEvents(5);
        }
        ASSERT_TRUE(seen);
        CompanyInfo stored;
        g_szCompanyBasePath = AppData().m_strDataPath;
        GetCompanyInfo(&stored);
        if (c.kept) {
            EXPECT_TRUE(o.closed) << o.messages.join(u'|').toStdString();
            EXPECT_EQ(AppData().m_companyInfo.periodEnd, 20250000 + c.month * 100 + c.day);
            EXPECT_EQ(stored.periodEnd, AppData().m_companyInfo.periodEnd);
        } else {
            EXPECT_FALSE(o.closed);
            EXPECT_EQ(o.messages,
                      QStringList{QStringLiteral("期間が1年を超えています\n"
                                                 "期間の終了年月日は令和7年3月31日までの日付を入力してください\n(30130-9)")});
            EXPECT_TRUE(o.endFocused);
            EXPECT_EQ(AppData().m_companyInfo.periodEnd, endBefore);
            EXPECT_EQ(stored.periodEnd, endBefore);
        }
    }
}

// The new-company form is the same dialog: a period over a year is named
// there too, and no company file is made.
TEST_F(CompanyInfoEntry, ANewCompanyIsNotMadeWithAPeriodLongerThanAYear)
{
    QDir(m_dir.path()).mkdir(QStringLiteral("new"));
    const QString folder = m_dir.file(QStringLiteral("new"));
    CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
    const auto noTemplates = qScopeGuard([] { CTableCopier::SetTemplateFolder(QString()); });
    bool seen = false;
    PeriodOutcome o;
    int start = -1;
    DialogAnswerer answer([&](QDialog *dlg) {
        if (!qobject_cast<CSinkiDialog *>(dlg))
            return;
        seen = true;
        dlg->findChild<QLineEdit *>(QStringLiteral("1327"))->setText(QStringLiteral("株式会社期間"));
        dlg->findChild<QLineEdit *>(QStringLiteral("1321"))->setText(folder);
        // The form proposes a year from the first of this month; the end
        // typed as the 28th of that month a year on: 12 months and more.
        start = dlg->findChild<QLineEdit *>(QStringLiteral("2548"))->text().toInt();
        const int year = dlg->findChild<QLineEdit *>(QStringLiteral("2547"))->text().toInt();
        o = TypeEndAndConfirm(dlg, year + 1, start, 28);
    });
    {
        ScriptedMessageBoxes closeFirst({IDYES});
        frame->OnCommand(kNewCompanyCommand);
        ProcessPostedEvents(5);
    }
    ASSERT_TRUE(seen);
    ASSERT_GE(start, 1);
    EXPECT_FALSE(o.closed);
    ASSERT_EQ(o.messages.size(), 1);
    EXPECT_TRUE(o.messages.first().startsWith(QStringLiteral("期間が1年を超えています\n期間の終了年月日は")))
        << o.messages.first().toStdString();
    EXPECT_TRUE(o.messages.first().endsWith(QStringLiteral("までの日付を入力してください\n(30020-9)")))
        << o.messages.first().toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A company file that holds a period over a year from before the forms
// named it (令和8年4月1日 to 令和9年4月30日, its settings at the 13 months
// the program counted in it) opens and is named, and 減価償却設定 saves
// with those 13 months untouched (before, 登録終了 refused them with
// 11630-3 and the settings could not be saved at all).
TEST_F(CompanyInfoEntry, AFileWithAPeriodLongerThanAYearOpensNamedAndItsSettingsSave)
{
    const QString base = MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("十三か月"));
    {
        CompanyInfo rec;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&rec);
        rec.periodStart = 20260401;
        rec.periodEnd = 20270430;
        rec.westernCalendar = 0;
        WriteCompanyInfoH(&rec);
    }
    {
        ScriptedMessageBoxes boxes({IDYES, IDOK, IDOK});
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        ASSERT_EQ(AppData().m_strDataPath, base);
        QStringList shown;
        for (const auto &b : boxes.shown())
            shown << b.text;
        EXPECT_TRUE(shown.contains(QStringLiteral("会計期間（令和8年4月1日～令和9年4月30日）が1年を超えています\n"
                                                  "基本情報で期間の終了年月日を令和9年3月31日までの日付にしてください")))
            << shown.join(u'|').toStdString();
    }
    // The settings as the company dialog of before left them.
    CBaseSettingData &settings = AppData().kihonSettei();
    settings.Kaikeikikan = 13;
    settings.KaikeikikanOWF = 0;
    ASSERT_TRUE(settings.Write());

    bool opened = false, closed = false;
    QString shownMonths;
    QStringList messages;
    DialogAnswerer answer([&](QDialog *dlg) {
        if (auto *alert = qobject_cast<CTVRAlertDlg *>(dlg)) {
            if (auto *b = alert->findChild<QPushButton *>(QString::number(CTVRAlertDlg::kIdNoRecalc)))
                b->click();
            return;
        }
        if (!qobject_cast<CTVRBaseSettingDlg *>(dlg))
            return;
        opened = true;
        dlg->activateWindow();
        ProcessPostedEvents(3);
        shownMonths = dlg->findChild<QLineEdit *>(QStringLiteral("9255"))->text();
        ScriptedMessageBoxes boxes({IDOK, IDOK});
        dlg->findChild<QPushButton *>(QStringLiteral("3"))->click();
        ProcessPostedEvents(5);
        for (const auto &b : boxes.shown())
            messages << b.text;
        closed = !dlg->isVisible();
        if (!closed)
            dlg->reject();
    });
    frame->CommandAction(35007)->trigger();
    ProcessPostedEvents(5);
    ASSERT_TRUE(opened);
    EXPECT_EQ(shownMonths, QStringLiteral("13"));
    EXPECT_TRUE(closed) << messages.join(u'|').toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("当期の月数が不適切です。\n(11630-3)")));
    CBaseSettingData kept;
    ASSERT_TRUE(kept.Read());
    EXPECT_EQ(kept.Kaikeikikan, 13);
}
