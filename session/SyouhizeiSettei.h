// SPDX-License-Identifier: GPL-3.0-or-later
// Per-company consumption-tax data of the session: the rate history kept in
// section "Zeiritsu" of the key-value table [レジストリ], and CSyouhizeiSettei,
// the copy of the first row of 消費税設定 whose texts and numbers serve as the
// defaults of the company-wide settings. Rows of [レジストリ] are found by
// comparing their SECTION and ENTRY values, so no value ever becomes part
// of a query text.
#pragma once

#include <QString>

// "Zeiritsu" accessors on the session database; no messages, 0 on failure.
int SetZeiritsuInt(const QString &entry, int value);
int SetZeiritsuString(const QString &entry, const QString &value);
int GetZeiritsuString(const QString &entry, QString *out);
// VALUE of the first row with that SECTION and ENTRY; the default when
// there is none or the database fails.
int GetRegistryTableInt(const QString &section, const QString &entry, int defaultValue);
// Makes sure the history holds the statutory rates, then loads it into the
// session (AppData().m_taxRates).
void LoadTaxRates();

class CSyouhizeiSettei {
public:
    CSyouhizeiSettei() { Clear(); }

    // Reads the first row of 消費税設定 of the open company: 0, or -1 when
    // the file or the table cannot be read (the error is shown).
    int Load();
    // Empties every member; the session does this between company files so
    // that no company's texts become another company's defaults.
    void Clear();

    // By column of 消費税設定 (0-16, 45-51, 60-62, 69 numbers; 17-44 and
    // 52-59 texts; 65-68 e-Tax codes).
    int number(int column) const;
    QString text(int column) const;
    QString eTaxCode(int index) const { return m_eTax[index]; }
    void setText(int column, const QString &value);

    QString m_path;

private:
    int m_numbersA[21];
    QString m_texts[36];
    int m_numbersB[7];
    QString m_eTax[4];
};
