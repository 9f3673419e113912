// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SyouhizeiSettei.h"

#include <cstdlib>

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"

#include "session/AppData.h"
#include "session/KyoutuuSettei.h"
#include "session/TVRDatabase.h"

namespace {

// Reads the consumption-tax settings of the open company and the tax rates with their start dates.
// The rates are entries of section Zeiritsu in the レジストリ table, reached through the shared
// g_pDaoDatabase; LoadTaxRates writes defaults where needed and then rebuilds the application's
// rate list. CSyouhizeiSettei instead opens its own connection, copies one row of 消費税設定 into its
// arrays and lets the common settings override a few texts. Its callers name values by table
// column, which number, text and setText translate into array positions.
const QString kZeiritsu = QStringLiteral("Zeiritsu");

// The decimal value of a text's leading digits (after blanks and a sign).
long syouhizeiLeadingNumber(const QString &text)
{
    const QByteArray a = text.toLatin1();
    // Reading stops at the first character that is not a digit, and a text without leading digits
    // gives 0, which LoadTaxRates takes as no date.
    return std::strtol(a.constData(), nullptr, 10);
}

bool syouhizeiSessionOpen()
{
    return g_pDaoDatabase && g_pDaoDatabase->IsOpen();
}

// Positions the recordset on the first row with that SECTION and ENTRY.
bool findEntry(DaoRecordset &rs, const QString &section, const QString &entry)
{
    // An empty recordset is both at its end and at its beginning; MoveFirst would fail on it.
    if (rs.IsEOF() && rs.IsBOF())
        return false;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        // The scan ends at the first match, so if an entry occurs twice, the getters and setters
        // all work on the first one.
        if (rs.GetFieldValue(1).toString() == section && rs.GetFieldValue(2).toString() == entry)
            return true;
    }
    return false;
}

int setValue(const QString &entry, int column, const QVariant &value)
{
    if (!syouhizeiSessionOpen())
        return 0;
    try {
        DaoRecordset rs(g_pDaoDatabase);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [レジストリ]"));
        if (findEntry(rs, kZeiritsu, entry)) {
            rs.Edit();
        } else {
            // A new row gets only its section, its entry and the one value column; the other value
            // column is not set.
            rs.AddNew();
        }
        rs.SetFieldValue(1, kZeiritsu);
        rs.SetFieldValue(2, entry);
        rs.SetFieldValue(column, value);
        rs.Update();
        return 1;
    } catch (const DaoException &) {
        return 0;
    }
}

} // namespace

int SetZeiritsuInt(const QString &entry, int value)
{
    // Only the low 16 bits are kept, as a signed number: 40000 would be stored as -25536.
    return setValue(entry, 3, int(int16_t(value)));
}

int SetZeiritsuString(const QString &entry, const QString &value)
{
    return setValue(entry, 4, value);
}

int GetZeiritsuString(const QString &entry, QString *out)
{
    out->clear();
    if (!syouhizeiSessionOpen())
        return 0;
    try {
        DaoRecordset rs(g_pDaoDatabase);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [レジストリ]"));
        if (!findEntry(rs, kZeiritsu, entry))
            return 0;
        *out = rs.GetFieldValue(4).toString();
        return 1;
    } catch (const DaoException &) {
        return 0;
    }
}

int GetRegistryTableInt(const QString &section, const QString &entry, int defaultValue)
{
    if (!syouhizeiSessionOpen())
        return defaultValue;
    try {
        DaoRecordset rs(g_pDaoDatabase);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [レジストリ]"));
        if (!findEntry(rs, section, entry))
            return defaultValue;
        const QVariant v = rs.GetFieldValue(3);
        // A row that exists with a null value gives 0; defaultValue is for a missing row, a closed
        // database or an error.
        return IsNull(v) ? 0 : int(int16_t(v.toInt()));
    } catch (const DaoException &) {
        return defaultValue;
    }
}

void LoadTaxRates()
{
    static const struct {
        const char *date;
        int rate;
        int reduced;
    } kDefaults[] = {{"20191001", 10, 8}, {"20140401", 8, 0}, {"19970401", 5, 0}, {"19890401", 3, 0}};

    QString first;
    const int found = GetZeiritsuString(QStringLiteral("Date1"), &first);
    const long firstDate = syouhizeiLeadingNumber(first);
    // The defaults are written when the first date is missing or not a number, and also when the
    // list starts at 20140401 and so lacks the 20191001 rate. They replace entries 1 to 4 and
    // leave higher numbers alone.
    if (!found || firstDate == 0 || firstDate == 20140401) {
        for (int n = 1; n <= 4; ++n) {
            const auto &d = kDefaults[n - 1];
            SetZeiritsuString(QStringLiteral("Date%1").arg(n), QString::fromLatin1(d.date));
            SetZeiritsuInt(QStringLiteral("Ritsu%1").arg(n), d.rate);
            SetZeiritsuInt(QStringLiteral("Ritsu%1k").arg(n), d.reduced);
        }
    }
    auto &rates = AppData().m_taxRates;
    rates.clear();
    for (int n = 1; n <= 98; ++n) {
        QString text;
        // The first missing or zero date ends the list, so entries have to be numbered without
        // gaps. With no database open the list stays empty.
        if (!GetZeiritsuString(QStringLiteral("Date%1").arg(n), &text))
            break;
        const long date = syouhizeiLeadingNumber(text);
        if (date == 0)
            break;
        TaxRateEntry e;
        e.date = int(date);
        e.rate = GetRegistryTableInt(kZeiritsu, QStringLiteral("Ritsu%1").arg(n), 0);
        e.reducedRate = GetRegistryTableInt(kZeiritsu, QStringLiteral("Ritsu%1k").arg(n), 0);
        rates.push_back(e);
    }
}

void CSyouhizeiSettei::Clear()
{
    std::fill(std::begin(m_numbersA), std::end(m_numbersA), 0);
    std::fill(std::begin(m_numbersB), std::end(m_numbersB), 0);
    for (QString &t : m_texts)
        t.clear();
    for (QString &t : m_eTax)
        t.clear();
}

int CSyouhizeiSettei::number(int column) const
{
    // m_numbersA is not in column order: columns 0-8 sit at 0-8, column 69 at 9, columns 9-16 at
    // 10-17 and columns 60-62 at 18-20. Load fills the array by the same mapping, so the two must
    // change together.
    if (column >= 0 && column <= 8)
        return m_numbersA[column];
    if (column == 69)
        return m_numbersA[9];
    if (column >= 9 && column <= 16)
        return m_numbersA[column + 1];
    if (column >= 60 && column <= 62)
        return m_numbersA[column - 60 + 18];
    if (column >= 45 && column <= 51)
        return m_numbersB[column - 45];
    return 0;
}

QString CSyouhizeiSettei::text(int column) const
{
    // The two text ranges are joined in m_texts: columns 17-44 take positions 0-27 and columns
    // 52-59 take 28-35, so column 55 is at 31. setText and Load use the same positions.
    if (column >= 17 && column <= 44)
        return m_texts[column - 17];
    if (column >= 52 && column <= 59)
        return m_texts[column - 52 + 28];
    return QString();
}

void CSyouhizeiSettei::setText(int column, const QString &value)
{
    if (column >= 17 && column <= 44)
        m_texts[column - 17] = value;
    else if (column >= 52 && column <= 59)
        m_texts[column - 52 + 28] = value;
}

namespace {

int readNumber(DaoRecordset &rs, int column)
{
    // A table with fewer columns is accepted: a column it does not have reads as 0, and as an
    // empty text in readText.
    if (column >= rs.GetFieldCount())
        return 0;
    const QVariant v = rs.GetFieldValue(column);
    return IsNull(v) ? 0 : int(int16_t(v.toInt()));
}

QString readText(DaoRecordset &rs, int column)
{
    if (column >= rs.GetFieldCount())
        return QString();
    const QVariant v = rs.GetFieldValue(column);
    return IsNull(v) ? QString() : v.toString();
}

} // namespace

int CSyouhizeiSettei::Load()
{
    CTavroAppData &app = AppData();
    m_path = app.companyDbFile();
    try {
        DaoDatabase db;
        db.Open(m_path, false, app.m_bReadOnly != 0, CompanyConnectString(), DaoPath::Chosen);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 消費税設定"));
        // Only the first row is used. If the table has none, the members keep their former values.
        if (!rs.IsEOF()) {
            // Position 9 is left out here (column 9 goes to 10) because column 69 fills it below.
            for (int c = 0; c <= 16; ++c)
                m_numbersA[c <= 8 ? c : c + 1] = readNumber(rs, c);
            for (int c = 17; c <= 44; ++c)
                m_texts[c - 17] = readText(rs, c);
            for (int c = 45; c <= 51; ++c)
                m_numbersB[c - 45] = readNumber(rs, c);
            for (int c = 52; c <= 59; ++c)
                m_texts[c - 52 + 28] = readText(rs, c);
            for (int c = 60; c <= 62; ++c)
                m_numbersA[c - 60 + 18] = readNumber(rs, c);
            for (int c = 65; c <= 68; ++c)
                m_eTax[c - 65] = readText(rs, c).left(4);
            m_numbersA[9] = readNumber(rs, 69);
        }
    } catch (const DaoException &e) {
        // A screen that is loading says it once, naming its file.
        if (DaoScreenLoad *screen = DaoScreenLoad::Current())
            screen->Take(e);
        else
            TvrMessageBox(DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description(), QString(), MB_OK);
        // Values read before the error stay in the members, and the overrides below are not
        // applied.
        return -1;
    }
    // Texts the company-wide settings already hold take precedence; an empty
    // one (as at every open, before those settings are read) keeps the
    // stored default instead of wiping it.
    const CKyoutuuSetteiH &h = app.kyoutuuSetteiH();
    // Each entry reverses a pair by which CKyoutuuSetteiH takes its defaults from these columns:
    // column 32 fills group 4 slot 2 there and is replaced from the same slot here.
    const struct {
        int column, group, slot;
    } overrides[] = {{32, 4, 2}, {20, 1, 3}, {21, 1, 4}, {22, 1, 5}, {29, 4, 1}};
    for (const auto &o : overrides) {
        const QString text = h.get(o.group, o.slot);
        if (!text.isEmpty())
            setText(o.column, text);
    }
    return 0;
}
