// SPDX-License-Identifier: GPL-3.0-or-later
// Movement lines (異動明細): each asset row of a detail sheet travels as one
// line of 51 comma-terminated fields that the sheet writes unchanged. Every
// field is checked here and a failure names the asset row: the row's name,
// the field's label, then the reason. The line has no quoting, so a
// half-width field that would carry a comma or a line break is refused.
#pragma once

#include <QString>

#include "eltax/EltaxElements.h"

class CImmLib;
class CSZeiEltaxValues;
struct CSZeiZoukaRow;
struct CSZeiGensyouRow;

// The line of one increase (or all-asset) row; fields 30-35 only when
// returnKind is 0.
QString WriteIdouRowZouka(EltaxErrors &errors, const CSZeiEltaxValues &values, const CSZeiZoukaRow &row,
                          const CImmLib *kana, int returnKind);
// The line of one decrease row.
QString WriteIdouRowGensyou(EltaxErrors &errors, const CSZeiEltaxValues &values, const CSZeiGensyouRow &row,
                            const CImmLib *kana);

// Field formatters: 全N, 半N, 数N texts; "syurui", "z", "yy", 数N, "特0"
// numbers; 数N amounts.
QString FormatIdouText(EltaxErrors &errors, const QString &value, const QString &code, const CImmLib *kana,
                       const QString &source);
QString FormatIdouInt(EltaxErrors &errors, int value, const QString &code, const QString &source);
QString FormatIdouAmount(EltaxErrors &errors, const QString &code, const QString &source, double value);
