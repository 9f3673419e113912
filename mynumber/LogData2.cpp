// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/LogData2.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <regex>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include "mynumber/SideDatabaseFile.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"

namespace {

// Appends entries to the open company's operation log, reads them back and filters them for
// display. AppendLogData2 opens the database anew for each entry, after seeing to the folder, the
// file and the table; CLogData2List::Load turns the stored rows into records, and FilterLogData2
// selects among them by the texts LogData2Texts gives. The reason for a failed write goes into one
// shared string, which LogWriteFailedMessage reads, so the message has to be fetched before the
// next append clears it.
const QString kLogFile = QStringLiteral("ログファイル");

// Why the last entry could not be written, where that can be said.
QString &LastLogError()
{
    // One string for the whole process, handed out by reference so that the writers can assign and
    // clear it in place. An empty text means that no reason is known.
    static QString text;
    return text;
}

QString logCompanyName()
{
    return sjis::decode(AppData().m_companyInfo.companyName, 41);
}

// A loaded text cut to the bytes its buffer holds, on a character boundary.
QString Fit(const QString &text, int maxBytes)
{
    // No UTF-16 unit takes more than two CP932 bytes: most texts need no
    // conversion to know that they fit.
    if (text.size() * 2 <= maxBytes)
        return text;
    // With a limit of 127, a text of 63 units passes above without a conversion (126), while one
    // of 64 units (128) is measured here and cut only if its real byte length is over 127.
    return sjis::byteLength(text) > maxBytes ? sjis::truncate(text, maxBytes) : text;
}

// Whether an ECMAScript pattern is plain text, which matches exactly where
// the text occurs.
bool IsLiteralPattern(const QString &pattern)
{
    // A character listed here without need only sends the pattern down the slower expression path
    // with the same result; a special one left out would be searched for as itself and change what
    // is found.
    static const QString special = QStringLiteral("^$\\.*+?()[]{}|/");
    for (QChar c : pattern)
        if (special.contains(c))
            return false;
    return true;
}

// The text as the wide characters the expression runs on, in a reused buffer.
void ToWide(const QString &text, std::wstring *out)
{
    // The caller passes the same string for text after text, so its storage can be reused instead
    // of being allocated each time.
    out->clear();
    out->reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A surrogate pair becomes one wide character, as toStdWString does for the pattern where
        // wchar_t has 32 bits; otherwise a "." would match half a character. D842 DFB7, for
        // example, becomes the single value 20BB7.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out->push_back(wchar_t(QChar::surrogateToUcs4(c, text[i + 1])));
            ++i;
        } else {
            // An unpaired surrogate lands here too and is passed on as its own value.
            out->push_back(wchar_t(c.unicode()));
        }
    }
}

} // namespace

DaoFieldInfo MakeDaoFieldInfo(short ordinal, const QString &name, short type, long size)
{
    // For the fixed types the size follows from the type and the caller's size is ignored, except
    // that -1 with dbLong asks for an automatic number. AutoNo, given as (0, dbLong, -1), comes
    // out with size 4, dbAutoIncrField and position 1.
    DaoFieldInfo f;
    f.name = name;
    f.type = type;
    switch (type) {
    case dbBoolean:
    case dbByte:
        f.size = 1;
        break;
    case dbInteger:
        f.size = 2;
        break;
    case dbLong:
    case dbSingle:
        f.size = 4;
        break;
    case dbCurrency:
    case dbDouble:
    case dbDate:
        f.size = 8;
        break;
    case dbLongBinary:
        f.size = 0;
        break;
    default:
        // Text keeps the size the caller gives, such as 128 for System.
        f.size = int32_t(size);
    }
    if (type == dbLong && size == -1)
        f.attributes = dbAutoIncrField;
    else if (type == dbText)
        f.attributes = dbVariableField;
    else
        f.attributes = dbFixedField;
    // Callers count fields from 0, the stored position counts from 1.
    f.ordinalPosition = ordinal + 1;
    f.required = false;
    f.allowZeroLength = (type == dbText);
    f.defaultValue = (type == dbText) ? QString() : QStringLiteral("0");
    return f;
}

void RestrictToOwner(const QString &path)
{
    // Through a descriptor of the file itself: whatever may have come to
    // the name since (a link to another file of the user's) keeps its mode.
    const OwnedFile file = OpenOwnedFile(path, O_RDONLY, OwnedBy::Me);
    // A file that cannot be opened as one of this user's is passed over silently, and its mode
    // stays as it was.
    if (!file)
        return;
    ::fchmod(file.fd, S_IRUSR | S_IWUSR);
    ::close(file.fd);
}

void CreateLogData2Table(DaoDatabase *db)
{
    // Load finds the columns by these names, not by position. System, MenuID, Flag and UserName
    // are declared one larger than the byte limit Load cuts them to (128 against 127, 64 against
    // 63); Comment has 255 in both places.
    db->CreateTable(QStringLiteral("LOGDATA2"),
                    {MakeDaoFieldInfo(0, QStringLiteral("AutoNo"), dbLong, -1),
                     MakeDaoFieldInfo(1, QStringLiteral("System"), dbText, 128),
                     MakeDaoFieldInfo(2, QStringLiteral("MenuID"), dbText, 128),
                     MakeDaoFieldInfo(3, QStringLiteral("Flag"), dbText, 128),
                     MakeDaoFieldInfo(4, QStringLiteral("Time"), dbDouble, 8),
                     MakeDaoFieldInfo(5, QStringLiteral("UserName"), dbText, 64),
                     MakeDaoFieldInfo(6, QStringLiteral("Comment"), dbText, 255),
                     MakeDaoFieldInfo(7, QStringLiteral("顧客名"), dbText, 255)});
}

int CreateLogDatabase()
{
    // CreateSideDatabase reports a failure as text, and an empty text means success. The text is
    // kept for LogWriteFailedMessage, and the 1 or 0 returned is derived from it.
    LastLogError() = CreateSideDatabase(AppData().m_strLogDbPath, kLogFile, false,
                                        [](DaoDatabase &db) { CreateLogData2Table(&db); });
    return LastLogError().isEmpty() ? 1 : 0;
}

QString LogWriteFailedMessage()
{
    const QString text = QStringLiteral("ログ情報を書き込めませんでした。");
    return LastLogError().isEmpty() ? text : text + u'\n' + LastLogError();
}

int AppendLogData2(CLogData2List *log, const QString &work, const QString &comment)
{
    CTavroAppData &app = AppData();
    // Without an open company there is nothing to log, which counts as success, so callers that
    // test for 0 report no failure.
    if (!app.isCompanyOpen() || app.m_strLogDbPath.isEmpty())
        return 0;
    LastLogError().clear();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The log's folder is used only as a folder of this user (made when
    // missing): a link there would put the log where another may read it.
    const QString folder = QFileInfo(app.m_strLogDbPath).path();
    struct stat found {};
    if (const int err = UseOwnedFolder(folder, &found); err != 0) {
        // ENOTDIR means that something other than a usable folder stands at the place. The text
        // then says what was found and, for a folder of another user, whose it is; other errors
        // are told in the system's words.
        const QString why = err == ENOTDIR
                                ? QStringLiteral("ログフォルダ '%1' の場所に%2があります。")
                                      .arg(QDir::toNativeSeparators(folder), OwnedFoundText(folder, found)) +
                                      (S_ISDIR(found.st_mode) && found.st_uid != ::geteuid()
                                           ? QStringLiteral(" (ユーザー '%1' のもの)").arg(UserNameOf(found.st_uid))
                                           : QString())
                                : QStringLiteral("ログフォルダ '%1' を使用できません。%2")
                                      .arg(QDir::toNativeSeparators(folder), OsErrorText(err));
        LastLogError() = QStringLiteral("%1 '%2' に書き込めません。").arg(kLogFile, QDir::toNativeSeparators(app.m_strLogDbPath)) + why;
        return -1;
    }
    struct stat st {};
    // lstat looks at the name itself, so a link whose target is missing counts as present and no
    // new file is made in its place.
    if (::lstat(QFile::encodeName(app.m_strLogDbPath).constData(), &st) != 0 && !CreateLogDatabase())
        return -1;
    try {
        DaoDatabase db;
        db.Open(app.m_strLogDbPath);
        if (!db.TableExists(QStringLiteral("LOGDATA2")))
            CreateLogData2Table(&db);
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [LOGDATA2]"));
        // AutoNo is not set below: the engine numbers the entry, and Load relies on that number
        // for its order.
        rs.AddNew();
        rs.SetFieldValue(QStringLiteral("System"), QStringLiteral("会計"));
        rs.SetFieldValue(QStringLiteral("MenuID"), QString(""));
        rs.SetFieldValue(QStringLiteral("Flag"), work);
        // A double holds whole seconds exactly up to 2^53, so the conversion loses nothing.
        rs.SetFieldValue(QStringLiteral("Time"), double(now));
        // The list may be null; the entry is then written with an empty user name.
        rs.SetFieldValue(QStringLiteral("UserName"), log ? log->m_userName : QString(""));
        // A null comment leaves the field unset, while an empty one that is not null is stored as
        // an empty text.
        if (!comment.isNull())
            rs.SetFieldValue(QStringLiteral("Comment"), comment);
        rs.SetFieldValue(QStringLiteral("顧客名"), logCompanyName());
        rs.Update();
        rs.Close();
        db.Close();
        return 0;
    } catch (const DaoException &e) {
        LastLogError() = SideDatabaseRefusal(kLogFile, app.m_strLogDbPath, e);
        return -1;
    }
}

CLogData2List::CLogData2List()
    : m_userName(sjis::truncate(QSysInfo::machineHostName(), 63))
{
}

CLogData2List::~CLogData2List() = default;

// Rows are added to those already held, so a reload needs Clear first. Rows read before a failure
// stay in the list although false is returned.
bool CLogData2List::Load()
{
    CTavroAppData &app = AppData();
    m_strLoadError.clear();
    if (!app.isCompanyOpen() || app.m_strLogDbPath.isEmpty() || !QFileInfo::exists(app.m_strLogDbPath))
        return true;
    try {
        DaoDatabase db;
        // The connection is read-only, so a missing table is not made here; the log just reads as
        // empty.
        db.Open(app.m_strLogDbPath, false, true);
        if (!db.TableExists(QStringLiteral("LOGDATA2")))
            return true;
        DaoRecordset rs(&db);
        rs.Open(dbOpenForwardOnly, QStringLiteral("SELECT * FROM [LOGDATA2] ORDER BY [AutoNo] ASC"));
        // The columns are looked up once, before the loop. A negative index stands for a column
        // the table lacks, and its value then reads as empty, or as 0 for the time.
        const int iSystem = rs.GetFieldIndex(QStringLiteral("System"));
        const int iMenu = rs.GetFieldIndex(QStringLiteral("MenuID"));
        const int iFlag = rs.GetFieldIndex(QStringLiteral("Flag"));
        const int iTime = rs.GetFieldIndex(QStringLiteral("Time"));
        const int iUser = rs.GetFieldIndex(QStringLiteral("UserName"));
        const int iComment = rs.GetFieldIndex(QStringLiteral("Comment"));
        auto text = [&rs](int i, int maxBytes) {
            if (i < 0 || rs.IsFieldNull(i))
                return QString();
            return Fit(rs.GetFieldText(i), maxBytes);
        };
        while (!rs.IsEOF()) {
            auto rec = std::make_unique<CLogData2Rec>();
            rec->system = text(iSystem, 127);
            rec->menu = text(iMenu, 127);
            rec->work = text(iFlag, 127);
            // A null time becomes 0, which LogData2Texts shows as the start of 1970 in local time,
            // 1970/01/01 09:00:00 in Japan.
            rec->time = (iTime < 0 || rs.IsFieldNull(iTime)) ? 0 : qint64(rs.GetFieldDouble(iTime));
            rec->user = text(iUser, 63);
            rec->comment = text(iComment, 255);
            m_rows.push_back(std::move(rec));
            rs.MoveNext();
        }
        return true;
    } catch (const DaoException &e) {
        // An interrupted write that could not be undone is told with the
        // file's name: the log is sound and readable once it is undone.
        if (e.code() == DaoError::InterruptedWrite)
            m_strLoadError = e.description();
        return false;
    }
}

std::array<QString, 6> LogData2Texts(const CLogData2Rec &rec)
{
    // The C library's local time: a Qt time-zone conversion per entry would
    // cost more than reading the whole log.
    const std::time_t t = std::time_t(rec.time);
    std::tm local{};
    char date[32] = "";
    // When the time cannot be converted the buffer stays empty, and the entry is shown without a
    // date.
    if (localtime_r(&t, &local))
        std::strftime(date, sizeof date, "%Y/%m/%d %H:%M:%S", &local);
    return {rec.user, QString::fromLatin1(date), rec.system, rec.menu, rec.work, rec.comment};
}

std::vector<const CLogData2Rec *> FilterLogData2(const std::vector<std::unique_ptr<CLogData2Rec>> &rows,
                                                 const QString &pattern)
{
    // The result points into rows and owns nothing, so it must be dropped before the records are
    // cleared or reloaded.
    std::vector<const CLogData2Rec *> kept;
    if (pattern.isEmpty()) {
        for (const auto &r : rows)
            kept.push_back(r.get());
        return kept;
    }
    if (pattern.size() > kMaxLogFilterChars)
        return kept;
    // A plain pattern gives the same case-sensitive matches as the expression at less cost. "abc"
    // is handled here, while "a/b" goes on to the expression because of its slash.
    if (IsLiteralPattern(pattern)) {
        for (const auto &r : rows)
            for (const QString &t : LogData2Texts(*r))
                if (t.contains(pattern)) {
                    kept.push_back(r.get());
                    // One matching text is enough; going on would list the same entry again.
                    break;
                }
        return kept;
    }
    try {
        // Only whether a match exists is asked, so nosubs spares the recording of groups. The
        // compile is inside the try because an invalid pattern throws.
        const std::wregex re(pattern.toStdWString(), std::regex_constants::ECMAScript | std::regex_constants::nosubs);
        std::wstring text;
        for (const auto &r : rows) {
            for (const QString &t : LogData2Texts(*r)) {
                ToWide(t, &text);
                if (std::regex_search(text, re)) {
                    kept.push_back(r.get());
                    break;
                }
            }
        }
    } catch (const std::regex_error &) {
        // A pattern that does not compile, or one that would take too long
        // on some text, lists nothing rather than a partial list.
        kept.clear();
    }
    return kept;
}
