// SPDX-License-Identifier: GPL-3.0-or-later
// Posting of the journal entries the suite's other programs queue in
// 作成仕訳: consecutive rows with one Code form one slip, debit rows fill
// lines 1, 2, 3 … and the credit rows that follow fill the same lines
// beside them. Rows from outside are checked before anything is written (a
// known account, a side of 0 or 1, debit rows before credit rows, at most
// 42 lines); a group that fails the check stays queued and is logged. Each
// slip is written in one transaction with the removal of its queue rows.
#include "ledger/Data.h"

#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTransaction.h"

#include "session/AppData.h"
#include "session/OperationLog.h"
#include "session/TVRDatabase.h"
#include "ledger/KanjouMas.h"
#include "ledger/LedgerHelpers.h"

namespace {

constexpr int kPostCommand = 32825;
constexpr int kRefusedKind = 99; // shown as "その他"

struct QueueRow {
    qint64 id = 0;
    int code = 0;
    int taisyaku = 0;
    int kanjouCode = 0;
    int hojoCode = 0;
    double kingaku = 0;
    double goukei = 0;
    int date = 0;
    QString tekiyou;
    int bumonCode = 0;
};

struct PendingLog {
    int kind;
    int date;
    int code;
    QString text;
};

// The producers' department column; older tables lack it.
void ensureDepartmentColumn(DaoDatabase &db)
{
    const QList<DaoFieldInfo> fields = db.GetFields(QStringLiteral("作成仕訳"));
    if (fields.size() >= 11)
        return;
    DaoFieldInfo f;
    f.name = QStringLiteral("BumonCode");
    f.type = dbInteger;
    f.size = 2;
    f.attributes = dbFixedField;
    f.defaultValue = QStringLiteral("0");
    db.CreateField(QStringLiteral("作成仕訳"), f);
}

std::vector<QueueRow> readQueue(DaoDatabase &db)
{
    std::vector<QueueRow> rows;
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 作成仕訳 ORDER BY [ID] ASC,[Code] ASC,[Taisyaku] ASC"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QueueRow r;
        r.id = rs.GetFieldValue(0).toLongLong();
        r.code = RowInt(rs, 1);
        r.taisyaku = RowInt(rs, 3);
        r.kanjouCode = RowInt(rs, 4);
        r.hojoCode = RowInt(rs, 5);
        r.kingaku = RowDouble(rs, 6);
        r.goukei = RowDouble(rs, 7);
        r.date = RowInt(rs, 8);
        r.tekiyou = RowText(rs, 9);
        r.bumonCode = RowInt(rs, 10);
        rows.push_back(std::move(r));
    }
    return rows;
}

// Empty when the group can be posted, else why not.
QString checkGroup(const std::vector<const QueueRow *> &group)
{
    const CKanjouMas &mas = AppData().kanjouMas();
    int counts[2] = {0, 0};
    int lastSide = 0;
    for (const QueueRow *r : group) {
        if (r->taisyaku != 0 && r->taisyaku != 1)
            return QStringLiteral("貸借区分 %1 が不正です").arg(r->taisyaku);
        if (r->taisyaku < lastSide)
            return QStringLiteral("借方の行が貸方の行の後にあります");
        lastSide = r->taisyaku;
        if (!mas.FindKamoku(r->kanjouCode))
            return QStringLiteral("勘定科目 %1 がありません").arg(r->kanjouCode);
        if (++counts[r->taisyaku] > CData::kSlipLines)
            return QStringLiteral("行数が %1 を超えています").arg(CData::kSlipLines);
    }
    return QString();
}

void fillSide(SiwakeLine &line, const QueueRow &r)
{
    const CompanyInfo &rec = AppData().m_companyInfo;
    const CKanjouMas &mas = AppData().kanjouMas();
    const bool debit = r.taisyaku == 0;
    SiwakeSide &s = line.side[debit ? 0 : 1];
    if (const KamokuRecord *k = mas.FindKamoku(r.kanjouCode)) {
        s.kanjouCode = k->code();
        s.kanjouName = k->name;
        s.kasiKari = k->side;
        s.subFlag = k->subFlag;
        s.bumonFlag = k->bumonFlag;
        s.zeiKubun = debit ? k->debitTaxClass : k->creditTaxClass;
        s.jigyou = k->businessClass;
        s.bumonCode = r.bumonCode;
        if (rec.taxationStatus == 1 && rec.reducedRateByte != 0 && k->businessClass == 0 &&
            (s.zeiKubun == 11 || s.zeiKubun == 12))
            s.jigyou = rec.reducedRateByte;
        s.keigen = debit ? k->keigenKari : k->keigenKasi;
    }
    if (r.hojoCode != 0) {
        if (const HojoKamokuRecord *h = mas.FindHojoKamoku(r.kanjouCode, r.hojoCode)) {
            s.hojoCode = h->hojoCode;
            s.hojoName = h->name;
            s.zeiKubun = debit ? h->debitTaxClass : h->creditTaxClass;
        }
    }
    s.kingaku = r.kingaku;
    s.zeiFlag = IsTaxClassInGroupB(s.zeiKubun) ? 1 : 0;
    if (rec.taxAccounting == 0 || rec.taxationStatus == 2)
        s.zeiFlag = 0;
    if (rec.taxAccounting == 2 && s.zeiFlag == 1)
        s.zeiFlag = 2;
    const int rounding = IsTaxClassInGroupA(s.zeiKubun) ? rec.roundingGroup2 : rec.roundingGroup1;
    s.zei = s.zeiKubun == 0 ? 0 : CalcSyouhizei(line.date, s.zeiKubun, s.zeiFlag, rounding, s.kingaku);
}

void fillLine(SiwakeLine &line, const QueueRow &r, int slipNo)
{
    line.code = slipNo;
    // A credit row beside a debit row keeps the line's date and description.
    if (line.date == 0 || r.taisyaku == 0)
        line.date = r.date;
    line.dataFlg = 0;
    line.kubun = 7;
    line.bumonCode = 0;
    line.siwakeKubun = 0;
    line.goukei1 = r.goukei;
    line.goukei2 = r.goukei;
    line.zeiCheck = 0;
    if (line.bikou.isEmpty() || r.taisyaku == 0)
        line.bikou = r.tekiyou.left(240);
    fillSide(line, r);
}

} // namespace

void CData::PostSakuseiSiwake()
{
    // A read-only session works on a private copy: what it posted would be
    // lost with the copy while the queue of the real file stays.
    if (AppData().m_bReadOnly)
        return;
    // The posting needs the database and the ledger's upkeep, not the
    // period's lines in memory.
    CloseAll();
    try {
        m_db.Open(m_path + QStringLiteral(".ma1"), false, false, CompanyConnectString(), DaoPath::Chosen);
    } catch (const DaoException &) {
        return;
    }
    runUpkeep();
    std::vector<PendingLog> logs;
    std::vector<QueueRow> queue;
    try {
        ensureDepartmentColumn(m_db);
        queue = readQueue(m_db);
    } catch (const DaoException &) {
        CloseAll();
        return;
    }
    for (size_t i = 0; i < queue.size();) {
        std::vector<const QueueRow *> group;
        const int code = queue[i].code;
        for (; i < queue.size() && queue[i].code == code; ++i)
            group.push_back(&queue[i]);
        const QString problem = checkGroup(group);
        if (!problem.isEmpty()) {
            logs.push_back({kRefusedKind, group.front()->date, code,
                            QStringLiteral("作成仕訳 Code=%1 を転記しません: %2").arg(code).arg(problem)});
            continue;
        }
        try {
            DaoTransaction trans(m_db);
            m_lines.assign(kSlipLines, SiwakeLine());
            const int slipNo = GetNextSlipCode((group.front()->date / 100) % 100);
            int index = 0, previousSide = -1;
            for (const QueueRow *r : group) {
                if (r->taisyaku != previousSide) {
                    index = 0;
                    previousSide = r->taisyaku;
                }
                fillLine(m_lines[size_t(index++)], *r, slipNo);
            }
            QString text;
            writeSlipOrThrow(&text);
            for (const QueueRow *r : group)
                m_db.Execute(QStringLiteral("DELETE FROM [作成仕訳] WHERE [ID] = ?"), QVariantList{r->id});
            trans.commit();
            logs.push_back({COperationLog::Created, m_lines[0].date, m_lines[0].code, text});
        } catch (const DaoException &e) {
            logs.push_back({kRefusedKind, group.front()->date, code,
                            QStringLiteral("作成仕訳 Code=%1 を転記できませんでした: %2").arg(code).arg(e.description())});
        }
    }
    CloseAll();
    for (const PendingLog &l : logs)
        AppData().operationLog().Write(kPostCommand, l.kind, l.date, l.code, l.text);
}
