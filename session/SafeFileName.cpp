// SPDX-License-Identifier: GPL-3.0-or-later
// File names made from user text (no session needed: the shared library
// builds this file too).
#include "session/CompanyInfo.h"

QString SafeFileComponent(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            out += u'_';
        else
            out += c;
    }
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    out.replace(QStringLiteral(".."), QStringLiteral("_"));
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("_") : out;
}
