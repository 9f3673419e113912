// SPDX-License-Identifier: GPL-3.0-or-later
#include "PdfTools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Standard output of a finished run (with its error output in errors);
// exitCode -1 when it could not run.
QByteArray run(const QString &program, const QStringList &args, int *exitCode, QByteArray *errors = nullptr)
{
    *exitCode = -1;
    // A program that is not installed leaves exitCode at -1, the same value as a failed start, a
    // time-out or a crash, so the callers have one value to test for "no result".
    if (!HaveTool(program))
        return QByteArray();
    QProcess process;
    process.start(program, args);
    // The wait ends after two minutes at most, so a hanging tool cannot stall the test run. A
    // process that never started also makes the wait return false.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return QByteArray();
    *exitCode = process.exitCode();
    // The two channels stay apart so that warnings never mix with binary output such as a page
    // image.
    if (errors)
        *errors = process.readAllStandardError();
    return process.readAllStandardOutput();
}

} // namespace

bool HaveTool(const QString &program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

int PdfInfoPages(const QString &pdf)
{
    int code = -1;
    const QByteArray out = run(QStringLiteral("pdfinfo"), {pdf}, &code);
    // A line such as "Pages:          12" gives 12. A failed run leaves out empty, so nothing
    // matches and the result is -1.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(out));
    return code == 0 && m.hasMatch() ? m.captured(1).toInt() : -1;
}

int QpdfCheck(const QString &pdf, QString *report)
{
    int code = -1;
    QByteArray errors;
    const QByteArray out = run(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}, &code, &errors);
    // The report is written whatever the outcome; when qpdf could not run it is set to an empty
    // text.
    if (report)
        *report = QString::fromUtf8(out + errors);
    // Any exit code other than 0 counts as a failed check: 0 gives 1, 3 gives 0, and -1 stays -1.
    return code < 0 ? -1 : code == 0 ? 1 : 0;
}

QByteArray RenderPdfPage(const QString &pdf, int page)
{
    int code = -1;
    const QString n = QString::number(page);
    // The same number as first and last page limits the run to one page, and with no output name
    // given the image goes to standard output.
    const QByteArray out = run(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf},
                               &code);
    // Binary PPM data starts with P6, so a run that ended well but wrote no image still gives an
    // empty result.
    return code == 0 && out.startsWith("P6") ? out : QByteArray();
}

QStringList PdfPageTexts(const QString &pdf)
{
    int code = -1;
    // The final "-" sends the text to standard output instead of a file next to the PDF.
    const QByteArray out = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, &code);
    if (code != 0)
        return {};
    // Each page ends with a form feed, so "a\fb\f" splits into "a", "b" and an empty rest. Only
    // that rest is dropped: a blank last page before it keeps its place in the count.
    QStringList pages = QString::fromUtf8(out).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QSizeF PdfPageSizePoints(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return QSizeF();
    // Page objects are written uncompressed; the first media box is the
    // first page's.
    static const QRegularExpression box(QStringLiteral(
        "/MediaBox\\s*\\[\\s*(-?[\\d.]+)\\s+(-?[\\d.]+)\\s+(-?[\\d.]+)\\s+(-?[\\d.]+)\\s*\\]"));
    // Latin-1 turns each byte into one character, so compressed binary parts of the file cannot
    // upset the search.
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(f.readAll()));
    if (!m.hasMatch())
        return QSizeF();
    // The box holds two opposite corners, so [0 0 595 842] gives 595 by 842, and a corner that is
    // not at 0 is subtracted.
    return QSizeF(m.captured(3).toDouble() - m.captured(1).toDouble(), m.captured(4).toDouble() - m.captured(2).toDouble());
}
