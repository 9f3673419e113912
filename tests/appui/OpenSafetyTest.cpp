// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files that are not sound company files through the main frame, as
// a user does: nothing is written to a refused file, a damaged file asks
// once, and a file another computer is writing opens read-only at its last
// commit or not at all.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "AppUiTestSupport.h"
#include "company/CompanySession.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "support/EnglishLocale.h"
#include "support/WriteFaults.h"

namespace {

const QString kVersionRefused = QStringLiteral("データのバージョンが違うため読込ができませんでした");
const QString kFixtureTitle = QStringLiteral("Velnor 《 株式会社テスト  令和06年04月01日～令和07年03月31日 第5期 》");

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Marks the file as held by a program on another computer.
void holdElsewhere(const QString &base)
{
    WriteFileBytes(base + QStringLiteral(".ma1.lock"), "OTHERHOST\t1234\tS\n");
}

// The file as another computer leaves it in the middle of a save: the
// record already cleared and many rows written into the file itself, the
// journal of the save beside it. Copied into folder as <title>.ma1 with its
// journal while the save is open; the save is then rolled back.
QString unfinishedSave(const QString &source, const QString &folder, const QString &title)
{
    const QString base = folder + u'/' + title;
    DaoDatabase db;
    db.Open(source + QStringLiteral(".ma1"));
    db.ExecuteRaw(QStringLiteral("PRAGMA cache_size=2"));
    db.BeginTrans();
    db.ExecuteRaw(QStringLiteral("UPDATE [基本情報H] SET [Data] = NULL"));
    db.ExecuteRaw(QStringLiteral("CREATE TABLE spill (x BLOB)"));
    for (int i = 0; i < 200; ++i)
        db.ExecuteRaw(QStringLiteral("INSERT INTO spill VALUES (zeroblob(4000))"));
    EXPECT_TRUE(QFile::exists(source + QStringLiteral(".ma1-journal")));
    QFile::copy(source + QStringLiteral(".ma1"), base + QStringLiteral(".ma1"));
    QFile::copy(source + QStringLiteral(".ma1-journal"), base + QStringLiteral(".ma1-journal"));
    db.Rollback();
    db.Close();
    return base;
}

class OpenSafety : public ::testing::Test {
protected:
    void SetUp() override { frame = TestApp().mainFrame(); }
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = nullptr;
};

} // namespace

// Nothing that is not a company file of a version this program reads is
// changed by an attempt to open it: one message, the bytes as they were, no
// file left beside it.
TEST_F(OpenSafety, RefusedFilesStayByteForByte)
{
    ASSERT_NE(frame, nullptr);
    const QString folder = dir.file(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char *name;
        std::function<QString()> make;
    };
    const Case cases[] = {
        {"empty file",
         [&] {
             WriteFileBytes(folder + QStringLiteral("/空.ma1"), QByteArray());
             return folder + QStringLiteral("/空");
         }},
        {"database of another program",
         [&] {
             DaoDatabase db;
             db.Create(folder + QStringLiteral("/他.ma1"));
             db.ExecuteRaw(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)"));
             db.ExecuteRaw(QStringLiteral("INSERT INTO notes (text) VALUES ('kept')"));
             db.Close();
             return folder + QStringLiteral("/他");
         }},
        {"version table without the company record",
         [&] {
             DaoDatabase db;
             db.Create(folder + QStringLiteral("/版.ma1"));
             db.ExecuteRaw(QStringLiteral("CREATE TABLE Version (VER INTEGER)"));
             db.ExecuteRaw(QStringLiteral("INSERT INTO Version VALUES (2)"));
             db.Close();
             return folder + QStringLiteral("/版");
         }},
        {"company file of a newer version",
         [&] {
             FixtureOptions newer;
             newer.version = 4;
             return MakeCompanyFile(folder, QStringLiteral("新"), newer);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = c.make();
        const QString file = base + QStringLiteral(".ma1");
        const QByteArray before = fileHash(file);
        const QStringList files = filesIn(folder);
        ScriptedMessageBoxes boxes;
        frame->OpenCompanyPath(base);
        EXPECT_FALSE(AppData().isCompanyOpen());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, kVersionRefused);
        EXPECT_EQ(fileHash(file), before);
        EXPECT_EQ(filesIn(folder), files);
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velnor"));
    }
}

// A file the engine cannot read asks once whether to repair it and then
// stops: No ends there; Yes with a repair that fails shows its one error.
TEST_F(OpenSafety, DamagedFileAsksOnceAndStops)
{
    ASSERT_NE(frame, nullptr);
    const QString company = MakeCompanyFile(dir.path(), QStringLiteral("元"));
    const QByteArray whole = ReadFileBytes(company + QStringLiteral(".ma1"));
    ASSERT_GT(whole.size(), 8192);
    QByteArray noise(8192, '\0');
    for (char &b : noise)
        b = char(QRandomGenerator::global()->bounded(256));
    struct Case {
        const char *name;
        QByteArray bytes;
        int answer;
        QStringList starts; // the beginning of each box shown
    };
    const QString question = QStringLiteral("'%1'のファイルが破損している可能性があります。");
    const Case cases[] = {
        {"random bytes, not repaired", noise, IDNO, {question}},
        {"random bytes, repair fails", noise, IDYES, {question, QStringLiteral("DAO Error ")}},
        {"cut after the first pages, not repaired", whole.left(4096), IDNO, {question}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = dir.file(QStringLiteral("壊"));
        const QString file = base + QStringLiteral(".ma1");
        WriteFileBytes(file, c.bytes);
        ScriptedMessageBoxes boxes({c.answer});
        frame->OpenCompanyPath(base);
        EXPECT_FALSE(AppData().isCompanyOpen());
        ASSERT_EQ(boxes.count(), c.starts.size());
        for (int i = 0; i < c.starts.size(); ++i)
            EXPECT_TRUE(boxes.shown()[i].text.startsWith(c.starts[i].arg(file))) << boxes.shown()[i].text.toStdString();
        EXPECT_EQ(ReadFileBytes(file), c.bytes);
        QFile::remove(file);
    }
}

// A file another computer is saving opens read-only on a copy that carries
// the save's journal: the copy rolls the save back and shows the company as
// last saved; the original and its journal are not touched.
TEST_F(OpenSafety, ReadOnlyCopyRollsBackAnUnfinishedSave)
{
    ASSERT_NE(frame, nullptr);
    const QString source = MakeCompanyFile(dir.path(), QStringLiteral("元"));
    const QString folder = dir.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString base = unfinishedSave(source, folder, QStringLiteral("共有"));
    holdElsewhere(base);
    const QByteArray fileBefore = fileHash(base + QStringLiteral(".ma1"));
    const QByteArray journalBefore = fileHash(base + QStringLiteral(".ma1-journal"));

    ScriptedMessageBoxes boxes({IDYES});
    frame->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
    ASSERT_EQ(boxes.count(), 1) << boxes.shown().last().text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("'OTHERHOST'のコンピューター")));
    EXPECT_EQ(AppData().m_bReadOnly, 1);
    EXPECT_EQ(frame->windowTitle(), kFixtureTitle);
    EXPECT_EQ(AppData().m_companyInfo.periodStart, 20240401);
    {
        DaoDatabase copy;
        copy.Open(AppData().m_strDataPath + QStringLiteral(".ma1"), false, true);
        EXPECT_FALSE(copy.TableExists(QStringLiteral("spill")));
        EXPECT_TRUE(copy.CheckIntegrity().isEmpty());
    }
    EXPECT_EQ(fileHash(base + QStringLiteral(".ma1")), fileBefore);
    EXPECT_EQ(fileHash(base + QStringLiteral(".ma1-journal")), journalBefore);
    CloseCompanyFile();
}

// A copy the engine's own check finds damaged (here: pages that no table
// owns) is refused with one message; the original stays as it was.
TEST_F(OpenSafety, ReadOnlyCopyThatIsNotSoundIsRefused)
{
    ASSERT_NE(frame, nullptr);
    const QString source = MakeCompanyFile(dir.path(), QStringLiteral("元"));
    const QString folder = dir.file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString base = folder + QStringLiteral("/損");
    ASSERT_TRUE(QFile::copy(source + QStringLiteral(".ma1"), base + QStringLiteral(".ma1")));
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        db.ExecuteRaw(QStringLiteral("CREATE TABLE lost (x TEXT)"));
        db.ExecuteRaw(QStringLiteral("CREATE INDEX lost_x ON lost (x)"));
        db.BeginTrans();
        for (int i = 0; i < 300; ++i)
            db.ExecuteRaw(QStringLiteral("INSERT INTO lost VALUES (?)"), {QString(200, QChar(u'a' + i % 26))});
        db.CommitTrans();
        db.ExecuteRaw(QStringLiteral("PRAGMA writable_schema=ON"));
        db.ExecuteRaw(QStringLiteral("DELETE FROM sqlite_master WHERE name = 'lost_x'"));
    }
    holdElsewhere(base);
    const QByteArray before = fileHash(base + QStringLiteral(".ma1"));
    ScriptedMessageBoxes boxes({IDYES});
    frame->OpenCompanyPath(base);
    EXPECT_FALSE(AppData().isCompanyOpen());
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("'OTHERHOST'のコンピューター")));
    // It names the file and the computer, and blames the damaged copy,
    // not a write in progress.
    const QString refusal = boxes.shown()[1].text;
    EXPECT_TRUE(refusal.contains(QStringLiteral("ファイル '%1' を読み込めませんでした。")
                                     .arg(QDir::toNativeSeparators(base + QStringLiteral(".ma1")))))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("'OTHERHOST'のコンピューター"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("最後に保存された状態のコピーが壊れています"))) << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("書き込み中"))) << refusal.toStdString();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velnor"));
    EXPECT_TRUE(ReadOnlyCopyFolder().isEmpty());
    EXPECT_EQ(fileHash(base + QStringLiteral(".ma1")), before);
}

// A company file whose record has no row opens no company: the window would
// otherwise show a company of zeros.
TEST_F(OpenSafety, RecordThatCannotBeReadStopsTheOpen)
{
    ASSERT_NE(frame, nullptr);
    for (const char *table : {"基本情報H", "基本情報D"}) {
        SCOPED_TRACE(table);
        const QString base = MakeCompanyFile(dir.path(), QString::fromUtf8(table));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            db.ExecuteRaw(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(table)));
        }
        const QByteArray before = fileHash(base + QStringLiteral(".ma1"));
        ScriptedMessageBoxes boxes;
        frame->OpenCompanyPath(base);
        EXPECT_FALSE(AppData().isCompanyOpen());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("会社の基本情報を読み込めないため、このファイルを開くことができませんでした。"));
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velnor"));
        EXPECT_EQ(fileHash(base + QStringLiteral(".ma1")), before);
    }
}

// A company file in a folder the user cannot write (a read-only mount, an
// immutable folder) is there: the one message says that the folder cannot
// be written, in Japanese with its code, instead of calling the file
// missing; nothing in the folder changes.
TEST_F(OpenSafety, FolderThatCannotBeWrittenIsSaidAsSuch)
{
    ASSERT_NE(frame, nullptr);
    const QString folder = dir.file(QStringLiteral("読み取り専用"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString base = MakeCompanyFile(folder, QStringLiteral("会社"));
    const QString file = base + QStringLiteral(".ma1");
    const QByteArray before = fileHash(file);
    const QStringList files = filesIn(folder);
    EnglishLocale english;
    FrozenFolder frozen(folder);
    if (!frozen.Frozen())
        GTEST_SKIP() << frozen.WhyNot();
    ScriptedMessageBoxes boxes;
    frame->OpenCompanyPath(base);
    EXPECT_FALSE(AppData().isCompanyOpen());
    ASSERT_EQ(boxes.count(), 1);
    const QString text = boxes.shown()[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("フォルダ '%1' に書き込めないため、").arg(folder))) << text.toStdString();
    EXPECT_TRUE(text.contains(file)) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("見つかりませんでした"))) << text.toStdString();
    EXPECT_TRUE(SaysOsError(text, {EPERM, EACCES}));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Velnor"));
    frozen.Thaw();
    EXPECT_EQ(fileHash(file), before);
    EXPECT_EQ(filesIn(folder), files);
}
