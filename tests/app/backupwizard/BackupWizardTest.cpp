// SPDX-License-Identifier: GPL-3.0-or-later
// The backup and restore wizard as a user reaches it: ファイル >
// ﾊﾞｯｸｱｯﾌﾟ 圧縮・解凍, the pages filled through their controls, the job run
// on page 4 and the end on page 5.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "../../appui/AppUiTestSupport.h"
#include "../../platform/cabinet/CraftedCabinet.h"
#include "../../mynumber/MyNumberUiSupport.h"
#include "app/BackupWizard.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/cabinet/Cabinet.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoDatabase.h"
#include "support/CompanyFixture.h"
#include "support/KilledWrite.h"

namespace {

const char kHeldWriteEnv[] = "TAVRO_TEST_KILLED_WRITE_OF_HELD_FILE";

// A write of the company file by the program of another computer, killed
// half-way (WriteUntilKilled): the company record emptied.
const bool kHeldWriter = RegisterKilledWriter(kHeldWriteEnv, [](const QString &file) {
    WriteUntilKilled(file, QStringLiteral("UPDATE \"基本情報H\" SET Data = zeroblob(length(Data))"));
});

template <class W = QWidget>
W *control(QWizard *sheet, int id)
{
    return sheet->currentPage()->findChild<W *>(QString::number(id));
}

// Next (or Finish) as the user presses it; on page 4 the job runs from
// the event loop, so this waits until page 5 is up.
void press(QWizard *sheet, QWizard::WizardButton which)
{
    QPushButton *button = qobject_cast<QPushButton *>(sheet->button(which));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    button->click();
    if (sheet->currentId() != 3)
        return;
    const QDeadlineTimer deadline(20000);
    while (sheet->currentId() == 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(sheet->currentId(), 4) << "the job ends on page 5";
}

QStringList visibleButtons(QWizard *sheet)
{
    QStringList out;
    for (auto b : {QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton, QWizard::FinishButton})
        if (sheet->button(b)->isVisible())
            out << sheet->button(b)->text();
    return out;
}

class BackupWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        QDir().mkpath(backupDir());
    }
    void TearDown() override { m_program.reset(); }

    QString backupDir() const { return m_dir.file(QStringLiteral("backup")); }
    QStringList cabinets() const
    {
        return QDir(backupDir()).entryList({QStringLiteral("*.cab")}, QDir::Files, QDir::Name);
    }

    // Runs 32772 from its menu item; body drives the wizard. Returns
    // whether the wizard opened.
    bool Run(const std::function<void(QWizard *)> &body)
    {
        QAction *item = TestApp().mainFrame()->CommandAction(32772);
        EXPECT_NE(item, nullptr);
        if (!item)
            return false;
        EXPECT_TRUE(item->isEnabled());
        bool opened = false;
        DialogAnswerer answer([&](QDialog *d) {
            // The browse buttons' file dialogs take the path set for them.
            if (auto *fd = qobject_cast<QFileDialog *>(d)) {
                m_fileDialogTitles << fd->windowTitle();
                // Typed into the name field, as selectFile leaves a focused field alone.
                if (auto *name = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(m_choose);
                static_cast<QDialog *>(fd)->accept();
                return;
            }
            auto *sheet = qobject_cast<CBackupSheet *>(d);
            if (!sheet)
                return;
            opened = true;
            EXPECT_EQ(sheet->windowTitle(), QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ 圧縮・解凍"));
            body(sheet);
        });
        item->trigger();
        return opened;
    }

    // Extracts a cabinet's one member into a new folder; the member's path.
    QString Unpack(const QString &cabinet)
    {
        const QString out = m_dir.file(QStringLiteral("unpacked"));
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QStringList members;
        EXPECT_TRUE(CCabinet::ListMembers(cabinet, &members));
        EXPECT_EQ(members.size(), 1);
        CCabinet cab({}, 0);
        EXPECT_TRUE(cab.ExtractCabinet(cabinet, out));
        return members.isEmpty() ? QString() : QDir(out).filePath(members.first());
    }

    // A restore of the cabinet typed on page 3; what page 5 says.
    QString Restore(const QString &cabinet)
    {
        QString end;
        Run([&](QWizard *sheet) {
            control<QRadioButton>(sheet, 1018)->click();
            press(sheet, QWizard::NextButton);
            control<QLineEdit>(sheet, 1013)->setText(cabinet);
            press(sheet, QWizard::NextButton);
            end = control<QLabel>(sheet, 1549)->text();
            press(sheet, QWizard::FinishButton);
        });
        return end;
    }

    // Choose in the next file dialog.
    void Browse(QWizard *sheet, int button, const QString &path)
    {
        m_choose = path;
        control<QPushButton>(sheet, button)->click();
    }

    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    QString m_choose;
    QStringList m_fileDialogTitles;
};

TEST_F(BackupWizard, BacksUpTheOpenCompanyAndReopensIt)
{
    const QString base = OpenCompany(m_dir, false, QStringLiteral("会社"));
    ScriptedMessageBoxes boxes;
    const bool opened = Run([&](QWizard *sheet) {
        EXPECT_EQ(sheet->currentId(), 0);
        auto *backup = control<QRadioButton>(sheet, 1017);
        auto *restore = control<QRadioButton>(sheet, 1018);
        ASSERT_TRUE(backup && restore);
        EXPECT_TRUE(backup->isChecked());
        restore->click();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().first().text, QStringLiteral("データファイルを閉じてから行って下さい。\n(10060-1)"));
        EXPECT_TRUE(backup->isChecked()) << "a restore needs the company closed";
        EXPECT_EQ(visibleButtons(sheet), (QStringList{QStringLiteral("< 戻る(&B)"), QStringLiteral("次へ(&N) >"),
                                                      QStringLiteral("キャンセル")}));
        press(sheet, QWizard::NextButton);
        ASSERT_EQ(sheet->currentId(), 1);
        EXPECT_FALSE(control(sheet, 1014)->isVisible()) << "the open company is the source";
        EXPECT_FALSE(control(sheet, 1016)->isVisible());
        auto *folder = control<QLineEdit>(sheet, 1013);
        EXPECT_EQ(folder->text(), m_dir.path()) << "the data folder until a backup folder is set";
        folder->setText(backupDir());
        Screenshot(sheet, QStringLiteral("backup-wizard-open-company.png"));
        press(sheet, QWizard::NextButton);
        EXPECT_EQ(control<QLabel>(sheet, 1549)->text(), QStringLiteral("終了しました。"));
        EXPECT_EQ(visibleButtons(sheet), QStringList{QStringLiteral("完了")});
        press(sheet, QWizard::FinishButton);
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(boxes.count(), 1);
    ASSERT_EQ(cabinets().size(), 1);
    EXPECT_TRUE(cabinets().first().startsWith(QStringLiteral("会社_")));
    EXPECT_EQ(ReadFileBytes(Unpack(QDir(backupDir()).filePath(cabinets().first()))), ReadFileBytes(base + QStringLiteral(".ma1")));
    EXPECT_EQ(CProfile().GetProfileString(QStringLiteral("DATA"), QStringLiteral("BackupDir")), backupDir() + u'/');
    EXPECT_TRUE(AppData().isCompanyOpen());
    EXPECT_TRUE(g_pDaoDatabase->IsOpen()) << "the session database is open again";

    // The next run starts in the folder last used.
    Run([&](QWizard *sheet) {
        press(sheet, QWizard::NextButton);
        EXPECT_EQ(control<QLineEdit>(sheet, 1013)->text(), backupDir() + u'/');
    });
}

TEST_F(BackupWizard, AFailedReopenClosesTheCompany)
{
    const QString base = OpenCompany(m_dir, false, QStringLiteral("会社"));
    // The backup folder is a file: packing fails with the wrapper's
    // message, while which the company file goes away.
    const QString notAFolder = m_dir.file(QStringLiteral("not-a-folder"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    QStringList texts;
    bool closedDuringJob = false;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const QString &text, const QString &caption, unsigned) {
        texts << text;
        if (caption == QStringLiteral("圧縮")) {
            closedDuringJob = !g_pDaoDatabase->IsOpen();
            QFile::rename(base + QStringLiteral(".ma1"), base + QStringLiteral(".moved"));
        }
        return int(IDOK);
    });
    Run([&](QWizard *sheet) {
        press(sheet, QWizard::NextButton);
        control<QLineEdit>(sheet, 1013)->setText(notAFolder);
        press(sheet, QWizard::NextButton);
        EXPECT_EQ(control<QLabel>(sheet, 1549)->text(), QStringLiteral("処理は完了しませんでした。"));
        press(sheet, QWizard::FinishButton);
    });
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(closedDuringJob) << "the session database is closed while the file is packed";
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("データファイルを開き直せませんでした。"))) << texts[1].toStdString();
    EXPECT_FALSE(AppData().isCompanyOpen());
    EXPECT_EQ(TestApp().mainFrame()->CurrentMenuId(), 130) << "the menu without a company";
}

TEST_F(BackupWizard, BacksUpAChosenFileAndRestoresIt)
{
    const QString data = m_dir.path();
    const QString base = MakeCompanyFile(data, QStringLiteral("会社"));
    const QString ma1 = base + QStringLiteral(".ma1");
    const QByteArray original = ReadFileBytes(ma1);
    ScriptedMessageBoxes boxes;
    Run([&](QWizard *sheet) {
        press(sheet, QWizard::NextButton);
        ASSERT_EQ(sheet->currentId(), 1);
        EXPECT_TRUE(control(sheet, 1014)->isVisible());
        EXPECT_FALSE(control(sheet, 1013)->isEnabled()) << "the folder comes from its button only";
        press(sheet, QWizard::NextButton);
        ASSERT_EQ(sheet->currentId(), 1) << "no source: the page stays";
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().first().text, QStringLiteral("バックアップ元のデータファイルを指定して下さい\n(10060-2)"));
        Browse(sheet, 1016, ma1);
        EXPECT_EQ(control<QLineEdit>(sheet, 1014)->text(), base);
        Browse(sheet, 1015, backupDir());
        EXPECT_EQ(m_fileDialogTitles.value(1), QStringLiteral("バックアップ先のフォルダを選んで下さい"));
        EXPECT_EQ(control<QLineEdit>(sheet, 1013)->text(), backupDir());
        EXPECT_EQ(CProfile().GetProfileString(QStringLiteral("DATA"), QStringLiteral("BackupDir")), backupDir());
        Screenshot(sheet, QStringLiteral("backup-wizard.png"));
        press(sheet, QWizard::NextButton);
        EXPECT_EQ(control<QLabel>(sheet, 1549)->text(), QStringLiteral("終了しました。"));
        press(sheet, QWizard::FinishButton);
    });
    ASSERT_EQ(cabinets().size(), 1);
    const QString cabinet = QDir(backupDir()).filePath(cabinets().first());
    EXPECT_EQ(ReadFileBytes(Unpack(cabinet)), original);

    // Restores over a changed file: declined, then accepted.
    QFile changed(ma1);
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("changed");
    changed.close();
    const QByteArray changedBytes = ReadFileBytes(ma1);
    for (int reply : {int(IDNO), int(IDYES)}) {
        SCOPED_TRACE(reply == IDNO ? "declined" : "accepted");
        ScriptedMessageBoxes answers({reply});
        Run([&](QWizard *sheet) {
            control<QRadioButton>(sheet, 1018)->click();
            press(sheet, QWizard::NextButton);
            ASSERT_EQ(sheet->currentId(), 2);
            Browse(sheet, 1015, cabinet);
            EXPECT_EQ(control<QLineEdit>(sheet, 1013)->text(), cabinet);
            press(sheet, QWizard::NextButton);
            EXPECT_EQ(control<QLabel>(sheet, 1549)->text(), QStringLiteral("終了しました。"));
            press(sheet, QWizard::FinishButton);
        });
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.shown().first().text, QStringLiteral("復元先にファイルが存在します。\n上書きしてもよろしいですか？"));
        EXPECT_EQ(ReadFileBytes(ma1), reply == IDNO ? changedBytes : original);
    }
}

TEST_F(BackupWizard, RefusedCabinetsLeaveTheDataFileAsItWas)
{
    const QString base = MakeCompanyFile(m_dir.path(), QStringLiteral("会社"));
    const QString ma1 = base + QStringLiteral(".ma1");
    const QByteArray original = ReadFileBytes(ma1);
    const QByteArray company = original;
    struct Case {
        const char *name;
        QList<QPair<QString, QByteArray>> members; // empty: not a cabinet
    } cases[] = {
        {"two members", {{QStringLiteral("会社.ma1"), company}, {QStringLiteral("他.ma1"), company}}},
        {"a folder part", {{QStringLiteral("../会社.ma1"), company}}},
        {"not a cabinet", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cabinet = m_dir.file(QStringLiteral("crafted.cab"));
        if (c.members.isEmpty()) {
            QFile f(cabinet);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("MSCF but not really a cabinet");
        } else {
            QFile::remove(cabinet);
            WriteCraftedCabinet(cabinet, c.members);
        }
        ScriptedMessageBoxes boxes({int(IDYES)});
        EXPECT_EQ(Restore(cabinet), QStringLiteral("処理は完了しませんでした。"));
        EXPECT_GE(boxes.count(), 1) << "the refusal is reported";
        EXPECT_EQ(ReadFileBytes(ma1), original);
        EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.ma1")}, QDir::Files), QStringList{QStringLiteral("会社.ma1")});
        EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("../会社.ma1"))));
    }
}

// A cabinet is checked whole before anything is asked or written: one
// whose header or member name is damaged, or that holds a file of another
// name than the company it was made of (the title in the program's own
// cabinet names), is refused with one message naming it; the company file
// in place stays byte for byte and nothing is written beside it.
TEST_F(BackupWizard, DamagedCabinetsAreRefusedBeforeTheQuestion)
{
    const QString data = m_dir.path();
    const QString ma1 = MakeCompanyFile(data, QStringLiteral("seedco")) + QStringLiteral(".ma1");
    const QByteArray original = ReadFileBytes(ma1);
    const QString fixtures = QStringLiteral(TAVRO_BACKUP_DATA_DIR);
    struct Case {
        const char *name;
        QString source;  // a fixture, or empty for a cabinet crafted with member
        QString member;
        QString cabinet; // the name the user's cabinet has
        bool restored;
        bool corrupt = false; // the crafted cabinet's data blocks damaged
    } cases[] = {
        {"damaged data of the company's own file", {}, QStringLiteral("seedco.ma1"), QStringLiteral("seedco_20250315093000.cab"),
         false, true},
        {"damaged header and member name", fixtures + QStringLiteral("/backup-member-name-damaged.cab"), {},
         QStringLiteral("backup-member-name-damaged.cab"), false},
        {"damaged member name", fixtures + QStringLiteral("/backup-member-name-damaged.cab"), {},
         QStringLiteral("seedco_20250315093000.cab"), false},
        {"member name in another case", fixtures + QStringLiteral("/backup-member-name-case.cab"), {},
         QStringLiteral("backup-member-name-case.cab"), false},
        {"member name in another case, the program's cabinet name",
         fixtures + QStringLiteral("/backup-member-name-case.cab"), {}, QStringLiteral("seedco_20250315093000.cab"), false},
        {"another company's file", {}, QStringLiteral("seedco.ma1"), QStringLiteral("other_20250315093000.cab"), false},
        {"an automatic backup of another company", {}, QStringLiteral("seedco.ma1"), QStringLiteral("other_償却_2.cab"), false},
        {"a renamed cabinet of a sound file", {}, QStringLiteral("seedco.ma1"), QStringLiteral("控え.cab"), true},
    };
    const QString cabinets = m_dir.file(QStringLiteral("cabinets"));
    QDir().mkpath(cabinets);
    const QStringList before = QDir(data).entryList(QDir::Files | QDir::Hidden);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cabinet = QDir(cabinets).filePath(c.cabinet);
        QFile::remove(cabinet);
        if (c.source.isEmpty()) {
            WriteCraftedCabinet(cabinet, {{c.member, original}});
            if (c.corrupt) {
                QByteArray bytes = ReadFileBytes(cabinet);
                for (qsizetype i = bytes.size() / 2; i < bytes.size(); ++i)
                    bytes[i] = char(bytes[i] ^ 0x5a);
                WriteFileBytes(cabinet, bytes);
            }
        } else {
            ASSERT_TRUE(QFile::copy(c.source, cabinet));
        }
        WriteFileBytes(ma1, "changed since the backup");
        ScriptedMessageBoxes boxes({int(IDYES)});
        EXPECT_EQ(Restore(cabinet), c.restored ? QStringLiteral("終了しました。") : QStringLiteral("処理は完了しませんでした。"));
        ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
        const QString text = boxes.shown()[0].text;
        if (c.restored) {
            EXPECT_EQ(text, QStringLiteral("復元先にファイルが存在します。\n上書きしてもよろしいですか？"));
            EXPECT_TRUE(ReadFileBytes(ma1) == original);
        } else {
            EXPECT_EQ(boxes.shown()[0].flags & 0xF, unsigned(MB_OK)) << "nothing is asked: " << text.toStdString();
            EXPECT_TRUE(text.contains(c.cabinet)) << "names the cabinet: " << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("errno"))) << text.toStdString();
            EXPECT_TRUE(ReadFileBytes(ma1) == QByteArray("changed since the backup"));
        }
        EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), before);
    }
}

TEST_F(BackupWizard, AReadOnlySessionIsRefused)
{
    OpenCompany(m_dir, false, QStringLiteral("会社"));
    AppData().m_bReadOnly = 1;
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(Run([](QWizard *) {}));
    AppData().m_bReadOnly = 0;
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().first().text, QStringLiteral("読み取り専用なので開けません。"));
}

} // namespace

// A chosen file another computer holds, beside which that computer's write
// was killed half-way: the cabinet holds the file as last committed (its
// record whole, no trace of the write), and the file and the journal stay
// as their holder left them.
TEST_F(BackupWizard, BacksUpTheLastCommitOfAFileAnotherComputerHolds)
{
    const QString base = MakeCompanyFile(m_dir.path(), QStringLiteral("共有"));
    const QString ma1 = base + QStringLiteral(".ma1");
    const QByteArray committedRecord = [&] {
        DaoDatabase db;
        db.Open(ma1, false, true);
        return db.QueryValue(QStringLiteral("SELECT Data FROM [基本情報H]")).toByteArray();
    }();
    ASSERT_TRUE(KillWriterMidWrite(kHeldWriteEnv, ma1, ma1 + QStringLiteral("-journal")));
    WriteFileBytes(ma1 + QStringLiteral(".lock"), "OTHERHOST\t1234\tS\n");
    const QByteArray torn = ReadFileBytes(ma1);
    const QByteArray journal = ReadFileBytes(ma1 + QStringLiteral("-journal"));
    ScriptedMessageBoxes boxes;
    Run([&](QWizard *sheet) {
        press(sheet, QWizard::NextButton);
        Browse(sheet, 1016, ma1);
        Browse(sheet, 1015, backupDir());
        press(sheet, QWizard::NextButton);
        EXPECT_EQ(control<QLabel>(sheet, 1549)->text(), QStringLiteral("終了しました。"));
        press(sheet, QWizard::FinishButton);
    });
    EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.shown().first().text.toStdString() : std::string());
    ASSERT_EQ(cabinets().size(), 1);
    const QString unpacked = Unpack(QDir(backupDir()).filePath(cabinets().first()));
    EXPECT_EQ(QFileInfo(unpacked).fileName(), QStringLiteral("共有.ma1"));
    {
        DaoDatabase db;
        db.Open(unpacked, false, true);
        EXPECT_EQ(db.CheckIntegrity(), QStringList());
        EXPECT_FALSE(db.TableExists(QStringLiteral("Scratch")));
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT Data FROM [基本情報H]")).toByteArray(), committedRecord);
    }
    EXPECT_TRUE(ReadFileBytes(ma1) == torn);
    EXPECT_TRUE(ReadFileBytes(ma1 + QStringLiteral("-journal")) == journal);
}
