// SPDX-License-Identifier: GPL-3.0-or-later
// The company memo of the start screen, kept in table 一括メモ as CP932
// segments of 201 or 202 bytes on rows marked with two fixed dates; rows
// with other dates belong to other programs of the suite and stay as they
// are.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The memo cut into segments: before a character is appended, a segment
// longer than 200 bytes is closed. An empty text gives none.
QList<QByteArray> SplitMemoSegments(const QByteArray &cp932);
// Reads the memo of the company file at basePath (no extension). False
// with *error (the cause in the user's words) on a failure; *text then
// holds what was read so far.
bool LoadNaviMemo(const QString &basePath, QString *text, QString *error);
// Replaces the memo rows in one transaction: on a failure the table keeps
// its old rows, and *error is the message to show (under the engine's
// heading, unless it says itself what stands where).
bool SaveNaviMemo(const QString &basePath, const QString &text, QString *error);
// The lines the memo pane shows: at most 8, each cut to 28 bytes without
// splitting a character (a line under 20 bytes whole), each ending in "\n".
QString MemoPaneText(const QString &memo);
