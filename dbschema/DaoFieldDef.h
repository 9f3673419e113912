// SPDX-License-Identifier: GPL-3.0-or-later
// One field of a field list: the form in which every table the program
// creates, and every field a later version of a table added, is described.
// A list is an array closed by a definition with an empty name.
#pragma once

#include <cstdint>

#include <QList>

#include "platform/dao/DaoTypes.h"

struct DaoFieldDef {
    const char *name; // UTF-8; empty (or null) ends the list
    int16_t type;     // DAO type code
    int32_t size;     // Text: maximum length; Long: -1 asks for a counter; else unused (1 by convention)
};

inline bool IsListEnd(const DaoFieldDef &def)
{
    return def.name == nullptr || def.name[0] == '\0';
}

// The field rule: the field a definition becomes, with the given ordinal
// position. Number fields get the default "0", text fields none and allow
// the empty string.
DaoFieldInfo MakeFieldInfo(const DaoFieldDef &def, int ordinalPosition);

// The definitions of a list up to its end marker.
QList<DaoFieldDef> FieldDefList(const DaoFieldDef *list);
