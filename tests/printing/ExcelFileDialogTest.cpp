// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include "PrintingTestSupport.h"
#include "platform/profile/Profile.h"
#include "printing/ExcelFileDialog.h"
#include "printing/ExcelFileSubDialog.h"
#include "session/AppData.h"

namespace {

// Checks the dialog that picks the file for an Excel export: the path it proposes, what OK
// remembers for each report, when it asks about replacing a file, and its function keys. SetUp
// points the application's data path at "abc" in the test folder, which gives the proposals their
// folder and "abc-" prefix. open() sets the report name before OnInitDialog, because the proposal
// and the profile keys depend on it. Static hooks answer for the question dialog and the file
// picker.
class ExcelFileDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedPath = AppData().m_strDataPath;
        AppData().m_strDataPath = m_state.dir().file(QStringLiteral("abc"));
    }
    void TearDown() override
    {
        // Runs even after a failed ASSERT, so neither the changed path nor a hook that refers to a
        // test's local variables reaches the next test.
        AppData().m_strDataPath = m_savedPath;
        CExcelFileSubDialog::SetAnswerHook({});
    }
    QString file(const QString &name) const { return m_state.dir().file(name); }
    void touch(const QString &name) const
    {
        QFile f(file(name));
        // A failure here leaves only touch(); the calling test goes on, though marked as failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    std::unique_ptr<CExcelFileDialog> open(const QString &report = QStringLiteral("減価償却明細書"))
    {
        auto dlg = std::make_unique<CExcelFileDialog>();
        dlg->SetReportName(report);
        dlg->OnInitDialog();
        return dlg;
    }
    static QString edit(CExcelFileDialog &d) { return d.Control<QLineEdit>(1300)->text(); }

    PrintingFixtureState m_state;
    QString m_savedPath;
};

TEST_F(ExcelFileDialogTest, ANewExportProposesAFreeNumberedName)
{
    struct Case {
        QStringList existing;
        const char *proposed;
    };
    // Files stay from row to row. In the third row both the plain name and (1) exist, so the first
    // free name is (2).
    const Case cases[] = {
        {{}, "abc-減価償却明細書.xlsx"},
        {{QStringLiteral("abc-減価償却明細書.xlsx")}, "abc-減価償却明細書(1).xlsx"},
        {{QStringLiteral("abc-減価償却明細書(1).xlsx")}, "abc-減価償却明細書(2).xlsx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed);
        for (const QString &name : c.existing)
            touch(name);
        auto dlg = open();
        EXPECT_EQ(dlg->GetMode(), 0);
        EXPECT_TRUE(dlg->Control<QRadioButton>(2484)->isChecked());
        EXPECT_EQ(edit(*dlg), file(QString::fromUtf8(c.proposed)));
    }
    // The key carries neither folder nor extension; it is the tail of the profile key names used
    // in the tests below.
    EXPECT_EQ(open()->reportKey(), QStringLiteral("abc-減価償却明細書"));
}

TEST_F(ExcelFileDialogTest, OkCompletesTheExtensionAndRemembersPathAndModePerReport)
{
    auto dlg = open();
    dlg->Control<QLineEdit>(1300)->setText(file(QStringLiteral("mine")));
    ASSERT_TRUE(dlg->OnOK());
    EXPECT_EQ(dlg->GetFilePath(), file(QStringLiteral("mine.xlsx")));
    CProfile profile;
    EXPECT_EQ(profile.GetProfileString(QStringLiteral("Excel"), QStringLiteral("ExcelFileAddabc-減価償却明細書")),
              file(QStringLiteral("mine.xlsx")));
    // The default -1 tells a missing key from a stored 0, the mode of a new export.
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("Excel"), QStringLiteral("ExcelCheckFlagabc-減価償却明細書"), -1), 0);

    // Another report keeps its own proposal.
    EXPECT_EQ(edit(*open(QStringLiteral("減価償却予定表"))), file(QStringLiteral("abc-減価償却予定表.xlsx")));
    // The same report proposes the remembered path again.
    EXPECT_EQ(edit(*open()), file(QStringLiteral("mine.xlsx")));
}

TEST_F(ExcelFileDialogTest, AddingProposesTheLastPathAsItIsAndAsksNothing)
{
    touch(QStringLiteral("last.xlsx"));
    CProfile profile;
    // Path and flag must be stored before open(), since the proposal is made during
    // initialization. Flag 1 makes the dialog start in mode 1.
    profile.WriteProfileString(QStringLiteral("Excel"), QStringLiteral("ExcelFileAddabc-減価償却明細書"), file(QStringLiteral("last.xlsx")));
    profile.WriteProfileInt(QStringLiteral("Excel"), QStringLiteral("ExcelCheckFlagabc-減価償却明細書"), 1);
    int asked = 0;
    // Answer 0 would let OK go through, so only the counter reveals a question that should not
    // come up.
    CExcelFileSubDialog::SetAnswerHook([&] { ++asked; return 0; });
    auto dlg = open();
    EXPECT_EQ(dlg->GetMode(), 1);
    EXPECT_EQ(edit(*dlg), file(QStringLiteral("last.xlsx")));
    EXPECT_TRUE(dlg->OnOK());
    EXPECT_EQ(asked, 0);

    // Switching to 新規 proposes a free name from the remembered path.
    dlg->Control<QRadioButton>(2484)->click();
    EXPECT_EQ(edit(*dlg), file(QStringLiteral("last(1).xlsx")));
}

TEST_F(ExcelFileDialogTest, ReplacingAnExistingFileIsAskedAndNothingIsDeleted)
{
    struct Case {
        int answer;
        bool closes;
    };
    // Answers 0 and 2 let the dialog close, while 1 keeps it open. In each case the existing file
    // must still be there afterwards.
    const Case cases[] = {{0, true}, {1, false}, {2, true}};
    touch(QStringLiteral("taken.xlsx"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        CExcelFileSubDialog::SetAnswerHook([&] { return c.answer; });
        auto dlg = open();
        dlg->Control<QLineEdit>(1300)->setText(file(QStringLiteral("taken.xlsx")));
        EXPECT_EQ(dlg->OnOK(), c.closes);
        EXPECT_TRUE(QFile::exists(file(QStringLiteral("taken.xlsx"))));
    }
}

TEST_F(ExcelFileDialogTest, FunctionKeysBrowseCancelAndStart)
{
    CExcelFileDialog::SetBrowseHook([this](const QString &) { return file(QStringLiteral("picked.xlsx")); });
    auto dlg = open();
    QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    // sendEvent() delivers before it returns and does not take the event over, so a local event is
    // enough and the result can be checked at once.
    QCoreApplication::sendEvent(dlg.get(), &f3);
    EXPECT_EQ(edit(*dlg), file(QStringLiteral("picked.xlsx")));
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QCoreApplication::sendEvent(dlg.get(), &f12);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // TearDown clears only the answer hook, so this one is cleared here.
    CExcelFileDialog::SetBrowseHook({});

    // A fresh dialog, because the first one is already accepted.
    auto other = open();
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QCoreApplication::sendEvent(other.get(), &f11);
    EXPECT_EQ(other->result(), QDialog::Rejected);
}

} // namespace
