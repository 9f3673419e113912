// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/SplitQuotedFields.h"

// Cuts fields off the front of its own copy of the line until nothing is left: "a,b",c split at
// commas gives "a,b" and c. After an unclosed quote the whole rest becomes one field.
int SplitQuotedFields(QString line, const QString &separator, QStringList &out)
{
    while (!line.isEmpty()) {
        qsizetype cut = -1;
        if (separator.isEmpty()) {
            cut = -1;
        } else if (line.startsWith(u'"')) {
            const qsizetype quote = line.indexOf(u'"', 1);
            cut = quote < 0 ? -1 : line.indexOf(separator, quote);
        } else {
            cut = line.indexOf(separator);
        }
        if (cut < 0) {
            out.append(line);
            line.clear();
        } else {
            out.append(line.left(cut));
            line.remove(0, cut + separator.size());
        }
    }
    return int(out.size());
}
