// SPDX-License-Identifier: GPL-3.0-or-later
#include "OldProductFixture.h"

// Describes the previous product's two tables in memory, for a writer such as WriteMdbFile to turn
// into a file. The company table comes first and the asset table second, so index 1 picks the
// assets in ImportFuzz. The asset columns are declared in groups by type, and each row's values
// must follow that same order, because only position ties a value to its column.
QList<MdbTableSpec> OldProductTables(const QString &name, const QString &start, const QString &end,
                                     const QList<OldRow> &rows)
{
    using C = MdbColumnSpec;
    MdbTableSpec info{QStringLiteral("BasicInformationTable"),
                      {{QStringLiteral("BaseKaishaName"), C::Text},
                       {QStringLiteral("KaikeiKisyu"), C::Text},
                       {QStringLiteral("Kaikeikimatsu"), C::Text}},
                      {}};
    // With an empty name the company table still exists but holds no row, and start and end go
    // unused.
    if (!name.isEmpty())
        info.rows << QVariantList{name, start, end};
    MdbTableSpec data{QStringLiteral("GPropertyData"), {}, {}};
    for (const char *text : {"m_getCodeF", "m_getCodeS", "m_getName", "m_getPropertyItem", "m_getGdate", "m_getCdate",
                             "m_getCost", "m_getBCost", "m_getCnt"})
        data.columns << C{QString::fromLatin1(text), C::Text};
    for (const char *number : {"m_getMethod", "m_getYyear", "m_getKeihi1", "m_getKeihi2", "m_getKeihi3"})
        data.columns << C{QString::fromLatin1(number), C::Long};
    for (const char *text : {"m_getKishuBook", "m_getBcontOver", "m_getBcontLack"})
        data.columns << C{QString::fromLatin1(text), C::Text};
    data.columns << C{QStringLiteral("m_gSisanKi"), C::Short} << C{QStringLiteral("m_gDecRange"), C::Text}
                 << C{QStringLiteral("m_gDecReason"), C::Long} << C{QStringLiteral("m_gDecDate"), C::Text}
                 << C{QStringLiteral("m_gDisposalCost"), C::Text} << C{QStringLiteral("m_gtSellCost"), C::Text}
                 << C{QStringLiteral("m_gtPropertyFlag"), C::Long};
    // 24 values for 9 text, 5 number, 3 text and 7 trailing columns: method lands at index 9, life
    // at 10. From index 17 on the values are the same for each row.
    for (const OldRow &r : rows)
        data.rows << QVariantList{r.codeF,   r.codeS,      r.name,     r.item,        r.acquired,  r.inUse,
                                  r.cost,    r.costBefore, r.quantity, r.method,      r.life,      r.share1,
                                  r.share2,  r.share3,     r.openingBook, r.excess,   r.shortfall, 1,
                                  QVariant(), 0,           QVariant(), QStringLiteral("0"), QStringLiteral("0"), 0};
    return {info, data};
}
