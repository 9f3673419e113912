// SPDX-License-Identifier: GPL-3.0-or-later
// The suite schema upgrade: one fixed sequence run on every open. Every
// step is additive and repeats harmlessly, so a file that is already
// current is left exactly as it was.
#include "dbschema/SchemaUpgrade.h"

#include <QVariant>

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"

#include "session/TVRDatabase.h"
#include "dbschema/KessanKoMas.h"
#include "dbschema/SuiteFieldLists.h"
#include "dbschema/TableBuilder.h"
#include "dbschema/TableCopier.h"

namespace {

int Create(const char *table)
{
    const QString name = QString::fromUtf8(table);
    const DaoFieldDef *list = FindSuiteFieldList(name, -1);
    Q_ASSERT(list);
    return list ? CreateTableIfMissing(name, list) : 0;
}

int AddAt(const char *table, int base)
{
    const QString name = QString::fromUtf8(table);
    const DaoFieldDef *list = FindSuiteFieldList(name, base);
    Q_ASSERT(list);
    return list ? AddMissingFieldsAt(name, base, list) : 0;
}

void CreateAll(std::initializer_list<const char *> tables)
{
    for (const char *t : tables)
        Create(t);
}

void AddAll(const char *table, std::initializer_list<int> bases)
{
    for (int b : bases)
        AddAt(table, b);
}

bool TableOpens(const QString &table)
{
    try {
        g_pDaoTableDef->Open(table);
        g_pDaoTableDef->Close();
        return true;
    } catch (const DaoException &) {
        return false;
    }
}

void ShowDaoErrorText(const DaoException &e)
{
    TvrMessageBox(DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description(), QString(), MB_OK);
}

// Writes the (No, Name) rows of a title table that was created in this run.
void SeedTitles(const char *table, const char *const names[4])
{
    DaoRecordset rs(g_pDaoDatabase);
    try {
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(table)));
        for (int no = 0; no < 4; ++no) {
            rs.AddNew();
            rs.SetFieldValue(0, no);
            const QString name = QString::fromUtf8(names[no]);
            rs.SetFieldValue(1, name.isEmpty() ? QVariant() : QVariant(name));
            rs.Update();
        }
        rs.Close();
    } catch (const DaoException &e) {
        ShowDaoErrorText(e);
    }
}

void StepLedgerAdditions()
{
    AddAll("勘定科目", {72, 73});
    AddAt("補助科目", 52);
    AddAll("Data", {41, 42, 44, 45});
    AddAll("決算区分", {8, 9});
    AddAt("勘定区分", 8);
}

void StepStatementTitles()
{
    static const char *const titles[4] = {"貸　借　対　照　表", "損　益　計　算　書", "販売費及び一般管理費",
                                          "製 造 原 価 報 告 書"};
    static const char *const comparative[4] = {"比較貸借対照表", "比較損益計算書", "比較販売費及び一般管理費",
                                               "比較製造原価報告書"};
    if (Create("決算表題") == 1)
        SeedTitles("決算表題", titles);
    if (Create("決算比較表題") == 1)
        SeedTitles("決算比較表題", comparative);
}

void StepAnalysis()
{
    AddAt("分析項目", 6);
    // 分析科目 is built in place with the same list; its errors end silently
    // like those of every other creation.
    Create("分析科目");
    AddAt("分析科目", 54);
    CreateAll({"分析基礎データ", "分析項目", "分析分類", "分析その他", "分析基礎"});
    AddAt("分析項目", 7);
    Create("分析分岐点");
}

void StepPastYearCopy()
{
    AddAt("過年度データ", 19);
    // The copy is made once, while it is missing. Without a source there is
    // nothing to copy; the next open tries again.
    if (!TableOpens(QStringLiteral("過年度データ2")) && TableOpens(QStringLiteral("過年度データ")))
        g_pDaoDatabase->Execute(QStringLiteral("select * into [過年度データ2] from [過年度データ]"), dbFailOnError);
}

void StepConsumptionTax()
{
    Create("消費税コード");
    AddAt("消費税コード", 9);
    Create("消費税申告データ");
    AddAll("消費税申告データ", {9, 12, 14, 17, 18, 19, 20, 21, 22, 23});
    AddAt("消費税予定", 10);
    AddAll("消費税設定", {52, 57, 60, 65, 69});
    CreateAll({"消費税仕入控除設定", "消費税届出書", "その他の設定"});
}

void StepBillsStatementsSecurity()
{
    CreateAll({"手形-仕訳", "手形-銀行", "手形-受取"});
    AddAt("手形-受取", 19);
    CreateAll({"手形-支払", "手形-受取顛末", "手形-支払顛末"});

    CreateAll({"内訳書-表題", "内訳書-データ"});
    AddAt("内訳書-データ", 26);
    Create("内訳書-設定");

    CreateAll({"Sec-Group", "Sec-User"});
    AddAll("Sec-User", {4, 9});
    Create("Sec-GroFlag");
}

void StepReceivables()
{
    CreateAll({"売掛-基本", "売掛-得意先", "売掛-商品", "売掛-担当"});
    AddAll("売掛-基本", {15, 27, 28, 29, 30, 31, 37, 38, 39});
    AddAll("売掛-得意先", {19, 27});
    AddAt("売掛-担当", 3);
    Create("売掛-過年度入金");
    AddAll("売掛-商品", {10, 15, 16});
    AddAt("売掛-担当", 4);

    Create("売掛-見積HEARD");
    AddAll("売掛-見積HEARD", {17, 18});
    Create("売掛-見積DATA");
    AddAll("売掛-見積DATA", {12, 16, 17});
    Create("売掛-受注HEARD");
    AddAll("売掛-受注HEARD", {13, 15, 16});
    Create("売掛-受注DATA");
    AddAll("売掛-受注DATA", {12, 18, 19});
    Create("売掛-納品HEARD");
    AddAll("売掛-納品HEARD", {14, 15, 16, 17, 21});
    Create("売掛-納品DATA");
    AddAll("売掛-納品DATA", {12, 18, 19});
    Create("売掛-請求HEARD");
    AddAll("売掛-請求HEARD", {21, 22, 23});
    Create("売掛-請求DATA");
    AddAll("売掛-請求DATA", {24, 25, 26});

    // Codes outgrew 16 bits. Re-applying the same type changes nothing, so
    // a column that is already Long is left alone.
    static const char *const codeTables[] = {"売掛-商品",      "売掛-見積DATA",  "売掛-受注DATA",
                                             "売掛-納品DATA",  "売掛-請求DATA",  "売掛-見積HEARD",
                                             "売掛-受注HEARD", "売掛-納品HEARD", "売掛-請求HEARD"};
    for (const char *t : codeTables) {
        const QString table = QString::fromUtf8(t);
        DaoFieldInfo info;
        if (GetFieldInfoIfPresent(&info, table, QStringLiteral("Code")) && info.type == dbLong)
            continue;
        AlterColumnType(table);
    }
}

void StepMiscPlanningBudget()
{
    CreateAll({"その他", "LOGDATA", "EDIT_INPUT", "事業概況-MAS", "事業概況-DATA", "事業概況-MAS2", "事業概況-DATA2"});
    AddAt("事業概況-DATA2", 4);

    CreateAll({"PLWヘッダー", "PLWUID", "PLW計科目", "PLW科目", "PLW科目設定", "PLW借入金", "PLW借入金利息",
               "PLW借入金詳細修正", "PLW継続", "PLW入出金", "PLW手形", "PLW手形顛末", "PLW手形合算親",
               "PLW手形合算子", "PLW設定"});

    CreateAll({"予算実績-CBRDataItem002", "予算実績-CBRDataBumon000", "予算実績-CBRData002",
               "予算実績-CBRCEDDataItem000", "予算実績-CBRCEDData000", "予算実績-CBRCEDAssignData000",
               "予算実績-CBRViewSettingv084", "予算実績-CBRComparisonItem001", "予算実績-ComparisonTax001",
               "予算実績-CBRTanaorosiData000", "予算実績-CBRSaikenOWData001", "予算実績-CBRSettingCFOWData001",
               "年計表-CBunNENSetting", "経営計画-CMPSetting", "経営計画-CMPData", "経営計画-CMPCommentData",
               "電子申告-CTyuukihyouData001", "経営計画-CMPInv", "経営計画-CMPBor", "経営計画-CMPBSKamoku"});
    CreateAll({"TAI-ソース内初期値1", "仕訳取込-CAPICondList", "仕訳取込-CImportSiwakeData",
               "仕訳取込-CImportRegiData", "試算表取込-CImportSisanhyouData", "銀行同期-CBankDoukiData",
               "銀行・カード取込-CBankAccessData", "銀行・カード取込-CBankAccessSetting",
               "銀行・カード取込-CBankAccessLog", "FreeeData", "FreeeCategory", "FreeeZKubun", "FreeeTying",
               "FreeeDataData"});
    CreateAll({"CF-CODE", "CF-INPUT", "CF-SIWAKE", "CF-MAS1", "CF-MAS2", "CF-過年度データ", "CF-SIWAKE-SETTING"});
}

void StepTaxReturns()
{
    CreateAll({"申告書Flag", "申告書内訳", "申告書データ", "申告書データ-医療費明細書v2",
               "申告書データ-医療費明細書v3", "申告書データ-送信票", "申告書データ-財産債務",
               "申告書データ-住宅借入金", "申告書データ-住宅借入金0", "申告書データ-住宅借入金1",
               "申告書データ-譲渡土地", "申告書データ-株式譲渡", "申告書データ-財産債務調書",
               "申告書データ-総合譲渡"});
    AddAt("申告書データ-財産債務調書", 3);
}

void StepSettlementTables()
{
    if (Create("決算データ-個人") == 1) {
        CKessanKoMas master;
        master.LoadKojinTables();
    }
    if (!TableOpens(QStringLiteral("KOJIN_KESSAN_IPPAN_SONOTA"))) {
        // The statement classes and accounts that belong with the table come
        // from the template only where the company has none of its own: a
        // company's customised statement layout is never replaced.
        CTableCopier copier;
        if (copier.OpenTemplate()) {
            copier.CopyTable(QStringLiteral("KOJIN_KESSAN_IPPAN_SONOTA"));
            for (const char *t : {"決算区分", "決算科目"}) {
                const QString table = QString::fromUtf8(t);
                if (!TableOpens(table))
                    copier.CopyTable(table);
            }
        }
        copier.Close();
    }
    CreateAll({"決算データ-設定", "共通設定D"});
}

void StepAutoJournal()
{
    if (AddAt("自動仕訳データ", 7) == 1) {
        // The patterns keep the order they had: SortCode starts as the
        // pattern's fourth column.
        DaoRecordset rs(g_pDaoDatabase);
        try {
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 自動仕訳データ"));
            while (!rs.IsEOF()) {
                const QVariant v = rs.GetFieldValue(3);
                rs.Edit();
                rs.SetFieldValue(7, v);
                rs.Update();
                rs.MoveNext();
            }
            rs.Close();
        } catch (const DaoException &) {
        }
    }
    Create("自動仕訳-TAB");
    AddAt("自動仕訳-TAB", 4);
    AddAt("自動仕訳データ", 8);
}

void StepLinksAndLogs()
{
    CreateAll({"税務代理", "税務代理2", "税務代理3", "作成仕訳", "レジストリ"});
    AddAt("レジストリ", 4);
    CreateAll({"科目別年齢調", "合算File", "合算Mas", "相殺Data"});
    AddAt("相殺Data", 4);
    CreateAll({"消費税繰越", "元帳指定科目", "DelData"});
    AddAt("DelData", 47);
    CreateAll({"ALLLOGDATA", "ALLLOGKAMOKU"});
}

} // namespace

void UpgradeCompanySchema()
{
    // One transaction: a new file's hundred-odd tables are written at once,
    // and an error that leaves the routine leaves the file as it was.
    DaoTransaction tx(*g_pDaoDatabase);
    WidenNameColumns();
    StepLedgerAdditions();
    StepStatementTitles();
    StepAnalysis();
    StepPastYearCopy();
    CreateAll({"DUVODB", "メモ帳", "一括メモ"});
    StepConsumptionTax();
    StepBillsStatementsSecurity();
    StepReceivables();
    StepMiscPlanningBudget();
    StepTaxReturns();
    StepSettlementTables();
    StepAutoJournal();
    StepLinksAndLogs();
    tx.commit();
}
