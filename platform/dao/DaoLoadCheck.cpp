// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoLoadCheck.h"

#include "platform/dao/DaoException.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/prompt/MessageBox.h"

#include <QDir>
#include <QRegularExpression>

QString DaoReadFailureCause(const DaoException &e)
{
    if (e.code() == DaoError::LockedByUser)
        return QStringLiteral("ほかのプログラムがファイルを使用中です。");
    return e.description();
}

// The path is matched literally in its native form, and the lookahead refuses a match followed by
// a hyphen, a dot or a word character. So with the file "/d/a.db", the text "'/d/a.db'" is renamed
// while "/d/a.db-journal" and "/d/a.db.lock" keep their paths.
QString DaoCauseShownAs(QString text, const QString &file, const QString &shownAs)
{
    if (!shownAs.isEmpty())
        text.replace(QRegularExpression(QRegularExpression::escape(QDir::toNativeSeparators(file)) +
                                        QStringLiteral("(?![-.\\w])")),
                     QDir::toNativeSeparators(shownAs));
    return text;
}

void DaoLoadCheck::Begin()
{
    m_failed = false;
    m_told = false;
    m_file.clear();
    m_cause.clear();
}

void DaoLoadCheck::Failed(const QString &file, const DaoException &e)
{
    // An interrupted write's description names the file already.
    Failed(file, e.code() == DaoError::InterruptedWrite ? e.description() : DaoReadFailureCause(e));
}

void DaoLoadCheck::Failed(const QString &file, const QString &cause)
{
    // The first failure is the cause; what failed after it followed from it.
    if (m_failed)
        return;
    m_failed = true;
    m_file = file;
    m_cause = cause;
}

QString DaoLoadCheck::LoadFailedText() const
{
    if (!m_failed)
        return QString();
    // A cause that already holds the path goes out alone, so that the user does not read the
    // file's name twice.
    if (m_cause.contains(m_file))
        return m_cause;
    return QStringLiteral("ファイル '%1' を読み込めませんでした。\n%2").arg(m_file, m_cause);
}

QString DaoLoadCheck::SaveRefusedText() const
{
    if (!m_failed)
        return QString();
    // An interrupted write's cause says itself what to do.
    const QString advice = m_cause.contains(m_file)
                               ? QString()
                               : QStringLiteral("\nファイルを読み込めるようにしてから、開き直してください。");
    return QStringLiteral("ファイル '%1' を読み込めなかったため、登録できません。"
                          "読み込めなかった内容を消さないよう、ファイルはそのままです。\n%2%3")
        .arg(m_file, m_cause, advice);
}

bool DaoLoadCheck::MaySave() const
{
    if (!m_failed)
        return true;
    TvrMessageBox(SaveRefusedText(), QString(), MB_OK | MB_ICONWARNING);
    return false;
}

void DaoLoadCheck::Tell() const
{
    // A load whose parts fail one after another says it once.
    if (!m_failed || m_told)
        return;
    // Marked before the message is handed over, which needs the flag to be mutable in this const
    // method. Only Begin clears it, so the next load can tell its own failure.
    m_told = true;
    if (DaoScreenLoad *screen = DaoScreenLoad::Current())
        screen->Take(m_file, m_cause);
    else
        TvrMessageBox(LoadFailedText(), QString(), MB_OK | MB_ICONWARNING);
}

namespace {
DaoScreenLoad *g_screenLoad = nullptr;
} // namespace

// The running screens form a chain through m_outer: the newest is the current one, and its
// destructor puts the one before it back. They must therefore be destroyed in the reverse order of
// their making, as local variables are.
DaoScreenLoad::DaoScreenLoad(const QString &file) : m_file(file), m_outer(g_screenLoad)
{
    g_screenLoad = this;
}

DaoScreenLoad::~DaoScreenLoad()
{
    g_screenLoad = m_outer;
}

DaoScreenLoad *DaoScreenLoad::Current()
{
    return g_screenLoad;
}

void DaoScreenLoad::Take(const QString &file, const QString &cause)
{
    m_load.Failed(file, cause);
}

// The error carries no file for this purpose, so the failure is noted against the file given to
// the constructor. As in the other form, DaoLoadCheck keeps just the first one.
void DaoScreenLoad::Take(const DaoException &e)
{
    m_load.Failed(m_file, e);
}

bool DaoScreenLoad::Tell(const QString &lead) const
{
    if (m_load.ReadWhole())
        return true;
    TvrMessageBox(DaoLoadFailedMessage(lead, m_load), QString(), MB_OK | MB_ICONWARNING);
    return false;
}

bool DaoScreenLoad::TellScreen(const QString &screen) const
{
    // Tell adds the file and the cause on a line of their own after this lead.
    return Tell(QStringLiteral("会社のデータを読み込めなかったため、%1を開けません。会社のデータはそのままです。").arg(screen));
}

QString DaoLoadFailedMessage(const QString &lead, const DaoLoadCheck &load)
{
    return lead + QLatin1Char('\n') + load.LoadFailedText();
}
