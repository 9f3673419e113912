// SPDX-License-Identifier: GPL-3.0-or-later
// A program of the suite as the shared library sees it: it loads
// libseedlink.so at run time (it does not link it), answers the library's
// message boxes through the exported hook and drives every export. Copies
// of a small host (seedlink_probe) under the suite's program names check
// what the library does for each host.
#include <cstring>
#include <deque>
#include <functional>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/sjis/Sjis.h"
#include "session/CompanyInfo.h"
#include "support/TestSupport.h"
#include "support/TracerCrash.h"
#include "support/WriteFaults.h"

#include "SeedlinkLoader.h"

namespace {

constexpr int kYes = 6, kNo = 7, kRetry = 4, kCancel = 2;

QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

CompanyInfo sampleRecord(const char *name, int code)
{
    CompanyInfo rec;
    rec.clear();
    rec.companyCode = code;
    sjis::toFixedField(QString::fromUtf8(name), rec.companyName, 41);
    rec.periodStart = 20250401;
    rec.periodEnd = 20260331;
    rec.accountSystem = 10;
    rec.taxAccounting = 1;
    rec.setting216 = 77; // a part-1 value
    return rec;
}

QByteArray storedPart(const QString &file)
{
    DaoDatabase db;
    db.Open(file, false, true);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [基本情報]"), dbReadOnly);
    const QByteArray out = rs.IsEOF() ? QByteArray() : rs.GetFieldValue(0).toByteArray();
    rs.Close();
    db.Close();
    return out;
}

int rowCount(const QString &file, const QString &table)
{
    DaoDatabase db;
    db.Open(file, false, true);
    const int n = db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
    db.Close();
    return n;
}

QString templateFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("KN10R3.mdb"));
}

DaoFieldInfo fieldOf(const char *name, int16_t type, int32_t size = 0)
{
    DaoFieldInfo f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = DaoTypeSize(type, size);
    f.attributes = type == dbText ? dbVariableField : dbFixedField;
    return f;
}

// An old-format company: a record file as .mk1 (324 bytes and a tail),
// and a .md1 from the template with the four company tables.
QString makeOldCompany(const QString &dir, const QString &name, const CompanyInfo &rec, bool withMg1)
{
    const QString base = QDir(dir).filePath(name);
    QFile mk1(base + QStringLiteral(".mk1"));
    EXPECT_TRUE(mk1.open(QIODevice::WriteOnly));
    mk1.write(rec.toBytes());
    mk1.write(QByteArray(100, '\x01'));
    mk1.close();
    EXPECT_TRUE(QFile::copy(templateFile(), base + QStringLiteral(".md1")));
    QFile::setPermissions(base + QStringLiteral(".md1"), QFile::ReadOwner | QFile::WriteOwner);
    DaoDatabase db;
    db.Open(base + QStringLiteral(".md1"));
    for (const char *t : {"部門名", "共通設定", "メモ帳", "一括メモ"})
        if (db.TableExists(QString::fromUtf8(t)))
            db.DeleteTable(QString::fromUtf8(t));
    db.CreateTable(QStringLiteral("部門名"), {fieldOf("ｺｰﾄﾞ", dbInteger), fieldOf("部門名", dbText, 31),
                                              fieldOf("配分率", dbDouble), fieldOf("事業種", dbInteger),
                                              fieldOf("SubCount", dbInteger)});
    db.Execute(QStringLiteral("INSERT INTO [部門名] VALUES (0, '全社', 0, 0, 1)"));
    db.Execute(QStringLiteral("INSERT INTO [部門名] VALUES (10, '営業部', 0, 0, 0)"));
    db.CreateTable(QStringLiteral("共通設定"), {fieldOf("ID", dbLong), fieldOf("nFlag", dbInteger),
                                                fieldOf("Pos", dbInteger), fieldOf("Name", dbText, 100)});
    db.Execute(QStringLiteral("INSERT INTO [共通設定] VALUES (1, 1, 2, 'x')"));
    db.CreateTable(QStringLiteral("メモ帳"), {fieldOf("日付", dbDate), fieldOf("メモ", dbText, 255),
                                              fieldOf("Flag", dbInteger)});
    db.CreateTable(QStringLiteral("一括メモ"), {fieldOf("日付1", dbDate), fieldOf("Msg", dbText, 255)});
    db.Close();
    if (withMg1) {
        QFile mg1(base + QStringLiteral(".mg1"));
        EXPECT_TRUE(mg1.open(QIODevice::WriteOnly));
        mg1.write("old journal");
    }
    return base;
}

// Clicks the button with the given id in the next modal dialog the library
// shows, first running act on the dialog.
void onNextDialog(std::function<void(QWidget *)> act, int button)
{
    QTimer::singleShot(0, [act, button] {
        QWidget *dlg = QApplication::activeModalWidget();
        if (!dlg) {
            onNextDialog(act, button);
            return;
        }
        if (act)
            act(dlg);
        if (auto *b = dlg->findChild<QAbstractButton *>(QString::number(button)))
            b->click();
    });
}

// Runs a copy of the small host program under programName on the company;
// returns its report (mode, code, part-1 value, boxes shown).
QString probeAs(const QString &programName, const QString &company, const QString &replies)
{
    // The copies go beside this program (a temporary folder may not allow
    // running programs).
    QTemporaryDir programs(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("probe-XXXXXX")));
    EXPECT_TRUE(programs.isValid());
    const QString copy = programs.filePath(programName);
    EXPECT_TRUE(QFile::copy(QStringLiteral(SEEDLINK_PROBE), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess p;
    p.start(copy, {QStringLiteral(SEEDLINK_LIBRARY), company, replies});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class SeedlinkHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lib().handle) << dlerror();
        // The suite's settings (folders of new companies) in this test's folder.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.file(QStringLiteral("config")));
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"), QStringLiteral("Omnital-会計"))
            .setValue(QStringLiteral("Data/DataDir"), dir.path());
        lib().setBoxes(&answerBox);
        script({});
    }
    TestDir dir;
};

} // namespace

TEST_F(SeedlinkHost, EveryExportIsThere)
{
    EXPECT_EQ(lib().version(), 2);
    EXPECT_EQ(lib().hostMode(), 0); // this program's name is none of the suite's
}

TEST_F(SeedlinkHost, GetCompanyOfNothing)
{
    CompanyInfo rec = sampleRecord("元", 5);
    const CompanyInfo before = rec;
    EXPECT_EQ(lib().getCompany("", &rec), nullptr);
    EXPECT_EQ(0, std::memcmp(&rec, &before, sizeof rec));
    // A company without files: the path back, the record as it was.
    const QByteArray missing = utf8(dir.file(QStringLiteral("無い会社")));
    const char *back = lib().getCompany(missing.constData(), &rec);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, missing.constData());
    EXPECT_EQ(0, std::memcmp(&rec, &before, sizeof rec));
    EXPECT_TRUE(g_boxes.shown.isEmpty());
    // Writing to nothing does nothing.
    lib().writeCompany("", &rec, 0);
    lib().writeData("", &rec);
    EXPECT_TRUE(g_boxes.shown.isEmpty());
}

TEST_F(SeedlinkHost, ConvertsAnOldCompanyAndKeepsItsFiles)
{
    const CompanyInfo old = sampleRecord("旧会社", 321);
    const QString base = makeOldCompany(dir.path(), QStringLiteral("旧会社"), old, true);
    const QByteArray oldBytes = [&] {
        QFile f(base + QStringLiteral(".mk1"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    CompanyInfo rec;
    rec.clear();
    const QByteArray path = utf8(base);
    ASSERT_NE(lib().getCompany(path.constData(), &rec), nullptr);
    EXPECT_TRUE(g_boxes.shown.isEmpty()) << g_boxes.shown.join(u'|').toStdString();
    EXPECT_EQ(rec.companyCode, 321);
    EXPECT_EQ(sjis::decode(rec.companyName, 41), QStringLiteral("旧会社"));
    // The old record file is kept as .m00 and archived with the others.
    QFile m00(base + QStringLiteral(".m00"));
    ASSERT_TRUE(m00.open(QIODevice::ReadOnly));
    EXPECT_EQ(m00.readAll(), oldBytes);
    EXPECT_TRUE(QFileInfo(base + QStringLiteral(".cab")).size() > 0);
    // The new .mk1: the record and the company tables of the .md1.
    const QString mk1 = base + QStringLiteral(".mk1");
    EXPECT_EQ(storedPart(mk1), old.toBytes().left(176));
    EXPECT_EQ(storedPart(base + QStringLiteral(".md1")), old.toBytes().mid(176));
    EXPECT_EQ(rowCount(mk1, QStringLiteral("部門名")), 2);
    EXPECT_EQ(rowCount(mk1, QStringLiteral("共通設定")), 1);
    EXPECT_EQ(rowCount(mk1, QStringLiteral("メモ帳")), 0);
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".md1"), false, true);
        EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT VER FROM [Version]")).toInt(), 3);
    }
    // Read again: a database now, nothing converted twice.
    script({});
    CompanyInfo again;
    again.clear();
    lib().getCompany(path.constData(), &again);
    EXPECT_EQ(again.companyCode, 321);
    EXPECT_EQ(m00.size(), oldBytes.size());
}

TEST_F(SeedlinkHost, ConvertsWithoutAThirdFile)
{
    // No .mg1: the archive cannot be completed (the compressor says so),
    // the company is converted all the same.
    const QString base = makeOldCompany(dir.path(), QStringLiteral("co"), sampleRecord("社", 7), false);
    CompanyInfo rec;
    rec.clear();
    const QByteArray path = utf8(base);
    lib().getCompany(path.constData(), &rec);
    EXPECT_EQ(g_boxes.shown.size(), 1);
    EXPECT_EQ(rec.companyCode, 7);
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".m00")));
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".cab")));
    EXPECT_EQ(rowCount(base + QStringLiteral(".mk1"), QStringLiteral("部門名")), 2);
}

TEST_F(SeedlinkHost, FailedConversionLeavesTheOldFiles)
{
    // The .md1 is not a database: nothing can be built, the old .mk1 stays.
    const QString base = dir.file(QStringLiteral("co"));
    QFile mk1(base + QStringLiteral(".mk1"));
    ASSERT_TRUE(mk1.open(QIODevice::WriteOnly));
    mk1.write(sampleRecord("社", 9).toBytes());
    mk1.close();
    QFile md1(base + QStringLiteral(".md1"));
    ASSERT_TRUE(md1.open(QIODevice::WriteOnly));
    md1.write(QByteArray(2048, 'z'));
    md1.close();
    CompanyInfo rec;
    rec.clear();
    const QByteArray path = utf8(base);
    // The caller is told: no path back, and not the old record as if it
    // were the converted company's.
    EXPECT_EQ(lib().getCompany(path.constData(), &rec), nullptr);
    EXPECT_EQ(rec.companyCode, 0);
    EXPECT_EQ(rec.periodStart, 0);
    EXPECT_FALSE(g_boxes.shown.isEmpty());
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".m00")));
    EXPECT_EQ(QFileInfo(base + QStringLiteral(".mk1")).size(), 324);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

namespace {
class ConversionWriteFaults : public SeedlinkHost, public ::testing::WithParamInterface<WriteFault> {};
} // namespace

// A conversion that cannot write (its archive comes first): the old files
// stay byte for byte with nothing beside them, one message names the file
// that could not be written, and the host is not given the company.
TEST_P(ConversionWriteFaults, LeaveTheOldCompanyAsItWas)
{
    QDir().mkpath(dir.file(QStringLiteral("旧")));
    const CompanyInfo old = sampleRecord("旧会社", 321);
    const QString base = makeOldCompany(dir.file(QStringLiteral("旧")), QStringLiteral("旧会社"), old, true);
    const QByteArray md1 = [&] {
        QFile f(base + QStringLiteral(".md1"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    WriteFaultScope scope(GetParam(), base + QStringLiteral(".mk1"), old.toBytes() + QByteArray(100, '\x01'));
    if (!scope.Arm())
        GTEST_SKIP() << scope.WhyNotArmed();
    CompanyInfo rec;
    rec.clear();
    const QByteArray path = utf8(base);
    const char *back = lib().getCompany(path.constData(), &rec);
    scope.Disarm();
    EXPECT_EQ(back, nullptr);
    EXPECT_TRUE(scope.LeftAsItWas());
    QFile after(base + QStringLiteral(".md1"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), md1);
    ASSERT_EQ(g_boxes.shown.size(), 1) << g_boxes.shown.join(u'|').toStdString();
    EXPECT_TRUE(g_boxes.shown[0].contains(base + QStringLiteral(".cab"))) << g_boxes.shown[0].toStdString();
    EXPECT_TRUE(g_boxes.shown[0].contains(QStringLiteral("保存できませんでした"))) << g_boxes.shown[0].toStdString();
}

// A folder where the record file should be is no company to convert.
INSTANTIATE_TEST_SUITE_P(Table, ConversionWriteFaults, ::testing::Values(WriteFault::FileSizeLimit, WriteFault::ReadOnlyFolder),
                         [](const auto &info) { return WriteFaultName(info.param); });

// The archive's name is taken by a link to a file of the user's: the
// conversion never writes through it. The file stays as it was, the
// message says what is at the archive's name, and the old company is left
// unconverted.
TEST_F(SeedlinkHost, ALinkAtTheArchiveNameIsNotWrittenThrough)
{
    const CompanyInfo old = sampleRecord("旧会社", 321);
    const QString base = makeOldCompany(dir.path(), QStringLiteral("旧会社"), old, true);
    const QString victim = dir.file(QStringLiteral("大切な書類.txt"));
    WriteFileBytes(victim, "the user's own");
    ASSERT_TRUE(QFile::link(victim, base + QStringLiteral(".cab")));
    CompanyInfo rec;
    rec.clear();
    const QByteArray path = utf8(base);
    EXPECT_EQ(lib().getCompany(path.constData(), &rec), nullptr);
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("the user's own"));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral(".cab")).isSymLink());
    EXPECT_EQ(QFileInfo(base + QStringLiteral(".mk1")).size(), 424);
    EXPECT_FALSE(QFile::exists(base + QStringLiteral(".m00")));
    ASSERT_EQ(g_boxes.shown.size(), 1) << g_boxes.shown.join(u'|').toStdString();
    EXPECT_TRUE(g_boxes.shown[0].contains(QStringLiteral("その場所にシンボリックリンク (→ %1)があります。").arg(victim)))
        << g_boxes.shown[0].toStdString();
}

// A host without a GUI application and without a box hook: the library's
// messages go to its log and every call comes back to the host.
TEST_F(SeedlinkHost, HostWithoutGuiGetsItsMessagesInTheLog)
{
    QTemporaryDir programs(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("probe-XXXXXX")));
    ASSERT_TRUE(programs.isValid());
    const QString copy = programs.filePath(QStringLiteral("batch"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(SEEDLINK_PROBE), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.file(QStringLiteral("cache")));
    // The probe is checked for leaks like the test: when it did its work
    // and only the leak checker's tracer crashed at its exit, it is run
    // once more (support/TracerCrash.h).
    for (int attempt = 0;; ++attempt) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(copy, {QStringLiteral(SEEDLINK_LIBRARY), dir.file(QStringLiteral("nothing")), QStringLiteral("nohook")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const std::string errors = p.readAllStandardError().toStdString();
        const QString output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        if (attempt == 0 && p.exitStatus() == QProcess::NormalExit && p.exitCode() != 0
            && output == QStringLiteral("returned") && tracer_crash::OnlyTheLeakTracerCrashed(errors))
            continue;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << errors;
        EXPECT_EQ(output, QStringLiteral("returned"));
        break;
    }
    QFile log(dir.file(QStringLiteral("cache/HARBECK/seedlink.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString lines = QString::fromUtf8(log.readAll());
    // The empty record's message and the missing file's.
    EXPECT_TRUE(lines.contains(QStringLiteral("データベースの読み取りに不具合があった可能性があります。"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(dir.file(QStringLiteral("nothing.mk1")))) << lines.toStdString();
}

TEST_F(SeedlinkHost, WritesBothPartsAndAsksBeforeOverwriting)
{
    const QString base = makeOldCompany(dir.path(), QStringLiteral("co"), sampleRecord("社", 1), true);
    const QByteArray path = utf8(base);
    CompanyInfo rec;
    rec.clear();
    lib().getCompany(path.constData(), &rec);
    const QString mk1 = base + QStringLiteral(".mk1"), md1 = base + QStringLiteral(".md1");
    const QByteArray before = storedPart(mk1);

    CompanyInfo changed = sampleRecord("新社名", 2);
    script({kNo});
    lib().writeCompany(path.constData(), &changed, 1);
    EXPECT_EQ(g_boxes.shown, QStringList{QStringLiteral("ファイルが存在します。上書きしますか？")});
    EXPECT_EQ(storedPart(mk1), before);

    script({kYes});
    lib().writeCompany(path.constData(), &changed, 1);
    EXPECT_EQ(storedPart(mk1), changed.toBytes().left(176));

    changed.companyCode = 3;
    script({});
    lib().writeCompany(path.constData(), &changed, 0);
    EXPECT_TRUE(g_boxes.shown.isEmpty());
    EXPECT_EQ(storedPart(mk1), changed.toBytes().left(176));

    changed.setting216 = 1234;
    lib().writeData(path.constData(), &changed);
    EXPECT_EQ(storedPart(md1), changed.toBytes().mid(176));

    // An empty record (both period dates 0) is never written.
    CompanyInfo empty = changed;
    empty.periodStart = empty.periodEnd = 0;
    lib().writeCompany(path.constData(), &empty, 0);
    lib().writeData(path.constData(), &empty);
    EXPECT_EQ(g_boxes.shown.size(), 2);
    EXPECT_EQ(storedPart(md1), changed.toBytes().mid(176));
    EXPECT_EQ(storedPart(mk1), changed.toBytes().left(176));
    // Only the start 0: written.
    CompanyInfo half = changed;
    half.periodStart = 0;
    lib().writeCompany(path.constData(), &half, 0);
    EXPECT_EQ(storedPart(mk1), half.toBytes().left(176));

    // This host reads part 0 only; byte 209 is put right.
    CompanyInfo read;
    read.clear();
    read.setting216 = -1;
    lib().getNameCompany(path.constData(), &read);
    EXPECT_EQ(read.periodStart, 0);
    EXPECT_EQ(read.companyCode, 3);
    EXPECT_EQ(read.setting216, -1);
    EXPECT_EQ(read.taxAccounting, 2);
}

TEST_F(SeedlinkHost, BusyCompanyRetryAndCancel)
{
    const QString base = makeOldCompany(dir.path(), QStringLiteral("co"), sampleRecord("社", 4), true);
    const QByteArray path = utf8(base);
    CompanyInfo rec;
    rec.clear();
    lib().getCompany(path.constData(), &rec);
    ASSERT_EQ(rec.companyCode, 4);
    const QString lock = base + QStringLiteral(".mk1.lock");
    auto holdElsewhere = [&] {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("another-pc\t4242\tS\t0\n");
    };
    const QString busy = QStringLiteral("このデータは、排他的に開いています。\nデータが使用可能になった時点で、再試行してください。\n\n"
                                        "※再試行でも失敗する場合、プログラムを再起動して下さい");
    // Cancel: nothing read.
    holdElsewhere();
    script({kCancel});
    CompanyInfo none;
    none.clear();
    lib().getNameCompany(path.constData(), &none);
    EXPECT_EQ(g_boxes.shown, QStringList{busy});
    EXPECT_EQ(none.companyCode, 0);
    // Retry after the other program let go: read.
    script({kRetry});
    g_boxes.hook = [&](const QString &) { QFile::remove(lock); };
    lib().getNameCompany(path.constData(), &none);
    EXPECT_EQ(g_boxes.shown, QStringList{busy});
    EXPECT_EQ(none.companyCode, 4);
    // This program's own hold is no obstacle.
    {
        DaoDatabase mine;
        mine.Open(base + QStringLiteral(".mk1"));
        script({});
        CompanyInfo own;
        own.clear();
        lib().getNameCompany(path.constData(), &own);
        EXPECT_TRUE(g_boxes.shown.isEmpty());
        EXPECT_EQ(own.companyCode, 4);
    }
}

TEST_F(SeedlinkHost, HostNamesChooseTheModes)
{
    const QString base = makeOldCompany(dir.path(), QStringLiteral("co"), sampleRecord("社", 8), true);
    const QByteArray path = utf8(base);
    CompanyInfo rec;
    rec.clear();
    lib().getCompany(path.constData(), &rec);
    ASSERT_EQ(rec.companyCode, 8);
    struct Case {
        const char *program;
        int mode;
        bool bothParts;
    } cases[] = {{"PELVAR.EXE", 1, false}, {"pelvar", 1, false}, {"tavro.exe", 2, false}, {"Tavro", 2, false},
                 {"dorsik.exe", 0, true},  {"DORSIK", 0, true},  {"other", 0, false}};
    for (const Case &c : cases) {
        const QString report = probeAs(QString::fromUtf8(c.program), base, QString());
        EXPECT_EQ(report, QStringLiteral("mode=%1 code=8 part1=%2").arg(c.mode).arg(c.bothParts ? 77 : -5))
            << c.program;
    }
}

TEST_F(SeedlinkHost, DamagedDataFileIsOfferedForRepair)
{
    const QString base = makeOldCompany(dir.path(), QStringLiteral("co"), sampleRecord("社", 6), true);
    const QByteArray path = utf8(base);
    CompanyInfo rec;
    rec.clear();
    lib().getCompany(path.constData(), &rec);
    ASSERT_EQ(rec.companyCode, 6);
    const QString md1 = base + QStringLiteral(".md1");
    QFile::remove(md1);
    QFile junk(md1);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'j'));
    junk.close();
    const QString question = QStringLiteral("'%1'のファイルが破損している可能性があります。\n自動修復を行いますか？").arg(md1);
    // No: the reading ends; Yes: a file that cannot be compacted stays
    // as it was and the error is shown.
    const QString no = probeAs(QStringLiteral("dorsik"), base, QString::number(kNo));
    EXPECT_EQ(no, QStringLiteral("mode=0 code=6 part1=-5\n") + question);
    const QString yes = probeAs(QStringLiteral("dorsik"), base, QString::number(kYes));
    EXPECT_TRUE(yes.startsWith(QStringLiteral("mode=0 code=6 part1=-5\n") + question + QStringLiteral("\nDAO Error")))
        << yes.toStdString();
    EXPECT_EQ(QFileInfo(md1).size(), 8192);
    QFile again(md1);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray(8192, 'j'));
}

TEST_F(SeedlinkHost, DepartmentDialogOnASuiteCompany)
{
    const QString base = makeOldCompany(dir.path(), QStringLiteral("co"), sampleRecord("社", 2), true);
    const QByteArray path = utf8(base);
    CompanyInfo rec;
    rec.clear();
    lib().getCompany(path.constData(), &rec);
    // Cancelled: 2; ended with 登録終了: 1 and the departments stay.
    onNextDialog({}, 2);
    EXPECT_EQ(lib().bumonDialog(path.constData()), 2);
    onNextDialog(
        [](QWidget *dlg) { EXPECT_EQ(dlg->windowTitle(), QStringLiteral("部門")); }, 1);
    EXPECT_EQ(lib().bumonDialog(path.constData()), 1);
    EXPECT_EQ(rowCount(base + QStringLiteral(".mk1"), QStringLiteral("部門名")), 2);
}

TEST_F(SeedlinkHost, CreateCompanyAlwaysWritesTheModelHalf)
{
    CompanyInfo rec;
    rec.clear();
    char buffer[1024];
    std::memset(buffer, 'x', sizeof buffer);
    buffer[0] = 0;
    // A buffer too small for two paths: nothing runs, the halves are set.
    EXPECT_EQ(lib().createCompany(0, &rec, buffer, 8, nullptr), 2);
    EXPECT_EQ(buffer[4], 0);
    // Cancelled: the model half is written all the same.
    std::memset(buffer, 'x', sizeof buffer);
    buffer[0] = 0;
    onNextDialog({}, 2);
    EXPECT_EQ(lib().createCompany(0, &rec, buffer, sizeof buffer, nullptr), 2);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[512], 0);
}

TEST_F(SeedlinkHost, CreateAndEditACompanyThroughTheDialog)
{
    CompanyInfo rec;
    rec.clear();
    char buffer[1024] = {};
    auto named = [](const QString &name) {
        return [name](QWidget *dlg) {
            EXPECT_EQ(dlg->objectName(), QStringLiteral("130"));
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新規登録"));
            dlg->findChild<QLineEdit *>(QStringLiteral("1001"))->setText(name);
            dlg->findChild<QLineEdit *>(QStringLiteral("1130"))->setText(QStringLiteral("株式会社テスト"));
        };
    };
    onNextDialog(named(QStringLiteral("株式会社テスト")), 1);
    ASSERT_EQ(lib().createCompany(0, &rec, buffer, sizeof buffer, nullptr), 1);
    const QString base = QString::fromUtf8(buffer);
    EXPECT_EQ(base, dir.file(QStringLiteral("株式会社テスト")));
    EXPECT_EQ(buffer[512], 0);
    EXPECT_EQ(sjis::decode(rec.companyName, 41), QStringLiteral("株式会社テスト"));
    EXPECT_TRUE(g_boxes.shown.isEmpty()) << g_boxes.shown.join(u'|').toStdString();
    EXPECT_EQ(storedPart(base + QStringLiteral(".mk1")), rec.toBytes().left(176));
    EXPECT_EQ(storedPart(base + QStringLiteral(".md1")), rec.toBytes().mid(176));

    // The same company again: the question, No keeps the dialog open (then 取消).
    CompanyInfo other;
    other.clear();
    std::memset(buffer, 0, sizeof buffer);
    script({kNo});
    onNextDialog(
        [&](QWidget *dlg) {
            named(QStringLiteral("株式会社テスト"))(dlg);
            dlg->findChild<QAbstractButton *>(QStringLiteral("1"))->click();
            EXPECT_EQ(g_boxes.shown, QStringList{QStringLiteral("ファイルが存在します。上書きしますか？")});
            EXPECT_TRUE(dlg->isVisible());
        },
        2);
    EXPECT_EQ(lib().createCompany(0, &other, buffer, sizeof buffer, nullptr), 2);
    EXPECT_EQ(storedPart(base + QStringLiteral(".mk1")), rec.toBytes().left(176));

    // Editing without a change: cancelled, nothing written; the record read first.
    CompanyInfo edited;
    edited.clear();
    const QByteArray path = utf8(base);
    lib().getNameCompany(path.constData(), &edited);
    std::memset(buffer, 0, sizeof buffer);
    qstrncpy(buffer, path.constData(), 512);
    script({});
    onNextDialog([](QWidget *dlg) { EXPECT_EQ(dlg->windowTitle(), QStringLiteral("基本情報")); }, 1);
    EXPECT_EQ(lib().createCompany(0, &edited, buffer, sizeof buffer, nullptr), 2);
    EXPECT_TRUE(g_boxes.shown.isEmpty());
    // A changed name: the overwrite question, Yes writes part 0.
    script({kYes});
    onNextDialog([](QWidget *dlg) { dlg->findChild<QLineEdit *>(QStringLiteral("1001"))->setText(QStringLiteral("新社名")); }, 1);
    EXPECT_EQ(lib().createCompany(0, &edited, buffer, sizeof buffer, nullptr), 1);
    EXPECT_EQ(QString::fromUtf8(buffer), base);
    EXPECT_EQ(sjis::decode(reinterpret_cast<const char *>(storedPart(base + QStringLiteral(".mk1")).constData()) + 8, 41),
              QStringLiteral("新社名"));
}

TEST_F(SeedlinkHost, CreateWithPresetsAndALinkBlock)
{
    // The 15 presets as C strings; empty ones leave the defaults.
    const char *presets[15] = {"0", "55", "プリセット商事", "プリセットショウジ", "1", "20260101", "20261231", "3",
                               "", "", "1", "", "", "", ""};
    int uid = 7, registerNew = -1, linkMode = 0;
    DbLinkBlock link{&uid, presets, &registerNew, &linkMode};
    CompanyInfo rec;
    rec.clear();
    char buffer[1024] = {};
    onNextDialog(
        [](QWidget *dlg) {
            EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("1001"))->text(), QStringLiteral("プリセット商事"));
            EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("1000"))->text(), QStringLiteral("55"));
        },
        1);
    ASSERT_EQ(lib().createCompany(0, &rec, buffer, sizeof buffer, &link), 1);
    EXPECT_EQ(rec.companyCode, 55);
    EXPECT_EQ(sjis::decode(rec.reading, 41), QStringLiteral("プリセットショウジ"));
    EXPECT_EQ(rec.periodStart, 20260101);
    EXPECT_EQ(rec.periodEnd, 20261231);
    EXPECT_EQ(rec.termNumber, 3);
    EXPECT_EQ(rec.departments, 1);
    EXPECT_EQ(registerNew, 0);
    EXPECT_EQ(uid, 7);
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(buffer) + QStringLiteral(".mk1")));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (!lib().load(SEEDLINK_LIBRARY))
        fprintf(stderr, "%s\n", dlerror());
    return RUN_ALL_TESTS();
}
