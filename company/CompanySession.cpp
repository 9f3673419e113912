// SPDX-License-Identifier: GPL-3.0-or-later
#include "company/CompanySession.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInUse.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/file/Leftovers.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"

#include "accounts/AccountAssignments.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/DateHelpers.h"
#include "session/FilePasswordData.h"
#include "session/KyoutuuSettei.h"
#include "company/LedgerConversions.h"
#include "session/SyouhizeiSettei.h"
#include "session/TVRDatabase.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanEngine.h"
#include "cashflow/PlwTables.h"
#include "dbschema/ModuleData.h"
#include "dbschema/SchemaUpgrade.h"
#include "ledger/BumonMas.h"
#include "ledger/Data.h"
#include "ledger/KanjouMas.h"
#include "mynumber/MyNumberSession.h"
#include "nextyear/UpdateLeftovers.h"
#include "reports/statements/KakusyuSetteiData.h"

namespace {

QString &copyFolder()
{
    static QString folder;
    return folder;
}

int fail()
{
    AppData().m_bReadOnly = 0;
    return 0;
}

void closeSessionDb()
{
    if (g_pDaoTableDef)
        g_pDaoTableDef->Close();
    if (g_pDaoDatabase && g_pDaoDatabase->IsOpen())
        g_pDaoDatabase->Close();
}

void removeCopyFolder()
{
    QString &folder = copyFolder();
    if (!folder.isEmpty()) {
        QDir(folder).removeRecursively();
        folder.clear();
    }
}

// The computer named in the engine's "in use" error. A holder on this
// computer (another user or program here) is "自分", not another computer.
QString holderName(const DaoException &e)
{
    if (e.origin() == DaoThisHost())
        return QStringLiteral("自分");
    if (!e.origin().isEmpty())
        return QStringLiteral("'%1'").arg(e.origin());
    const QString &d = e.description();
    const int a = d.indexOf(u'\'');
    const int b = a < 0 ? -1 : d.indexOf(u'\'', a + 1);
    return QStringLiteral("'%1'").arg(b < 0 ? QString() : d.mid(a + 1, b - a - 1));
}

// Who holds the file, for a message that goes on "…のコンピューター".
QString heldByName(const DaoException &e, bool siblingRunning)
{
    const DaoHolder holder = DaoHolderOf(e);
    if (holder.kind == DaoHolder::User || holder.kind == DaoHolder::Stalled || holder.kind == DaoHolder::Journal)
        return QStringLiteral("ユーザー '%1' ").arg(holder.name);
    return siblingRunning ? QStringLiteral("他") : holderName(e);
}

// The question before a read-only open, naming what holds the file as what
// it is: a computer, a user whose lock file this user can neither take nor
// remove (and how it goes), or what sits where the lock file belongs.
QString readOnlyQuestion(const DaoException &e, bool siblingRunning)
{
    const QString ask = QStringLiteral("\n\n読み込み専用でオープンしますか？");
    const DaoHolder holder = DaoHolderOf(e);
    const QString lock = QDir::toNativeSeparators(holder.lockPath);
    switch (holder.kind) {
    case DaoHolder::NotALock:
        return QStringLiteral("ロックファイル '%1' の場所に%2があるため、このファイルを書き込みできるように開けません。")
                   .arg(lock, holder.found) +
               ask;
    case DaoHolder::User:
        if (holder.idle)
            return QStringLiteral("このファイルのロックファイル '%1' はユーザー '%2' のもので、このユーザーには使用も削除もできません。"
                                  "このファイルを開いているプログラムはありません。\n"
                                  "ユーザー '%2' (または管理者) がこのファイルを開いて閉じると、ロックファイルは削除されます。")
                       .arg(lock, holder.name) +
                   ask;
        return QStringLiteral("このファイルはユーザー '%2' が開いている可能性があります。ロックファイル '%1' はユーザー '%2' "
                              "のもので、このユーザーには読むことも使用することもできません。\n"
                              "開いているプログラムがなければ、ユーザー '%2' (または管理者) がこのファイルを開いて閉じると、"
                              "ロックファイルは削除されます。")
                   .arg(lock, holder.name) +
               ask;
    case DaoHolder::Stalled:
        return QStringLiteral("ロックファイル '%1' (ユーザー '%2' のファイル) を別のプログラムがロックしたまま解放しないため、"
                              "このファイルを書き込みできるように開けません。")
                   .arg(lock, holder.name) +
               ask;
    case DaoHolder::Journal:
        return QStringLiteral("前回の書き込みのジャーナル '%1' の場所に%2があり、このファイルには書き戻せないため、"
                              "書き込みできるように開けません。")
                   .arg(QDir::toNativeSeparators(holder.journal), holder.found) +
               ask;
    case DaoHolder::Computer:
        break;
    }
    return QStringLiteral("このファイルは %1のコンピューターで開いています。").arg(heldByName(e, siblingRunning)) + ask;
}

// Copies the company file, with the journal of a write still under way,
// into a new folder only this user can enter and makes the copy the
// session's file. The copy is opened once to roll such a write back, and
// checked whole: a copy the engine finds damaged is refused, naming the
// file and the computer that holds it.
bool switchToPrivateCopy(const QString &holder)
{
    const QFileInfo source(g_szCompanyDbFile);
    if (source.completeBaseName().isEmpty()) {
        TvrMessageBox(QStringLiteral("テンポラリディレクトリのエラー"), QString(), MB_OK);
        return false;
    }
    QByteArray pattern = QFile::encodeName(WorkFolderTemplate(QStringLiteral("copy")));
    if (!::mkdtemp(pattern.data())) {
        TvrMessageBox(QStringLiteral("テンポラリディレクトリのエラー"), QString(), MB_OK);
        return false;
    }
    removeCopyFolder();
    copyFolder() = QFile::decodeName(pattern);
    const QString title = source.completeBaseName();
    const QString copy = copyFolder() + u'/' + title + QStringLiteral(".ma1");
    QString error;
    bool unsound = false;
    if (!DaoDatabase::CopyLastCommit(source.path() + u'/' + title + QStringLiteral(".ma1"), copy, &error, &unsound)) {
        TvrMessageBox(unsound ? DaoDatabase::DamagedLastCommitText(source.filePath(), holder) : error,
                      QString(), unsound ? MB_OK | MB_ICONERROR : MB_OK);
        removeCopyFolder();
        return false;
    }
    CTavroAppData &app = AppData();
    app.m_strDataPath = copyFolder() + u'/' + title;
    g_szCompanyDbFile = app.m_strDataPath + QStringLiteral(".ma1");
    if (!app.m_strDataPath.isEmpty()) {
        g_szCompanyBasePath = app.m_strDataPath;
        GetCompanyInfo(&app.m_companyInfo);
    }
    return true;
}

// 0 when this user may write path (or it does not exist), else the errno
// of the refusal: a read-only mount, an immutable folder, the folder's mode.
int writeRefusal(const QString &path)
{
    if (::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

// The open writes from its first step on (the holder's entry beside the
// file, the journal of every change in its folder): a folder or file the
// user cannot write is said as such, before the engine would call the file
// missing. A file that is not there is left to the engine's own message.
bool companyFileWritable(const QString &file)
{
    const QFileInfo fi(file);
    if (!fi.exists())
        return true;
    QString text;
    if (const int err = writeRefusal(fi.absolutePath()))
        text = QStringLiteral("フォルダ '%1' に書き込めないため、ファイル '%2' を開けませんでした。\n%3")
                   .arg(QDir::toNativeSeparators(fi.absolutePath()), QDir::toNativeSeparators(file), OsErrorText(err));
    else if (const int fileErr = writeRefusal(fi.absoluteFilePath()))
        text = QStringLiteral("ファイル '%1' に書き込めないため、開けませんでした。\n%2")
                   .arg(QDir::toNativeSeparators(file), OsErrorText(fileErr));
    else if (!DaoDatabase::RoomBelowSizeLimit(file))
        // The open's own steps write to the file (its schema brought up to
        // date), and a private copy to read would be as large: said here,
        // before a step fails part way for no reason the user can see.
        text = QStringLiteral("ファイル '%1' に書き込めません。%2\n"
                              "ファイルの大きさ: %3 バイト、%4\n"
                              "ファイルサイズの上限のため、このファイルを開けませんでした。"
                              "ファイルサイズの上限を大きくしてから、もう一度開いてください。")
                   .arg(QDir::toNativeSeparators(file), OsErrorText(EFBIG),
                        QLocale(QLocale::Japanese).toString(fi.size()), FileSizeLimitText());
    if (text.isEmpty())
        return true;
    TvrMessageBox(text, QString(), MB_OK | MB_ICONERROR);
    return false;
}

// Steps 2-6: the in-use test and the session database open.
bool openDatabase(int mode)
{
    CTavroAppData &app = AppData();
    if (!companyFileWritable(g_szCompanyDbFile))
        return false;
    try {
        if (mode == 1)
            g_pDaoDatabase->Open(g_szCompanyDbFile, false, false, CompanyConnectString(), DaoPath::Chosen);
        closeSessionDb();
    } catch (const DaoException &e) {
        ShowDaoError(e);
        return false;
    }
    QString question;
    QString heldBy;
    try {
        g_pDaoDatabase->Open(g_szCompanyDbFile, true, false, CompanyConnectString(), DaoPath::Chosen);
    } catch (const DaoException &e) {
        if (e.code() != DaoError::InUseElsewhere) {
            ShowDaoError(e);
            return false;
        }
        app.m_bReadOnly = 1;
        question = readOnlyQuestion(e, app.m_bSiblingRunning);
        heldBy = heldByName(e, app.m_bSiblingRunning);
    }
    // Nobody else holds the file: the session keeps the connection the test
    // opened and shares the file from here on.
    if (app.m_bReadOnly == 0) {
        g_pDaoDatabase->EndExclusive();
        return true;
    }
    const int answer = TvrMessageBox(question, QString(), MB_YESNO);
    if (answer != IDYES || !switchToPrivateCopy(heldBy))
        return false;
    try {
        g_pDaoDatabase->Open(g_szCompanyDbFile, false, false, CompanyConnectString(), DaoPath::Chosen);
    } catch (const DaoException &e) {
        ShowDaoError(e);
        return false;
    }
    return true;
}

// A company file holds the version and both parts of the company record.
// Anything else (an empty file, another program's database) is refused
// before the open writes to it. A file that could not be read at all says
// nothing of what it holds: *unread is then set to why.
bool isCompanyFile(QString *unread)
{
    try {
        for (const char *table : {"Version", "基本情報H", "基本情報D"}) {
            const QVariant found = g_pDaoDatabase->QueryValue(
                QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE"),
                {QString::fromUtf8(table)});
            if (found.isNull())
                return false;
        }
    } catch (const DaoException &e) {
        *unread = e.description();
        return false;
    }
    return true;
}

// The company record, read again from the file now open (a copy's own, or
// one a rolled-back write had hidden from the first read). A record that
// cannot be read would show the company as all zeros: the open stops.
bool readCompanyRecord()
{
    CTavroAppData &app = AppData();
    CompanyInfo rec = app.m_companyInfo;
    if (ReadCompanyRecord(g_szCompanyDbFile, &rec) != CompanyRecordRead::Complete) {
        TvrMessageBox(QStringLiteral("会社の基本情報を読み込めないため、このファイルを開くことができませんでした。"),
                      QString(), MB_OK | MB_ICONERROR);
        closeSessionDb();
        return false;
    }
    app.m_companyInfo = rec;
    return true;
}

// Step 7: versions up to 3 are read; older ones are raised to 3, once the
// file is known to be a readable company file.
bool checkVersion()
{
    QString unread;
    bool refused = !isCompanyFile(&unread);
    int version = 0;
    if (!refused) {
        try {
            DaoRecordset rs(g_pDaoDatabase);
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Version"));
            version = int16_t(rs.GetFieldValue(0).toInt());
            refused = version > 3;
        } catch (const DaoException &e) {
            refused = true;
            unread = e.description();
        }
    }
    if (refused) {
        if (unread.isEmpty())
            TvrMessageBox(QStringLiteral("データのバージョンが違うため読込ができませんでした"), QString(), MB_OK);
        else
            TvrMessageBox(QStringLiteral("会社のファイルを読み込めないため、開くことができませんでした。\n%1").arg(unread),
                          QString(), MB_OK | MB_ICONERROR);
        closeSessionDb();
        return false;
    }
    if (!readCompanyRecord())
        return false;
    if (version < 3) {
        try {
            DaoRecordset rs(g_pDaoDatabase);
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Version"));
            rs.Edit();
            rs.SetFieldValue(0, 3);
            rs.Update();
        } catch (const DaoException &e) {
            ShowDaoError(e);
            closeSessionDb();
            return false;
        }
    }
    return true;
}

// Step 13: the module tables, rebuilt when their data is missing or of
// another generation; then the company's basic settings.
void checkModuleTables()
{
    CTavroAppData &app = AppData();
    if (UpgradeModuleData(app.m_strDataPath) != 0) {
        const CompanyInfo &rec = app.m_companyInfo;
        RecreateModuleTables(rec.periodStart, rec.periodEnd, app.m_strDataPath, rec.fourDigitCodes, -1);
    }
    // The report options get every column of their record now: reading
    // them later never alters the file, so a next-year update leaves the
    // year it closes as the open left it.
    CKakusyuSetteiData().EnsureFields();
    // Read starts from the defaults and takes the table's row: the session
    // works with this company's settings, never with those of the company
    // opened before or with the bare defaults of a new one.
    app.kihonSettei().Read();
}

// A period past one year from its start, kept from before 基本情報 and the
// new-company form named it, opens as it is (its settings and register
// still work, and 基本情報 is where it is mended) and is named at each
// open: it is no business year (法人税法 第13条 第1項).
void namePeriodLongerThanAYear(const CompanyInfo &rec)
{
    if (!PeriodLongerThanAYear(rec.periodStart, rec.periodEnd))
        return;
    const bool western = rec.westernCalendar == 1;
    TvrMessageBox(QStringLiteral("会計期間（%1～%2）が1年を超えています\n"
                                 "基本情報で期間の終了年月日を%3までの日付にしてください")
                      .arg(FormatDate(rec.periodStart, western), FormatDate(rec.periodEnd, western),
                           FormatDate(OneYearPeriodEnd(rec.periodStart), western)),
                  QString(), MB_OK | MB_ICONWARNING);
}

} // namespace

QString ReadOnlyCopyFolder()
{
    return copyFolder();
}

int OpenCompanySession(int mode)
{
    CTavroAppData &app = AppData();
    app.m_bReadOnly = 0;
    if (!g_pDaoDatabase)
        CreateDaoGlobals(true);
    if (!openDatabase(mode)) {
        closeSessionDb();
        removeCopyFolder();
        return fail();
    }
    if (!checkVersion()) {
        removeCopyFolder();
        return fail();
    }
    DaoDatabase &db = *g_pDaoDatabase;
    ConvertAutoJournalPatterns(db);
    // Every later step changes the file as a whole, in one transaction: an
    // engine error there (a file that may not grow, a kill) ends the open
    // with the session closed instead of half-open, and the file as it was.
    try {
        DaoTransaction upgrade(db);
        WidenJournalNameColumns(db);
        ResetMinusOneDepartments(db);
        RepairOrphanJournalLines(db);
        UpgradeCompanySchema();
        checkModuleTables();
        if (IsPlwHeaderEmpty(app.m_strDataPath))
            RecreatePlwTables(app.m_strDataPath);
        LoadTaxRates();
        upgrade.commit();
    } catch (const DaoException &e) {
        ShowDaoError(e);
        CloseCompanySession();
        return 0;
    }
    return 1;
}

void CloseCompanySession()
{
    try {
        closeSessionDb();
    } catch (const DaoException &) {
    }
    removeCopyFolder();
    AppData().m_bReadOnly = 0;
    AppData().m_taxRates.clear();
}

void SetFieldStringOrNull(DaoRecordset *recordset, int field, const QString &text)
{
    recordset->SetFieldValue(field, text.isEmpty() ? QVariant() : QVariant(text));
}

void ClearSessionCaches()
{
    CTavroAppData &app = AppData();
    app.bumonMas().Clear(true);
    app.kanjouMas().Clear();
    app.filePassword().ClearSecurityData();
    app.kyoutuuSetteiH().Clear();
    app.kyoutuuSetteiD().Clear();
    // Not emptied by the suite's own rule; without it the next company
    // would take this one's texts as its defaults.
    app.syouhizeiSettei().Clear();
}

namespace {

void dropCompany(const CompanyOpenHooks &hooks)
{
    CTavroAppData &app = AppData();
    app.m_strDataPath.clear();
    if (hooks.forgetLastFile)
        hooks.forgetLastFile();
    CloseCompanySession();
    ClearSessionCaches();
    app.m_companyInfo.clear();
}

} // namespace

namespace {

// The asset engine's account check and the account attributes' clean-up
// read the account master of the open company.
void installAccountMasterLookups()
{
    SetSisanAccountLookup([](int code) { return AppData().kanjouMas().FindKamoku(code) != nullptr; });
    CKamokuAttributeList::SetAccountSource([] {
        QList<CKamokuAttributeList::Account> out;
        // The journal-based in-use flags are never worked out at open; an
        // account the master offers counts as in use, so that the
        // attributes of unused accounts are not dropped at every load.
        for (const auto &k : AppData().kanjouMas().m_kamokuList)
            out.append({k->codeText, k->inUse != 0 || k->activeFlag != 0});
        return out;
    });
}

// The departments, the account master, the consumption-tax and the
// company-wide settings of the open session.
void loadSessionCaches(int mode)
{
    CTavroAppData &app = AppData();
    app.bumonMas().Load();
    app.kanjouMas().Load();
    installAccountMasterLookups();
    app.syouhizeiSettei().Load();
    app.kyoutuuSetteiH().Load(mode);
    app.kyoutuuSetteiD().Load();
}

} // namespace

namespace {
unsigned g_cachesRead = 0;
} // namespace

bool ReloadSessionCaches(const QString &screen)
{
    CTavroAppData &app = AppData();
    // What the session holds now stays until every cache has been read
    // whole: a file another program holds leaves the masters as they were,
    // not empty.
    // The masters own their records (taken over whole); the settings are
    // copied, their loads fill the shape the constructors give them.
    CBumonMas bumon = std::move(app.bumonMas());
    app.bumonMas() = CBumonMas();
    CKanjouMas kanjou = std::move(app.kanjouMas());
    app.kanjouMas() = CKanjouMas();
    CSyouhizeiSettei tax = app.syouhizeiSettei();
    CKyoutuuSetteiH commonH = app.kyoutuuSetteiH();
    CKyoutuuSetteiD commonD = app.kyoutuuSetteiD();
    bool whole = false;
    {
        DaoScreenLoad load(app.companyDbFile());
        loadSessionCaches(0);
        whole = load.ReadWhole();
        if (!whole) {
            app.bumonMas() = std::move(bumon);
            app.kanjouMas() = std::move(kanjou);
            installAccountMasterLookups();
            app.syouhizeiSettei() = std::move(tax);
            app.kyoutuuSetteiH() = std::move(commonH);
            app.kyoutuuSetteiD() = std::move(commonD);
            if (screen.isEmpty())
                load.Tell(QStringLiteral("会社のデータを読み込み直せませんでした。読み込む前の内容のままです。"));
            else
                load.TellScreen(screen);
        }
    }
    if (whole)
        ++g_cachesRead;
    return whole;
}

unsigned SessionCachesReadCount()
{
    return g_cachesRead;
}

int OpenCompanySessionWithCaches()
{
    ClearSessionCaches();
    CloseCompanySession();
    g_szCompanyDbFile = AppData().m_strDataPath + QStringLiteral(".ma1");
    if (!OpenCompanySession(0))
        return 0;
    loadSessionCaches(0);
    return 1;
}

int OpenCompanyFile(int mode, const CompanyOpenHooks &hooks)
{
    CTavroAppData &app = AppData();
    ClearSessionCaches();
    CloseCompanySession();
    g_szCompanyDbFile = app.m_strDataPath + QStringLiteral(".ma1");
    if (!OpenCompanySession(mode)) {
        dropCompany(hooks);
        return 0;
    }
    // Brings the account assignments into the file and the record's
    // special accounts in step with them.
    CompleteSpecialAccountsAtOpen();
    // The account master may name the 前期繰越損益 account itself; the file
    // then takes what the session's record holds, so that both agree.
    const int32_t carriedAccount = app.m_companyInfo.assignedAccount1;
    loadSessionCaches(mode);
    if (app.m_companyInfo.assignedAccount1 != carriedAccount && app.m_bReadOnly == 0) {
        g_szCompanyBasePath = app.m_strDataPath;
        WriteCompanyInfoH(&app.m_companyInfo);
        WriteCompanyInfoD(&app.m_companyInfo);
    }
    CFilePasswordData &rights = app.filePassword();
    rights.ClearSecurityData();
    rights.LoadSecurityTables();
    if (rights.userCount() > 0) {
        const bool ok = hooks.login && rights.RunLogin(hooks.login);
        if (!ok) {
            dropCompany(hooks);
            return 0;
        }
    }
    CheckManufacturingCostPosition();
    // What an interrupted next-year update left beside the file.
    if (app.m_bReadOnly == 0)
        nextyear::RemoveUpdateLeftovers(QFileInfo(app.m_strDataPath + QStringLiteral(".ma1")).absolutePath());
    {
        CData store;
        store.PostSakuseiSiwake();
    }
    try {
        MigrateBudgetTables();
        DropObsoleteSuiteTables();
    } catch (const DaoException &e) {
        ShowDaoError(e);
    }
    OpenSideDatabases();
    namePeriodLongerThanAYear(app.m_companyInfo);
    return 1;
}

void CloseCompanyFile()
{
    CTavroAppData &app = AppData();
    const QString basePath = app.m_strDataPath;
    const bool readOnly = app.m_bReadOnly != 0;
    app.m_strDataPath.clear();
    CloseCompanySession();
    ClearSessionCaches();
    CloseSideDatabases();
    app.m_companyInfo.clear();
    // A read-only session ran on a private copy: nothing of it is backed up.
    if (!readOnly)
        AutoBackup(basePath);
}
