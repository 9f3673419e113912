// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dao/DaoTypes.h"

// Maps field type codes to their byte sizes and their names. Both functions are plain lookups that
// accept codes outside the known list.
int32_t DaoTypeSize(int16_t type, int32_t listedSize)
{
    switch (type) {
    case dbBoolean:
    case dbByte:
        return 1;
    case dbInteger:
        return 2;
    case dbLong:
    case dbSingle:
        return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
        return 8;
    // Long values have no fixed size, so the listed size is ignored and 0 is given.
    case dbLongBinary:
    case dbMemo:
        return 0;
    // Text, binary, GUID and unknown types keep the size the caller passed.
    default:
        return listedSize;
    }
}

QString DaoTypeName(int16_t type)
{
    switch (type) {
    case dbBoolean: return QStringLiteral("Boolean");
    case dbByte: return QStringLiteral("Byte");
    case dbInteger: return QStringLiteral("Integer");
    case dbLong: return QStringLiteral("Long");
    case dbCurrency: return QStringLiteral("Currency");
    case dbSingle: return QStringLiteral("Single");
    case dbDouble: return QStringLiteral("Double");
    case dbDate: return QStringLiteral("Date");
    case dbBinary: return QStringLiteral("Binary");
    case dbText: return QStringLiteral("Text");
    case dbLongBinary: return QStringLiteral("LongBinary");
    case dbMemo: return QStringLiteral("Memo");
    case dbGUID: return QStringLiteral("GUID");
    // An unknown code stays readable in a message: 99 gives "Type99".
    default: return QStringLiteral("Type%1").arg(type);
    }
}
