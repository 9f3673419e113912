// SPDX-License-Identifier: GPL-3.0-or-later
// The asset list as a CSV file: the shown columns and rows in screen order,
// Shift-JIS, every field quoted (quotes doubled) and followed by a comma,
// CR LF after every line, no byte-order mark. Texts are written exactly as
// shown: a text starting with = + - or @ is not altered, so a spreadsheet
// may read it as a formula.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class CSisanData;
struct SisanListContext;

// The file's bytes: the header line, then rowCount lines of cell texts.
QByteArray BuildSisanListCsv(const QStringList &headers, int rowCount,
                             const std::function<QString(int row, int column)> &cell);
// The file of the assets in this order: the shown columns' texts (column
// numbers, in order) made from each asset as it is now.
QByteArray BuildSisanListCsv(const QStringList &headers, const std::vector<const CSisanData *> &assets,
                             const std::vector<int> &columns, const SisanListContext &ctx);
// "<company><era><year>年<month>月期資産リスト.csv" for the fiscal end, made
// safe as one file name (no separators, control characters or "..").
QString DefaultSisanCsvFileName(const QString &companyName, int fiscalEnd);
QString SanitizeFileName(const QString &name);
