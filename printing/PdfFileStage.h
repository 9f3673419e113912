// SPDX-License-Identifier: GPL-3.0-or-later
// A printout to a PDF file in one piece. Qt's PDF engine writes its output
// file as it draws and does not report a failed write, so the printer is
// pointed at a private work file instead; once the painter has ended, the
// work file is checked to be a whole PDF (its cross-reference table where
// the trailer says and the end marker last) and written in place through
// the safe writer. The user's file is replaced only by a complete one.
#pragma once

#include <memory>

#include <QString>

class QPrinter;
class QTemporaryDir;

class CPdfFileStage
{
public:
    // Takes over printer's output file when it prints to a PDF file;
    // otherwise does nothing.
    explicit CPdfFileStage(QPrinter &printer);
    ~CPdfFileStage();
    CPdfFileStage(const CPdfFileStage &) = delete;
    CPdfFileStage &operator=(const CPdfFileStage &) = delete;

    // The file the user chose (empty when not printing to a file).
    QString Target() const { return m_target; }
    // After the painter has ended: puts the file in place. False with a
    // sentence for the user naming the file; true at once when not staging.
    bool Commit(QString *error);

private:
    QString m_target;
    QString m_work;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// True when file ends in a PDF trailer whose cross-reference offset points
// at the table: a cut-off file fails.
bool PdfFileLooksComplete(const QString &file);
