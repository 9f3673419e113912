// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/Data.h"

#include <algorithm>

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/OperationLog.h"
#include "session/TVRDatabase.h"
#include "ledger/KanjouMas.h"
#include "ledger/LedgerHelpers.h"
#include "controls/DateNumberFunctions.h"

namespace {

// Column positions of Data.
constexpr int kSideBase[2] = {10, 23};

// Reads, filters and writes journal lines and slips by column position. Open applies a filter,
// after which ReadLine, NextLine and AtEnd walk m_data through m_lineBuffer. ReadSlip replaces
// m_data with the lines listed in the current header row, so a walk in progress ends there.
// WriteSlip stores m_lines as a new slip in one transaction, and BuildSiwakeClause turns a filter
// into the clause and parameters that Open takes. Empty texts are written as Null, which the typed
// reads turn back into empty text.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Typed reads of the current line (no QVariant per value); a column the
// table lacks reads as 0 or the empty text, as Null does.
int fieldInt(const DaoRecordset &rs, int column)
{
    qint64 v = 0;
    if (column < rs.GetFieldCount())
        rs.ReadFieldInt(column, &v);
    return int(v);
}

double fieldDouble(const DaoRecordset &rs, int column)
{
    double v = 0;
    if (column < rs.GetFieldCount())
        rs.ReadFieldDouble(column, &v);
    return v;
}

QString fieldText(const DaoRecordset &rs, int column)
{
    QString v;
    if (column < rs.GetFieldCount())
        rs.ReadFieldText(column, &v);
    return v;
}

// Replaces the subFlag stored in the row with the one the account master holds now. A code the
// master does not know keeps its stored flag.
void refreshSubFlags(SiwakeLine &line)
{
    const CKanjouMas &mas = AppData().kanjouMas();
    for (SiwakeSide &s : line.side)
        if (const KamokuRecord *k = mas.FindKamoku(s.kanjouCode))
            s.subFlag = k->subFlag;
}

} // namespace

// The path is copied here, so a store keeps to the company that was current when it was
// constructed, even across later calls of Open.
CData::CData()
    : m_lines(kSlipLines), m_linesRead(kSlipLines), m_path(AppData().m_strDataPath)
{
}

CData::~CData()
{
    CloseAll();
}

// With m_showErrors other than 1 nothing is shown, and the caller learns of the error only from
// the return value.
void CData::showError(const DaoException &e) const
{
    if (m_showErrors == 1)
        TvrMessageBox((DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description()).left(400), QString(), MB_OK);
}

void CData::CloseAll()
{
    // The recordsets were opened on m_db, so they go before it is closed. A failing close is
    // swallowed because the destructor also comes through here, and an exception leaving a
    // destructor would end the program.
    m_header.reset();
    m_data.reset();
    try {
        if (m_db.IsOpen())
            m_db.Close();
    } catch (const DaoException &) {
    }
}

// Dates with day 99 mean the month's last day; queued rows of other
// programs use them. Rows without an account code are the leftovers of an
// interrupted edit. Both are mended on every open; errors are ignored (a
// read-only file simply keeps them).
void CData::runUpkeep()
{
    // Each table and each later delete has its own try block, so a failure in one does not keep
    // the others from running.
    for (const char *table : {"Data", "DataHed"}) {
        try {
            const QString t = QString::fromUtf8(table);
            DaoRecordset rs(&m_db);
            rs.Open(dbOpenSnapshot, QStringLiteral("SELECT DISTINCT [日付] FROM [%1] WHERE (([日付] Mod 100)=99)").arg(t));
            // The dates are collected and the query is closed first, so that no recordset is open
            // on the table while its rows are updated.
            std::vector<int> dates;
            for (; !rs.IsEOF(); rs.MoveNext())
                dates.push_back(RowInt(rs, 0));
            rs.Close();
            for (int d : dates) {
                // 20240299 gives month 2 and the base 20240200, to which the length of the month
                // is added: with 29 days the result is 20240229.
                const int month = (d / 100) % 100;
                const int fixed = (d / 100) * 100 + GetDaysInMonthEra(d / 10000, month);
                m_db.Execute(QStringLiteral("UPDATE [%1] SET [日付] = ? WHERE [日付] = ?").arg(t), {fixed, d});
            }
        } catch (const DaoException &) {
        }
    }
    try {
        m_db.Execute(QStringLiteral("DELETE FROM [勘定科目] WHERE [ｺｰﾄﾞ] = ''"));
    } catch (const DaoException &) {
    }
    try {
        m_db.Execute(QStringLiteral("DELETE FROM [過年度データ] WHERE [ｺｰﾄﾞ] = 0"));
    } catch (const DaoException &) {
    }
}

// A null filter selects the company's period and leaves m_lineBuffer unread. Any other filter also
// reads the first line into the buffer, so the caller can use it at once.
bool CData::Open(const QString &filter, bool headerFiltered, const QVariantList &params)
{
    CloseAll();
    m_filterParams = params;
    const CompanyInfo &rec = AppData().m_companyInfo;
    // Null and empty differ here: null asks for the default period, while an empty but non-null
    // text adds no clause and selects every line.
    m_filter = !filter.isNull() ? filter
                                : QStringLiteral("WHERE [日付] >= %1 AND [日付] <= %2  ORDER BY [日付] ASC,[SiwakeKubun] "
                                                 "ASC,[Code] ASC,[AutoNo] ASC")
                                      .arg(rec.periodStart)
                                      .arg(rec.periodEnd);
    try {
        m_db.Open(m_path + QStringLiteral(".ma1"), false, AppData().m_bReadOnly != 0, CompanyConnectString(), DaoPath::Chosen);
        // Runs before the recordsets are opened, so that they already see the mended dates.
        runUpkeep();
        m_data = std::make_unique<DaoRecordset>(&m_db);
        QString sql = QStringLiteral("SELECT * FROM Data");
        if (!m_filter.isEmpty())
            sql += u' ' + m_filter;
        // m_header stays null after the reset in CloseAll, so no slip header is available in this
        // mode.
        if (m_forwardOnly) {
            m_data->OpenQuery(dbOpenForwardOnly, sql, params);
            return filter.isNull() || ReadLine();
        }
        m_header = std::make_unique<DaoRecordset>(&m_db);
        // The same clause and parameters serve both tables here, so such a filter may name only
        // columns that Data and DataHed share.
        if (headerFiltered)
            m_header->OpenQuery(dbOpenDynaset, QStringLiteral("SELECT * FROM DataHed ") + m_filter, params);
        else
            m_header->Open(dbOpenDynaset, QStringLiteral("SELECT * FROM DataHed ORDER BY [AutoNo] ASC"));
        m_data->OpenQuery(dbOpenDynaset, sql, params);
        if (!filter.isNull())
            return ReadLine();
    } catch (const DaoException &e) {
        // After an error the store is left closed with no recordsets, so AtEnd answers true.
        CloseAll();
        showError(e);
        return false;
    }
    return true;
}

// Fills a line from the current row without moving. The casts narrow the value although the fields
// are int: 300 read into a uint8_t column becomes 44. fusenMax limits fusenData, and the two
// callers pass different limits.
void CData::readRow(const DaoRecordset &rs, SiwakeLine &l, int fusenMax)
{
    l.autoNo = fieldInt(rs, 0);
    l.hedAutoNo = fieldInt(rs, 1);
    l.date = fieldInt(rs, 2);
    l.code = fieldInt(rs, 3);
    l.dataFlg = int16_t(fieldInt(rs, 4));
    l.kubun = int16_t(fieldInt(rs, 5));
    l.bumonCode = int16_t(fieldInt(rs, 6));
    l.siwakeKubun = int16_t(fieldInt(rs, 7));
    l.goukei1 = fieldDouble(rs, 8);
    l.goukei2 = fieldDouble(rs, 9);
    for (int s = 0; s < 2; ++s) {
        // Each side takes 13 columns in a row, 10 to 22 and 23 to 35. Only keigen lies apart, in
        // column 44 for the first side and 45 for the second.
        const int b = kSideBase[s];
        SiwakeSide &side = l.side[size_t(s)];
        side.bumonCode = int16_t(fieldInt(rs, b));
        side.kanjouCode = int16_t(fieldInt(rs, b + 1));
        side.kanjouName = fieldText(rs, b + 2).left(60);
        side.hojoCode = int16_t(fieldInt(rs, b + 3));
        side.hojoName = fieldText(rs, b + 4).left(60);
        side.zeiKubun = int16_t(fieldInt(rs, b + 5));
        side.jigyou = uint8_t(fieldInt(rs, b + 6));
        side.kingaku = fieldDouble(rs, b + 7);
        side.zei = fieldDouble(rs, b + 8);
        side.bumonFlag = uint8_t(fieldInt(rs, b + 9));
        side.subFlag = uint8_t(fieldInt(rs, b + 10));
        side.zeiFlag = uint8_t(fieldInt(rs, b + 11));
        side.kasiKari = uint8_t(fieldInt(rs, b + 12));
        side.keigen = uint8_t(fieldInt(rs, 44 + s));
    }
    l.bikouCode = int16_t(fieldInt(rs, 36));
    l.bikou = fieldText(rs, 37).left(240);
    l.fusen = uint8_t(fieldInt(rs, 38));
    l.toCode = int16_t(fieldInt(rs, 39));
    l.fusenData = fieldText(rs, 40).left(fusenMax);
    l.zeiCheck = int16_t(fieldInt(rs, 41));
    l.update = int16_t(fieldInt(rs, 42));
    l.inputFlag = int16_t(fieldInt(rs, 43));
}

bool CData::ReadLine()
{
    // The buffer is emptied first, so standing past the last line yields an empty line and true. A
    // false return means an engine error; use AtEnd to find the end.
    m_lineBuffer = SiwakeLine();
    if (!m_data || m_data->IsEOF() || m_data->IsBOF())
        return true;
    try {
        readRow(*m_data, m_lineBuffer, 98);
    } catch (const DaoException &e) {
        showError(e);
        return false;
    }
    refreshSubFlags(m_lineBuffer);
    const SiwakeLine &l = m_lineBuffer;
    // Such a line is only reported: it stays in the buffer and the walk goes on.
    if (l.dataFlg == 1 && (l.side[0].kanjouCode == 0 || l.side[1].kanjouCode == 0) && m_showErrors == 1) {
        TvrMessageBox(QString::asprintf("%d月%d日 伝票番号[%d] の仕訳データが不正です。\n\n借方科目:[%4d]",
                                        (l.date / 100) % 100, l.date % 100, l.code, l.side[0].kanjouCode) +
                          l.side[0].kanjouName + QString::asprintf("   貸方科目:[%4d]", l.side[1].kanjouCode) +
                          l.side[1].kanjouName + QStringLiteral("\n(D1000-1)"),
                      QString(), MB_OK);
    }
    return true;
}

bool CData::AtEnd() const
{
    return !m_data || m_data->IsEOF() || m_data->IsBOF();
}

// Stepping off the last line still returns true, with an empty buffer. With two lines, Open reads
// the first, one call reads the second, the next returns true with AtEnd set, and only a further
// call returns false. Loops should therefore test AtEnd before they use the buffer.
bool CData::NextLine()
{
    if (AtEnd())
        return false;
    try {
        m_data->MoveNext();
    } catch (const DaoException &e) {
        showError(e);
        // A stream cannot step past an engine error: the pass ends here with
        // the lines read so far.
        if (m_forwardOnly)
            m_data.reset();
        return false;
    }
    return ReadLine();
}

// Reads the slip of the current header row into target, or into m_lines when target is null.
// m_linesRead receives a copy in both cases, also after an error.
bool CData::ReadSlip(std::vector<SiwakeLine> *target)
{
    std::vector<SiwakeLine> &lines = target ? *target : m_lines;
    // The vector has 42 entries whatever the slip holds; unused ones stay empty lines.
    lines.assign(kSlipLines, SiwakeLine());
    bool ok = true;
    try {
        if (!m_header || m_header->IsEOF() || m_header->IsBOF()) {
            // Without a current header the slip is blank. As -1 marks an unused id, this query
            // leaves m_data open but without rows.
            m_data = std::make_unique<DaoRecordset>(&m_db);
            m_data->Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Data WHERE [AutoNo]=-1"));
        } else {
            std::vector<int> ids;
            // Columns 11 to 52 hold the 42 line ids, and the first -1 ends the list.
            for (int i = 11; i <= 52; ++i) {
                const int id = RowInt(*m_header, i);
                if (id == -1)
                    break;
                ids.push_back(id);
            }
            // If the header lists no line, m_data stays null, which AtEnd treats as the end.
            m_data.reset();
            if (!ids.empty()) {
                QStringList terms;
                for (int id : ids)
                    terms << QStringLiteral("[AutoNo]=%1").arg(id);
                m_data = std::make_unique<DaoRecordset>(&m_db);
                m_data->Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Data WHERE ") + terms.join(QStringLiteral(" OR ")));
                for (; !m_data->IsEOF(); m_data->MoveNext()) {
                    // The engine may return the rows in a different order, so the place comes from
                    // the header's list. With ids 7, 3, 9 the row 3 goes to entry 1. The loop
                    // leaves m_data past its last row.
                    const int pos = int(std::find(ids.begin(), ids.end(), RowInt(*m_data, 0)) - ids.begin());
                    if (pos >= kSlipLines)
                        continue;
                    readRow(*m_data, lines[size_t(pos)], 99);
                    lines[size_t(pos)].position = pos;
                    refreshSubFlags(lines[size_t(pos)]);
                }
            }
        }
    } catch (const DaoException &e) {
        showError(e);
        ok = false;
    }
    m_linesRead = lines;
    return ok;
}

// Moves the header past its last row so that ReadSlip takes its blank branch and empties m_lines.
// An empty header recordset is left alone, since MoveLast fails without a row.
void CData::NewSlip()
{
    try {
        if (m_header && !(m_header->IsEOF() && m_header->IsBOF())) {
            m_header->MoveLast();
            m_header->MoveNext();
        }
    } catch (const DaoException &) {
    }
    ReadSlip(nullptr);
}

// Returns the stored number plus one without reserving it; UpdateSlipCodeCounter stores the new
// number later. Mode 1 keeps one counter in column 0, other modes one per month: month 4 reads
// column 3, and a stored 17 gives 18. Without a counter row, with a month out of range or after an
// error the answer is 1.
int CData::GetNextSlipCode(int month)
{
    const int mode = AppData().m_companyInfo.slipNumberMode;
    const int column = mode == 1 ? 0 : month - 1;
    try {
        DaoRecordset rs(&m_db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 仕訳ｺｰﾄﾞ"));
        if (rs.IsEOF() || column < 0 || column > 11)
            return 1;
        return RowInt(rs, column) + 1;
    } catch (const DaoException &) {
        return 1;
    }
}

// Only ever raises the counter: with 20 stored, slip 15 changes nothing and slip 21 is written.
// The row is created if the table is empty. Engine errors end here and do not reach the caller.
void CData::UpdateSlipCodeCounter(int month, int slipNo)
{
    const int mode = AppData().m_companyInfo.slipNumberMode;
    const int column = (mode == 1 || month < 1 || month > 12) ? 0 : month - 1;
    try {
        DaoRecordset rs(&m_db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 仕訳ｺｰﾄﾞ"));
        const int current = rs.IsEOF() ? 0 : RowInt(rs, column);
        if (current >= slipNo)
            return;
        if (rs.IsEOF())
            rs.AddNew();
        else
            rs.Edit();
        rs.SetFieldValue(column, slipNo);
        rs.Update();
    } catch (const DaoException &) {
    }
}

// Writes the current lines as a new slip: the lines, the header listing
// them, the lines' links back to the header and the counter. Throws on an
// engine error; the caller's transaction then undoes all of it.
void CData::writeSlipOrThrow(QString *logText)
{
    // The tax is added only where zeiFlag is 1: an amount of 1000 with tax 100 counts as 1100
    // then, and as 1000 otherwise.
    double total[2] = {0, 0};
    for (const SiwakeLine &l : m_lines)
        for (int s = 0; s < 2; ++s)
            total[s] += l.side[size_t(s)].kingaku + (l.side[size_t(s)].zeiFlag == 1 ? l.side[size_t(s)].zei : 0);
    // Each line carries the totals of the whole slip, so they must be complete before the first
    // row is written.
    for (SiwakeLine &l : m_lines) {
        l.goukei1 = total[0];
        l.goukei2 = total[1];
    }
    // Unused places keep -1, which ReadSlip takes as the end of the list.
    std::array<int, kSlipLines> ids;
    ids.fill(-1);
    DaoRecordset lines(&m_db);
    // Opened without rows, so the recordset will hold just the lines added below; the pass that
    // links them to the header relies on this.
    lines.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM Data WHERE [AutoNo]=-1"));
    int used = 0;
    // The lines must be packed from entry 0, because writing stops at the first empty one.
    for (; used < kSlipLines && !m_lines[size_t(used)].isEmpty(); ++used) {
        const SiwakeLine &l = m_lines[size_t(used)];
        lines.AddNew();
        lines.SetFieldValue(2, l.date);
        lines.SetFieldValue(3, l.code);
        lines.SetFieldValue(4, l.dataFlg);
        lines.SetFieldValue(5, l.kubun);
        lines.SetFieldValue(6, l.bumonCode);
        lines.SetFieldValue(7, l.siwakeKubun);
        lines.SetFieldValue(8, l.goukei1);
        lines.SetFieldValue(9, l.goukei2);
        for (int s = 0; s < 2; ++s) {
            const int b = kSideBase[s];
            const SiwakeSide &side = l.side[size_t(s)];
            lines.SetFieldValue(b, side.bumonCode);
            lines.SetFieldValue(b + 1, side.kanjouCode);
            lines.SetFieldValue(b + 2, textOrNull(side.kanjouName));
            lines.SetFieldValue(b + 3, side.hojoCode);
            lines.SetFieldValue(b + 4, textOrNull(side.hojoName));
            lines.SetFieldValue(b + 5, side.zeiKubun);
            lines.SetFieldValue(b + 6, side.jigyou);
            lines.SetFieldValue(b + 7, side.kingaku);
            lines.SetFieldValue(b + 8, side.zei);
            lines.SetFieldValue(b + 9, side.bumonFlag);
            lines.SetFieldValue(b + 10, side.subFlag);
            lines.SetFieldValue(b + 11, side.zeiFlag);
            lines.SetFieldValue(b + 12, side.kasiKari);
            lines.SetFieldValue(44 + s, side.keigen);
        }
        lines.SetFieldValue(36, l.bikouCode);
        lines.SetFieldValue(37, textOrNull(l.bikou));
        lines.SetFieldValue(38, l.fusen);
        lines.SetFieldValue(39, l.toCode);
        lines.SetFieldValue(40, textOrNull(l.fusenData));
        lines.SetFieldValue(41, l.zeiCheck);
        lines.SetFieldValue(42, l.update);
        lines.SetFieldValue(43, l.inputFlag);
        lines.Update();
        // After Update the new row is not the current one. A dynaset puts added rows at its end,
        // so MoveLast reaches it and the id assigned by the engine can be read.
        lines.MoveLast();
        ids[size_t(used)] = RowInt(lines, 0);
    }
    // A slip without lines writes no header and moves no counter; WriteSlip still returns true but
    // logs nothing, as logText stays empty.
    if (used == 0)
        return;
    const SiwakeLine &first = m_lines[0];
    DaoRecordset header(&m_db);
    header.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM DataHed WHERE [AutoNo]=-1"));
    header.AddNew();
    header.SetFieldValue(1, first.date);
    header.SetFieldValue(2, first.code);
    header.SetFieldValue(3, first.dataFlg);
    header.SetFieldValue(4, first.kubun);
    header.SetFieldValue(5, first.bumonCode);
    header.SetFieldValue(6, first.siwakeKubun);
    header.SetFieldValue(7, total[0]);
    header.SetFieldValue(8, total[1]);
    header.SetFieldValue(9, first.fusen);
    header.SetFieldValue(10, first.toCode);
    for (int i = 0; i < kSlipLines; ++i)
        header.SetFieldValue(11 + i, ids[size_t(i)]);
    header.Update();
    header.MoveLast();
    const int headerNo = RowInt(header, 0);
    // Lines and header refer to each other, so the header number can be entered only now, in a
    // second pass. The rows come in the order they were added, so row i belongs to m_lines[i].
    lines.MoveFirst();
    for (int i = 0; i < used && !lines.IsEOF(); ++i, lines.MoveNext()) {
        m_lines[size_t(i)].hedAutoNo = headerNo;
        lines.Edit();
        lines.SetFieldValue(1, headerNo);
        lines.Update();
    }
    // The month is cut out of the date: 20240415 gives 415 - 15 = 400, and so 4. In mode 2 the
    // counter is left alone.
    if (AppData().m_companyInfo.slipNumberMode != 2)
        UpdateSlipCodeCounter((first.date % 10000 - first.date % 100) / 100, first.code);
    if (logText) {
        *logText = QString::asprintf("[借方(%4d-%3d) 貸方(%4d-%3d)] 借方金額 (\\", first.side[0].kanjouCode,
                                     first.side[0].hojoCode, first.side[1].kanjouCode, first.side[1].hojoCode) +
                   FormatGroupedNumber(first.side[0].kingaku) + QStringLiteral(") 貸方金額 (\\") +
                   FormatGroupedNumber(first.side[1].kingaku) + QStringLiteral(")....");
    }
}

bool CData::WriteSlip()
{
    QString logText;
    try {
        DaoTransaction trans(m_db);
        writeSlipOrThrow(&logText);
        trans.commit();
    } catch (const DaoException &e) {
        showError(e);
        return false;
    }
    // Logged only after the commit, so a slip that was rolled back leaves no log entry.
    if (!logText.isEmpty())
        AppData().operationLog().Write(32825, 10, m_lines[0].date, m_lines[0].code, logText);
    return true;
}

// The session database pointer is read at construction, so it must be set before such an object is
// created.
CSiwakeAutoRec::CSiwakeAutoRec() : DaoRecordset(g_pDaoDatabase)
{
}

void CSiwakeAutoRec::OpenDefault(int type)
{
    Open(type, QStringLiteral("SELECT * FROM ") + GetDefaultSQL());
}

namespace {

class ClauseWriter {
public:
    void add(const QString &condition, const QVariantList &values = {})
    {
        // The first condition opens the WHERE and later ones are joined with AND, so a condition
        // containing OR must bring its own parentheses.
        m_clause.text += m_clause.text.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        m_clause.text += condition;
        m_clause.params += values;
    }
    // Equality when both bounds are set and equal, else ">=" and "<=" for
    // the bounds that are set.
    void range(const QString &column, double f, double t)
    {
        // As 0 means no bound, a range cannot ask for the value 0 itself. Bounds 5 and 5 give
        // "=?", 5 and 0 give ">= ?", and 0 and 0 add nothing.
        if (f != 0 && f == t) {
            add(QStringLiteral("[%1]=?").arg(column), {f});
            return;
        }
        if (f != 0)
            add(QStringLiteral("[%1] >= ?").arg(column), {f});
        if (t != 0)
            add(QStringLiteral("[%1] <= ?").arg(column), {t});
    }
    SiwakeClause m_clause;
};

} // namespace

SiwakeClause BuildSiwakeClause(const SiwakeFilter &flt)
{
    ClauseWriter w;
    const SiwakeLine &f = flt.from;
    const SiwakeLine &t = flt.to;
    if (flt.AutoNo == 1)
        w.range(QStringLiteral("AutoNo"), f.autoNo, t.autoNo);
    if (flt.Code == 1)
        w.range(QStringLiteral("Code"), f.code, t.code);
    if (flt.DataFlg == 1)
        w.range(QStringLiteral("DataFlg"), f.dataFlg, t.dataFlg);
    if (flt.Kubun == 1)
        w.range(QStringLiteral("Kubun"), f.kubun, t.kubun);
    if (flt.BumonCode == 1)
        w.range(QStringLiteral("BumonCode"), f.bumonCode, t.bumonCode);
    if (flt.Hiduke == 1) {
        if (f.date != 0)
            w.add(QStringLiteral("[日付] >= ?"), {f.date});
        if (t.date != 0)
            w.add(QStringLiteral("[日付] <= ?"), {t.date});
    }
    // The four switches form a bit mask: KubunA and KubunC give 1 + 4 = 5, classes 0 and from 2
    // up. Combinations without a case, such as none or the first three together (7), put no
    // condition on the class.
    const int classes = (flt.KubunA == 1 ? 1 : 0) | (flt.KubunB == 1 ? 2 : 0) | (flt.KubunC == 1 ? 4 : 0) |
                        (flt.KubunD == 1 ? 8 : 0);
    switch (classes) {
    case 1: w.add(QStringLiteral("[SiwakeKubun] = 0")); break;
    case 2: w.add(QStringLiteral("[SiwakeKubun] = 1")); break;
    case 4: w.add(QStringLiteral("[SiwakeKubun] >= 2")); break;
    case 3: w.add(QStringLiteral("([SiwakeKubun] = 0 OR [SiwakeKubun] = 1)")); break;
    case 5: w.add(QStringLiteral("([SiwakeKubun] = 0 OR [SiwakeKubun] >= 2)")); break;
    case 6: w.add(QStringLiteral("([SiwakeKubun] = 1 OR [SiwakeKubun] >= 2)")); break;
    case 13: w.add(QStringLiteral("[SiwakeKubun] <> 1")); break;
    default: break;
    }
    // Both bounds come from goukei1 of the from- and to-line, and each must hold for both totals
    // of the row; goukei2 of the filter is not used.
    if (flt.Goukei == 1) {
        if (f.goukei1 != 0)
            w.add(QStringLiteral("[Goukei1] >= ? AND [Goukei2] >= ?"), {f.goukei1, f.goukei1});
        if (t.goukei1 != 0)
            w.add(QStringLiteral("[Goukei1] <= ? AND [Goukei2] <= ?"), {t.goukei1, t.goukei1});
    }
    for (int s = 0; s < 2; ++s) {
        const SiwakeFilter::Side &on = flt.side[size_t(s)];
        const SiwakeSide &a = f.side[size_t(s)];
        const SiwakeSide &b = t.side[size_t(s)];
        // The columns of the two sides differ only by the suffix 1 or 2.
        const QString n = QString::number(s + 1);
        if (on.Bumon == 1)
            w.range(QStringLiteral("BumonCode") + n, a.bumonCode, b.bumonCode);
        if (on.Kanjou == 1)
            w.range(QStringLiteral("KanjouCode") + n, a.kanjouCode, b.kanjouCode);
        if (on.Hojo == 1)
            w.range(QStringLiteral("HojoCode") + n, a.hojoCode, b.hojoCode);
        if (on.ZeiKubun == 1)
            w.range(QStringLiteral("ZeiKubun") + n, a.zeiKubun, b.zeiKubun);
        if (on.Jigyou == 1)
            w.range(QStringLiteral("Jigyou") + n, a.jigyou, b.jigyou);
        if (on.Kingaku == 1)
            w.range(QStringLiteral("Kingaku") + n, a.kingaku, b.kingaku);
        if (on.Zei == 1)
            w.range(QStringLiteral("Zei") + n, a.zei, b.zei);
    }
    if (flt.BikouCode == 1)
        w.range(QStringLiteral("BikouCode"), f.bikouCode, t.bikouCode);
    if (flt.Fusen == 1) {
        // The from-line's value is a choice here, not the value searched for: 2 selects rows whose
        // Fusen is 1, and 4 those with 0.
        switch (f.fusen) {
        case 1: w.add(QStringLiteral("[Fusen]<>0")); break;
        case 2: w.add(QStringLiteral("[Fusen]=1")); break;
        case 3: w.add(QStringLiteral("[Fusen]=2")); break;
        case 4: w.add(QStringLiteral("[Fusen]=0")); break;
        default: break;
        }
    }
    if (flt.ToCode == 1)
        w.range(QStringLiteral("ToCode"), f.toCode, t.toCode);
    SiwakeClause c = std::move(w.m_clause);
    if (flt.sort == 0)
        c.text += QStringLiteral(" ORDER BY [日付] ASC,[AutoNo] ASC");
    else if (flt.sort == 10)
        c.text += QStringLiteral(" ORDER BY [AutoNo] ASC");
    else
        c.text += QStringLiteral(" ORDER BY [日付] ASC,[SiwakeKubun] ASC,[Code] ASC,[AutoNo] ASC");
    // Without conditions the text would begin with the blank before ORDER BY. As an order is
    // always appended, the text is never empty, so Open called from BuildFilter also reads the
    // first line.
    c.text = c.text.trimmed();
    return c;
}

bool CData::BuildFilter(const SiwakeFilter &filter)
{
    const SiwakeClause c = BuildSiwakeClause(filter);
    return Open(c.text, false, c.params);
}
