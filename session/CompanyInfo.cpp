// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/CompanyInfo.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/TVRDatabase.h"

QString g_szCompanyBasePath;

namespace {

const char *const kPartTable[2] = {"基本情報H", "基本情報D"};

QString partTable(int part)
{
    return QString::fromUtf8(kPartTable[part]);
}

// Copies the stored bytes of one part into the record.
void applyPart(CompanyInfo *rec, int part, const QByteArray &bytes)
{
    auto *raw = reinterpret_cast<char *>(rec);
    if (part == 0) {
        std::memcpy(raw, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), CompanyInfo::kHeadSize)));
        return;
    }
    const int tail = CompanyInfo::kSize - CompanyInfo::kHeadSize;
    std::memcpy(raw + CompanyInfo::kHeadSize, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), tail)));
    std::memset(rec->cleared247, 0, sizeof rec->cleared247);
}

enum class PartRead { Read, Unreadable, Damaged, Interrupted };

// One part of the record; a part without a row or bytes, or one the engine
// could not read, leaves the record's bytes as they were. db is opened on
// the file when it is not open yet (both parts are read on one connection).
PartRead readPart(DaoDatabase &db, const QString &file, CompanyInfo *rec, int part, QString *interrupted)
{
    try {
        if (!db.IsOpen())
            db.Open(file, false, true, CompanyConnectString(), DaoPath::Chosen);
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM ") + partTable(part));
        bool read = false;
        if (!rs.IsEOF()) {
            const QVariant v = rs.GetFieldValue(0);
            const QByteArray bytes = v.toByteArray();
            if (!IsNull(v) && !bytes.isEmpty()) {
                applyPart(rec, part, bytes);
                read = true;
            }
        }
        rs.Close();
        return read ? PartRead::Read : PartRead::Unreadable;
    } catch (const DaoException &e) {
        // A write left unfinished that could not be undone here is no
        // damage: the file is sound once its folder takes writes again.
        if (e.code() == DaoError::InterruptedWrite) {
            *interrupted = e.description();
            return PartRead::Interrupted;
        }
        return e.code() == DaoError::NotADatabase ? PartRead::Damaged : PartRead::Unreadable;
    }
}

// Compacts the damaged file into a new one beside it and puts it in the
// damaged file's place. The damaged file is replaced only once the
// compacted copy exists and opens, by one rename.
bool repairFile(const QString &file)
{
    const QString repaired =
        QStringLiteral("%1%2.ma1").arg(file.left(file.size() - 4)).arg(qint64(std::time(nullptr)));
    try {
        DaoDatabase::CompactDatabase(file, repaired);
        DaoDatabase probe;
        probe.Open(repaired, false, true, CompanyConnectString(), DaoPath::Chosen);
        probe.Close();
    } catch (const DaoException &e) {
        // The name is predictable: what already held it was not made here
        // and stays; a copy made here is removed only as the plain file it is.
        if (e.code() != DaoError::ExistsAlready) {
            RemoveOwnedFile(repaired);
            TvrMessageBox(DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description(), QString(), MB_OK);
            return false;
        }
        // Said with both files and what is in the way.
        struct stat found {};
        const bool seen = ::lstat(QFile::encodeName(repaired).constData(), &found) == 0;
        TvrMessageBox(QStringLiteral("'%1' を修復できませんでした。\n修復したファイルを作る '%2' の場所に%3があります。")
                          .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(repaired),
                               seen ? OwnedFoundText(repaired, found) : QStringLiteral("ほかのファイル")),
                      QString(), MB_OK);
        return false;
    }
    if (std::rename(QFile::encodeName(repaired).constData(), QFile::encodeName(file).constData()) != 0) {
        const QString reason = OsErrorText(errno);
        RemoveOwnedFile(repaired);
        TvrMessageBox(reason, QString(), MB_OK);
        return false;
    }
    TvrMessageBox(QStringLiteral("修復が完了しましたが、仕訳データが破損している可能性が有りますので確認して下さい。"),
                  QString(), MB_OK);
    return true;
}

} // namespace

CompanyRecordRead ReadCompanyRecord(const QString &file, CompanyInfo *rec)
{
    DaoDatabase db;
    QString interrupted;
    PartRead parts[2] = {readPart(db, file, rec, 0, &interrupted), PartRead::Unreadable};
    // A damaged file fails both parts alike: one question for the file, and
    // no second part read from a file the user chose not to repair.
    if (parts[0] != PartRead::Damaged && parts[0] != PartRead::Interrupted)
        parts[1] = readPart(db, file, rec, 1, &interrupted);
    db.Close();
    if (parts[0] == PartRead::Interrupted || parts[1] == PartRead::Interrupted) {
        TvrMessageBox(interrupted, QString(), MB_OK | MB_ICONERROR);
        return CompanyRecordRead::Refused;
    }
    if (parts[0] == PartRead::Damaged || parts[1] == PartRead::Damaged) {
        const int answer = TvrMessageBox(
            QStringLiteral("'%1'のファイルが破損している可能性があります。\n自動修復を行いますか？").arg(file),
            QString(), MB_YESNO | MB_ICONERROR);
        if (answer != IDYES || !repairFile(file))
            return CompanyRecordRead::Refused;
        // Read the record again, from part 0, out of the repaired file.
        parts[0] = readPart(db, file, rec, 0, &interrupted);
        parts[1] = readPart(db, file, rec, 1, &interrupted);
        db.Close();
        if (parts[0] == PartRead::Damaged || parts[1] == PartRead::Damaged)
            return CompanyRecordRead::Refused;
    }
    if (rec->taxAccounting != 1 && rec->taxAccounting != 2)
        rec->taxAccounting = 2;
    return parts[0] == PartRead::Read && parts[1] == PartRead::Read ? CompanyRecordRead::Complete
                                                                     : CompanyRecordRead::Incomplete;
}

int ReadCompanyInfo(const QString &file, CompanyInfo *rec)
{
    ReadCompanyRecord(file, rec);
    return 0;
}

QString GetCompanyInfo(CompanyInfo *rec)
{
    if (ReadCompanyRecord(g_szCompanyBasePath + QStringLiteral(".ma1"), rec) == CompanyRecordRead::Refused)
        return QString();
    return g_szCompanyBasePath;
}

int WriteCompanyPart(const QString &file, const CompanyInfo *rec, int part, QString *cause, const QString &shownAs)
{
    const auto *raw = reinterpret_cast<const char *>(rec);
    const QByteArray bytes = part == 0 ? QByteArray(raw, CompanyInfo::kHeadSize)
                                       : QByteArray(raw + CompanyInfo::kHeadSize,
                                                    CompanyInfo::kSize - CompanyInfo::kHeadSize);
    try {
        DaoDatabase db;
        db.Open(file, false, false, CompanyConnectString(), DaoPath::Chosen);
        DaoTransaction trans(db);
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM ") + partTable(part));
        if (rs.IsEOF())
            rs.AddNew();
        else
            rs.Edit();
        rs.SetFieldValue(0, bytes);
        rs.Update();
        // One row only: further rows go.
        rs.MoveFirst();
        rs.MoveNext();
        while (!rs.IsEOF()) {
            rs.Delete();
            rs.MoveNext();
        }
        rs.Close();
        trans.commit();
        db.Close();
    } catch (const DaoException &e) {
        const QString text = DaoCauseShownAs(cause ? DaoReadFailureCause(e) : e.description(), file, shownAs);
        if (cause)
            *cause = text;
        else
            TvrMessageBox(DaoErrorHeading(e, QStringLiteral("DAO Error ")) + text, QString(), MB_OK);
        return 0;
    }
    return 1;
}

int WriteCompanyInfoH(const CompanyInfo *rec)
{
    return WriteCompanyPart(g_szCompanyBasePath + QStringLiteral(".ma1"), rec, 0);
}

int WriteCompanyInfoD(const CompanyInfo *rec)
{
    return WriteCompanyPart(g_szCompanyBasePath + QStringLiteral(".ma1"), rec, 1);
}

namespace {

DaoFieldInfo field(const char *name, int16_t type, int32_t size = 0, bool counter = false)
{
    DaoFieldInfo f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = DaoTypeSize(type, size);
    f.attributes = counter ? (dbFixedField | dbAutoIncrField) : (type == dbText ? dbVariableField : dbFixedField);
    f.allowZeroLength = type == dbText;
    return f;
}

// A table that cannot be made stays as it is; the writes below tell, and
// the cause is returned for them to tell.
QString createIfMissing(DaoDatabase &db, const char *name, const QList<DaoFieldInfo> &fields)
{
    try {
        if (!db.TableExists(QString::fromUtf8(name)))
            db.CreateTable(QString::fromUtf8(name), fields);
    } catch (const DaoException &e) {
        return DaoReadFailureCause(e);
    }
    return QString();
}

} // namespace

int CreateCompanyInfoTables(const CompanyInfo *rec, const QString &file, const QString &shownAs, QString *cause)
{
    const QString name = file.left(file.size() - 3) + QStringLiteral("ma1");
    // The first failure is the cause a failed write is told with: a table
    // missing follows from what stopped its making (what another user put
    // at the journal's name, say).
    QString first;
    try {
        DaoDatabase db;
        db.Open(name, false, false, CompanyConnectString(), DaoPath::Chosen);
        const QList<DaoFieldInfo> data{field("Data", dbLongBinary)};
        const QList<DaoFieldInfo> settings{field("ID", dbLong, 0, true), field("nFlag", dbInteger),
                                           field("Pos", dbInteger), field("Name", dbText, 100)};
        const std::pair<const char *, const QList<DaoFieldInfo> *> tables[] = {
            {"基本情報H", &data}, {"共通設定H", &settings}, {"共通設定D", &settings}, {"基本情報D", &data}};
        for (const auto &[table, fields] : tables)
            if (const QString failed = createIfMissing(db, table, *fields); first.isEmpty())
                first = failed;
        db.Close();
    } catch (const DaoException &e) {
        if (first.isEmpty())
            first = DaoReadFailureCause(e);
    }
    try {
        DaoDatabase db;
        db.Open(name, false, false, CompanyConnectString(), DaoPath::Chosen);
        db.Execute(QStringLiteral("UPDATE [Version] SET VER=3"), dbFailOnError);
        db.Close();
    } catch (const DaoException &) {
        // A file without the version table keeps its own.
    }
    if (cause) {
        if (WriteCompanyPart(name, rec, 0, cause, shownAs) && WriteCompanyPart(name, rec, 1, cause, shownAs))
            return 1;
        if (!first.isEmpty())
            *cause = DaoCauseShownAs(first, name, shownAs);
        return 0;
    }
    WriteCompanyPart(name, rec, 0, nullptr, shownAs);
    return WriteCompanyPart(name, rec, 1, nullptr, shownAs);
}

namespace {

QString joinFolder(const QString &folder, const QString &file)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder + file;
    return folder + u'/' + file;
}

} // namespace

void SetSideDatabasePaths()
{
    CTavroAppData &app = AppData();
    const QString company = SafeFileComponent(sjis::decode(app.m_companyInfo.companyName, 41));
    if (!app.m_bSiblingRunning) {
        app.m_strMyNumberDbPath = joinFolder(app.m_strMyNumberDir, company + QStringLiteral(".mno"));
    } else {
        const QString folder = QFileInfo(app.m_strDataPath).path();
        app.m_strMyNumberDbPath = joinFolder(folder, company + QStringLiteral(".mno"));
    }
    app.m_strLogDbPath = joinFolder(app.m_strLogDir, company + QStringLiteral(".log"));
}
