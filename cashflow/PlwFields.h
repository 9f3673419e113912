// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the cash-flow tables' fields by name: a Null number reads as 0,
// as the suite leaves unset amounts and counts empty.
#pragma once

#include <QString>
#include <QVariant>

#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTypes.h"

namespace plw {

inline QVariant field(DaoRecordset &rs, const char *name)
{
    return rs.GetFieldValue(QString::fromUtf8(name));
}

inline int intField(DaoRecordset &rs, const char *name)
{
    const QVariant v = field(rs, name);
    return IsNull(v) ? 0 : v.toInt();
}

inline double doubleField(DaoRecordset &rs, const char *name)
{
    const QVariant v = field(rs, name);
    return IsNull(v) ? 0.0 : v.toDouble();
}

} // namespace plw
