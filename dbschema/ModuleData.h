// SPDX-License-Identifier: GPL-3.0-or-later
// The depreciation module's own tables in a company file: brought up to
// date on every open, or rebuilt with their default rows when the file's
// module data is of another generation.
#pragma once

#include <QString>

// -1 when the company file (basePath + ".ma1") does not exist, 1 when the
// module data must be rebuilt, 0 otherwise. A database error of a step
// throws DaoException to the caller.
int UpgradeModuleData(const QString &basePath);
// 1 on success, 0 after a database error, whose cause goes to cause when
// given. kojinFlag -1 takes the open company's kind.
int RecreateModuleTables(int periodStart, int periodEnd, const QString &basePath, int fourDigitCodes,
                         int kojinFlag, QString *cause = nullptr);
