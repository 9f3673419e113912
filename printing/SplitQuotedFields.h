// SPDX-License-Identifier: GPL-3.0-or-later
// Splits one line of delimited text into fields; a field that starts with
// a double quote runs to the first separator after its closing quote, so
// separators inside quotes stay in the field (quotes included).
#pragma once

#include <QString>
#include <QStringList>

// Appends the fields of line to out (not emptied first); out's size after.
// A trailing separator gives no empty field; an empty separator keeps the
// line as one field.
int SplitQuotedFields(QString line, const QString &separator, QStringList &out);
