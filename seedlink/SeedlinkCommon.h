// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers shared by Seedlink's readers and writers.
#pragma once

#include <QString>

class DaoException;
class DaoRecordset;

// The connect string of the suite's company files (the file password is a
// setting, as for the program's own company files).
QString SeedlinkConnectString();
// "DAO Error %s" with the engine's description, OK button.
int ReportDaoError(const DaoException &e);
// Field values by position; Null reads as 0 or the empty text.
qint64 FieldInt(const DaoRecordset &rs, int column);
double FieldDouble(const DaoRecordset &rs, int column);
QString FieldText(const DaoRecordset &rs, int column);
// Stores the text, or Null when it is empty.
void SetTextOrNull(DaoRecordset &rs, int column, const QString &text);
