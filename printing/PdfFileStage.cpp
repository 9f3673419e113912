// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PdfFileStage.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include "platform/file/Leftovers.h"
#include "platform/file/SafeFile.h"
#include "platform/oserror/OsErrorText.h"

// Diverts a PDF printout to a work file in a temporary folder and puts it in place on Commit. The
// constructor has to run before painting starts, since it changes the printer's output file name.
// An empty m_target marks a printout that is not staged, and Commit then never touches the null
// m_dir.
CPdfFileStage::CPdfFileStage(QPrinter &printer)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
        return;
    m_target = printer.outputFileName();
    m_dir = std::make_unique<QTemporaryDir>(WorkFolderTemplate(QStringLiteral("pdf")));
    m_work = m_dir->filePath(QStringLiteral("print.pdf"));
    printer.setOutputFileName(m_work);
}

CPdfFileStage::~CPdfFileStage() = default;

bool CPdfFileStage::Commit(QString *error)
{
    if (m_target.isEmpty())
        return true;
    // Settles the error code: 0 lets the replacement go ahead, while an incomplete work file gives
    // EFBIG if it reached the size limit and EIO otherwise.
    int err = m_dir->isValid() && PdfFileLooksComplete(m_work) ? 0 : ReachedFileSizeLimit(m_work) ? EFBIG : EIO;
    if (err == 0)
        err = ReplaceFileFrom(m_target, m_work, FileAccess::UserDefault, WriteTarget::UserChosen);
    if (err != 0 && error)
        *error = FileWriteErrorText(m_target, err);
    return err == 0;
}

bool PdfFileLooksComplete(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 32)
        return false;
    const qint64 size = f.size();
    const qint64 tailSize = std::min<qint64>(size, 1024);
    if (!f.seek(size - tailSize))
        return false;
    const QByteArray tail = f.read(tailSize);
    if (!tail.trimmed().endsWith("%%EOF"))
        return false;
    const qsizetype at = tail.lastIndexOf("startxref");
    if (at < 0)
        return false;
    bool ok = false;
    // Skips the 9 letters of the keyword and takes the next line: "startxref\n1234\n%%EOF" gives
    // 1234.
    const qint64 offset = tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || offset < 0 || offset >= size || !f.seek(offset))
        return false;
    return f.read(4) == "xref";
}
