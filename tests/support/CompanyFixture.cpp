// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/CompanyFixture.h"

#include <dlfcn.h>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "company/CompanySession.h"
#include "session/TVRDatabase.h"
#include "dbschema/SchemaUpgrade.h"

namespace {

// Describes one column. The stored size comes from DaoTypeSize, so callers give a size only for
// text columns. A counter is a fixed field that numbers itself, text is variable, and the other
// types are fixed.
DaoFieldInfo fld(const QString &name, int16_t type, int32_t size = 0, bool counter = false)
{
    DaoFieldInfo f;
    f.name = name;
    f.type = type;
    f.size = DaoTypeSize(type, size);
    f.attributes = counter ? (dbFixedField | dbAutoIncrField) : (type == dbText ? dbVariableField : dbFixedField);
    // Numeric columns default to 0, so a record may leave them out. Text, long binary and counter
    // columns get no default.
    f.defaultValue = type == dbText || type == dbLongBinary || counter ? QString() : QStringLiteral("0");
    return f;
}

// The columns of the table Data: 10 leading ones, two groups of 13, and 10 closing ones, 46 in
// all. nameWidth sets the width of the account and sub-account names in both groups and nothing
// else.
QList<DaoFieldInfo> dataFields(int nameWidth)
{
    QList<DaoFieldInfo> f{fld("AutoNo", dbLong, 0, true), fld("HedAutoNo", dbLong), fld("日付", dbLong),
                          fld("Code", dbLong), fld("DataFlg", dbInteger), fld("Kubun", dbInteger),
                          fld("BumonCode", dbInteger), fld("SiwakeKubun", dbInteger), fld("Goukei1", dbDouble),
                          fld("Goukei2", dbDouble)};
    // The first pass adds all columns ending in 1, the second all those ending in 2, so each group
    // stays together: Kingaku1 comes 13 columns before Kingaku2.
    for (int s = 1; s <= 2; ++s) {
        const QString n = QString::number(s);
        f << fld("BumonCode" + n, dbInteger) << fld("KanjouCode" + n, dbInteger)
          << fld("KanjouName" + n, dbText, nameWidth) << fld("HojoCode" + n, dbInteger)
          << fld("HojoName" + n, dbText, nameWidth) << fld("ZeiKubun" + n, dbInteger) << fld("Jigyou" + n, dbInteger)
          << fld("Kingaku" + n, dbDouble) << fld("Zei" + n, dbDouble) << fld("BumonFlag" + n, dbInteger)
          << fld("SubFlag" + n, dbInteger) << fld("ZeiFlag" + n, dbInteger) << fld("KasiKari" + n, dbInteger);
    }
    f << fld("BikouCode", dbInteger) << fld("Bikou", dbText, 241) << fld("Fusen", dbInteger)
      << fld("ToCode", dbInteger) << fld("FusenData", dbText, 100) << fld("ZeiCheck", dbInteger)
      << fld("Update", dbInteger) << fld("InputFlag", dbInteger) << fld("Keigen1", dbInteger)
      << fld("Keigen2", dbInteger);
    return f;
}

QList<DaoFieldInfo> headerFields()
{
    QList<DaoFieldInfo> f{fld("AutoNo", dbLong, 0, true), fld("日付", dbLong), fld("Code", dbLong),
                          fld("DataFlg", dbInteger), fld("Kubun", dbInteger), fld("BumonCode", dbInteger),
                          fld("SiwakeKubun", dbInteger), fld("Goukei1", dbDouble), fld("Goukei2", dbDouble),
                          fld("Fusen", dbInteger), fld("ToCode", dbInteger)};
    // No1 to No42 follow the 11 columns above, which makes 53.
    for (int i = 1; i <= 42; ++i)
        f << fld(QStringLiteral("No%1").arg(i), dbLong);
    return f;
}

// Numbering starts at 0, so a count of 39 gives 金額0 to 金額38.
QList<DaoFieldInfo> amountFields(int count)
{
    QList<DaoFieldInfo> f;
    for (int i = 0; i < count; ++i)
        f << fld(QStringLiteral("金額%1").arg(i), dbDouble);
    return f;
}

// The order of these 75 columns is a contract with AddAccount, which fills them by position. A
// column added or moved before 使用 (index 65) shifts every value after it, so both functions must
// change together.
QList<DaoFieldInfo> kamokuFields()
{
    QList<DaoFieldInfo> f;
    for (int i = 1; i <= 10; ++i)
        f << fld(QStringLiteral("ｺｰﾄﾞ%1").arg(i), dbInteger);
    f << fld("特殊", dbInteger) << fld("ｺｰﾄﾞ", dbText, 6) << fld("勘定科目", dbText, 60) << fld("検索", dbText, 10)
      << fld("期首残高", dbDouble) << amountFields(39) << fld("貸借", dbInteger) << fld("貸方税区分", dbInteger)
      << fld("借方税区分", dbInteger) << fld("事業区分", dbInteger) << fld("税設定", dbInteger)
      << fld("部門ﾌﾗｸﾞ", dbByte) << fld("補助ﾌﾗｸﾞ", dbInteger);
    for (int i = 1; i <= 4; ++i)
        f << fld(QStringLiteral("小%1").arg(i), dbInteger);
    f << fld("使用", dbByte);
    // The number in the name is also the column's position: 予備66 is at index 66.
    for (int i = 66; i <= 71; ++i)
        f << fld(QStringLiteral("予備%1").arg(i), dbInteger);
    f << fld("MainMenu", dbInteger) << fld("KeigenKasi", dbInteger) << fld("KeigenKari", dbInteger);
    return f;
}

QList<DaoFieldInfo> hojoFields()
{
    QList<DaoFieldInfo> f{fld("AutoNo", dbLong, 0, true), fld("予備1", dbInteger), fld("予備2", dbInteger),
                          fld("予備3", dbInteger), fld("勘定科目ｺｰﾄﾞ", dbText, 6), fld("部門ｺｰﾄﾞ", dbInteger),
                          fld("補助ｺｰﾄﾞ", dbInteger), fld("補助名", dbText, 60), fld("期首残高", dbDouble)};
    f << amountFields(39) << fld("貸方税区分", dbInteger) << fld("借方税区分", dbInteger) << fld("小", dbInteger)
      << fld("検索", dbText, 10) << fld("KeigenKasi", dbInteger) << fld("KeigenKari", dbInteger);
    return f;
}

// Makes 52 columns, C00 to C51, with the number padded to two digits (7 gives C07). C17 to C44 are
// text of width 80; the rest are integers.
QList<DaoFieldInfo> taxSettingFields()
{
    QList<DaoFieldInfo> f;
    for (int i = 0; i <= 51; ++i)
        f << fld(QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), i >= 17 && i <= 44 ? dbText : dbInteger,
                 i >= 17 && i <= 44 ? 80 : 0);
    return f;
}

// Adds one record, matching values to columns by position. The list may be shorter than the table;
// columns past its end keep what AddNew gave them. The table name goes into the SQL as it is, so
// it must not contain a closing bracket.
void insert(DaoDatabase &db, const QString &table, const QVariantList &values)
{
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(table));
    rs.AddNew();
    for (int i = 0; i < values.size(); ++i)
        if (values[i].isValid())
            rs.SetFieldValue(i, values[i]);
    // The new record reaches the table only here; without Update it would be dropped.
    rs.Update();
}

} // namespace

// A company record with a one-year period, from 1 April 2024 to 31 March 2025, written as year,
// month and day in one number. It is cleared first so that the members not set here have a known
// value.
CompanyInfo FixtureRecord(const QString &name)
{
    CompanyInfo rec;
    rec.clear();
    sjis::toFixedField(name, rec.companyName, 41);
    rec.periodStart = 20240401;
    rec.periodEnd = 20250331;
    rec.termNumber = 5;
    rec.taxAccounting = 1;
    return rec;
}

// Builds the record in the column order of kamokuFields, up to 使用 at index 65. The nine columns
// after that are left to their defaults.
void AddAccount(DaoDatabase &db, int code, const QString &name, int debitTax, int creditTax, int side)
{
    QVariantList v;
    // Indices 0 to 2; the loop below fills 3 to 9, the rest of the ten ｺｰﾄﾞ columns.
    v << 1 << 2 << 1;
    for (int i = 3; i < 10; ++i)
        v << 0;
    // Indices 10 to 13: 特殊, the code as text, the name, and an empty 検索.
    v << 0 << QString::number(code) << name << QString();
    // Indices 14 to 53: the opening balance and the 39 amounts, 40 values in all.
    for (int i = 14; i < 54; ++i)
        v << 0.0;
    // Indices 54 to 65. The credit tax column comes before the debit one, the reverse of the
    // parameter order. Eight zeros cover 57 to 64, and the closing 1 goes to 使用.
    v << side << creditTax << debitTax << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 0 << 1;
    insert(db, QStringLiteral("勘定科目"), v);
}

// Builds a company file table by table, without running the schema upgrade, and returns its path
// without the extension. The title names only the file; the company name inside comes from the
// options.
QString MakeCompanyFile(const QString &folder, const QString &title, const FixtureOptions &o)
{
    const QString base = QDir(folder).filePath(title);
    DaoDatabase db;
    db.Create(base + QStringLiteral(".ma1"));
    db.CreateTable(QStringLiteral("Version"), {fld("VER", dbInteger)});
    insert(db, QStringLiteral("Version"), {o.version});
    db.CreateTable(QStringLiteral("基本情報H"), {fld("Data", dbLongBinary)});
    db.CreateTable(QStringLiteral("基本情報D"), {fld("Data", dbLongBinary)});
    const QList<DaoFieldInfo> settings{fld("ID", dbLong, 0, true), fld("nFlag", dbInteger), fld("Pos", dbInteger),
                                       fld("Name", dbText, 100)};
    db.CreateTable(QStringLiteral("共通設定H"), settings);
    db.CreateTable(QStringLiteral("共通設定D"), settings);
    db.CreateTable(QStringLiteral("自動仕訳データ"),
                   {fld("Flag", dbInteger), fld("Code", dbLong), fld("Name", dbText, 255), fld("Kana", dbText, 255),
                    fld("データ", dbLongBinary), fld("日付月", dbInteger), fld("日付日", dbInteger),
                    fld("SortCode", dbInteger), fld("Tab", dbInteger)});
    db.CreateTable(QStringLiteral("Data"), dataFields(o.journalNameWidth));
    db.CreateTable(QStringLiteral("DataHed"), headerFields());
    db.CreateTable(QStringLiteral("勘定科目"), kamokuFields());
    db.CreateTable(QStringLiteral("補助科目"), hojoFields());
    db.CreateTable(QStringLiteral("勘定区分"),
                   {fld("AutoNo", dbLong, 0, true), fld("勘定名", dbText, 40), fld("子数", dbInteger),
                    fld("貸借", dbDouble), fld("合計", dbDouble), fld("合計名", dbText, 40), fld("V1", dbInteger),
                    fld("V2", dbInteger), fld("V3", dbInteger)});
    db.CreateTable(QStringLiteral("部門名"), {fld("ｺｰﾄﾞ", dbInteger), fld("部門名", dbText, 60),
                                             fld("配分率", dbDouble), fld("事業種", dbInteger),
                                             fld("SubCount", dbInteger)});
    QList<DaoFieldInfo> bk{fld("AutoNo", dbLong, 0, true), fld("予備1", dbInteger), fld("予備2", dbInteger),
                           fld("予備3", dbInteger), fld("勘定科目ｺｰﾄﾞ", dbText, 6), fld("部門ｺｰﾄﾞ", dbInteger),
                           fld("部門名", dbText, 60), fld("期首残高", dbDouble)};
    bk << amountFields(39) << fld("事業区分", dbInteger);
    db.CreateTable(QStringLiteral("部門勘定科目"), bk);
    db.CreateTable(QStringLiteral("勘定試算"), {fld("Kind", dbInteger), fld("V1", dbInteger), fld("V2", dbInteger)});
    QList<DaoFieldInfo> counters;
    for (int m = 1; m <= 12; ++m)
        counters << fld(QStringLiteral("M%1").arg(m), dbLong);
    db.CreateTable(QStringLiteral("仕訳ｺｰﾄﾞ"), counters);
    db.CreateTable(QStringLiteral("過年度データ"), {fld("ｺｰﾄﾞ", dbLong), fld("金額", dbDouble)});
    db.CreateTable(QStringLiteral("消費税設定"), taxSettingFields());
    // Four accounts are enough for simple entries. Only 511 passes a side of its own; the others
    // keep the default.
    AddAccount(db, 111, QStringLiteral("現金"));
    AddAccount(db, 131, QStringLiteral("普通預金"));
    AddAccount(db, 511, QStringLiteral("売上高"), 0, 0, 1);
    AddAccount(db, 712, QStringLiteral("消耗品費"), 0, 0);
    // Closed first, because the record is then written through the file's path and not through
    // this object.
    db.Close();
    const CompanyInfo rec = FixtureRecord(o.companyName);
    // The same record goes into both parts, 0 and 1, so the two agree.
    WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 0);
    WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 1);
    return base;
}

namespace {

// Runs the open's schema upgrade on a company file through session objects
// of its own, leaving those of the test (and a company it has open) as
// they were.
void upgradeSchema(const QString &base)
{
    DaoDatabase *const database = g_pDaoDatabase;
    DaoTableDef *const tableDef = g_pDaoTableDef;
    const QString dataPath = AppData().m_strDataPath;
    // Saved as well, because CreateDaoGlobals(true) resets it to 0.
    const int readOnly = AppData().m_bReadOnly;
    // Emptied before the create, so that it works on no object of the test.
    g_pDaoDatabase = nullptr;
    g_pDaoTableDef = nullptr;
    CreateDaoGlobals(true);
    AppData().m_strDataPath = base;
    g_pDaoDatabase->Open(base + QStringLiteral(".ma1"), false, false, CompanyConnectString());
    UpgradeCompanySchema();
    // Must run while the globals still point at the temporary objects; after the restore below it
    // would delete those of the test.
    CreateDaoGlobals(false);
    g_pDaoDatabase = database;
    g_pDaoTableDef = tableDef;
    AppData().m_strDataPath = dataPath;
    AppData().m_bReadOnly = readOnly;
}

// The build of the product code that upgrades a company file: the GNU
// build ID of the loaded object holding the upgrade, with the folder it was
// loaded from. Empty when the object carries no build ID.
struct UpgradeBuild {
    QByteArray id;
    QString folder;
};

// Finds the loaded object that contains UpgradeCompanySchema in two ways: dladdr gives its file
// name, and the walk over the program headers gives its build ID. Linked into a shared library,
// the function leads to that library and not to the test program.
UpgradeBuild upgradeBuild()
{
    Dl_info info{};
    const auto address = reinterpret_cast<ElfW(Addr)>(reinterpret_cast<void *>(&UpgradeCompanySchema));
    if (!dladdr(reinterpret_cast<void *>(&UpgradeCompanySchema), &info) || !info.dli_fname)
        return {};
    // The callback is a plain function pointer and cannot capture, so the address goes in and the
    // ID comes out through this struct.
    struct Search {
        ElfW(Addr) address;
        QByteArray id;
    } search{address, {}};
    dl_iterate_phdr(
        [](dl_phdr_info *object, size_t, void *data) -> int {
            auto *s = static_cast<Search *>(data);
            bool holds = false;
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr) &ph = object->dlpi_phdr[i];
                const ElfW(Addr) start = object->dlpi_addr + ph.p_vaddr;
                // The object is the right one when the address lies in one of its loaded segments.
                // dlpi_addr is the load offset, which must be added to the addresses in the
                // headers.
                if (ph.p_type == PT_LOAD && s->address >= start && s->address < start + ph.p_memsz)
                    holds = true;
            }
            if (!holds)
                return 0;
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr) &ph = object->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE)
                    continue;
                const char *p = reinterpret_cast<const char *>(object->dlpi_addr + ph.p_vaddr);
                const char *end = p + ph.p_memsz;
                // A note is a header, a name and a descriptor, the last two each padded to a
                // multiple of 4. The loop needs room for a whole header before it reads one.
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    const auto *note = reinterpret_cast<const ElfW(Nhdr) *>(p);
                    const char *name = p + sizeof(ElfW(Nhdr));
                    // Rounds up to a multiple of 4: a length of 4 stays 4, and 5 becomes 8.
                    const char *desc = name + ((note->n_namesz + 3) & ~3u);
                    // The name length of 4 counts the closing zero byte, which memcmp compares
                    // too. The descriptor must end within the segment before it is copied.
                    if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && memcmp(name, "GNU", 4) == 0 &&
                        desc + note->n_descsz <= end)
                        s->id = QByteArray(desc, int(note->n_descsz));
                    p = desc + ((note->n_descsz + 3) & ~3u);
                }
            }
            return 1;
        },
        &search);
    if (search.id.isEmpty())
        return {};
    return {search.id, QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()};
}

// The upgraded file for a freshly made one is kept beside the product's
// build, under the build ID of its upgrade and the made file's bytes, so
// that the test programs of one build run that upgrade once between them
// (it is the dearest step of a fixture under the sanitizers). Another
// build or another made file finds nothing kept and upgrades anew. A
// program that cannot use the folder upgrades its own copy.
void upgradeSchemaOnce(const QString &base)
{
    const QString file = base + QStringLiteral(".ma1");
    // Looked up once per process, since the loaded code does not change while it runs.
    static const UpgradeBuild build = upgradeBuild();
    if (build.id.isEmpty()) {
        upgradeSchema(base);
        return;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(build.id);
    // The key covers the made file byte for byte, so a kept file is found only if MakeCompanyFile
    // gives identical bytes for identical options.
    hash.addData(ReadFileBytes(file));
    const QString folder = build.folder + QStringLiteral("/test-fixture-cache");
    const QString kept = folder + QLatin1Char('/') + QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".ma1");
    if (!QDir().mkpath(folder)) {
        upgradeSchema(base);
        return;
    }
    // One program upgrades while the others wait for its result; the lock
    // goes with the descriptor on every way out.
    struct Lock {
        // Negative when the lock file could not be opened. The function then goes on without a
        // lock and keeps no result. O_CLOEXEC stops a program started meanwhile from inheriting
        // the descriptor and holding the lock on.
        int fd;
        ~Lock()
        {
            if (fd >= 0)
                ::close(fd);
        }
    } lock{::open(QFile::encodeName(kept + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)};
    if (lock.fd >= 0)
        ::flock(lock.fd, LOCK_EX);
    // Checked only under the lock, because the file may have appeared during the wait. QFile::copy
    // does not overwrite, so the made file has to go first. If it cannot be removed, it is still
    // there and is upgraded below.
    if (QFileInfo::exists(kept) && QFile::remove(file) && QFile::copy(kept, file))
        return;
    // A kept file that could not take the made one's place.
    if (!QFileInfo::exists(file)) {
        ADD_FAILURE() << "the kept fixture could not be copied to " << file.toStdString();
        return;
    }
    upgradeSchema(base);
    if (lock.fd >= 0) {
        // The copy is written under a name of its own and then renamed, so that the kept name
        // never shows a half-written file, even if the program ends during the copy.
        const QString part = kept + QStringLiteral(".part%1").arg(::getpid());
        // A part left by an earlier process with the same ID would make the copy fail.
        QFile::remove(part);
        // Failing to keep the result does no harm to the caller, whose own file is already
        // upgraded. ::rename replaces an existing target, which QFile::rename refuses to do.
        if (QFile::copy(file, part) && ::rename(QFile::encodeName(part).constData(), QFile::encodeName(kept).constData()) != 0)
            QFile::remove(part);
    }
}

} // namespace

// Makes and upgrades one template per set of options in a process, then hands each caller a copy,
// so a test may change its file without affecting the next. Returns the path without the
// extension.
QString MakeCurrentCompanyFile(const QString &folder, const QString &title, const FixtureOptions &o)
{
    static TestDir built;
    static QMap<QString, QString> files;
    // Must name every option that changes the file's content; one left out would hand a test the
    // template of another. The company name is free text and comes last, so that neither a | nor a
    // %1 in it can disturb the numbers.
    const QString key = QStringLiteral("%1|%2|%3").arg(o.version).arg(o.journalNameWidth).arg(o.companyName);
    if (!files.contains(key)) {
        // Templates are called c0, c1 and so on. That name does not matter to the copies, which
        // take the title asked for.
        const QString base = MakeCompanyFile(built.path(), QStringLiteral("c%1").arg(files.size()), o);
        upgradeSchemaOnce(base);
        files.insert(key, base + QStringLiteral(".ma1"));
    }
    const QString base = QDir(folder).filePath(title);
    // QFile::copy fails on an existing target, so a file left from an earlier call with this title
    // is removed first.
    QFile::remove(base + QStringLiteral(".ma1"));
    EXPECT_TRUE(QFile::copy(files.value(key), base + QStringLiteral(".ma1"))) << base.toStdString();
    return base;
}

// Brings the session back to a known start, with nothing open. The old session is closed before
// its caches are cleared and new database objects are made, so tests call this both before and
// after working with a company.
void ResetSession()
{
    CloseCompanySession();
    ClearSessionCaches();
    CreateDaoGlobals(true);
    CTavroAppData &app = AppData();
    app.m_strDataPath.clear();
    app.m_companyInfo.clear();
    app.m_bReadOnly = 0;
    app.m_bSiblingRunning = 0;
    app.m_strEndBackupDir.clear();
    app.m_nEndBackupFlag = 1;
    // The reference tables (useful lives, kind-code conversions) of the build.
    app.m_strProgramDataDir = QDir(TestDataDir()).absolutePath() + QLatin1Char('/');
}
