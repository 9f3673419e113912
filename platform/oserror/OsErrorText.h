// SPDX-License-Identifier: GPL-3.0-or-later
// Japanese texts for the operating-system and SQLite errors a user can meet
// (disk full, read-only, no permission, locked, I/O error, file exists, not
// found). Boxes show these instead of the C library's English; the code is
// kept in the text so support can still tell the cause.
#pragma once

#include <QString>

// "ディスクの空き容量が不足しています。(errno 28)" and the like; an errno
// without a text of its own gives a general text with its number.
QString OsErrorText(int errnoValue);

// The same for a SQLite result code (primary or extended): "… (SQLite 13)".
QString SqliteErrorText(int sqliteCode);

// True when the file has reached this process's file-size limit: a library
// that writes through its own file and says nothing of a failed write (the
// PDF engine) then left it cut short there, and the cause is EFBIG.
bool ReachedFileSizeLimit(const QString &path);
// True when a file of size bytes stands at this process's file-size limit:
// a library that wrote it through a temporary file of its own and says
// nothing of a failed write left it cut there, and the cause is EFBIG.
bool AtFileSizeLimit(qint64 size);
// This process's file-size limit (ulimit -f) in bytes; -1 when there is none.
qint64 ProcessFileSizeLimit();
// The limit for a message: "ファイルサイズの上限: 2,048,000 バイト";
// empty when there is none.
QString FileSizeLimitText();
