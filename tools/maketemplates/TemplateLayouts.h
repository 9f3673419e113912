// SPDX-License-Identifier: GPL-3.0-or-later
// The tables a template company file carries beyond the suite schema's field
// lists: the account master, the journal, the statement layout and the other
// tables whose first columns the suite's programs expect to find in every
// new company file. The schema upgrade then adds the later columns.
#pragma once

#include <QList>
#include <QString>

#include "dbschema/DaoFieldDef.h"

struct TemplateLayout {
    QString table;
    QList<DaoFieldDef> fields; // without the end marker
};

// In creation order.
const QList<TemplateLayout> &TemplateLayouts();
// The amount columns of the account tables: 繰越, then 借方金額, 貸方金額 and
// 残高 of the period and of months 1 to 12.
QStringList AccountAmountColumns();
