// SPDX-License-Identifier: GPL-3.0-or-later
// 設定 > 部門 through the program's menu: the library's department dialog on
// the open company, as the depreciation program (this test program's name
// ends in "tavro").
#include <gtest/gtest.h>

#include <deque>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "../../appui/AppUiTestSupport.h"
#include "../../seedlink/SeedlinkTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "ledger/BumonMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "seedlink/SeedlinkExports.h"
#include "seedlink/TreeListExp.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"
#include "support/HeldFile.h"
#include "support/TestSupport.h"

namespace {

struct Answer {
    int code;
    QString name;
    bool ok = true;
};

void click(QWidget *dlg, int id)
{
    auto *b = dlg->findChild<QPushButton *>(QString::number(id));
    ASSERT_NE(b, nullptr) << id;
    b->click();
}

// The department tree: the tree part of the tree-list 1499.
CTreeListCtrlExp *tree(QWidget *dlg)
{
    auto *list = dlg->findChild<CTreeListExp *>(QStringLiteral("1499"));
    return list ? &list->m_wndTree : nullptr;
}

QStringList texts(CTreeListCtrlExp *t, QTreeWidgetItem *item)
{
    QStringList out{t->GetItemText(item, 0)};
    for (int i = 0; i < item->childCount(); ++i)
        out << texts(t, item->child(i));
    return out;
}

QStringList allTexts(QWidget *dlg)
{
    QStringList out;
    for (int i = 0; i < tree(dlg)->topLevelItemCount(); ++i)
        out << texts(tree(dlg), tree(dlg)->topLevelItem(i));
    return out;
}

QTreeWidgetItem *findItem(QWidget *dlg, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree(dlg)); *it; ++it)
        if (tree(dlg)->GetItemText(*it, 0) == text)
            return *it;
    return nullptr;
}

// Answers dialog 164 from a queue and hands dialog 141 to the current step.
struct Driver {
    std::deque<Answer> answers;
    std::function<void(QDialog *)> main;
    int oneDeptDialogs = 0;
    DialogAnswerer answerer{[this](QDialog *d) { answer(d); }};

    void answer(QDialog *d)
    {
        if (d->objectName() == QStringLiteral("141")) {
            if (main)
                main(d);
            return;
        }
        if (d->objectName() != QStringLiteral("164"))
            return;
        ++oneDeptDialogs;
        if (answers.empty())
            return; // left open: rejected
        const Answer a = answers.front();
        answers.pop_front();
        d->findChild<QLineEdit *>(QStringLiteral("1154"))->setText(QString::number(a.code));
        d->findChild<QLineEdit *>(QStringLiteral("1151"))->setText(a.name);
        // A cut name keeps the dialog open once; the second OK takes it.
        for (int i = 0; i < 2 && a.ok && d->isVisible(); ++i)
            click(d, 1);
    }
};

class BumonMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSession();
        base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("部門テスト"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccountClasses(db);
        }
        CompanyInfo rec = FixtureRecord(QStringLiteral("株式会社部門"));
        rec.departments = 1;
        WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 0);
        CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), base);
        program = std::make_unique<StartedProgram>(dir);
        frame = TestApp().mainFrame();
    }
    void TearDown() override
    {
        program.reset();
        ResetSession();
    }
    void run() { frame->CommandAction(32779)->trigger(); }

    TestDir dir;
    QString base;
    std::unique_ptr<StartedProgram> program;
    CMainFrame *frame = nullptr;
};

} // namespace

TEST_F(BumonMenu, AddEditDeleteSaveAndReopen)
{
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(AppData().m_strDataPath, base);
    EXPECT_EQ(SeedlinkHostMode(), 2);
    ScriptedMessageBoxes boxes;
    Driver drv;
    QStringList shown;
    drv.main = [&](QDialog *d) {
        // An empty table starts with the company as a whole; no business kinds here.
        EXPECT_EQ(allTexts(d), QStringList{QStringLiteral("[000]全社")});
        EXPECT_EQ(tree(d)->GetColumnWidth(1), 0);
        QTreeWidgetItem *root = tree(d)->topLevelItem(0);

        // Four digits, no code, then a good one.
        tree(d)->setCurrentItem(root);
        drv.answers = {{1000, QStringLiteral("営業部")}, {0, QStringLiteral("営業部")}, {10, QStringLiteral("営業部")}};
        click(d, 1502);
        EXPECT_EQ(allTexts(d), (QStringList{QStringLiteral("[000]全社"), QStringLiteral("[010]営業部")}));
        // A used code, then cancel: the new item goes.
        tree(d)->setCurrentItem(root);
        drv.answers = {{10, QStringLiteral("重複")}, {0, QString(), false}};
        click(d, 1502);
        EXPECT_EQ(root->childCount(), 1);
        // A 30-byte name is cut to 28 bytes.
        tree(d)->setCurrentItem(root);
        drv.answers = {{20, QString(15, QChar(0x3042))}};
        click(d, 1502);
        EXPECT_TRUE(findItem(d, QStringLiteral("[020]") + QString(14, QChar(0x3042))));
        // F3 on the company as a whole does nothing.
        const int before = drv.oneDeptDialogs;
        tree(d)->setCurrentItem(root);
        click(d, 1503);
        EXPECT_EQ(drv.oneDeptDialogs, before);
        // Edit: the code checks hold (10 is used), then 21.
        tree(d)->setCurrentItem(findItem(d, QStringLiteral("[020]") + QString(14, QChar(0x3042))));
        drv.answers = {{10, QStringLiteral("総務部")}, {21, QStringLiteral("総務部")}};
        click(d, 1503);
        ASSERT_TRUE(findItem(d, QStringLiteral("[021]総務部")));
        // A sub-department, then its parent deleted (default answer: Yes).
        tree(d)->setCurrentItem(findItem(d, QStringLiteral("[021]総務部")));
        drv.answers = {{22, QStringLiteral("庶務課")}};
        click(d, 1502);
        EXPECT_TRUE(findItem(d, QStringLiteral("[022]庶務課")));
        if (!qEnvironmentVariable("TAVRO_SCREENSHOT_DIR").isEmpty())
            d->grab().save(QDir(qEnvironmentVariable("TAVRO_SCREENSHOT_DIR")).filePath(QStringLiteral("department-dialog-141.png")));
        tree(d)->setCurrentItem(findItem(d, QStringLiteral("[021]総務部")));
        click(d, 1108);
        shown = allTexts(d);
        click(d, 1);
    };
    run();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("[000]全社"), QStringLiteral("[010]営業部")}));
    QStringList messages;
    for (const auto &b : boxes.shown())
        messages << b.text;
    EXPECT_EQ(messages, (QStringList{QStringLiteral("最大部門コードは３桁です\n(10210-2)"),
                                     QStringLiteral("部門コードを入力してください\n(10210-2)"),
                                     QStringLiteral("部門コード [10] は重複します。\nコードを変更してください。\n(10210-3)"),
                                     QStringLiteral("部門名が長すぎます\n(10210-5)"),
                                     QStringLiteral("部門コード [10] は重複します。\nコードを変更してください。\n(10210-3)"),
                                     QStringLiteral("'[021]総務部' を削除してもよろしいですか？")}));

    // Saved, and the session's departments were read again.
    const QString file = base + QStringLiteral(".ma1");
    EXPECT_EQ(ReadDepartments(file).size(), 2);
    std::vector<int> codes;
    for (const CBumonData *dept : AppData().bumonMas().Flatten())
        codes.push_back(dept->code);
    EXPECT_EQ(codes, (std::vector<int>{0, 10}));
    // Both departments have an entry for each of the four accounts.
    EXPECT_EQ(Rows(file, QStringLiteral("SELECT * FROM 部門勘定科目")).size(), 8);

    // Reopened: the tree as saved; 取消 saves nothing.
    drv.main = [&](QDialog *d) {
        shown = allTexts(d);
        click(d, 2);
    };
    run();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("[000]全社"), QStringLiteral("[010]営業部")}));
}

TEST_F(BumonMenu, ReadOnlySessionAndFailedSave)
{
    ScriptedMessageBoxes boxes;
    Driver drv;
    int opened = 0;
    drv.main = [&](QDialog *d) {
        ++opened;
        click(d, 1);
        EXPECT_TRUE(d->isVisible()); // the failed save keeps the dialog
        click(d, 2);
    };
    AppData().m_bReadOnly = 1;
    run();
    AppData().m_bReadOnly = 0;
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("読み取り専用なので開けません。"));
    EXPECT_EQ(opened, 0);

    // The entries' table goes away while the dialog is open: 登録終了 fails.
    drv.main = [&](QDialog *d) {
        ++opened;
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            db.Execute(QStringLiteral("DROP TABLE 部門勘定科目"));
        }
        click(d, 1);
        EXPECT_TRUE(d->isVisible()); // the failed save keeps the dialog
        click(d, 2);
    };
    boxes.clear();
    run();
    EXPECT_EQ(opened, 1);
    ASSERT_GE(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown().back().text.startsWith(QStringLiteral("DAO Error ")));
    EXPECT_TRUE(ReadDepartments(base + QStringLiteral(".ma1")).isEmpty());
}

// Another program holds the company file (its write lock taken) when 部門 is
// chosen: the dialog does not open, one message names the file, and when
// the other program lets go nothing is written over the departments.
TEST_F(BumonMenu, BusyFileOpensNothingAndKeepsEveryRow)
{
    const QString file = base + QStringLiteral(".ma1");
    {
        DaoDatabase db;
        db.Open(file);
        InsertDepartments(db, {{0, QStringLiteral("全社"), 0, 2},
                               {10, QStringLiteral("営業部"), 0, 0},
                               {20, QStringLiteral("総務部"), 0, 0}});
        for (int dept : {0, 10, 20})
            InsertEntry(db, 111, dept, QString(), 100 + dept, dept);
    }
    const QList<DeptRow> departments = ReadDepartments(file);
    const QList<QVariantList> entries = Rows(file, QStringLiteral("SELECT * FROM 部門勘定科目"));
    ASSERT_EQ(departments.size(), 3);
    ASSERT_EQ(entries.size(), 3);
    const QByteArray before = ReadFileBytes(file);

    HeldFile other(file);
    ASSERT_TRUE(other.Held()) << other.WhyNot();
    ScriptedMessageBoxes boxes;
    Driver drv;
    int opened = 0;
    drv.main = [&](QDialog *d) {
        ++opened;
        other.LetGo();
        click(d, 1);
    };
    run();
    other.LetGo();
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(file)) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("使用中"))) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(ReadFileBytes(file) == before);
    EXPECT_TRUE(SameDepartments(ReadDepartments(file), departments));
    const QList<QVariantList> now = Rows(file, QStringLiteral("SELECT * FROM 部門勘定科目"));
    EXPECT_EQ(now.size(), entries.size());
    EXPECT_TRUE(now == entries);
}
