// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mdb/MdbReader.h"

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include "platform/dao/DaoException.h"
#include "platform/mdb/MdbAnswer.h"
#include "platform/mdb/MdbFileCheck.h"

namespace {

const QString kOrigin = QStringLiteral("MdbReader");
const QString kProgramName = QStringLiteral("tavro-mdbread");
// Far above any register's answer; a reader that writes more is not
// answering.
constexpr qsizetype kLargestAnswer = qsizetype(256) << 20;

[[noreturn]] void unreadable(const QString &path, const QString &why)
{
    QString text = QStringLiteral("'%1' はデータベース ファイルではないか、壊れています。").arg(path);
    if (!why.isEmpty())
        text += QStringLiteral("(%1)").arg(why);
    throw DaoException(DaoError::NotADatabase, text, kOrigin);
}

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

} // namespace

QString MdbReaderProgram()
{
    const QFileInfo beside(programFolder() + u'/' + kProgramName);
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
#ifdef TAVRO_MDB_READER_BUILT
    // The test and benchmark programs run from folders of their own.
    const QFileInfo built(QStringLiteral(TAVRO_MDB_READER_BUILT));
    if (built.isFile() && built.isExecutable())
        return built.absoluteFilePath();
#endif
    return QString();
}

QList<QStringList> ReadMdbTable(const QString &path, const QString &table, const QStringList &columns)
{
    return ReadMdbTableWith(MdbReaderProgram(), kMdbReadTimeLimitMs, path, table, columns);
}

QList<QStringList> ReadMdbTableWith(const QString &program, int timeLimitMs, const QString &path,
                                    const QString &table, const QStringList &columns)
{
    if (columns.isEmpty())
        throw DaoException(DaoError::InvalidArgument, QStringLiteral("読み取る列がありません。"), kOrigin);
    if (!QFileInfo(path).isFile())
        throw DaoException(DaoError::FileNotFound, QStringLiteral("ファイル '%1' が見つかりません。").arg(path),
                           kOrigin);
    // Damage that is cheap to see needs no reader.
    if (!MdbFileLooksWhole(path))
        unreadable(path, QString());
    if (program.isEmpty())
        throw DaoException(DaoError::EngineError,
                           QStringLiteral("旧データの読み取りプログラム '%1' が見つかりません。").arg(kProgramName),
                           kOrigin);

    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.setStandardInputFile(QProcess::nullDevice());
    reader.start(program, QStringList{path, table} + columns, QIODevice::ReadOnly);
    if (!reader.waitForStarted(timeLimitMs))
        throw DaoException(DaoError::EngineError,
                           QStringLiteral("旧データの読み取りプログラム '%1' を起動できません。").arg(program), kOrigin);
    QElapsedTimer clock;
    clock.start();
    QByteArray bytes;
    for (;;) {
        // Short waits, so that the pipe is emptied as the reader fills it
        // and the limits are looked at between them.
        const qint64 left = timeLimitMs - clock.elapsed();
        const bool finished = reader.waitForFinished(int(std::clamp<qint64>(left, 1, 100)));
        bytes += reader.readAllStandardOutput();
        if (finished || reader.state() == QProcess::NotRunning)
            break;
        if (clock.elapsed() >= timeLimitMs || bytes.size() > kLargestAnswer) {
            reader.kill();
            reader.waitForFinished(-1);
            unreadable(path, clock.elapsed() >= timeLimitMs
                                 ? QStringLiteral("読み取りが %1 秒以内に終わりませんでした").arg(timeLimitMs / 1000.0)
                                 : QStringLiteral("読み取りの結果が大きすぎます"));
        }
    }
    bytes += reader.readAllStandardOutput();
    if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0)
        unreadable(path, QStringLiteral("読み取り中に異常終了しました"));
    MdbAnswer answer;
    if (!DecodeMdbAnswer(bytes, columns.size(), &answer))
        unreadable(path, QStringLiteral("読み取りの結果が不完全です"));
    if (answer.error != 0)
        throw DaoException(answer.error, answer.description, kOrigin);
    return answer.rows;
}
