// SPDX-License-Identifier: GPL-3.0-or-later
// A sole proprietor's year-end settlement statements (決算書) as the one
// row of [決算データ-個人]: a fixed byte image of seven parts. Older company
// files keep the blue return's general and real-estate statements in eleven
// all-text tables; this class turns them into the image once, when the
// schema upgrade creates the table. Database errors are dropped: a missing
// old table simply gives nothing.
#pragma once

#include <QByteArray>
#include <QString>

class DaoRecordset;

class CKessanKoMas {
public:
    enum Part { Kihon, AoIppan, AoFudousan, AoNougyou, ShiroIppan, ShiroFudousan, ShiroNougyou, PartCount };
    static constexpr int kPartSizes[PartCount] = {540, 5760, 69416, 7192, 3400, 2232, 3440};

    CKessanKoMas();

    // Builds the image from the old tables of the session database, then Save.
    void LoadKojinTables();
    // Writes the seven parts into the first row (added when the table is empty).
    void Save();

    const QByteArray &part(Part p) const { return m_parts[p]; }

private:
    void readKihon(DaoRecordset &rs);
    void readIppanKyuryo(DaoRecordset &rs);
    void readIppanSenju(DaoRecordset &rs);
    void readFudousanRows(DaoRecordset &rs, int row);
    void readFudousanKyuryo(DaoRecordset &rs, int row);

    QByteArray m_parts[PartCount];
};
