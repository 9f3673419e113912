// SPDX-License-Identifier: GPL-3.0-or-later
// File > 新規登録 where the new company file's name holds a link or a file
// of another user: the dialog refuses it with one message saying what is
// there, without asking whether to replace it, and stays open; what is
// there stays as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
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
#include <sqlite3.h>

#include "AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "dbschema/TableCopier.h"
#include "newcompany/SinkiDialog.h"
#include "platform/dao/DaoFileRule.h"
#include "platform/file/OwnedPath.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/OtherUser.h"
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
    // LinkAtJournal: a link to target at a new file's journal. The others,
    // at a removed name (its suffix "-journal" put as suffix): a named
    // pipe, a link to target, another user's file.
    enum Plant { LinkAtJournal, PipeAtName, LinkAtName, OtherUsersFileAtName };

    JournalPlanter(const QString &folder, const QRegularExpression &names, const QString &target,
                   Plant plant = LinkAtJournal, const QString &suffix = QStringLiteral("-journal"))
        : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), plant == LinkAtJournal ? IN_CREATE : IN_DELETE);
        m_thread = std::thread([this, folder, names, target, plant, suffix] {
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
                        const QString at = QDir(folder).filePath(
                            plant == LinkAtJournal ? name + QStringLiteral("-journal")
                                                   : name.chopped(int(std::strlen("-journal"))) + suffix);
                        const QByteArray native = QFile::encodeName(at);
                        bool put = false;
                        if (plant == LinkAtJournal || plant == LinkAtName) {
                            put = ::symlink(QFile::encodeName(target).constData(), native.constData()) == 0;
                        } else if (plant == PipeAtName) {
                            put = ::mkfifo(native.constData(), 0600) == 0;
                        } else {
                            put = PutOtherUsersFile(at, QByteArrayLiteral("another user's"));
                        }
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

// Another user of the folder who watches the engine itself: once a
// commit of the file a new company is built in has removed its journal,
// the thing is put at the companion's name (journal or log) the moment the
// engine looks there, and taken away again the moment the engine has met
// it (its open or removal of the name returned). One plant, no more. It
// sits on the engine's system calls, around the program's rule of opens.
class PlantedWhenLooked {
public:
    PlantedWhenLooked(const QString &folder, JournalPlanter::Plant plant, const QString &suffix, const QString &target)
    {
        DaoInstallFileRule();
        State &st = s();
        st = State();
        st.folder = QFile::encodeName(QDir(folder).absolutePath()).toStdString() + '/';
        st.plant = plant;
        st.suffix = QFile::encodeName(suffix).toStdString();
        st.target = QFile::encodeName(target).toStdString();
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        for (const char *call : kCalls)
            st.saved.push_back(vfs->xGetSystemCall(vfs, call));
        vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(hookedOpen));
        vfs->xSetSystemCall(vfs, "access", reinterpret_cast<sqlite3_syscall_ptr>(hookedAccess));
        vfs->xSetSystemCall(vfs, "stat", reinterpret_cast<sqlite3_syscall_ptr>(hookedStat));
        vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(hookedUnlink));
    }
    ~PlantedWhenLooked()
    {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        for (size_t i = 0; i < std::size(kCalls); ++i)
            vfs->xSetSystemCall(vfs, kCalls[i], s().saved[i]);
    }
    PlantedWhenLooked(const PlantedWhenLooked &) = delete;
    PlantedWhenLooked &operator=(const PlantedWhenLooked &) = delete;

    QStringList planted() const
    {
        return s().at.empty() ? QStringList() : QStringList{QFile::decodeName(QByteArray::fromStdString(s().at))};
    }
    int takenAway() const { return s().takenAway; }

private:
    static constexpr const char *kCalls[] = {"open", "access", "stat", "unlink"};
    using Open = int (*)(const char *, int, int);
    using Access = int (*)(const char *, int);
    using Stat = int (*)(const char *, struct stat *);
    using Unlink = int (*)(const char *);
    struct State {
        std::string folder, suffix, target;
        JournalPlanter::Plant plant = JournalPlanter::PipeAtName;
        std::vector<sqlite3_syscall_ptr> saved;
        std::string armed; // where to plant, once the engine looks there
        std::string at;    // where the plant was put
        bool standing = false;
        int takenAway = 0;
    };
    static State &s()
    {
        static State state;
        return state;
    }
    static void lookedAt(const char *path)
    {
        State &st = s();
        if (st.armed.empty() || st.armed != path)
            return;
        st.armed.clear();
        bool put = false;
        if (st.plant == JournalPlanter::LinkAtName) {
            put = ::symlink(st.target.c_str(), path) == 0;
        } else if (st.plant == JournalPlanter::PipeAtName) {
            put = ::mkfifo(path, 0600) == 0;
        } else {
            const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            put = fd >= 0 && ::write(fd, "another user's", 14) == 14 && ::fchown(fd, kOtherUserId, kOtherGroupId) == 0;
            if (fd >= 0)
                ::close(fd);
        }
        if (put) {
            st.at = path;
            st.standing = true;
        }
    }
    static void met(const char *path)
    {
        State &st = s();
        if (st.standing && st.at == path && ::unlink(path) == 0) {
            st.standing = false;
            ++st.takenAway;
        }
    }
    static int hookedOpen(const char *path, int flags, int mode)
    {
        lookedAt(path);
        const int fd = reinterpret_cast<Open>(s().saved[0])(path, flags, mode);
        const int err = errno;
        met(path);
        errno = err;
        return fd;
    }
    static int hookedAccess(const char *path, int mode)
    {
        lookedAt(path);
        return reinterpret_cast<Access>(s().saved[1])(path, mode);
    }
    static int hookedStat(const char *path, struct stat *buf)
    {
        lookedAt(path);
        return reinterpret_cast<Stat>(s().saved[2])(path, buf);
    }
    static int hookedUnlink(const char *path)
    {
        State &st = s();
        const std::string name(path);
        const int rc = reinterpret_cast<Unlink>(st.saved[3])(path);
        const int err = errno;
        met(path);
        // The file's own journal gone after a commit: the next look at the
        // companion meets the plant.
        static const std::string journal = "-journal";
        if (rc == 0 && st.at.empty() && name.size() > st.folder.size() + journal.size() &&
            name.compare(0, st.folder.size(), st.folder) == 0 &&
            name.compare(st.folder.size(), 11, ".tavro-new-") == 0 &&
            name.compare(name.size() - journal.size(), journal.size(), journal) == 0)
            st.armed = name.substr(0, name.size() - journal.size()) + st.suffix;
        errno = err;
        return rc;
    }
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


// What another user puts at a companion's name (the journal, the log) of
// the file a new company is being built in once the file's first commit
// has removed its journal: a named pipe, a link, a file of that user's.
// Nothing waits on it, follows it or removes it; the creation stops with
// one message that names what stands there and where, in words, never
// under the engine's "DAO Error" or with its codes; no company file is
// made and nothing of the creation's own is left in the folder. Taken
// away again the moment the engine met it, the thing is still what the
// message names (what stood there), never the steps that failed after it.
TEST(NewCompanyTarget, APlantAtTheWorkFilesCompanionAfterItsFirstCommitIsOneMessageInWords)
{
    TestDir dir;
    StartedProgram program(dir);
    const QString templates = dir.file(QStringLiteral("templates"));
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_TRUE(QFile::rename(MakeCompanyFile(templates, QStringLiteral("tmp")) + QStringLiteral(".ma1"),
                              templates + QStringLiteral("/KN10R3.mdb")));
    CTableCopier::SetTemplateFolder(templates);
    const QString outside = dir.file(QStringLiteral("outside"));
    WriteFileBytes(outside, "outside, not a journal");
    struct Case {
        const char *name;
        JournalPlanter::Plant plant;
        const char *suffix;
        QString said;
        bool takenAway = false;
    };
    const QString me = UserNameOf(::geteuid());
    const Case cases[] = {
        {"a pipe at the journal", JournalPlanter::PipeAtName, "-journal",
         QStringLiteral("ユーザー '%1' の名前付きパイプ (FIFO)").arg(me)},
        {"a link at the journal", JournalPlanter::LinkAtName, "-journal",
         QStringLiteral("ユーザー '%1' のシンボリックリンク (→ %2)").arg(me, outside)},
        {"another user's file at the journal", JournalPlanter::OtherUsersFileAtName, "-journal",
         QStringLiteral("このファイルに書き込む権限のないユーザー 'nobody' のファイル")},
        {"a pipe at the log", JournalPlanter::PipeAtName, "-wal",
         QStringLiteral("ユーザー '%1' の名前付きパイプ (FIFO)").arg(me)},
        {"another user's file at the log", JournalPlanter::OtherUsersFileAtName, "-wal",
         QStringLiteral("このファイルに書き込む権限のないユーザー 'nobody' のファイル")},
        {"a pipe at the journal, taken away", JournalPlanter::PipeAtName, "-journal",
         QStringLiteral("ユーザー '%1' の名前付きパイプ (FIFO)").arg(me), true},
        {"a link at the journal, taken away", JournalPlanter::LinkAtName, "-journal",
         QStringLiteral("ユーザー '%1' のシンボリックリンク (→ %2)").arg(me, outside), true},
        {"another user's file at the log, taken away", JournalPlanter::OtherUsersFileAtName, "-wal",
         QStringLiteral("このファイルに書き込む権限のないユーザー 'nobody' のファイル"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plant == JournalPlanter::OtherUsersFileAtName && !WhyNoOtherUser().empty())
            continue;
        const QString folder = dir.file(QString::fromLatin1(c.name).replace(u' ', u'-'));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("株式会社サンプルR8年3月期.ma1"));
        ScriptedMessageBoxes boxes({int(IDYES)});
        QStringList planted;
        bool waited = false;
        int takenAway = 0;
        {
            std::optional<JournalPlanter> planter;
            std::optional<PlantedWhenLooked> looked;
            if (c.takenAway)
                looked.emplace(folder, c.plant, QString::fromLatin1(c.suffix), outside);
            else
                planter.emplace(folder, QRegularExpression(QStringLiteral("^\\.tavro-new-.*\\.ma1-journal$")), outside,
                                c.plant, QString::fromLatin1(c.suffix));
            const auto plantedNow = [&] { return planter ? planter->planted() : looked->planted(); };
            PipeWatchdog watchdog(plantedNow);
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
            planted = plantedNow();
            takenAway = looked ? looked->takenAway() : 0;
        }
        EXPECT_FALSE(waited) << "the creation waited on the pipe";
        ASSERT_EQ(planted.size(), 1);
        if (c.takenAway && boxes.count() == 0) {
            // The engine went on past it: the company is made whole.
            EXPECT_EQ(takenAway, 1);
            EXPECT_TRUE(AppData().isCompanyOpen());
            EXPECT_TRUE(QFileInfo(file).isFile());
            EXPECT_TRUE(TestApp().mainFrame()->CloseCompanyFile());
            continue;
        }
        ASSERT_EQ(boxes.count(), 1) << boxes.shown().value(1).text.toStdString();
        const QString text = boxes.shown()[0].text;
        // The file the user asked for, then where the thing stands and what it is.
        EXPECT_TRUE(text.startsWith(QStringLiteral("データファイルを作成できませんでした。\nファイル '%1' を").arg(file)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ジャーナル '%1' の場所に%2があ%3")
                                      .arg(planted[0], c.said, c.takenAway ? QStringLiteral("りました") : QString())))
            << text.toStdString();
        for (const char *raw : {"DAO Error", "errno", "SQLite", "書き込めません"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(raw))) << text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_FALSE(AppData().isCompanyOpen());
        // The plant stands as it was put (or was taken away by its owner);
        // nothing of the creation's own stays.
        const QStringList left =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (c.takenAway) {
            EXPECT_EQ(takenAway, 1);
            EXPECT_EQ(left, QStringList());
            EXPECT_EQ(ReadFileBytes(outside), QByteArray("outside, not a journal"));
            continue;
        }
        EXPECT_EQ(left, QStringList{QFileInfo(planted[0]).fileName()});
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(planted[0]).constData(), &st), 0);
        if (c.plant == JournalPlanter::OtherUsersFileAtName) {
            EXPECT_EQ(st.st_uid, kOtherUserId);
            EXPECT_EQ(ReadFileBytes(planted[0]), QByteArray("another user's"));
        } else {
            EXPECT_EQ(S_ISFIFO(st.st_mode), c.plant == JournalPlanter::PipeAtName);
        }
        EXPECT_EQ(ReadFileBytes(outside), QByteArray("outside, not a journal"));
    }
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
