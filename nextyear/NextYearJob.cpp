// SPDX-License-Identifier: GPL-3.0-or-later
#include "nextyear/NextYearJob.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include "dbschema/ModuleData.h"
#include "nextyear/CarryForward.h"
#include "nextyear/NextYearRules.h"
#include "nextyear/UpdateLeftovers.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/dao/DaoInUse.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/TVRDatabase.h"

namespace nextyear {

bool IsValidDateInt(int date);

namespace {

const QString kExt = QStringLiteral(".ma1");
const QString kInUse = QStringLiteral("次年度のファイルが使用中です");

void report(const QString &text)
{
    TvrMessageBox(text, QString(), MB_OK | MB_ICONWARNING);
}

// Why the next year's file cannot be taken: what stands at its journal's
// name (where and whose), or that another program holds it.
QString inUseText(const DaoException &e)
{
    return DaoHolderOf(e).kind == DaoHolder::Journal ? e.description() : kInUse;
}

// What is at a name the update would read or replace, for a message: what
// it is and whose.
QString foundText(const QString &file, const struct stat &found)
{
    QString text = OwnedFoundText(file, found);
    if (!S_ISREG(found.st_mode) && found.st_uid != ::geteuid())
        text += QStringLiteral(" (ユーザー '%1' のもの)").arg(UserNameOf(found.st_uid));
    return text;
}

// The next year's name holds something that is no plain file of this user.
void reportForeignTarget(const QString &target, const QString &found)
{
    report(QStringLiteral("次年度のファイル '%1' の場所に%2があるため、次年度更新を中止しました。\n"
                          "次年度更新は、このユーザーのファイルだけを更新します。")
               .arg(QDir::toNativeSeparators(target), found));
}

// Mode 0: the next year's name must hold nothing. True when it does; else
// one message says what is there: a next year's file of this user that
// appeared since the start page, or what else (and whose) it is.
bool reportTakenTarget(const QString &target)
{
    struct stat found {};
    if (::lstat(QFile::encodeName(target).constData(), &found) != 0)
        return true;
    if (IsPlainFileOf(found, OwnedBy::Me))
        report(QStringLiteral("次年度のファイルを作成できません。\n%1\n%2").arg(target, OsErrorText(EEXIST)));
    else
        reportForeignTarget(target, foundText(target, found));
    return false;
}

// Puts the finished file in place. Without replace, a file that appeared
// meanwhile under the target's name is never overwritten.
bool install(const QString &from, const QString &to, bool replace, QString *error)
{
    // A journal a killed write left at the next year's name would be played
    // into the new file at its first open.
    if (const QString found = DaoClearJournalBeforeReplace(to); !found.isEmpty()) {
        if (error)
            *error = QStringLiteral("'%1' の場所に%2があります。")
                         .arg(QDir::toNativeSeparators(to + QStringLiteral("-journal")), found);
        return false;
    }
    const int err = PlaceFile(from, to, replace);
    if (err != 0 && error)
        *error = OsErrorText(err);
    return err == 0;
}

// Writes the file's data to the disk, and the folder's entry after a rename.
bool syncFile(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (!ok && error)
        *error = OsErrorText(errno);
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// Part 0 of the record (基本情報H) of the copy: the first row takes the
// next record, further rows go.
bool writeRecordHead(const QString &file, const CompanyInfo &rec)
{
    try {
        DaoDatabase db;
        db.Open(file, false, false, CompanyConnectString(), DaoPath::Chosen);
        db.BeginTrans();
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM %1").arg(QStringLiteral("基本情報H")));
        if (rs.IsEOF())
            rs.AddNew();
        else
            rs.Edit();
        rs.SetFieldValue(QStringLiteral("Data"), rec.toBytes().left(CompanyInfo::kHeadSize));
        rs.Update();
        for (rs.MoveNext(); !rs.IsEOF(); rs.MoveNext())
            rs.Delete();
        rs.Close();
        db.CommitTrans();
        db.Close();
    } catch (const DaoException &e) {
        report(DaoErrorHeading(e, QStringLiteral("DAO Error 031 ")) + e.description());
        return false;
    }
    return true;
}

// A damaged page of the file the copy was made of: the update stops,
// naming that file; nothing was installed and no file was changed.
void reportDamagedSource(const QString &source, int mode)
{
    report(QStringLiteral("ファイル '%1' の一部が壊れているため、次年度更新を中止しました。\n"
                          "%2\n%3")
               .arg(QDir::toNativeSeparators(source),
                    mode == 0 ? QStringLiteral("次年度のファイルは作成していません。このファイルは元のままです。")
                              : QStringLiteral("次年度のファイルは元のままです。"),
                    SqliteErrorText(SQLITE_CORRUPT)));
}

// The engine's whole check of a finished file: every page read, every
// index matched with its table.
bool checkedWhole(const QString &file)
{
    try {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString(), DaoPath::Chosen);
        return db.CheckIntegrity().isEmpty();
    } catch (const DaoException &) {
        return false;
    }
}

// Every message shown while the update runs (its own, and those of the
// steps it calls) names the file the private files become: the hidden
// names are the update's own and mean nothing to the user.
class WorkNamesHidden {
public:
    WorkNamesHidden(const QString &workBase, const QString &nextBase) : m_workBase(workBase), m_nextBase(nextBase)
    {
        m_previous = SetMessageBoxHandler([this](const QString &text, const QString &caption, unsigned flags) {
            const QString shown = hide(text);
            if (m_previous)
                return m_previous(shown, caption, flags);
            std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(shown));
            return DefaultMessageBoxReply(flags);
        });
    }
    ~WorkNamesHidden() { SetMessageBoxHandler(std::move(m_previous)); }
    WorkNamesHidden(const WorkNamesHidden &) = delete;
    WorkNamesHidden &operator=(const WorkNamesHidden &) = delete;

    // A further private file (the compacted copy), named as the target.
    void add(const QString &file) { m_files << file; }

private:
    QString hide(QString text) const
    {
        const QString target = m_nextBase + kExt;
        auto swap = [&text](const QString &from, const QString &to) {
            text.replace(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to));
            text.replace(from, to);
        };
        for (const QString &file : m_files)
            swap(file, target);
        swap(m_workBase, m_nextBase); // the private file, its journals
        return text;
    }

    QString m_workBase, m_nextBase;
    QStringList m_files;
    MessageBoxHandler m_previous;
};

// A private file that is no longer this user's plain file under its name:
// another user or program put something else there.
void reportReplacedWorkFile(const QString &target)
{
    report(QStringLiteral("次年度のファイルを作成できません。\n%1\n"
                          "作業中のファイルがほかのユーザーまたはプログラムに置き換えられたため、中止しました。")
               .arg(QDir::toNativeSeparators(target)));
}

// Mode 1: the period and the listed bytes of the existing next-year file.
bool readExistingRecord(const QString &file, CompanyInfo *next)
{
    QByteArray head;
    try {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString(), DaoPath::Chosen);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM %1").arg(QStringLiteral("基本情報H")));
        for (; !rs.IsEOF() && head.isEmpty(); rs.MoveNext()) {
            const QVariant v = rs.GetFieldValue(QStringLiteral("Data"));
            if (v.isValid() && !v.isNull())
                head = v.toByteArray();
        }
    } catch (const DaoException &) {
        head.clear();
    }
    if (head.size() < CompanyInfo::kHeadSize)
        return false;
    CompanyInfo existing;
    existing.fromBytes(head);
    if (!IsValidDateInt(existing.periodStart) || !IsValidDateInt(existing.periodEnd))
        return false;
    next->kojinFlag = existing.kojinFlag;
    next->companyCode = existing.companyCode;
    next->westernCalendar = existing.westernCalendar;
    next->periodStart = existing.periodStart;
    next->periodEnd = existing.periodEnd;
    next->termNumber = existing.termNumber;
    next->reserved156 = existing.reserved156;
    std::memcpy(reinterpret_cast<char *>(next) + 160, reinterpret_cast<const char *>(&existing) + 160, 8);
    next->reserved168 = existing.reserved168;
    next->searchKeyKana = existing.searchKeyKana;
    return true;
}

} // namespace

Probe ProbeFile(const QString &file, QString *found)
{
    // Looked at before anything opens it: a link is not followed, a pipe
    // not waited on, another user's file not taken for the next year's.
    const OwnedFile owned = OpenOwnedFile(file, O_RDONLY, OwnedBy::Me);
    if (owned.occupied) {
        if (found)
            *found = foundText(file, owned.found);
        return Probe::Foreign;
    }
    if (!owned)
        return owned.exists ? Probe::InUse : Probe::Missing; // access denied
    ::close(owned.fd);
    try {
        DaoDatabase db;
        db.Open(file, true, false, CompanyConnectString(), DaoPath::Chosen);
        db.Close();
    } catch (const DaoException &e) {
        if (e.code() == DaoError::InUseElsewhere) {
            if (found && DaoHolderOf(e).kind == DaoHolder::Journal)
                *found = e.description();
            return Probe::InUse;
        }
    }
    return Probe::Exists;
}

PlanResult PreparePlan(const CompanyInfo &current, const QString &currentBase, Plan *plan)
{
    const QString folder = QFileInfo(currentBase + kExt).absolutePath() + QLatin1Char('/');
    const QString company = sjis::decode(current.companyName, int(sizeof current.companyName));
    const bool western = current.westernCalendar == 1;
    plan->nextRecord = current;
    plan->nextRecord.periodEnd = NextPeriodEnd(current.periodStart, current.periodEnd);
    plan->nextBase = NextFileName(folder, company, western, plan->nextRecord.periodEnd);
    plan->mode = 0;
    // An existing file is updated (mode 1); one in use stops the wizard.
    auto probe = [plan](const QString &base) {
        QString found;
        switch (ProbeFile(base + kExt, &found)) {
        case Probe::Foreign:
            reportForeignTarget(base + kExt, found);
            return false;
        case Probe::Exists:
            plan->nextBase = base;
            plan->mode = 1;
            return true;
        case Probe::InUse:
            report(found.isEmpty() ? kInUse : found);
            return false;
        case Probe::Missing:
            break;
        }
        return true;
    };
    if (!probe(plan->nextBase))
        return PlanResult::InUse;
    if (plan->mode == 1 || western)
        return PlanResult::Ready;
    if (!probe(OlderHeiseiFileName(folder, company, plan->nextRecord.periodEnd)))
        return PlanResult::InUse;
    return PlanResult::Ready;
}

SessionConnection SharedSessionConnection()
{
    struct State {
        QString name, connect;
        bool exclusive = false, readOnly = false, wasOpen = false;
        // Holds the file's connection, and with it the session's entry in
        // the lock file, while the session's own object is closed.
        std::unique_ptr<DaoDatabase> keeper;
    };
    auto state = std::make_shared<State>();
    SessionConnection c;
    c.close = [state] {
        if (!g_pDaoDatabase || !g_pDaoDatabase->IsOpen())
            return;
        state->wasOpen = true;
        state->name = g_pDaoDatabase->GetName();
        state->connect = g_pDaoDatabase->GetConnect();
        state->exclusive = g_pDaoDatabase->IsExclusive();
        state->readOnly = !g_pDaoDatabase->CanUpdate();
        state->keeper = std::make_unique<DaoDatabase>();
        try {
            // The same file in this program: its open connection is shared.
            state->keeper->Open(state->name, state->exclusive, state->readOnly, state->connect, DaoPath::Chosen);
        } catch (const DaoException &) {
            state->keeper.reset();
        }
        g_pDaoDatabase->Close();
    };
    c.leave = [state] { state->keeper.reset(); };
    c.reopen = [state](QString *why) {
        if (!state->wasOpen || !g_pDaoDatabase)
            return true;
        state->wasOpen = false;
        bool ok = true;
        try {
            g_pDaoDatabase->Open(state->name, state->exclusive, state->readOnly, state->connect, DaoPath::Chosen);
        } catch (const DaoException &e) {
            ok = false;
            if (why)
                *why = e.description();
        }
        state->keeper.reset();
        return ok;
    };
    return c;
}

namespace {

// A next year the record cannot keep, named before anything is made; the
// update then stops. True when it was named.
bool namedBeforeTheUpdate(const Plan &plan, const CompanyInfo &current)
{
    // A new file takes the next term, which the record's byte must keep.
    if (plan.mode == 0 && int(current.termNumber) >= kMaxTermNumber) {
        report(QStringLiteral("当期が第%1期のため、次年度の決算期を付けられません。次年度更新を中止しました。\n"
                              "決算期は1から%1までです。")
                   .arg(kMaxTermNumber));
        return true;
    }
    return false;
}

} // namespace

bool RunUpdate(Plan &plan, CompanyInfo current, const QString &currentBase, const SessionConnection &session,
               StepTimes *times)
{
    if (namedBeforeTheUpdate(plan, current))
        return false;

    StepTimes local;
    StepTimes &t = times ? *times : local;
    QElapsedTimer clock;
    clock.start();
    auto lap = [&clock](qint64 &slot) { slot = clock.restart(); };

    const QString target = plan.nextBase + kExt;
    // What an interrupted update left in the folder goes first.
    RemoveUpdateLeftovers(QFileInfo(target).absolutePath());
    UpdateWorkFiles work(plan.nextBase);
    if (!work.ok()) {
        report(QStringLiteral("次年度のファイルを作成できません。\n%1\n%2").arg(target, work.error()));
        return false;
    }

    // Mode 1 keeps every other program away from the next year's file
    // until the updated one has taken its place.
    DaoDatabase holder;
    if (plan.mode == 1) {
        // Still this user's plain file, as the start page found it.
        QString found;
        if (ProbeFile(target, &found) == Probe::Foreign) {
            reportForeignTarget(target, found);
            return false;
        }
        try {
            holder.Open(target, true, false, CompanyConnectString(), DaoPath::Chosen);
        } catch (const DaoException &e) {
            report(e.code() == DaoError::InUseElsewhere ? inUseText(e) : e.description());
            return false;
        }
        if (!readExistingRecord(target, &plan.nextRecord)) {
            report(QStringLiteral("次年度のファイルの会社情報を読み込めません。\n%1").arg(target));
            return false;
        }
    } else if (!reportTakenTarget(target)) {
        return false;
    }

    QString error;
    WorkNamesHidden hidden(work.base(), plan.nextBase);
    // What the next year's file is made of: the closing year's file, or
    // the existing next year's file that is updated.
    const QString source = plan.mode == 0 ? currentBase + kExt : target;
    // Made new and owner-only from its first byte: no mode changed by name.
    if (!DaoDatabase::CopyWithJournal(source, work.file(), &error)) {
        report(QStringLiteral("次年度のファイルを作成できません。\n%1\n%2").arg(target, error));
        return false;
    }
    lap(t.copy);

    // The private copy is written in one transaction: every load and save
    // of the steps below shares this connection and nests in it, so the
    // copy is committed once. Nobody else reads it before it is complete,
    // so its journal is kept in memory; the finished file is synced before
    // it takes the target's name.
    DaoDatabase batch;
    try {
        batch.Open(work.file(), false, false, CompanyConnectString());
        batch.ExecuteRaw(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        batch.ExecuteRaw(QStringLiteral("PRAGMA synchronous=OFF"));
        batch.BeginTrans();
    } catch (const DaoException &e) {
        report(QStringLiteral("次年度のファイルを作成できません。\n%1\n%2").arg(target, e.description()));
        return false;
    }
    bool sessionClosed = false;
    auto fail = [&] {
        QString why;
        if (sessionClosed && session.reopen && !session.reopen(&why)) {
            // Never a session without its file: the company is closed.
            plan.sessionLost = true;
            report(QStringLiteral("ファイル '%1' を開き直せないため、会社を閉じます。\n%2")
                       .arg(QDir::toNativeSeparators(currentBase + kExt), why));
        }
        return false;
    };
    // A step that failed on a damaged page of the copy names the file the
    // copy was made of and the damage, as the compaction below does.
    auto copyDamaged = [&] {
        try {
            return !batch.CheckIntegrity().isEmpty();
        } catch (const DaoException &e) {
            return e.code() == DaoError::NotADatabase;
        }
    };
    if (plan.mode == 0) {
        plan.nextRecord.periodStart = DayAfter(current.periodEnd);
        plan.nextRecord.termNumber = uint8_t(plan.nextRecord.termNumber + 1);
        if (!writeRecordHead(work.file(), plan.nextRecord))
            return false;
        if (session.close) {
            session.close();
            sessionClosed = true;
        }
    }
    lap(t.record);

    QString cause;
    if (!RecreateModuleTables(plan.nextRecord.periodStart, plan.nextRecord.periodEnd, work.base(),
                              plan.nextRecord.fourDigitCodes, plan.nextRecord.kojinFlag != 0 ? 1 : 0, &cause)) {
        if (copyDamaged())
            reportDamagedSource(source, plan.mode);
        else
            report(QStringLiteral("次年度のファイルの減価償却データを作成できません。\n%1\n%2").arg(target, cause));
        return fail();
    }
    lap(t.rebuild);
    if (!CarryForwardToNextYear(plan.nextRecord, current, currentBase, work.base()))
        return fail();
    try {
        batch.CommitTrans();
        batch.Close();
    } catch (const DaoException &e) {
        report(QStringLiteral("次年度のファイルを作成できません。\n%1\n%2").arg(target, e.description()));
        return fail();
    }
    lap(t.carry);

    // Compacting reads every page of the copy, also those no step above
    // read: a page damaged in the source stops the update here. The
    // compacted file is checked whole before it replaces or joins anything.
    const QString finished = work.compacted();
    hidden.add(finished);
    try {
        DaoDatabase::CompactDatabase(work.file(), finished);
    } catch (const DaoException &e) {
        if (e.code() == DaoError::NotADatabase)
            reportDamagedSource(source, plan.mode);
        else
            report(QStringLiteral("次年度のファイルを作成できません。\n%1\n%2").arg(target, e.description()));
        return fail();
    }
    // Held from here on: what takes the target's name is this very file.
    const OwnedFile made = OpenOwnedFile(finished, O_RDONLY, OwnedBy::Me);
    if (!made) {
        reportReplacedWorkFile(target);
        return fail();
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{made.fd};
    if (!checkedWhole(finished)) {
        reportDamagedSource(source, plan.mode);
        return fail();
    }
    lap(t.compact);

    if (::fsync(made.fd) != 0) {
        report(QStringLiteral("次年度のファイルを作成できません。\n%1\n%2").arg(target, OsErrorText(errno)));
        return fail();
    }
    struct stat named {};
    if (::lstat(QFile::encodeName(finished).constData(), &named) != 0 || named.st_dev != made.found.st_dev ||
        named.st_ino != made.found.st_ino) {
        reportReplacedWorkFile(target);
        return fail();
    }
    if (!install(finished, target, plan.mode == 1, &error)) {
        // A name taken meanwhile (mode 0) is told for what took it.
        if (plan.mode == 1 || reportTakenTarget(target))
            report(QStringLiteral("次年度のファイルを作成できません。\n%1\n%2").arg(target, error));
        return fail();
    }
    holder.Close();
    if (session.leave)
        session.leave();
    syncFile(QFileInfo(target).absolutePath(), nullptr);
    lap(t.install);
    return true;
}

bool IsValidDateInt(int date)
{
    const int y = date / 10000, m = date / 100 % 100, d = date % 100;
    return y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

} // namespace nextyear
