// SPDX-License-Identifier: GPL-3.0-or-later
// The backup and restore wizard as a user reaches it: ファイル >
// ﾊﾞｯｸｱｯﾌﾟ 圧縮・解凍, the pages filled through their controls, the job run
// on page 4 and the end on page 5.
#include <gtest/gtest.h>

#include <cerrno>
#include <iostream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "../../appui/AppUiTestSupport.h"
#include "../../platform/cabinet/CraftedCabinet.h"
#include "../../mynumber/MyNumberUiSupport.h"
#include "app/BackupWizard.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "company/BackupRestore.h"
#include "platform/cabinet/Cabinet.h"
#include "platform/dao/DaoBusyTimeout.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoDatabase.h"
#include "support/ChildRun.h"
#include "support/CompanyFixture.h"
#include "support/FileGrowthLimit.h"
#include "support/HeldFile.h"
#include "support/KilledWrite.h"
#include "support/PipeWatchdog.h"

namespace {

const char kHeldWriteEnv[] = "TAVRO_TEST_KILLED_WRITE_OF_HELD_FILE";

// A write of the company file by the program of another computer, killed
// half-way (WriteUntilKilled): the company record emptied.
const bool kHeldWriter = RegisterKilledWriter(kHeldWriteEnv, [](const QString &file) {
    WriteUntilKilled(file, QStringLiteral("UPDATE \"基本情報H\" SET Data = zeroblob(length(Data))"));
});

// Whether the lock file beside the company file lists this program.
bool HoldsLockEntry(const QString &base)
{
    const QByteArray pid = '\t' + QByteArray::number(QCoreApplication::applicationPid()) + '\t';
    return ReadFileBytes(base + QStringLiteral(".ma1.lock")).contains(pid);
}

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

// A pack that fails (the backup folder is a file) ends with the wrapper's
// one message, while which the company is still open and held; after it
// the company stays the session's, as it was.
TEST_F(BackupWizard, AFailedPackKeepsTheCompanyOpenAndHeld)
{
    const QString base = OpenCompany(m_dir, false, QStringLiteral("会社"));
    const QString notAFolder = m_dir.file(QStringLiteral("not-a-folder"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    QStringList texts;
    bool heldDuringJob = false;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const QString &text, const QString &caption, unsigned) {
        texts << text;
        if (caption == QStringLiteral("圧縮"))
            heldDuringJob = g_pDaoDatabase->IsOpen() && HoldsLockEntry(base);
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
    EXPECT_TRUE(heldDuringJob) << "the company stays open and held while its file is packed";
    ASSERT_EQ(texts.size(), 1) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("(C1010-6)"))) << "the wrapper's own message: " << texts[0].toStdString();
    EXPECT_TRUE(AppData().isCompanyOpen());
    EXPECT_TRUE(g_pDaoDatabase->IsOpen());
    EXPECT_TRUE(HoldsLockEntry(base));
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

// The cabinet to restore is opened for what it is: a named pipe, a folder
// or a device at the chosen name (or behind a link the user chose) is
// refused at once with one box naming the file and what is there, never
// opened and waited on; the data file stays as it was.
TEST_F(BackupWizard, ACabinetThatIsNoFileIsRefusedAtOnce)
{
    const QString base = MakeCompanyFile(m_dir.path(), QStringLiteral("会社"));
    const QString ma1 = base + QStringLiteral(".ma1");
    const QByteArray original = ReadFileBytes(ma1);
    const QString folder = m_dir.file(QStringLiteral("Backup"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = QDir(folder).filePath(QStringLiteral("会社_償却_1.cab"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    const QString pipeLink = QDir(folder).filePath(QStringLiteral("会社_償却_2.cab"));
    ASSERT_TRUE(QFile::link(pipe, pipeLink));
    const QString dirCabinet = QDir(folder).filePath(QStringLiteral("会社_償却_3.cab"));
    ASSERT_TRUE(QDir().mkpath(dirCabinet));
    const QString deviceLink = QDir(folder).filePath(QStringLiteral("会社_20250315093000.cab"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), deviceLink));
    struct Case {
        const char *name;
        QString cabinet;
        QString found;
    } cases[] = {
        {"a named pipe", pipe, QStringLiteral("名前付きパイプ (FIFO)")},
        {"a link to a named pipe", pipeLink, QStringLiteral("名前付きパイプ (FIFO)")},
        {"a folder", dirCabinet, QStringLiteral("フォルダ")},
        {"a link to a device", deviceLink, QStringLiteral("デバイス")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PipeWatchdog watchdog(QStringList{pipe});
        ScriptedMessageBoxes boxes({int(IDYES)});
        EXPECT_EQ(Restore(c.cabinet), QStringLiteral("処理は完了しませんでした。"));
        EXPECT_FALSE(watchdog.stop()) << "the restore waited on the pipe";
        ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.contains(c.cabinet)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.found)) << text.toStdString();
        EXPECT_EQ(ReadFileBytes(ma1), original);
        EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.ma1")}, QDir::Files), QStringList{QStringLiteral("会社.ma1")});
    }
    EXPECT_TRUE(QFileInfo(pipe).exists());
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

namespace {

const char kSecondProgramEnv[] = "TAVRO_TEST_SECOND_PROGRAM_OPENS";

// The progress bar of the job's page: it reaches its end once the file is
// in the cabinet and before the cabinet is written, the moment the file
// is being packed.
QProgressBar *jobProgress(QWizard *sheet)
{
    return sheet->page(3)->findChild<QProgressBar *>(QStringLiteral("516"));
}

} // namespace

// While the wizard packs the open company, a second program of the same
// user (another process, started as the program starts) opens the company
// through the program's own open: it is asked whether to open it read-only,
// as when no wizard runs, since the first keeps the file open and its
// lock entry in place throughout. Nothing is reopened afterwards.
TEST_F(BackupWizard, ASecondProgramIsAskedAboutTheCompanyWhileItIsPacked)
{
    if (InChildRun()) {
        ScriptedMessageBoxes boxes({int(IDNO)});
        TestApp().mainFrame()->OpenCompanyPath(qEnvironmentVariable(kSecondProgramEnv));
        ASSERT_EQ(boxes.count(), 1) << "the second program is asked: " << Texts(boxes).join(u'|').toStdString();
        EXPECT_TRUE(boxes.shown()[0].text.endsWith(QStringLiteral("読み込み専用でオープンしますか？")))
            << boxes.shown()[0].text.toStdString();
        EXPECT_FALSE(AppData().isCompanyOpen());
        return;
    }
    const QString base = OpenCompany(m_dir, false, QStringLiteral("会社"));
    DaoDatabase *session = g_pDaoDatabase;
    bool packing = false;
    bool heldWhilePacked = false;
    ::testing::AssertionResult second = ::testing::AssertionFailure() << "the file was never packed";
    ScriptedMessageBoxes boxes;
    Run([&](QWizard *sheet) {
        press(sheet, QWizard::NextButton);
        control<QLineEdit>(sheet, 1013)->setText(backupDir());
        QProgressBar *bar = jobProgress(sheet);
        ASSERT_NE(bar, nullptr);
        QObject::connect(bar, &QProgressBar::valueChanged, sheet, [&](int value) {
            if (value != bar->maximum() || packing)
                return;
            packing = true;
            heldWhilePacked = g_pDaoDatabase->IsOpen() && HoldsLockEntry(base);
            QProcessEnvironment env;
            env.insert(QString::fromLatin1(kSecondProgramEnv), base);
            second = RunCurrentTestInChild(env);
        });
        press(sheet, QWizard::NextButton);
        EXPECT_EQ(control<QLabel>(sheet, 1549)->text(), QStringLiteral("終了しました。"));
        press(sheet, QWizard::FinishButton);
    });
    EXPECT_TRUE(packing);
    EXPECT_TRUE(heldWhilePacked) << "the company stays open and held while it is packed";
    EXPECT_TRUE(second);
    EXPECT_EQ(boxes.count(), 0) << Texts(boxes).join(u'|').toStdString();
    EXPECT_EQ(cabinets().size(), 1);
    EXPECT_TRUE(AppData().isCompanyOpen());
    EXPECT_EQ(g_pDaoDatabase, session);
    EXPECT_TRUE(g_pDaoDatabase->IsOpen() && g_pDaoDatabase->CanUpdate());
    EXPECT_TRUE(HoldsLockEntry(base));
}

// The open company cannot be packed: another program holds it for a write
// past the wait, or the process's file-size limit leaves no room for the
// cabinet. One box in Japanese names the file and the cause (a read is no
// update); no engine error box, no cabinet, and the company stays open.
TEST_F(BackupWizard, AFileThatCannotBePackedGivesOneBoxNamingItAndTheCause)
{
    DaoSetBusyTimeout(100);
    const QString base = OpenCompany(m_dir, false, QStringLiteral("会社"));
    DaoSetBusyTimeout(3000);
    const QString ma1 = base + QStringLiteral(".ma1");
    const qint64 limit = 4096;
    struct Case {
        const char *name;
        bool busy; // else the file-size limit
        QString file;
        QStringList causes;
    } cases[] = {
        {"another program writing the file", true, QStringLiteral("ファイル '%1' ").arg(QDir::toNativeSeparators(ma1)),
         {QStringLiteral("別のプログラムが書き込み中"), QStringLiteral("読み込めません")}},
        {"a file-size limit below the cabinet", false, QDir::toNativeSeparators(backupDir() + QStringLiteral("/会社_")),
         {OsErrorText(EFBIG), QStringLiteral("ファイルサイズの上限: %1 バイト").arg(QLocale(QLocale::Japanese).toString(limit))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        // Only the job meets the fault: the start screen reads the file
        // too when it is shown again, and says so itself.
        Run([&](QWizard *sheet) {
            press(sheet, QWizard::NextButton);
            control<QLineEdit>(sheet, 1013)->setText(backupDir());
            std::optional<HeldFile> held;
            std::optional<FileGrowthLimit> small;
            if (c.busy) {
                held.emplace(ma1);
                ASSERT_TRUE(held->Held()) << held->WhyNot();
            } else {
                small.emplace(rlim_t(limit));
            }
            press(sheet, QWizard::NextButton);
            small.reset();
            held.reset();
            EXPECT_EQ(control<QLabel>(sheet, 1549)->text(), QStringLiteral("処理は完了しませんでした。"));
            press(sheet, QWizard::FinishButton);
        });
        ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.contains(c.file)) << text.toStdString();
        for (const QString &cause : c.causes)
            EXPECT_TRUE(text.contains(cause)) << cause.toStdString() << " in " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("DAO Error"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("更新"))) << text.toStdString();
        EXPECT_TRUE(cabinets().isEmpty());
        EXPECT_TRUE(AppData().isCompanyOpen());
        EXPECT_TRUE(g_pDaoDatabase->IsOpen());
        EXPECT_TRUE(HoldsLockEntry(base));
    }
}

// The cabinet's name holds a link, or a file of another user: the backup
// is refused with one message saying what is there, without first asking
// whether to replace it; what is there stays as it was.
TEST_F(BackupWizard, ALinkOrAnotherUsersFileAtTheCabinetIsRefusedUnasked)
{
    const QString base = OpenCompany(m_dir, false, QStringLiteral("会社"));
    const QString outside = m_dir.file(QStringLiteral("outside"));
    WriteFileBytes(outside, "outside, not a backup");
    struct Case {
        const char *name;
        bool link; // else another user's file
    } cases[] = {{"a link", true}, {"another user's file", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.link && ::geteuid() != 0) {
            std::cout << "[  SKIPPED ] " << c.name << ": only root makes a file of another user\n";
            continue;
        }
        const QString folder = m_dir.file(QString::fromLatin1(c.link ? "links" : "theirs"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // Every second the backup may fall in, well past its run.
        const QDateTime from = QDateTime::currentDateTime();
        QStringList planted;
        for (int s = 0; s < 120; ++s) {
            const QString at = QDir(folder).filePath(BackupCabinetName(QStringLiteral("会社"), from.addSecs(s)));
            planted << at;
            if (c.link) {
                ASSERT_TRUE(QFile::link(outside, at));
            } else {
                WriteFileBytes(at, "their cabinet");
                ASSERT_EQ(::chown(QFile::encodeName(at).constData(), 65534, 65534), 0);
            }
        }
        ScriptedMessageBoxes boxes({int(IDYES)});
        Run([&](QWizard *sheet) {
            press(sheet, QWizard::NextButton);
            control<QLineEdit>(sheet, 1013)->setText(folder);
            press(sheet, QWizard::NextButton);
            EXPECT_EQ(control<QLabel>(sheet, 1549)->text(), QStringLiteral("処理は完了しませんでした。"));
            press(sheet, QWizard::FinishButton);
        });
        ASSERT_LT(from.secsTo(QDateTime::currentDateTime()), 120);
        ASSERT_EQ(boxes.count(), 1) << Texts(boxes).join(u'|').toStdString();
        const QString text = boxes.shown()[0].text;
        EXPECT_EQ(boxes.shown()[0].flags & 0xF, unsigned(MB_OK)) << "nothing is asked: " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("上書き"))) << text.toStdString();
        const QString found = c.link ? QStringLiteral("シンボリックリンク (→ %1)").arg(outside)
                                     : QStringLiteral("ユーザー '%1' のファイル").arg(UserNameOf(65534));
        EXPECT_TRUE(text.contains(found)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("バックアップできません"))) << text.toStdString();
        for (const QString &at : planted) {
            if (c.link)
                EXPECT_TRUE(QFileInfo(at).isSymLink()) << at.toStdString();
            else
                EXPECT_EQ(ReadFileBytes(at), QByteArray("their cabinet")) << at.toStdString();
        }
        EXPECT_EQ(ReadFileBytes(outside), QByteArray("outside, not a backup"));
        EXPECT_TRUE(AppData().isCompanyOpen());
    }
}

// The folder "Backup" beside the company file is another user's: the
// backup at close (File > 閉じる) writes nothing into it, and its one
// message says whose folder it is.
TEST_F(BackupWizard, AnotherUsersBackupFolderIsNamedWithItsOwnerAtClose)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root makes a folder of another user";
    const QString base = OpenCompany(m_dir, false, QStringLiteral("会社"));
    const QString theirs = m_dir.file(QStringLiteral("Backup"));
    ASSERT_TRUE(QDir().mkpath(theirs));
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
    AppData().m_strEndBackupDir.clear();
    ASSERT_NE(AppData().m_nEndBackupFlag, 0);
    QAction *close = TestApp().mainFrame()->CommandAction(32937);
    ASSERT_NE(close, nullptr);
    ScriptedMessageBoxes boxes({int(IDYES), int(IDOK)});
    close->trigger();
    EXPECT_FALSE(AppData().isCompanyOpen());
    ASSERT_EQ(boxes.count(), 2) << Texts(boxes).join(u'|').toStdString();
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("自動バックアップに失敗しました。\nバックアップ先のフォルダー '%1' の場所にユーザー '%2' のフォルダがあります。\n(13000-1)")
                  .arg(QDir::toNativeSeparators(theirs), UserNameOf(65534)));
    EXPECT_TRUE(QDir(theirs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral(".ma1")));
}
