// SPDX-License-Identifier: GPL-3.0-or-later
// File > 新規登録 where the new company file's name holds a link or a file
// of another user: the dialog refuses it with one message saying what is
// there, without asking whether to replace it, and stays open; what is
// there stays as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include "AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "dbschema/TableCopier.h"
#include "newcompany/SinkiDialog.h"
#include "platform/file/OwnedPath.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/PipeWatchdog.h"
#include "support/TestSupport.h"

namespace {

template <class W>
W *dialogControl(QDialog *dlg, int id)
{
    W *w = dlg->findChild<W *>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// A corporation 株式会社サンプル whose period starts on 令和7年4月1日, to be
// made in folder: the file 株式会社サンプルR8年3月期.ma1.
void fillNewCompany(QDialog *dlg, const QString &folder)
{
    dialogControl<QRadioButton>(dlg, 1325)->click();
    dialogControl<QRadioButton>(dlg, 2541)->click();
    dialogControl<CEditEx>(dlg, 1328)->setText(QStringLiteral("12"));
    dialogControl<CEditEx>(dlg, 1327)->setText(QStringLiteral("株式会社サンプル"));
    dialogControl<CEditEx>(dlg, 1323)->setText(QStringLiteral("カブシキガイシャサンプル"));
    dialogControl<QComboBox>(dlg, 1234)->setCurrentIndex(4);
    dialogControl<CEditEx>(dlg, 2547)->setText(QStringLiteral("7"));
    dialogControl<CEditEx>(dlg, 2548)->setText(QStringLiteral("4"));
    dialogControl<CEditEx>(dlg, 2549)->setText(QStringLiteral("1"));
    dialogControl<QRadioButton>(dlg, 2544)->click();
    dialogControl<CEditEx>(dlg, 1321)->setText(folder);
}

// Another user of the folder: as soon as a file whose name matches
// appears in it, a link to target is put at that name's "-journal"
// (LinkAtJournal); or, as soon as a name that matches is removed (the
// journal a commit of the file removes), a named pipe is put at that name
// (PipeAtName), for the next transaction to meet.
class JournalPlanter {
public:
    enum Plant { LinkAtJournal, PipeAtName };

    JournalPlanter(const QString &folder, const QRegularExpression &names, const QString &target,
                   Plant plant = LinkAtJournal)
        : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), plant == LinkAtJournal ? IN_CREATE : IN_DELETE);
        m_thread = std::thread([this, folder, names, target, plant] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                alignas(inotify_event) char buf[8192];
                const ssize_t n = ::read(m_fd, buf, sizeof buf);
                for (ssize_t i = 0; i < n;) {
                    const auto *ev = reinterpret_cast<const inotify_event *>(buf + i);
                    const QString name = ev->len > 0 ? QFile::decodeName(ev->name) : QString();
                    if (names.match(name).hasMatch()) {
                        const QString at = QDir(folder).filePath(plant == LinkAtJournal ? name + QStringLiteral("-journal") : name);
                        const QByteArray native = QFile::encodeName(at);
                        const bool put = plant == LinkAtJournal
                                             ? ::symlink(QFile::encodeName(target).constData(), native.constData()) == 0
                                             : ::mkfifo(native.constData(), 0600) == 0;
                        if (put) {
                            std::lock_guard lock(m_mutex);
                            m_planted << at;
                        }
                    }
                    i += ssize_t(sizeof(inotify_event) + ev->len);
                }
            }
        });
    }
    ~JournalPlanter()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    QStringList planted()
    {
        std::lock_guard lock(m_mutex);
        return m_planted;
    }

private:
    int m_fd;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QStringList m_planted;
    std::thread m_thread;
};

} // namespace

// What another user puts at the journal's name of the file a new company
// is being built in stops the creation with one message: about the file
// the user asked for, saying what stands there and where it actually
// stands (never at a "-journal" beside the user's file, where nothing is).
TEST(NewCompanyTarget, APlantAtTheWorkFilesJournalIsNamedWhereItStands)
{
    TestDir dir;
    StartedProgram program(dir);
    // The template the choices name: a small company file under its name.
    const QString templates = dir.file(QStringLiteral("templates"));
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_TRUE(QFile::rename(MakeCompanyFile(templates, QStringLiteral("tmp")) + QStringLiteral(".ma1"),
                              templates + QStringLiteral("/KN10R3.mdb")));
    CTableCopier::SetTemplateFolder(templates);
    const QString outside = dir.file(QStringLiteral("outside"));
    WriteFileBytes(outside, "outside, not a journal");
    const QString folder = dir.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("株式会社サンプルR8年3月期.ma1"));
    ScriptedMessageBoxes boxes({int(IDYES)});
    bool stayedOpen = false;
    QStringList planted;
    {
        JournalPlanter planter(folder, QRegularExpression(QStringLiteral("^\\.tavro-new-.*\\.ma1$")), outside);
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!qobject_cast<CSinkiDialog *>(dlg))
                return;
            fillNewCompany(dlg, folder);
            dialogControl<QPushButton>(dlg, 1)->click();
            stayedOpen = dlg->isVisible();
        });
        TestApp().mainFrame()->OnCommand(32935);
        planted = planter.planted();
    }
    ASSERT_EQ(planted.size(), 1) << boxes.shown().value(0).text.toStdString();
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.count(), 1) << boxes.shown().value(0).text.toStdString();
    const QString text = boxes.shown()[0].text;
    EXPECT_FALSE(text.contains(file + QStringLiteral("-journal"))) << text.toStdString();
    const QString expected = QStringLiteral("データファイルを作成できませんでした。\n新しい会社のファイル '%1' を作成できません。"
                                            "'%2' の場所にユーザー '%3' のシンボリックリンク (→ %4)があります。")
                                 .arg(file, planted[0], UserNameOf(::geteuid()), outside);
    EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo(planted[0]).isSymLink());
    EXPECT_EQ(ReadFileBytes(outside), QByteArray("outside, not a journal"));
    EXPECT_FALSE(AppData().isCompanyOpen());
    CTableCopier::SetTemplateFolder(QString());
}


// A named pipe another user puts at the journal's name of the file a new
// company is being built in once the file's first commit has removed its
// journal: nothing waits on it; the creation stops and what it says names
// the pipe where it stands, in words, never under the engine's "DAO
// Error"; no company file is made.
TEST(NewCompanyTarget, APipeAtTheWorkFilesJournalAfterItsFirstCommitIsNamedInWords)
{
    TestDir dir;
    StartedProgram program(dir);
    const QString templates = dir.file(QStringLiteral("templates"));
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_TRUE(QFile::rename(MakeCompanyFile(templates, QStringLiteral("tmp")) + QStringLiteral(".ma1"),
                              templates + QStringLiteral("/KN10R3.mdb")));
    CTableCopier::SetTemplateFolder(templates);
    const QString folder = dir.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("株式会社サンプルR8年3月期.ma1"));
    ScriptedMessageBoxes boxes({int(IDYES)});
    QStringList planted;
    bool waited = false;
    {
        JournalPlanter planter(folder, QRegularExpression(QStringLiteral("^\\.tavro-new-.*\\.ma1-journal$")), QString(),
                               JournalPlanter::PipeAtName);
        PipeWatchdog watchdog([&planter] { return planter.planted(); });
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!qobject_cast<CSinkiDialog *>(dlg))
                return;
            fillNewCompany(dlg, folder);
            dialogControl<QPushButton>(dlg, 1)->click();
            if (dlg->isVisible())
                dlg->reject();
        });
        TestApp().mainFrame()->OnCommand(32935);
        waited = watchdog.stop();
        planted = planter.planted();
    }
    EXPECT_FALSE(waited) << "the creation waited on the pipe";
    ASSERT_FALSE(planted.isEmpty());
    ASSERT_GE(boxes.count(), 1);
    bool named = false;
    for (const auto &b : boxes.shown()) {
        EXPECT_FALSE(b.text.contains(QStringLiteral("DAO Error"))) << b.text.toStdString();
        named = named || (b.text.contains(planted[0]) && b.text.contains(QStringLiteral("名前付きパイプ (FIFO)")));
    }
    EXPECT_TRUE(named) << boxes.shown()[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(planted[0]).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_FALSE(AppData().isCompanyOpen());
    ::unlink(QFile::encodeName(planted[0]).constData());
    CTableCopier::SetTemplateFolder(QString());
}
TEST(NewCompanyTarget, ALinkOrAnotherUsersFileIsRefusedUnasked)
{
    TestDir dir;
    StartedProgram program(dir);
    CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
    const QString outside = dir.file(QStringLiteral("outside"));
    WriteFileBytes(outside, "outside, not a company");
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
        const QString folder = dir.file(QString::fromLatin1(c.link ? "links" : "theirs"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("株式会社サンプルR8年3月期.ma1"));
        if (c.link) {
            ASSERT_TRUE(QFile::link(outside, file));
        } else {
            WriteFileBytes(file, "their company");
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        }
        ScriptedMessageBoxes boxes({int(IDYES)});
        bool stayedOpen = false;
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!qobject_cast<CSinkiDialog *>(dlg))
                return;
            fillNewCompany(dlg, folder);
            dialogControl<QPushButton>(dlg, 1)->click();
            stayedOpen = dlg->isVisible();
        });
        TestApp().mainFrame()->OnCommand(32935);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.count(), 1);
        const QString text = boxes.shown()[0].text;
        EXPECT_EQ(boxes.shown()[0].flags & 0xF, unsigned(MB_OK)) << "nothing is asked: " << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("上書き"))) << text.toStdString();
        const QString found = c.link ? QStringLiteral("シンボリックリンク (→ %1)").arg(outside)
                                     : QStringLiteral("ユーザー '%1' のファイル").arg(UserNameOf(65534));
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(file))) << text.toStdString();
        EXPECT_TRUE(text.contains(found)) << text.toStdString();
        EXPECT_TRUE(text.startsWith(QStringLiteral("データファイルを作成できませんでした。\n"))) << text.toStdString();
        if (c.link)
            EXPECT_TRUE(QFileInfo(file).isSymLink());
        else
            EXPECT_EQ(ReadFileBytes(file), QByteArray("their company"));
        EXPECT_EQ(ReadFileBytes(outside), QByteArray("outside, not a company"));
        EXPECT_FALSE(AppData().isCompanyOpen());
    }
    CTableCopier::SetTemplateFolder(QString());
}
