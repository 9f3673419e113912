// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of text put into a field share.
#pragma once

#include <string>

#include <QString>

#include "support/TextEntry.h"

// Control characters shown as escapes, so that a failure reads.
inline std::string Escaped(QString s)
{
    return s.replace(u'\t', QStringLiteral("\\t"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"))
        .toStdString();
}

// A case of text put into a field one way.
struct FieldTextCase {
    const char *name;
    int field;
    TextEntry how;
    const char16_t *text;
};
