// SPDX-License-Identifier: GPL-3.0-or-later
// The journal store over the ledger's tables Data (one row per journal
// line) and DataHed (one row per slip, listing the ids of its at most 42
// lines), addressed by column position as the suite's template fixes them.
// Also posts the journal entries the suite's other programs queue in
// 作成仕訳. Every slip is written in one transaction together with the
// removal of its queue rows and the slip-number counter, so a queued entry
// is posted exactly once or stays queued.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

class DaoException;

struct SiwakeSide {
    int bumonCode = 0;
    int kanjouCode = 0;
    QString kanjouName;
    int hojoCode = 0;
    QString hojoName;
    int zeiKubun = 0;
    int jigyou = 0;
    double kingaku = 0;
    double zei = 0;
    int bumonFlag = 0;
    int subFlag = 0;
    int zeiFlag = 0;
    int kasiKari = 0;
    int keigen = 0;
};

struct SiwakeLine {
    int autoNo = 0;
    int hedAutoNo = 0;
    int date = 0; // 日付 yyyymmdd
    int code = 0; // slip number
    int dataFlg = 0;
    int kubun = 0;
    int bumonCode = 0;
    int siwakeKubun = 0;
    double goukei1 = 0;
    double goukei2 = 0;
    std::array<SiwakeSide, 2> side; // 0 debit, 1 credit
    int bikouCode = 0;
    QString bikou;
    int fusen = 0;
    int toCode = 0;
    int position = 0;
    QString fusenData;
    int zeiCheck = 0;
    int update = 0;
    int inputFlag = 0;

    bool isEmpty() const { return date == 0 && side[0].kanjouCode == 0 && side[1].kanjouCode == 0; }
};

// The criteria of a journal query: a switch per criterion (1 = on) and the
// lower and upper bounds in the from- and to-line (0 = no bound).
struct SiwakeFilter {
    int AutoNo = 0, Code = 0, DataFlg = 0, Kubun = 0, BumonCode = 0, Hiduke = 0;
    int KubunA = 0, KubunB = 0, KubunC = 0, KubunD = 0;
    int Goukei = 0;
    struct Side {
        int Bumon = 0, Kanjou = 0, Hojo = 0, ZeiKubun = 0, Jigyou = 0, Kingaku = 0, Zei = 0;
    };
    std::array<Side, 2> side;
    int BikouCode = 0, Fusen = 0, ToCode = 0;
    SiwakeLine from;
    SiwakeLine to;
    int sort = 0; // 0 date, 10 AutoNo, other date, class, slip, AutoNo
};

// The WHERE and ORDER BY clause of a filter, its bounds as '?' parameters.
struct SiwakeClause {
    QString text;
    QVariantList params;
};
SiwakeClause BuildSiwakeClause(const SiwakeFilter &filter);

class CData {
public:
    static constexpr int kSlipLines = 42;

    CData();
    ~CData();

    // (Re)opens the company database and both recordsets, and runs the
    // ledger's upkeep (day-99 dates, rows without an account code). A null
    // filter reads the company's period. FALSE after an engine error.
    bool Open(const QString &filter = QString(), bool headerFiltered = false, const QVariantList &params = {});
    // Opens the lines the filter selects (header unfiltered).
    bool BuildFilter(const SiwakeFilter &filter);
    void CloseAll();
    bool ReadLine();
    // True past the last line of the open filter.
    bool AtEnd() const;
    // Moves to the next line and reads it.
    bool NextLine();
    bool ReadSlip(std::vector<SiwakeLine> *lines = nullptr);
    void NewSlip();
    // Writes the current lines as a new slip. FALSE after an engine error.
    bool WriteSlip();
    int GetNextSlipCode(int month);
    void UpdateSlipCodeCounter(int month, int slipNo);

    // Posts the queue of the open company (writable sessions only).
    void PostSakuseiSiwake();

    std::vector<SiwakeLine> m_lines;
    std::vector<SiwakeLine> m_linesRead;
    SiwakeLine m_lineBuffer;
    QString m_filter;
    QVariantList m_filterParams;
    int m_showErrors = 1;
    // Set before opening by a caller that walks the filter's lines once,
    // from the first to the last: the lines stream forward only, none is
    // held in memory and the slip headers are not read. Such a store cannot
    // move back, write or read slips.
    bool m_forwardOnly = false;

private:
    void runUpkeep();
    void readRow(const DaoRecordset &rs, SiwakeLine &line, int fusenMax);
    void writeSlipOrThrow(QString *logText);
    void showError(const DaoException &e) const;

    QString m_path;
    DaoDatabase m_db;
    std::unique_ptr<DaoRecordset> m_header;
    std::unique_ptr<DaoRecordset> m_data;
};

// The recordset over the suite's automatic-journal patterns, on the session
// database, in SortCode order.
class CSiwakeAutoRec : public DaoRecordset {
public:
    CSiwakeAutoRec();
    static QString GetDefaultSQL() { return QStringLiteral("[自動仕訳データ] ORDER BY [SortCode] ASC"); }
    void OpenDefault(int type = 2 /* dynaset */);
};
