// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/SeedlinkExports.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "platform/prompt/MessageBox.h"
#include "platform/prompt/MessageBoxDialog.h"
#include "seedlink/KanjouBumonDialog.h"
#include "seedlink/SeedlinkCommon.h"
#include "seedlink/SeedlinkCompanyDialog.h"
#include "seedlink/SuiteCompanyFile.h"
#include "session/CompanyInfo.h"

namespace {

SeedlinkMessageBoxFn g_hostBoxes = nullptr;

bool haveApplication()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// The library's log: seedlink.log in the user's cache folder of the maker.
QString logFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/HARBECK");
}

// A message that no box can show: the host has no GUI application.
// It goes to the library's log (and the error stream); a question gets the
// cautious answer, so that nothing is overwritten unasked.
int logMessage(const QString &text, const QString &caption, unsigned flags)
{
    const QString line = QStringLiteral("%1 %2%3\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                                  caption.isEmpty() ? QString() : caption + QStringLiteral(": "),
                                  QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    std::fputs(line.toUtf8().constData(), stderr);
    const QString folder = logFolder();
    // A log that cannot be written leaves the line on the error stream only.
    if (QDir().mkpath(folder))
        AppendSeedlinkLog(QDir(folder).filePath(QStringLiteral("seedlink.log")), line);
    return CautiousMessageBoxReply(flags);
}

// Seedlink's own copy of the prompt path sends its boxes to the host when
// the host asked for them, else shows them itself, or without a GUI
// application writes them to its log.
void installPrompt()
{
    SetMessageBoxHandler([](const QString &text, const QString &caption, unsigned flags) {
        if (g_hostBoxes)
            return g_hostBoxes(text.toUtf8().constData(), caption.toUtf8().constData(), flags);
        if (!haveApplication())
            return logMessage(text, caption, flags);
        return ShowMessageBoxDialog(text, caption, flags);
    });
}

// The one path buffer of DllGetCompany, DllWriteCompany and DllWriteData.
char g_pathBuffer[2048];

QString keepPath(const char *companyPath)
{
    std::strncpy(g_pathBuffer, companyPath ? companyPath : "", sizeof g_pathBuffer - 1);
    g_pathBuffer[sizeof g_pathBuffer - 1] = 0;
    return QString::fromUtf8(g_pathBuffer);
}

// Copies text into a buffer of size bytes, cut on a character boundary.
void putText(const QString &text, char *out, unsigned size)
{
    if (!out || size == 0)
        return;
    QString t = text;
    QByteArray bytes = t.toUtf8();
    while (bytes.size() >= qsizetype(size)) {
        t.chop(1);
        bytes = t.toUtf8();
    }
    std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    out[bytes.size()] = 0;
}

bool openableForWriting(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
}

} // namespace

int SeedlinkVersion()
{
    return 2;
}

int SeedlinkHostModeOf(const char *programPath)
{
    return SeedlinkHostModeOfProgram(QString::fromUtf8(programPath ? programPath : ""));
}

int SeedlinkHostMode()
{
    return SeedlinkHostModeOfProgram(SeedlinkProgramPath());
}

void SeedlinkSetMessageBoxHandler(SeedlinkMessageBoxFn handler)
{
    g_hostBoxes = handler;
}

int DllBumonDialog(const char *companyPath)
{
    try {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || !companyPath)
            return IDCANCEL;
        installPrompt();
        CKanjouBumonDialog dlg(QString::fromUtf8(companyPath), SeedlinkHostMode(), QApplication::activeWindow());
        return dlg.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    } catch (...) {
        return IDCANCEL;
    }
}

int DllCreateCompany(int programKind, CompanyInfo *record, char *buffer, unsigned int bufferSize, DbLinkBlock *link)
{
    const unsigned half = bufferSize / 2;
    char *second = buffer ? buffer + half : nullptr;
    // Each half holds at most 259 bytes and a terminator.
    const unsigned limit = std::min(half, unsigned(seedlink::kHostPathMax + 1));
    SeedlinkCompanyDialogArgs args;
    int result = IDCANCEL;
    try {
        if (buffer && record && haveApplication() && half > 0) {
            installPrompt();
            args.programKind = programKind;
            args.record = record;
            args.path = QString::fromUtf8(buffer, int(strnlen(buffer, half)));
            args.pathLimit = int(limit) - 1;
            if (link) {
                args.hasLink = link->uid || link->presets || link->registerNew || link->linkMode;
                args.uid = link->uid;
                args.registerNew = link->registerNew;
                args.linkMode = link->linkMode;
                if (link->presets)
                    for (int i = 0; i < 15; ++i)
                        args.presets << QString::fromUtf8(link->presets[i] ? link->presets[i] : "");
            }
            result = RunSeedlinkCompanyDialog(args);
            if (result == IDOK)
                putText(args.path, buffer, limit);
        }
    } catch (...) {
        result = IDCANCEL;
    }
    if (second)
        putText(args.modelPath, second, limit);
    return result;
}

const char *DllGetCompany(const char *companyPath, CompanyInfo *record)
{
    try {
        const QString path = keepPath(companyPath);
        if (path.isEmpty() || !record)
            return nullptr;
        installPrompt();
        SeedlinkWaitCursor wait;
        const QString mk1 = path + QStringLiteral(".mk1");
        if (!openableForWriting(mk1))
            return g_pathBuffer;
        if (seedlink::ClassifyCompanyFile(mk1) == seedlink::CompanyFileKind::OldFormat) {
            // A conversion that could not build the new files hands back
            // nothing: the old record is not the converted company's.
            const CompanyInfo before = *record;
            if (!seedlink::ConvertOldCompany(path, record)) {
                *record = before;
                return nullptr;
            }
        } else
            seedlink::ReadCompanyRecord(mk1, record);
    } catch (...) {
    }
    return g_pathBuffer[0] ? g_pathBuffer : nullptr;
}

void DllGetNameCompany(const char *companyPath, CompanyInfo *record)
{
    try {
        if (!record)
            return;
        installPrompt();
        seedlink::ReadCompanyRecord(QString::fromUtf8(companyPath ? companyPath : "") + QStringLiteral(".mk1"), record);
    } catch (...) {
    }
}

void DllWriteCompany(const char *companyPath, const CompanyInfo *record, int askOverwrite)
{
    try {
        const QString path = keepPath(companyPath);
        if (path.isEmpty() || !record)
            return;
        installPrompt();
        const QString mk1 = path + QStringLiteral(".mk1");
        if (askOverwrite == 1 && openableForWriting(mk1) &&
            TvrMessageBox(QStringLiteral("ファイルが存在します。上書きしますか？"), QString(), MB_YESNO) != IDYES)
            return;
        seedlink::WriteCompanyRecord(mk1, record, 0);
    } catch (...) {
    }
}

void DllWriteData(const char *companyPath, const CompanyInfo *record)
{
    try {
        const QString path = keepPath(companyPath);
        if (path.isEmpty() || !record)
            return;
        installPrompt();
        seedlink::WriteCompanyRecord(path + QStringLiteral(".mk1"), record, 1);
    } catch (...) {
    }
}
