// SPDX-License-Identifier: GPL-3.0-or-later
// A company made by ファイル > 新規登録 from another company this program
// made: it takes that company's account assignments, never one that names
// an account its chart lacks, and after every open the session's company
// record and the file agree.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "accounts/TAInitData.h"
#include "app/MainFrame.h"
#include "newcompany/SinkiDialog.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "dbschema/TableCopier.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "../../appui/AppUiTestSupport.h"

namespace {

template <class W> W *control(QDialog *dlg, int id)
{
    W *w = dlg->findChild<W *>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// A corporation of the 一般 system in era dates from 2025-04-01; with a
// copy source, the system list's 参照 entry picks it in the file dialog.
void fillNew(QDialog *dlg, const QString &name, const QString &folder, const QString &copySource)
{
    control<QRadioButton>(dlg, 1325)->click();
    control<QRadioButton>(dlg, 2541)->click();
    control<CEditEx>(dlg, 1328)->setText(QStringLiteral("7"));
    control<CEditEx>(dlg, 1327)->setText(name);
    control<CEditEx>(dlg, 1323)->setText(QStringLiteral("カイシャ"));
    control<QComboBox>(dlg, 1234)->setCurrentIndex(4);
    control<CEditEx>(dlg, 2547)->setText(QStringLiteral("7"));
    control<CEditEx>(dlg, 2548)->setText(QStringLiteral("4"));
    control<CEditEx>(dlg, 2549)->setText(QStringLiteral("1"));
    control<QRadioButton>(dlg, 2544)->click();
    control<CEditEx>(dlg, 1321)->setText(folder);
    auto *systems = control<QComboBox>(dlg, 2543);
    // Chosen as from the list: the dialog acts on the activation.
    const int index = copySource.isEmpty() ? 0 : systems->findText(QStringLiteral("参照･･･"));
    systems->setCurrentIndex(index);
    emit systems->activated(index);
    if (!copySource.isEmpty()) {
        EXPECT_EQ(systems->currentText(), QStringLiteral("元会社R8年3月期"));
    }
    control<QPushButton>(dlg, 1)->click();
}

// ファイル > 新規登録, the dialog filled; the created company is then open.
void newCompany(const QString &name, const QString &folder, const QString &copySource = QString())
{
    CMainFrame *frame = TestApp().mainFrame();
    QAction *item = nullptr;
    for (QAction *top : frame->menuBar()->actions())
        if (top->menu() && top->text().contains(QStringLiteral("ﾌｧｲﾙ")))
            for (QAction *a : top->menu()->actions())
                if (a->text().contains(QStringLiteral("新規登録")))
                    item = a;
    ASSERT_NE(item, nullptr);
    DialogAnswerer answer([&](QDialog *dlg) {
        if (auto *files = qobject_cast<QFileDialog *>(dlg)) {
            // The file's name typed into the dialog, then accepted.
            auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(copySource);
            static_cast<QDialog *>(files)->accept();
        } else if (qobject_cast<CSinkiDialog *>(dlg)) {
            fillNew(dlg, name, folder, copySource);
        }
    });
    item->trigger();
}

CompanyInfo stored(const QString &file)
{
    CompanyInfo rec;
    rec.clear();
    ReadCompanyInfo(file, &rec);
    return rec;
}

std::vector<int> specialAccounts(const CTAInitData &d)
{
    return d.m_TokusyuKamoku[0];
}

} // namespace

TEST(CopiedCompany, TakesTheSourcesAssignmentsAndNamesOnlyItsOwnAccounts)
{
    TestDir dir;
    StartedProgram program(dir);
    CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
    ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});

    // The source, made from the template: 404 is its 繰越利益剰余金.
    newCompany(QStringLiteral("元会社"), dir.path());
    ASSERT_TRUE(AppData().isCompanyOpen());
    const QString source = AppData().companyDbFile();
    CTAInitData sourceData;
    ASSERT_EQ(specialAccounts(sourceData), (std::vector<int>{404, 501, 404, 999, 0, 0, 0}));
    // Its own choice of sales account (112 売掛金, to tell it from the
    // template's); its owner's-drawings assignment and record field name an
    // account its chart does not have (as after the chart was changed).
    sourceData.m_TokusyuKamoku[0][1] = 112;
    sourceData.m_TokusyuKamoku[0][4] = 196;
    ASSERT_TRUE(sourceData.Save());
    AppData().m_companyInfo.ownerDrawings = 196;
    WriteCompanyInfoH(&AppData().m_companyInfo);
    WriteCompanyInfoD(&AppData().m_companyInfo);
    EXPECT_FALSE(AccountCodesOf(source).contains(196));

    newCompany(QStringLiteral("新会社"), dir.path(), source);
    ASSERT_TRUE(AppData().isCompanyOpen());
    const QString copied = AppData().companyDbFile();
    ASSERT_NE(copied, source);
    const CTAInitData copiedData;
    EXPECT_EQ(specialAccounts(copiedData), (std::vector<int>{404, 112, 404, 999, 0, 0, 0}));
    const CompanyInfo &session = AppData().m_companyInfo;
    EXPECT_EQ(session.assignedAccount2, 404);
    EXPECT_EQ(session.assignedAccount1, 404);
    EXPECT_EQ(session.ownerDrawings, 0);
    EXPECT_EQ(AppData().m_nSeizouGenkaPos, 999);
    // The session's record is the file's.
    EXPECT_EQ(stored(copied).toBytes(), session.toBytes());

    // Opened again: the same, and the record in the file unchanged by it.
    const QByteArray before = stored(copied).toBytes();
    TestApp().mainFrame()->OpenCompanyPath(copied.left(copied.size() - 4));
    ASSERT_TRUE(AppData().isCompanyOpen());
    EXPECT_EQ(AppData().m_companyInfo.assignedAccount1, 404);
    EXPECT_EQ(AppData().m_companyInfo.assignedAccount2, 404);
    EXPECT_EQ(stored(copied).toBytes(), before);
    EXPECT_EQ(stored(copied).toBytes(), AppData().m_companyInfo.toBytes());
    CTableCopier::SetTemplateFolder(QString());
}
