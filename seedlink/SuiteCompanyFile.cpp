// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/SuiteCompanyFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "company/NewCompanyFile.h"
#include "dbschema/TableCopier.h"
#include "platform/cabinet/Cabinet.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoRowRewrite.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/file/SafeFile.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"
#include "seedlink/SeedlinkCommon.h"
#include "session/CompanyInfo.h"

namespace seedlink {

namespace {

// Stores a company's record as raw bytes split over two databases: the head of CompanyInfo in the
// .mk1, the rest in the .md1, each as one row of the same table. Creating, converting and
// repairing share one pattern: the new file is built under another name in the company's folder,
// checked, and then renamed over the old one, so a step that fails earlier leaves the old file
// under its name. The lower helpers show the message for a failure themselves and hand back a
// plain false, 0 or empty name, so callers just clean up and stop. ReadCompanyRecord is the
// exception: it leaves in the record whatever it could not read and still returns normally.
const QString kRecordTable = QStringLiteral("基本情報");
// Sizes of part 0 and part 1. Together they cover CompanyInfo exactly, so part 1 starts at byte
// kHeadSize and ends at kSize.
constexpr int kPartSize[2] = {CompanyInfo::kHeadSize, CompanyInfo::kSize - CompanyInfo::kHeadSize};
const QString kOverwrite = QStringLiteral("ファイルが存在します。上書きしますか？");

// One field as the suite's programs create them: fixed but for text, a
// Long of size -1 counts, text may be empty, numbers default to 0.
DaoFieldInfo field(const char *name, int16_t type, int32_t size = 0)
{
    DaoFieldInfo f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    // A size of -1 serves only as the mark for a counter and is not passed on: DaoTypeSize gets 0
    // for anything but text. So field("ID", dbLong, -1) becomes an auto-increment Long without a
    // default, while field("Name", dbText, 100) becomes a variable field that accepts an empty
    // string.
    const bool counter = type == dbLong && size == -1;
    f.size = DaoTypeSize(type, type == dbText ? size : 0);
    f.attributes = counter ? dbAutoIncrField | dbFixedField : (type == dbText ? dbVariableField : dbFixedField);
    f.allowZeroLength = type == dbText;
    f.defaultValue = type == dbText || type == dbLongBinary || counter ? QString() : QStringLiteral("0");
    return f;
}

// Ordinal positions count from 1 in list order, so moving a field within a table's list also moves
// its column.
QList<DaoFieldInfo> numbered(QList<DaoFieldInfo> fields)
{
    for (int i = 0; i < fields.size(); ++i)
        fields[i].ordinalPosition = i + 1;
    return fields;
}

// Shared by the new .mk1 and by a .md1 that lacks the table, so that writePart and storedPart can
// use field 0 in either file.
QList<DaoFieldInfo> recordFields()
{
    return numbered({field("Data", dbLongBinary)});
}

// The name is a UTF-8 literal and has to go through QString::fromUtf8 before it reaches the
// database.
struct TableDef {
    const char *name;
    QList<DaoFieldInfo> fields;
};

// The tables of a new .mk1, in the order they are made.
QList<TableDef> mk1Tables()
{
    return {
        {"基本情報", recordFields()},
        {"共通設定",
         numbered({field("ID", dbLong, -1), field("nFlag", dbInteger), field("Pos", dbInteger),
                   field("Name", dbText, 100)})},
        {"部門名",
         numbered({field("ｺｰﾄﾞ", dbInteger), field("部門名", dbText, 31), field("配分率", dbDouble),
                   field("事業種", dbInteger), field("SubCount", dbInteger)})},
        {"メモ帳", numbered({field("日付", dbDate), field("メモ", dbText, 255), field("Flag", dbInteger)})},
        {"一括メモ",
         numbered({field("日付1", dbDate), field("日付2", dbDate), field("Msg", dbText, 255),
                   field("Kan", dbInteger), field("KanFlag", dbInteger), field("Kikan", dbInteger),
                   field("KikanFlag", dbInteger), field("DispFlag", dbInteger)})},
    };
}

// The tables an old company keeps in its .md1 and the new .mk1 takes over.
const QStringList &convertedTables()
{
    // Each name here must also be in mk1Tables(), because the copy goes into tables the new .mk1
    // already has. The record table is left out: its row is written from the CompanyInfo in
    // memory.
    static const QStringList tables{QStringLiteral("部門名"), QStringLiteral("共通設定"), QStringLiteral("メモ帳"),
                                    QStringLiteral("一括メモ")};
    return tables;
}

// The memory layout of CompanyInfo is the stored format. Moving or resizing a member changes what
// existing files mean, and the struct must stay plain bytes without pointers or Qt objects.
QByteArray partBytes(const CompanyInfo *rec, int part)
{
    const auto *raw = reinterpret_cast<const char *>(rec);
    return part == 0 ? QByteArray(raw, kPartSize[0]) : QByteArray(raw + kPartSize[0], kPartSize[1]);
}

// Writes one part as the only row of 基本情報 of file, in one transaction.
bool writePart(const QString &file, const CompanyInfo *rec, int part)
{
    // A record with both period ends at 0 is taken for one that was never read properly, and is
    // refused so that it cannot overwrite a good one. One non-zero end is enough to pass. The test
    // applies to both parts, even though only one of them is being written.
    if (rec->periodStart == 0 && rec->periodEnd == 0) {
        TvrMessageBox(QStringLiteral("データベースの読み取りに不具合があった可能性があります。\n"
                                     "プログラムを再起動して下さい。"),
                      QString(), MB_OK);
        return false;
    }
    try {
        DaoDatabase db;
        db.Open(file, false, false, SeedlinkConnectString(), DaoPath::Chosen);
        DaoTransaction trans(db);
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM ") + kRecordTable);
        DaoEditOrAdd(rs);
        rs.SetFieldValue(0, partBytes(rec, part));
        DaoFinishRow(rs);
        DaoDeleteRest(rs); // the table holds one row
        rs.Close();
        // The new row and the removal of any further rows are committed together, after the
        // recordset is closed.
        trans.commit();
        db.Close();
        return true;
    } catch (const DaoException &e) {
        ReportDaoError(e);
        return false;
    }
}

// The stored bytes of one part, or an empty array when there are none.
// exclusive: refuse a file another program holds (3356).
QByteArray storedPart(const QString &file, bool exclusive)
{
    // Database errors are not caught here; they reach the caller as DaoException, which
    // ReadCompanyRecord needs to tell a busy file from a damaged one. An exclusive open is not
    // read-only, a shared one is. No row and a null field both give an empty array.
    DaoDatabase db;
    db.Open(file, exclusive, !exclusive, SeedlinkConnectString(), DaoPath::Chosen);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM ") + kRecordTable, dbReadOnly);
    QByteArray bytes;
    if (!rs.IsEOF()) {
        const QVariant v = rs.GetFieldValue(0);
        if (!IsNull(v))
            bytes = v.toByteArray();
    }
    rs.Close();
    db.Close();
    return bytes;
}

// Copies at most the size of the part. Shorter stored bytes fill only the beginning and leave the
// rest of the record as it was; longer ones are cut off, so they cannot run into the other part or
// past the end.
void applyPart(CompanyInfo *rec, int part, const QByteArray &bytes)
{
    auto *raw = reinterpret_cast<char *>(rec);
    if (part == 0) {
        std::memcpy(raw, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), kPartSize[0])));
        return;
    }
    std::memcpy(raw + kPartSize[0], bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), kPartSize[1])));
    // These bytes are zeroed after the copy, so whatever the file held for them does not reach the
    // caller.
    std::memset(rec->cleared247, 0, sizeof rec->cleared247);
}

// The rename replaces an existing target in one step and leaves errno set on failure for
// reportFileError. Both names must be on the same file system, which holds here because new files
// are built in the company's own folder.
bool renameFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Reads errno, so it must be called directly after the failed call, before any clean-up that could
// change it.
void reportFileError(const QString &path)
{
    TvrMessageBox(QStringLiteral("%1\n%2").arg(path, OsErrorText(errno)), QString(),
                  MB_OK | MB_ICONERROR);
}

// Compacts the damaged .md1 beside itself and puts the copy in its place
// once the copy opens; the damaged file stays when anything fails.
bool repairMd1(const QString &mk1Path, const QString &md1Path)
{
    SeedlinkWaitCursor wait;
    // Cuts ".mk1" and adds the time in seconds, so /d/abc.mk1 at second 1700000000 gives
    // /d/abc1700000000.md1, in the same folder as the file it will replace.
    const QString repaired = QStringLiteral("%1%2.md1").arg(mk1Path.left(mk1Path.size() - 4)).arg(qint64(std::time(nullptr)));
    try {
        DaoDatabase::CompactDatabase(md1Path, repaired);
        DaoDatabase probe;
        probe.Open(repaired, false, true, SeedlinkConnectString(), DaoPath::Chosen);
        probe.Close();
    } catch (const DaoException &e) {
        QFile::remove(repaired);
        ReportDaoError(e);
        return false;
    }
    if (!renameFile(repaired, md1Path)) {
        reportFileError(md1Path);
        QFile::remove(repaired);
        return false;
    }
    TvrMessageBox(QStringLiteral("修復が完了しましたが、仕訳データが破損している可能性が有りますので確認して下さい。"),
                  QString(), MB_OK);
    return true;
}

// Copies a whole file through the safe writer (owner-only, as every
// company file); a failure is said once, naming the company's file.
bool copyFile(const QString &from, const QString &to, const QString &shownAs)
{
    // The result is 0 or an error number. The message names shownAs because the real target is a
    // temporary name the user has never seen.
    const int err = ReplaceFileFrom(to, from, FileAccess::OwnerOnly);
    if (err == 0)
        return true;
    TvrMessageBox(FileWriteErrorText(shownAs, err), QString(), MB_OK | MB_ICONERROR);
    return false;
}

// A free name beside target for a file that is being built; empty (and the
// cause said, naming target) when the folder takes no new file.
QString asideName(const QString &target, const QString &extension)
{
    const QFileInfo fi(target);
    const QByteArray suffix = QFile::encodeName(u'.' + extension);
    QByteArray pattern =
        QFile::encodeName(fi.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(fi.completeBaseName()))) + suffix;
    // For /d/abc.md1 and "md1" the pattern is /d/.abc.XXXXXX.md1, and the suffix length of 4 tells
    // mkostemps to leave ".md1" alone. Creating the file proves that the folder accepts new files;
    // it is then removed because the caller makes the real one under that name.
    const int fd = ::mkostemps(pattern.data(), int(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        TvrMessageBox(FileWriteErrorText(target, errno), QString(), MB_OK | MB_ICONERROR);
        return QString();
    }
    ::close(fd);
    ::unlink(pattern.constData());
    return QFile::decodeName(pattern);
}

void removeDatabase(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

// Opens the file afresh and compares the whole part byte for byte, so a missing row or a shortened
// value counts as failure. Used before a built file takes the company's name.
bool recordReadsBack(const QString &file, const CompanyInfo *rec, int part)
{
    try {
        return storedPart(file, false) == partBytes(rec, part);
    } catch (const DaoException &e) {
        ReportDaoError(e);
        return false;
    }
}

} // namespace

// Swaps the last three characters, so path must end in a three-letter extension: /d/abc.mk1 with
// "md1" gives /d/abc.md1.
QString SiblingFile(const QString &path, const char *extension)
{
    return path.left(path.size() - 3) + QString::fromLatin1(extension);
}

CompanyFileKind ClassifyCompanyFile(const QString &mk1Path)
{
    QFile f(mk1Path);
    if (!f.exists())
        return CompanyFileKind::Missing;
    if (!f.open(QIODevice::ReadOnly))
        return CompanyFileKind::Other;
    const QByteArray head = f.read(32);
    const qint64 size = f.size();
    // The signature is 16 bytes long, including its closing zero byte. Both signatures must be
    // tested before the size, since a database is easily large enough to pass for an old record.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return CompanyFileKind::Database;
    // The old engine's databases carry their signature at offset 4.
    if (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB"))
        return CompanyFileKind::Other;
    // An old company file is the bare record without a signature, so only its length can speak for
    // it. Extra bytes are allowed, as ConvertOldCompany reads just the first kSize.
    return size >= CompanyInfo::kSize ? CompanyFileKind::OldFormat : CompanyFileKind::Other;
}

// Returns 1 on success and 0 after a message. md1Path must already exist, as a template copy or a
// company's own file. On failure the new .mk1 is removed but the .md1 is left to the caller,
// including any table added to it by then.
int CreateCompanyDatabase(const QString &mk1Path, const QString &md1Path, const CompanyInfo *rec)
{
    try {
        DaoDatabase db;
        db.Create(mk1Path, SeedlinkConnectString());
        for (const TableDef &t : mk1Tables())
            db.CreateTable(QString::fromUtf8(t.name), t.fields);
        db.Close();
    } catch (const DaoException &e) {
        ReportDaoError(e);
        QFile::remove(mk1Path);
        return 0;
    }
    try {
        DaoDatabase db;
        db.Open(md1Path, false, false, SeedlinkConnectString(), DaoPath::Chosen);
        // An .md1 that already has the record table keeps it, and writePart then replaces its row;
        // the Version table is likewise updated only where there is one.
        if (!db.TableExists(kRecordTable))
            db.CreateTable(kRecordTable, recordFields());
        if (db.TableExists(QStringLiteral("Version")))
            db.Execute(QStringLiteral("UPDATE [Version] SET VER=3"), dbFailOnError);
        db.Close();
    } catch (const DaoException &e) {
        ReportDaoError(e);
        QFile::remove(mk1Path);
        return 0;
    }
    if (!writePart(mk1Path, rec, 0) || !writePart(md1Path, rec, 1)) {
        QFile::remove(mk1Path);
        return 0;
    }
    return 1;
}

// Fills rec with what can be read and returns 0 in every case, so the result says nothing about
// success. The caller should fill rec with usable values first. Whether the .md1 part is read at
// all depends on the host program.
int ReadCompanyRecord(const QString &mk1Path, CompanyInfo *rec)
{
    const int parts = SeedlinkHostReadsBothParts() ? 2 : 1;
    for (int part = 0; part < parts; ++part) {
        const QString file = part == 0 ? mk1Path : SiblingFile(mk1Path, "md1");
        for (;;) {
            try {
                // Only the .mk1 is opened exclusively, so that another program's hold on it leads
                // to the retry question below; the .md1 is opened shared and read-only.
                const QByteArray bytes = storedPart(file, part == 0);
                if (!bytes.isEmpty())
                    applyPart(rec, part, bytes);
                break;
            } catch (const DaoException &e) {
                if (e.code() == DaoError::InUseElsewhere) {
                    const int answer = TvrMessageBox(
                        QStringLiteral("このデータは、排他的に開いています。\nデータが使用可能になった時点で、再試行してください。\n\n"
                                       "※再試行でも失敗する場合、プログラムを再起動して下さい"),
                        QString(), MB_RETRYCANCEL | MB_ICONERROR);
                    // Retry runs the same part again. Cancel gives up this part only: the loop
                    // over the parts goes on, so the .md1 may still be read after the .mk1 was
                    // skipped.
                    if (answer == IDRETRY)
                        continue;
                    break;
                }
                // Repair is offered for the .md1 alone. After a successful repair the part is read
                // again from the new file; a refusal or a failed repair keeps what rec already
                // held.
                if (e.code() == DaoError::NotADatabase && part == 1) {
                    const int answer = TvrMessageBox(
                        QStringLiteral("'%1'のファイルが破損している可能性があります。\n自動修復を行いますか？").arg(file),
                        QString(), MB_YESNO | MB_ICONERROR);
                    if (answer == IDYES && repairMd1(mk1Path, file))
                        continue;
                    break;
                }
                ReportDaoError(e);
                break;
            }
        }
    }
    // Values other than 1 and 2 become 2, for example a 0 from a record that was never filled in.
    // This runs even when neither part could be read.
    if (rec->taxAccounting != 1 && rec->taxAccounting != 2)
        rec->taxAccounting = 2;
    return 0;
}

bool WriteCompanyRecord(const QString &mk1Path, const CompanyInfo *rec, int part)
{
    return writePart(part == 0 ? mk1Path : SiblingFile(mk1Path, "md1"), rec, part);
}

// companyPath has no extension. The steps run in a fixed order: read the raw record, archive the
// old files, build a new .mk1 aside, copy the company tables out of the .md1, check, then swap
// names. The old .mk1 keeps its name until the swap, but the .md1 is changed in place as soon as
// the new database is made.
bool ConvertOldCompany(const QString &companyPath, CompanyInfo *rec)
{
    const QString mk1 = companyPath + QStringLiteral(".mk1");
    const QString md1 = companyPath + QStringLiteral(".md1");
    {
        QFile old(mk1);
        if (!old.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = old.read(CompanyInfo::kSize);
        // A file that is too short ends the conversion before rec is touched. The old .mk1 holds
        // both parts in one piece, hence the copy of the full kSize.
        if (bytes.size() < CompanyInfo::kSize)
            return false;
        std::memcpy(rec, bytes.constData(), CompanyInfo::kSize);
    }
    SeedlinkWaitCursor wait;
    const QFileInfo fi(mk1);
    {
        // The archive is a convenience copy: a file missing from it is shown
        // by the compressor and the conversion goes on (the old .mk1 stays
        // as .m00). An archive that cannot be written (a full disk, a folder
        // that takes no new file) ends the conversion there, which could not
        // write its own files either: one message, the old files untouched.
        CCabinet cab({}, 1);
        if (!cab.CreateCabinet(fi.absolutePath(), companyPath))
            return false;
        bool all = true;
        // The first file that cannot be added ends the loop and skips the flush below, yet the
        // conversion goes on; only a failed create or flush stops it.
        for (const char *ext : {"mk1", "md1", "mg1"})
            if (!(all = cab.AddFile(companyPath + u'.' + QString::fromLatin1(ext))))
                break;
        if (all && !cab.FlushCabinet())
            return false;
    }
    // The new .mk1 is built beside the old one and takes its place only
    // once it holds the record and the company tables.
    const QString building = asideName(mk1, QStringLiteral("mk1"));
    if (building.isEmpty() || !CreateCompanyDatabase(building, md1, rec))
        return false;
    bool copied = true;
    {
        // An old company need not have all of these tables. Only those found are copied, since a
        // failed CopyTable ends the conversion; the others stay empty in the new .mk1.
        QStringList present;
        try {
            DaoDatabase src;
            src.Open(md1, false, true, SeedlinkConnectString(), DaoPath::Chosen);
            for (const QString &t : convertedTables())
                if (src.TableExists(t))
                    present << t;
            src.Close();
        } catch (const DaoException &e) {
            ReportDaoError(e);
            copied = false;
        }
        CTableCopier copier;
        if (copied && !copier.OpenFiles(md1, building, SeedlinkConnectString()))
            copied = false;
        for (const QString &t : present) {
            if (copied && !copier.CopyTable(t)) {
                TvrMessageBox(QStringLiteral("テーブル '%1' を '%2' から複写できませんでした。").arg(t, md1), QString(),
                              MB_OK | MB_ICONERROR);
                copied = false;
            }
        }
        // Closed before the new file is read back and renamed.
        copier.Close();
    }
    if (!copied || !recordReadsBack(building, rec, 0)) {
        removeDatabase(building);
        return false;
    }
    const QString m00 = companyPath + QStringLiteral(".m00");
    // An .m00 left by an earlier conversion is removed first, so the backup kept is the .mk1
    // converted this time.
    if (QFile::exists(m00) && !QFile::remove(m00)) {
        reportFileError(m00);
        removeDatabase(building);
        return false;
    }
    if (!renameFile(mk1, m00)) {
        reportFileError(mk1);
        removeDatabase(building);
        return false;
    }
    if (!renameFile(building, mk1)) {
        reportFileError(mk1);
        // The old file goes back to its own name, so the company still has its .mk1 when the new
        // one cannot take its place. The message comes first because it needs the errno of the
        // failed rename.
        renameFile(m00, mk1);
        removeDatabase(building);
        return false;
    }
    // Reads the record again from the new files, so rec holds what a normal open would give,
    // including the corrected taxAccounting.
    seedlink::ReadCompanyRecord(mk1, rec);
    return true;
}

// The two paths differ in form: modelPath keeps its final dot, companyPath has none. "/d/model."
// and "/d/new" give /d/model.md1 and /d/new.md1.
bool CopyModelAccountTables(const QString &modelPath, const QString &companyPath)
{
    const QString source = modelPath + QStringLiteral("md1");
    const QString target = companyPath + QStringLiteral(".md1");
    QString clearError;
    if (!CopyAccountTables(source, target, SeedlinkConnectString(), &clearError)) {
        TvrMessageBox(QStringLiteral("'%1' の勘定科目を複写できませんでした。").arg(source), QString(),
                      MB_OK | MB_ICONERROR);
        return false;
    }
    // The copy can report success and still leave a text here; that counts as failure too, so the
    // caller drops the file it is building.
    if (!clearError.isEmpty()) {
        TvrMessageBox(clearError, QString(), MB_OK);
        return false;
    }
    return true;
}

SuiteStoreResult CreateSuiteCompany(const QString &basePath, CompanyInfo *rec, const QString &modelPath)
{
    // The limit counts UTF-8 bytes, not characters: ten kana already take 30. It is tested before
    // any question is asked or file touched.
    if (basePath.toUtf8().size() > kHostPathMax) {
        TvrMessageBox(QStringLiteral("ファイル名が長すぎます。\n(%1 バイトまで)").arg(kHostPathMax), QString(),
                      MB_OK | MB_ICONERROR);
        return SuiteStoreResult::Failed;
    }
    const QString mk1 = basePath + QStringLiteral(".mk1");
    const QString md1 = basePath + QStringLiteral(".md1");
    const QString mg1 = basePath + QStringLiteral(".mg1");
    // Either file alone is enough to ask, and No is the default button, so a stray Enter does not
    // replace a company.
    if ((QFile::exists(mk1) || QFile::exists(md1)) &&
        TvrMessageBox(kOverwrite, QString(), MB_YESNO | MB_DEFBUTTON2) != IDYES)
        return SuiteStoreResult::Declined;

    // The template follows the model company's kind, code length and
    // search keys; its accounts come from the model afterwards.
    CompanyInfo choices = *rec;
    // The model's values go into choices, which only selects the template; of these fields rec
    // itself changes just accountSystem. The model record starts as a copy of rec, so anything
    // that cannot be read from the model's files falls back to the user's own choices.
    if (!modelPath.isEmpty()) {
        rec->accountSystem = 0;
        CompanyInfo model = *rec;
        seedlink::ReadCompanyRecord(modelPath + QStringLiteral("mk1"), &model);
        choices.kojinFlag = model.kojinFlag;
        choices.fourDigitCodes = model.fourDigitCodes;
        choices.searchKeyKana = model.searchKeyKana;
        choices.accountSystem = 0;
    }
    const QString templ = QDir(CTableCopier::TemplateFolder()).filePath(CTableCopier::TemplateFileName(choices));
    if (!QFileInfo(templ).isFile()) {
        TvrMessageBox(QStringLiteral("テンプレートファイル '%1' が見つかりません。").arg(templ), QString(),
                      MB_OK | MB_ICONERROR);
        return SuiteStoreResult::Failed;
    }
    const QString newMd1 = asideName(md1, QStringLiteral("md1"));
    if (newMd1.isEmpty())
        return SuiteStoreResult::Failed;
    if (!copyFile(templ, newMd1, md1))
        return SuiteStoreResult::Failed;
    // Both built files share one temporary base name, so /d/.abc.Xy12Zq.md1 is paired with
    // /d/.abc.Xy12Zq.mk1.
    const QString newMk1 = SiblingFile(newMd1, "mk1");
    const auto fail = [&] {
        removeDatabase(newMk1);
        removeDatabase(newMd1);
        return SuiteStoreResult::Failed;
    };
    if (QFile::exists(newMk1) || !CreateCompanyDatabase(newMk1, newMd1, rec))
        return fail();
    // The last four characters are cut because CopyModelAccountTables adds ".md1" itself.
    if (!modelPath.isEmpty() && !CopyModelAccountTables(modelPath, newMd1.left(newMd1.size() - 4)))
        return fail();
    // Both parts are checked while the files still have their temporary names, so a bad write is
    // found before an existing company is replaced.
    if (!recordReadsBack(newMk1, rec, 0) || !recordReadsBack(newMd1, rec, 1))
        return fail();
    if (!renameFile(newMd1, md1)) {
        reportFileError(md1);
        return fail();
    }
    if (!renameFile(newMk1, mk1)) {
        reportFileError(mk1);
        removeDatabase(newMk1);
        return SuiteStoreResult::Failed;
    }
    // The .mg1 belonged to the company that was replaced, so it goes only once both new files are
    // in place. It may well not exist, and the result is ignored.
    QFile::remove(mg1);
    return SuiteStoreResult::Stored;
}

SuiteStoreResult StoreEditedSuiteCompany(const QString &basePath, CompanyInfo *rec, const CompanyInfo &original)
{
    const QString mk1 = basePath + QStringLiteral(".mk1");
    // Without a .mk1 there is nothing to overwrite, so no question is asked: a new one is built
    // around the existing .md1, and CreateCompanyDatabase writes both parts of the record.
    if (!QFile::exists(mk1)) {
        const QString md1 = basePath + QStringLiteral(".md1");
        if (!QFile::exists(md1)) {
            TvrMessageBox(QStringLiteral("ファイル '%1' が見つかりませんでした。").arg(md1), QString(), MB_OK | MB_ICONERROR);
            return SuiteStoreResult::Failed;
        }
        const QString building = asideName(mk1, QStringLiteral("mk1"));
        if (building.isEmpty() || !CreateCompanyDatabase(building, md1, rec))
            return SuiteStoreResult::Failed;
        if (!renameFile(building, mk1)) {
            reportFileError(mk1);
            removeDatabase(building);
            return SuiteStoreResult::Failed;
        }
        return SuiteStoreResult::Stored;
    }
    // Here Yes is the default button. Declining puts the original values back in rec, while a
    // failed write leaves the edited ones there.
    if (TvrMessageBox(kOverwrite, QString(), MB_YESNO) != IDYES) {
        *rec = original;
        return SuiteStoreResult::Declined;
    }
    // Only part 0 is written on this path; the .md1 is not touched.
    return WriteCompanyRecord(mk1, rec, 0) ? SuiteStoreResult::Stored : SuiteStoreResult::Failed;
}

} // namespace seedlink
