// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that change the main frame's menu, chosen with the mouse
// from the menu itself: the menu they were clicked in is replaced while it
// is still handling the click.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "AppUiTestSupport.h"
#include "support/CompanyFixture.h"
#include "session/AppData.h"
#include "session/FilePasswordData.h"
#include "app/MainFrame.h"
#include "app/OpenDialog.h"
#include "newcompany/SinkiDialog.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "dbschema/TableCopier.h"
#include "platform/prompt/MessageBox.h"

namespace {

// Opens the bar's popup that holds the command and clicks the item, as a
// user does with the mouse; false when the item is not in the menu.
bool clickMenuItem(CMainFrame *frame, int id)
{
    QMenuBar *bar = frame->menuBar();
    QAction *action = frame->CommandAction(id);
    for (QAction *top : bar->actions()) {
        QMenu *menu = top->menu();
        if (!menu || !action || !menu->actions().contains(action))
            continue;
        QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, {},
                          bar->mapTo(bar->window(), bar->actionGeometry(top).center()));
        if (!menu->isVisible() || !menu->windowHandle())
            return false;
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return true;
    }
    return false;
}

// The popups on the bar once the ones dropped are gone.
int barPopups(CMainFrame *frame)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    return int(frame->menuBar()->findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size());
}

int menuPopups(const CMainMenu &menu)
{
    int n = 0;
    for (const MenuItemDef &item : menu.items())
        n += item.isPopup() ? 1 : 0;
    return n;
}

void fillNewCompany(QDialog *dlg, const QString &folder)
{
    auto find = [dlg](int id) { return dlg->findChild<QWidget *>(QString::number(id)); };
    qobject_cast<QRadioButton *>(find(1325))->click();
    qobject_cast<QRadioButton *>(find(2541))->click();
    qobject_cast<CEditEx *>(find(1328))->setText(QStringLiteral("12"));
    qobject_cast<CEditEx *>(find(1327))->setText(QStringLiteral("株式会社メニュー"));
    qobject_cast<CEditEx *>(find(1323))->setText(QStringLiteral("カブシキガイシャメニュー"));
    qobject_cast<QComboBox *>(find(1234))->setCurrentIndex(4);
    qobject_cast<CEditEx *>(find(2547))->setText(QStringLiteral("7"));
    qobject_cast<CEditEx *>(find(2548))->setText(QStringLiteral("4"));
    qobject_cast<CEditEx *>(find(2549))->setText(QStringLiteral("1"));
    qobject_cast<QRadioButton *>(find(2544))->click();
    qobject_cast<CEditEx *>(find(1321))->setText(folder);
    qobject_cast<QPushButton *>(find(1))->click();
}

} // namespace

TEST(MenuMode, CommandsThatChangeTheMenuWorkFromTheMenuItself)
{
    TestDir dir;
    StartedProgram program(dir);
    CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    const QString folder = dir.file(QStringLiteral("data"));
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_NE(frame, nullptr);
    const QString existing = MakeCurrentCompanyFile(dir.path(), QStringLiteral("既存"));

    // Every dialog a step opens, answered as a user would.
    auto answer = [&](QDialog *dlg) {
        if (qobject_cast<CSinkiDialog *>(dlg)) {
            fillNewCompany(dlg, folder);
        } else if (auto *open = qobject_cast<COpenDialog *>(dlg)) {
            // Typed into the name field, as a user may do.
            open->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(existing + QStringLiteral(".ma1"));
            open->accept();
            EXPECT_EQ(open->selectedPath(), existing + QStringLiteral(".ma1"));
        } else if (dlg->windowTitle() == QStringLiteral("ログイン")) {
            dlg->findChild<QLineEdit *>(QStringLiteral("1317"))->setText(QStringLiteral("山田"));
            dlg->findChild<QLineEdit *>(QStringLiteral("1315"))->setText(QStringLiteral("pass"));
            dlg->accept();
        }
    };

    const struct Step {
        const char *what;
        int command;
        bool openAfter;
        int menuAfter;
    } steps[] = {
        {"new company, from the menu without a company", 32935, true, 128},
        {"close", 32937, false, 130},
        {"open, with a login", 32812, true, 128},
        {"open while a company is open", 32812, true, 128},
        {"new company while a company is open", 32935, true, 128},
        {"close again", 32937, false, 130},
    };
    {
        // The existing file asks for a login.
        ScriptedMessageBoxes boxes({IDYES});
        frame->OpenCompanyPath(existing);
        ASSERT_TRUE(AppData().isCompanyOpen());
        AppData().filePassword().AddUser(0, QStringLiteral("山田"), QStringLiteral("pass"));
        AppData().filePassword().SaveSecurityTables();
        frame->OnCommand(32937);
        ASSERT_FALSE(AppData().isCompanyOpen());
    }
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // Yes to closing the open company, to replacing the file made by
        // the earlier new company, and to whatever else asks.
        ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES, IDYES});
        DialogAnswerer dialogs(answer);
        ASSERT_TRUE(clickMenuItem(frame, step.command));
        QStringList shown;
        for (const auto &box : boxes.shown())
            shown << box.text;
        EXPECT_EQ(AppData().isCompanyOpen(), step.openAfter) << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(frame->CurrentMenuId(), step.menuAfter);
        // The bar shows the new menu, and only that.
        EXPECT_EQ(barPopups(frame), menuPopups(frame->CurrentMenu()));
        QStringList titles;
        for (QAction *top : frame->menuBar()->actions())
            titles << top->text();
        EXPECT_EQ(titles.size(), int(frame->CurrentMenu().items().size()));
    }
    CTableCopier::SetTemplateFolder(QString());
}
