// SPDX-License-Identifier: GPL-3.0-or-later
#include "mynumber/MyNumberData.h"

#include <array>
#include <unordered_map>

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "mynumber/LogData2.h"
#include "mynumber/MyNumberCrypt.h"
#include "mynumber/SideDatabaseFile.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"

namespace {

// Keeps a company's number records and the display password in an encrypted side database, and
// checks the check digits of numbers. Load fills the record lists and the saved copies; edits
// change only memory; Save encrypts all values before it writes them in one transaction, then logs
// the change and renews the copies that UndoCompanyNumber goes back to. A file that could not be
// read sets m_bUnread, and both saves refuse while it is set, so that records nobody has seen are
// not overwritten.
const QString kNoKey = QStringLiteral("個人番号の暗号化キーが設定されていないため、保存できませんでした。");
const QString kPasswordNotSaved = QStringLiteral("個人番号表示パスワードを保存できませんでした。");
const QString kStoreFile = QStringLiteral("個人番号ファイル");
// The tables without which a store was never usable.
const QStringList kStoreTables = {QStringLiteral("Number1"), QStringLiteral("Number2"), QStringLiteral("MyNumberPassword")};

// The company's number by its kind: a corporation's is its 法人番号.
QString NumberKind()
{
    return AppData().m_companyInfo.kojinFlag != 0 ? QStringLiteral("個人番号") : QStringLiteral("法人番号");
}

QString NotSavedText(const QString &why = QString())
{
    const QString text = QStringLiteral("%1を保存できませんでした。").arg(NumberKind());
    return why.isEmpty() ? text : text + u'\n' + why;
}

QString NoKeyText()
{
    return QStringLiteral("個人番号の暗号化キーが設定されていないため、%1を保存できませんでした。").arg(NumberKind());
}

QString TooLongText()
{
    return QStringLiteral("%1の内容が長すぎるため、保存できませんでした。").arg(NumberKind());
}

// A save refused because the store's file could not be read when the
// company was opened: writing now would delete the records it holds. What
// was not saved comes first, then why the file was not read, in the words
// the open used (the file and what stood in the way).
QString UnreadStoreText(const QString &notSaved, const QString &loadError, const QString &path)
{
    const QString why = loadError.isEmpty() ? QStringLiteral("個人番号ファイル「%1」を読み込めませんでした。").arg(path) : loadError;
    return notSaved + u'\n' + why + u'\n' +
           QStringLiteral("読み込めなかった番号を消さないよう、ファイルはそのままです。\n"
                          "ファイルを読み込めるようにしてから会社データを開き直し、もう一度登録してください。");
}

QString UnreadReason(const QString &path, const DaoException *e)
{
    // This description already names the file, so it is used alone.
    if (e && e->code() == DaoError::InterruptedWrite)
        return e->description();
    return QStringLiteral("個人番号ファイル「%1」を読み込めませんでした。%2")
        .arg(path, e ? QStringLiteral("\n") + e->description() : QString());
}

QString CodeField(int i)
{
    // The first two columns have names of their own and the count restarts after them: 0 gives
    // Code_1, 1 gives Code_2, 2 gives Code1 and 5 gives Code4. Table creation, Load and Save all
    // take their names from here, so a change would cut them off from existing files.
    if (i == 0)
        return QStringLiteral("Code_1");
    if (i == 1)
        return QStringLiteral("Code_2");
    return QStringLiteral("Code%1").arg(i - 1);
}

QString CompanyName()
{
    return sjis::decode(AppData().m_companyInfo.companyName, 41);
}

// The two stored parts of a text: its first 5 CP932 bytes and the rest. The
// cut may fall inside a character; both parts are joined again as bytes.
QByteArray PartBytes(const QString &text, int part)
{
    // The twelve digits 123456789012 split into "12345" and "6789012". A text of five bytes or
    // fewer has an empty second part.
    const QByteArray b = sjis::encode(text);
    return part == 0 ? b.left(5) : b.mid(5);
}

QString EncryptBytes(const CMyNumberCrypt &crypt, const QByteArray &bytes)
{
    return crypt.EncryptBytes(bytes);
}

// Logs a change of a value; false when the entry could not be written.
bool LogChange(CLogData2List *log, const QString &before, const QString &after, const QString &what)
{
    // An unchanged value needs no entry and counts as success. Otherwise empty to filled is logged
    // as 作成, filled to empty as 削除 and the rest as 修正; only the label goes into the entry, never
    // the value.
    if (before == after)
        return true;
    if (before.isEmpty())
        return AppendLogData2(log, QStringLiteral("作成"), what + QStringLiteral("登録")) == 0;
    if (after.isEmpty())
        return AppendLogData2(log, QStringLiteral("削除"), what + QStringLiteral("抹消")) == 0;
    return AppendLogData2(log, QStringLiteral("修正"), what + QStringLiteral("変更")) == 0;
}

const CMyNumberRec *FindCompany(const CMyNumberData::RecList &list)
{
    // The code -1 marks the company's own record among those of the employees.
    for (const auto &r : list)
        if (r->m_employeeCode == -1)
            return r.get();
    return nullptr;
}

// The store's four tables, in a new file.
void MakeStoreTables(DaoDatabase &db)
{
    QList<DaoFieldInfo> number;
    number << MakeDaoFieldInfo(0, QStringLiteral("ID"), dbLong, -1)
           << MakeDaoFieldInfo(1, QStringLiteral("従業員コード"), dbLong, 4);
    // The texts take the positions from 2 on, between the employee code and the two fields added
    // below. Number1 and Number2 share this one description because each record has a row in both.
    for (int i = 0; i < CMyNumberRec::kTextCount; ++i)
        number << MakeDaoFieldInfo(short(2 + i), CodeField(i), dbText, 255);
    number << MakeDaoFieldInfo(24, QStringLiteral("顧客名"), dbText, 255)
           << MakeDaoFieldInfo(25, QStringLiteral("Flag"), dbInteger, 2);
    // The tables are made in one transaction, so an interruption does not leave a store with only
    // some of them.
    DaoTransaction tx(db);
    db.CreateTable(QStringLiteral("Number1"), number);
    db.CreateTable(QStringLiteral("Number2"), number);
    db.CreateTable(QStringLiteral("MyNumberPassword"),
                   {MakeDaoFieldInfo(0, QStringLiteral("Password"), dbText, 64),
                    MakeDaoFieldInfo(1, QStringLiteral("UserName"), dbText, 64),
                    MakeDaoFieldInfo(2, QStringLiteral("顧客名"), dbText, 255)});
    db.CreateTable(QStringLiteral("LOGDATA"),
                   {MakeDaoFieldInfo(0, QStringLiteral("AutoNo"), dbLong, -1),
                    MakeDaoFieldInfo(1, QStringLiteral("MenuID"), dbLong, 4),
                    MakeDaoFieldInfo(2, QStringLiteral("Flag"), dbInteger, 2),
                    MakeDaoFieldInfo(3, QStringLiteral("Time"), dbDouble, 8),
                    MakeDaoFieldInfo(4, QStringLiteral("UserName"), dbText, 64),
                    MakeDaoFieldInfo(5, QStringLiteral("Comment"), dbText, 255),
                    MakeDaoFieldInfo(6, QStringLiteral("顧客名"), dbText, 255)});
    tx.commit();
}

QString CreateStoreFile(const QString &path, bool replaceUnusable)
{
    return CreateSideDatabase(path, kStoreFile, replaceUnusable, MakeStoreTables);
}

// Opens the store for writing, made first when there is none: one an
// earlier program left without its tables and without any record (it
// could not make them) is made anew. Throws DaoException as the open
// does; a store that could not be made is said in *error (false).
bool OpenStore(DaoDatabase &db, QString *error)
{
    const QString path = AppData().m_strMyNumberDbPath;
    struct stat st {};
    // lstat does not follow a link, so a link without a target counts as an existing file here and
    // is left to the open below.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        *error = CreateMyNumberDatabase();
        if (!error->isEmpty())
            return false;
    } else {
        bool unusable = false;
        try {
            // The probe is a read-only connection of its own, closed at the end of this block,
            // before the file may be replaced or opened for writing.
            DaoDatabase probe;
            probe.Open(path, false, true);
            unusable = IsTablelessEmpty(probe, kStoreTables);
        } catch (const DaoException &) {
            // Left to the open below, which says why.
        }
        if (unusable) {
            *error = CreateStoreFile(path, true);
            if (!error->isEmpty())
                return false;
        }
    }
    db.Open(path);
    return true;
}

// The index is the part number PartBytes takes: Number1 holds the first five bytes of each text,
// Number2 the rest.
const QString kNumberTables[] = {QStringLiteral("Number1"), QStringLiteral("Number2")};

// Files of the earlier layout lack the group field Flag: it is added, but
// only to a store the engine finds sound, so a damaged one stays as it was.
// db is open read-only; true when it was closed to add the field.
bool AddMissingGroupFields(DaoDatabase &db)
{
    QStringList missing;
    for (const QString &table : kNumberTables) {
        DaoFieldInfo info;
        // A table that is absent altogether is not listed; only an existing one can be given the
        // field.
        if (db.TableExists(table) && !db.GetFieldInfo(table, QStringLiteral("Flag"), &info))
            missing << table;
    }
    // CheckIntegrity answers with an empty text for a sound store.
    if (missing.isEmpty() || !db.CheckIntegrity().isEmpty())
        return false;
    const QString path = db.GetName();
    // The name is taken before this close. The read-only connection has to go because the field is
    // added through a second, writing one.
    db.Close();
    try {
        DaoDatabase store;
        store.Open(path);
        DaoTransaction tx(store);
        for (const QString &table : std::as_const(missing))
            store.CreateField(table, MakeDaoFieldInfo(25, QStringLiteral("Flag"), dbInteger, 2));
        tx.commit();
        store.Close();
    } catch (const DaoException &) {
        // Read as it is: the rows all belong to group 0.
    }
    // True even when the field could not be added: db is closed either way, and the caller must
    // open it again.
    return true;
}

} // namespace

bool MyNumberPasswordEquals(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // The difference in length is part of the result, because the loop reads a missing byte as
    // zero: "ab" and "ab" followed by a zero byte agree in every step, and only 2 ^ 3 = 1 tells
    // them apart. The loop has no early exit, so its length does not depend on where the texts
    // differ.
    unsigned diff = unsigned(x.size() ^ y.size());
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char cx = i < x.size() ? uchar(x[i]) : 0;
        const unsigned char cy = i < y.size() ? uchar(y[i]) : 0;
        diff |= unsigned(cx ^ cy);
    }
    return diff == 0;
}

bool IsValidMyNumber(const QString &digits, bool soleProprietor)
{
    // An empty number is valid, which lets SetCompanyNumber clear the stored one.
    if (digits.isEmpty())
        return true;
    const int len = soleProprietor ? 12 : 13;
    if (digits.size() != len)
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    auto d = [&digits](int i) { return digits[i].unicode() - '0'; };
    if (soleProprietor) {
        int sum = 0;
        // The first eleven digits are weighted from the right with 2 to 7 and then 2 to 6. For
        // 12345678901 the sum is 212, the remainder by 11 is 3, and the last digit must be 8.
        for (int n = 1; n <= 11; ++n) {
            const int q = n <= 6 ? n + 1 : n - 5;
            sum += d(11 - n) * q;
        }
        const int r = sum % 11;
        // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both stand for
        // check digit 0.
        const int check = r <= 1 ? 0 : 11 - r;
        return d(11) == check;
    }
    int sum = 0;
    // Here the check digit comes first, and the twelve others are weighted 1, 2, 1, 2 from the
    // right. For 123456789012 the sum is 74, the remainder by 9 is 2, and the leading digit must
    // be 7. The result lies between 1 and 9, so a leading 0 never passes.
    for (int n = 1; n <= 12; ++n)
        sum += d(13 - n) * (n % 2 ? 1 : 2);
    return d(0) == 9 - sum % 9;
}

bool IsValidMyNumber(const QString &digits)
{
    return IsValidMyNumber(digits, AppData().m_companyInfo.kojinFlag != 0);
}

QString CreateMyNumberDatabase()
{
    return CreateStoreFile(AppData().m_strMyNumberDbPath, false);
}

CMyNumberData::CMyNumberData() = default;

CMyNumberData::~CMyNumberData()
{
    Clear();
}

void CMyNumberData::Clear()
{
    m_records.clear();
    m_savedRecords.clear();
    m_records1.clear();
    m_strPassword.fill(QChar(0));
    m_strPassword.clear();
    m_strSavedPassword.fill(QChar(0));
    m_strSavedPassword.clear();
    // Lifts the block on both saves, which belongs to the file that was loaded.
    m_bUnread = false;
    m_strLoadError.clear();
}

// Returns 1 when the store was read and 0 otherwise; m_bUnread then tells a failure from a store
// that is missing or empty. Records are added to the lists, so a second load needs Clear first.
int CMyNumberData::Load()
{
    CTavroAppData &app = AppData();
    m_bUnread = false;
    m_strLoadError.clear();
    // No file is no failure: m_bUnread stays false, and the next save may make the store.
    if (!app.isCompanyOpen() || !QFileInfo::exists(app.m_strMyNumberDbPath))
        return 0;
    const QString path = app.m_strMyNumberDbPath;
    // Keeps the first reason found, so a later failure does not cover up the one that came before.
    // It returns 0 for use as the result of Load.
    auto unread = [&](const DaoException *e) {
        m_bUnread = true;
        if (m_strLoadError.isEmpty())
            m_strLoadError = UnreadReason(path, e);
        return 0;
    };
    const CMyNumberCrypt crypt;
    if (!crypt.IsValid()) {
        m_strLoadError = QStringLiteral("個人番号の暗号化キーが設定されていないため、個人番号ファイル「%1」を読み込めませんでした。")
                             .arg(path);
        return unread(nullptr);
    }
    // Read through a read-only connection: a load never writes records to
    // the store (an interrupted save is rolled back first, by the engine's
    // own recovery, so that its records are read as last committed).
    DaoDatabase db;
    try {
        db.Open(path, false, true);
        // A save killed before its journal was whole left a journal the
        // engine never plays back nor removes until the next save: it goes
        // now, also for a store the start does not look at (the one beside
        // the company file).
        DaoRemoveUnfinishedJournal(path);
        // A store an earlier program could not make its tables in holds
        // nothing: it reads as no store, and the next save makes it anew.
        if (IsTablelessEmpty(db, kStoreTables))
            return 0;
        // True means that db was closed on the way, whether or not the field could be added, so it
        // is opened again, read-only as before.
        if (AddMissingGroupFields(db))
            db.Open(path, false, true);
    } catch (const DaoException &e) {
        return unread(&e);
    }
    int result = 1;
    // The first parts as bytes, so a cut inside a character joins exactly.
    std::unordered_map<const CMyNumberRec *, std::array<QByteArray, CMyNumberRec::kTextCount>> headBytes;
    // The order matters: Number1 creates the records, and Number2 only completes them. A failure
    // in one table does not stop the reading of the other, but the store counts as unread.
    for (int part = 0; part < 2; ++part) {
        const QString &table = kNumberTables[part];
        try {
            DaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM %1 ORDER BY [ID] ASC").arg(table));
            const int iCode = rs.GetFieldIndex(QStringLiteral("従業員コード"));
            const int iFlag = rs.GetFieldIndex(QStringLiteral("Flag"));
            int iText[CMyNumberRec::kTextCount];
            for (int i = 0; i < CMyNumberRec::kTextCount; ++i)
                iText[i] = rs.GetFieldIndex(CodeField(i));
            while (!rs.IsEOF()) {
                const int e = rs.IsFieldNull(iCode) ? 0 : int(rs.GetFieldInt(iCode));
                // Only a stored 1 means group 1. A missing column, a null or another value puts
                // the row in group 0.
                const int g = (iFlag >= 0 && !rs.IsFieldNull(iFlag) && rs.GetFieldInt(iFlag) == 1) ? 1 : 0;
                RecList &list = g ? m_records1 : m_records;
                auto decrypted = [&](int i) {
                    return (iText[i] < 0 || rs.IsFieldNull(iText[i])) ? QByteArray() : crypt.DecryptBytes(rs.GetFieldText(iText[i]));
                };
                if (part == 0) {
                    auto rec = std::make_unique<CMyNumberRec>();
                    rec->m_employeeCode = e;
                    // The record's address is the key. It stays the same when the unique_ptr is
                    // moved into the list below, so the second pass finds the bytes again.
                    auto &heads = headBytes[rec.get()];
                    for (int i = 0; i < CMyNumberRec::kTextCount; ++i) {
                        heads[i] = decrypted(i);
                        rec->m_texts[i] = sjis::decode(heads[i]);
                    }
                    list.push_back(std::move(rec));
                } else {
                    CMyNumberRec *rec = nullptr;
                    // The parts are joined by employee code within the same group; a second part
                    // without a matching record is passed over.
                    for (auto &r : list)
                        if (r->m_employeeCode == e) {
                            rec = r.get();
                            break;
                        }
                    if (rec) {
                        const auto heads = headBytes.find(rec);
                        for (int i = 0; i < CMyNumberRec::kTextCount; ++i) {
                            const QByteArray tail = decrypted(i);
                            // Head and tail are joined as bytes and decoded together. With
                            // two-byte characters the cut after byte 5 falls inside the third one,
                            // and decoding the halves separately would lose it. An empty tail
                            // leaves the text the first pass decoded.
                            if (!tail.isEmpty())
                                rec->m_texts[i] = sjis::decode((heads != headBytes.end() ? heads->second[i] : sjis::encode(rec->m_texts[i])) + tail);
                        }
                        // The saved copy is taken here, once both parts are joined, so that it
                        // holds the whole texts. Group 1 gets no copies: only the company's record
                        // in group 0 is compared and undone.
                        if (g == 0) {
                            auto copy = std::make_unique<CMyNumberRec>();
                            copy->CopyFrom(*rec);
                            m_savedRecords.push_back(std::move(copy));
                        }
                    }
                }
                rs.MoveNext();
            }
        } catch (const DaoException &e) {
            result = unread(&e);
        }
    }
    // The password is read even after a failure above. If it cannot be read, the whole store
    // counts as unread, because a save could otherwise replace a password nobody has seen.
    if (!LoadPassword(&db))
        result = unread(nullptr);
    db.Close();
    return result;
}

int CMyNumberData::LoadPassword(DaoDatabase *db)
{
    const CMyNumberCrypt crypt;
    int result = 1;
    try {
        DaoRecordset rs(db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM MyNumberPassword"));
        // Without a row the password in memory stays as it is.
        if (!rs.IsEOF()) {
            const int i = rs.GetFieldIndex(QStringLiteral("Password"));
            m_strPassword = rs.IsFieldNull(i) ? QString() : crypt.Decrypt(rs.GetFieldText(i));
        }
    } catch (const DaoException &) {
        result = 0;
    }
    // From here on the two are equal, so SaveMyNumberPassword logs only what changes after the
    // load.
    m_strSavedPassword = m_strPassword;
    return result;
}

int CMyNumberData::Save()
{
    m_strLastError.clear();
    m_bLogFailed = false;
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen() || app.m_strMyNumberDbPath.isEmpty()) {
        m_strLastError = NotSavedText();
        return 0;
    }
    // Save deletes the rows it has no record for, so writing after a failed load would remove what
    // the file still holds.
    if (m_bUnread) {
        m_strLastError = UnreadStoreText(NotSavedText(), m_strLoadError, app.m_strMyNumberDbPath);
        return 0;
    }
    const CMyNumberCrypt crypt;
    if (!crypt.IsValid()) {
        m_strLastError = NoKeyText();
        return 0;
    }
    // Encrypt everything first: a value that does not fit refuses the save
    // before the file is touched.
    struct Row {
        int code;
        int group;
        QVariant texts[2][CMyNumberRec::kTextCount];
    };
    std::vector<Row> rows;
    for (int g = 0; g < 2; ++g) {
        // Both groups go into one list, group 0 first; the Flag column keeps them apart in the
        // file.
        for (const auto &r : g == 0 ? m_records : m_records1) {
            Row row{r->m_employeeCode, g, {}};
            for (int i = 0; i < CMyNumberRec::kTextCount; ++i) {
                for (int part = 0; part < 2; ++part) {
                    const QByteArray bytes = PartBytes(r->m_texts[i], part);
                    // The limit holds for each part: with five bytes in the first, a text may have
                    // up to 103 bytes in all.
                    if (bytes.size() > CMyNumberCrypt::kMaxPlainBytes) {
                        m_strLastError = TooLongText();
                        return 0;
                    }
                    const QString enc = bytes.isEmpty() ? QString() : EncryptBytes(crypt, bytes);
                    // An empty result for bytes that are not empty means the encryption refused
                    // them. Going on would store null and lose the value without a word.
                    if (!bytes.isEmpty() && enc.isEmpty()) {
                        m_strLastError = NotSavedText();
                        return 0;
                    }
                    // An empty part is stored as null, which Load reads back as empty.
                    row.texts[part][i] = enc.isEmpty() ? QVariant() : QVariant(enc);
                }
            }
            rows.push_back(std::move(row));
        }
    }
    try {
        DaoDatabase db;
        QString notMade;
        if (!OpenStore(db, &notMade)) {
            m_strLastError = NotSavedText(notMade);
            return 0;
        }
        {
            // Both tables are written in one transaction, so the first and second parts of a text
            // cannot come from different saves.
            DaoTransaction tx(db);
            for (int part = 0; part < 2; ++part) {
                const QString &table = kNumberTables[part];
                DaoRecordset rs(&db);
                rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM %1 ORDER BY [ID] ASC").arg(table));
                for (const Row &row : rows) {
                    // Stored rows are reused in ID order, whoever they belonged to, and new ones
                    // are added once they run out. With 3 rows stored and 5 to write, three are
                    // edited and two added; with 2 to write, two are edited and the third is
                    // deleted below.
                    if (rs.IsEOF())
                        rs.AddNew();
                    else
                        rs.Edit();
                    rs.SetFieldValue(QStringLiteral("従業員コード"), row.code);
                    for (int i = 0; i < CMyNumberRec::kTextCount; ++i)
                        rs.SetFieldValue(CodeField(i), row.texts[part][i]);
                    rs.SetFieldValue(QStringLiteral("顧客名"), CompanyName());
                    rs.SetFieldValue(QStringLiteral("Flag"), row.group);
                    // The mode has to be read before Update ends it. Only an edited row is stepped
                    // past; after an addition the stored rows had already run out.
                    const bool added = rs.GetEditMode() == dbEditAdd;
                    rs.Update();
                    if (!added)
                        rs.MoveNext();
                }
                // Rows left over belong to records no longer in memory; if they stayed, the next
                // load would bring them back.
                while (!rs.IsEOF()) {
                    rs.Delete();
                    rs.MoveNext();
                }
            }
            tx.commit();
        }
        db.Close();
    } catch (const DaoException &e) {
        m_strLastError = NotSavedText(SideDatabaseRefusal(kStoreFile, app.m_strMyNumberDbPath, e));
        return 0;
    }
    // Logging comes after the commit, so the log never tells of a save that failed. An entry that
    // cannot be written sets only m_bLogFailed, and the save still returns 1.
    const CMyNumberRec *now = FindCompany(m_records);
    const CMyNumberRec *before = FindCompany(m_savedRecords);
    if (now)
        m_bLogFailed = !LogChange(m_log, before ? before->m_texts[0] : QString(), now->m_texts[0], QStringLiteral("基本情報の個人番号"));
    // The copies are renewed only now, because before points into this list and LogChange still
    // needed its old text.
    m_savedRecords.clear();
    for (const auto &r : m_records) {
        auto copy = std::make_unique<CMyNumberRec>();
        copy->CopyFrom(*r);
        m_savedRecords.push_back(std::move(copy));
    }
    return 1;
}

QString CMyNumberData::GetCompanyNumber() const
{
    const CMyNumberRec *r = FindCompany(m_records);
    return r ? r->m_texts[0] : QString();
}

int CMyNumberData::SetCompanyNumber(const QString &digits)
{
    // An invalid number leaves the records untouched. A valid one changes memory only, until Save
    // is called.
    if (!IsValidMyNumber(digits))
        return 0;
    CMyNumberRec *rec = nullptr;
    for (auto &r : m_records)
        if (r->m_employeeCode == -1) {
            rec = r.get();
            break;
        }
    // The company gets its record with the first number entered; later calls reuse it, so there is
    // no second record with code -1 from here.
    if (!rec) {
        m_records.push_back(std::make_unique<CMyNumberRec>());
        rec = m_records.back().get();
    }
    rec->m_employeeCode = -1;
    rec->m_texts[0] = digits;
    return 1;
}

void CMyNumberData::UndoCompanyNumber()
{
    const CMyNumberRec *saved = FindCompany(m_savedRecords);
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if ((*it)->m_employeeCode != -1)
            continue;
        // With a saved copy the whole record goes back to it; without one the record was never
        // stored and is removed. The return right after matters, as erase makes the iterator
        // invalid.
        if (saved)
            (*it)->CopyFrom(*saved);
        else
            m_records.erase(it);
        return;
    }
}

int SaveMyNumberPassword(CMyNumberData *data)
{
    data->m_strLastError.clear();
    data->m_bLogFailed = false;
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen() || app.m_strMyNumberDbPath.isEmpty()) {
        data->m_strLastError = kPasswordNotSaved;
        return 0;
    }
    // The password row of an unread file may hold a password this store
    // does not know of.
    if (data->m_bUnread) {
        data->m_strLastError = UnreadStoreText(kPasswordNotSaved, data->m_strLoadError, app.m_strMyNumberDbPath);
        return 0;
    }
    const CMyNumberCrypt crypt;
    if (!crypt.IsValid()) {
        data->m_strLastError = kNoKey;
        return 0;
    }
    // The password is encrypted as one piece, not in two parts, so the limit applies to all of it.
    if (sjis::byteLength(data->m_strPassword) > CMyNumberCrypt::kMaxPlainBytes) {
        data->m_strLastError = TooLongText();
        return 0;
    }
    const QString enc = crypt.Encrypt(data->m_strPassword);
    // As in Save, an empty result for a password that is not empty is a refusal, and storing it
    // would erase the password.
    if (!data->m_strPassword.isEmpty() && enc.isEmpty()) {
        data->m_strLastError = kPasswordNotSaved;
        return 0;
    }
    try {
        DaoDatabase db;
        QString notMade;
        if (!OpenStore(db, &notMade)) {
            data->m_strLastError = kPasswordNotSaved + u'\n' + notMade;
            return 0;
        }
        DaoTransaction tx(db);
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM MyNumberPassword"));
        // The table is used for a single password: the first row is edited when there is one, and
        // otherwise added.
        if (rs.IsEOF())
            rs.AddNew();
        else
            rs.Edit();
        // An empty password is stored as null, which LoadPassword reads as no password.
        rs.SetFieldValue(QStringLiteral("Password"), enc.isEmpty() ? QVariant() : QVariant(enc));
        rs.SetFieldValue(QStringLiteral("顧客名"), CompanyName());
        rs.Update();
        rs.Close();
        tx.commit();
        db.Close();
    } catch (const DaoException &e) {
        data->m_strLastError = kPasswordNotSaved + u'\n' + SideDatabaseRefusal(kStoreFile, app.m_strMyNumberDbPath, e);
        return 0;
    }
    // Compared with the password last loaded or saved, so this must run before the assignment
    // below. A failed log entry does not undo the save.
    data->m_bLogFailed =
        !LogChange(data->m_log, data->m_strSavedPassword, data->m_strPassword, QStringLiteral("個人番号表示パスワード"));
    data->m_strSavedPassword = data->m_strPassword;
    return 1;
}
