// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/DaoFieldDef.h"

// Converts the program's static field definitions into the form DAO creates columns from, one by
// one or as a list.
DaoFieldInfo MakeFieldInfo(const DaoFieldDef &def, int ordinalPosition)
{
    DaoFieldInfo f;
    f.name = QString::fromUtf8(def.name);
    f.type = def.type;
    f.size = DaoTypeSize(def.type, def.size);
    // Size -1 on a Long marks a counter; the default below is set for it as well.
    if (def.type == dbLong && def.size == -1)
        f.attributes = dbAutoIncrField;
    else if (def.type == dbText)
        f.attributes = dbVariableField;
    else
        f.attributes = dbFixedField;
    f.ordinalPosition = ordinalPosition;
    f.required = false;
    f.allowZeroLength = def.type == dbText;
    f.defaultValue = def.type == dbText ? QString() : QStringLiteral("0");
    return f;
}

QList<DaoFieldDef> FieldDefList(const DaoFieldDef *list)
{
    QList<DaoFieldDef> out;
    // A null list gives an empty result.
    for (const DaoFieldDef *p = list; p && !IsListEnd(*p); ++p)
        out.append(*p);
    return out;
}
