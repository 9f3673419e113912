// SPDX-License-Identifier: GPL-3.0-or-later
// Field types, attributes and descriptions of the database layer. The codes
// equal the ones stored by the suite's company files, so field lists and
// catalog rows can be compared with the numbers other programs use.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>
#include <QVariant>

enum DaoType : int16_t {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbGUID = 15,
};

enum DaoFieldAttribute : int32_t {
    dbFixedField = 1,
    dbVariableField = 2,
    dbAutoIncrField = 16,
    dbUpdatableField = 32,
};

enum DaoOpenType : int {
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8,
};

enum DaoOption : int {
    dbDenyWrite = 1,
    dbReadOnly = 4,
    dbAppendOnly = 8,
    dbFailOnError = 128,
};

enum DaoEditMode : int {
    dbEditNone = 0,
    dbEditInProgress = 1,
    dbEditAdd = 2,
};

// One field as the catalog describes it.
struct DaoFieldInfo {
    QString name;
    int16_t type = dbText;
    int32_t size = 0;
    int32_t attributes = dbVariableField;
    int ordinalPosition = 0;
    bool required = false;
    bool allowZeroLength = true;
    QString defaultValue;

    bool isAutoIncrement() const { return (attributes & dbAutoIncrField) != 0; }
};

// One index of a table. Field names may carry a leading "-" for descending.
struct DaoIndexInfo {
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
};

// The Null of a field value is an invalid QVariant (or a nullptr one). An
// empty text is not Null. Kept inline: every value read passes through it.
inline bool IsNull(const QVariant &v)
{
    return !v.isValid() || v.typeId() == QMetaType::Nullptr;
}

// The natural size of a fixed-size field type; text keeps its declared size.
int32_t DaoTypeSize(int16_t type, int32_t listedSize);
// Name of a type as used in messages and the catalog ("Long", "Text", …).
QString DaoTypeName(int16_t type);
