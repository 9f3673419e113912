// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/ModuleTables.h"

#include <functional>

#include <QVariant>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoTransaction.h"

#include "session/AppData.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanFieldDefs.h"

namespace {

// Describes each module table as a set of DAO fields plus optional first rows and passes both to
// CreateModuleTable, which does the creating and writing. A row is a list of name and value pairs,
// so a value reaches its column by name, not by position, and the names in a row must match those
// given to the field builder. Creators with first rows work them out before that call, from fixed
// values or from the default loaders; the others leave their table empty. No creator returns an
// outcome to its caller.
const QString kNullString = QStringLiteral("$NULLSTRING$");

// The field as the module makes it: attributes 0, so the engine's plain
// defaults: no default value, not required, no empty text.
DaoFieldInfo ModuleField(const QString &name, int16_t type, int32_t textSize = 0)
{
    DaoFieldInfo f;
    f.name = name;
    f.type = type;
    f.size = DaoTypeSize(type, textSize);
    f.attributes = type == dbText ? dbVariableField : dbFixedField;
    // Because an empty text is refused, a row that has nothing to say in a text column must carry
    // kNullString, as CreateBeppyou16Table does.
    f.allowZeroLength = false;
    f.required = false;
    f.defaultValue.clear();
    return f;
}

// Appends one field per name in list order, all of the same type, so a table with mixed types
// needs several calls or ModuleField itself.
void AddNamed(DaoTableDef &def, std::initializer_list<const char *> names, int16_t type, int32_t textSize = 0)
{
    for (const char *n : names)
        def.CreateField(ModuleField(QString::fromUtf8(n), type, textSize));
}

using Row = QList<QPair<QString, QVariant>>;

// Creates the table from its fields and writes its rows, all or nothing; an
// existing table makes the creation fail and is left as it is.
void CreateModuleTable(DaoDatabase &db, const QString &name, const std::function<void(DaoTableDef &)> &fields,
                       const QList<Row> &rows = {})
{
    // Every open comes here for every table: an existing one is passed over
    // before its fields are built (the creation would fail on it anyway).
    if (db.TableExists(name))
        return;
    DaoTableDef def(&db);
    try {
        def.Create(name);
        // The callback only adds fields to the unsaved definition. It runs synchronously inside
        // this call, which is why the creators may pass lambdas that capture by reference.
        fields(def);
        // The transaction starts once the definition is complete and covers both the Append and
        // the rows, so a row that fails takes the new table with it.
        DaoTransaction tx(db);
        def.Append();
        if (!rows.isEmpty()) {
            DaoRecordset rs(&db);
            // The rows go in through a dynaset on the table just appended, so Append must come
            // first.
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(name));
            for (const Row &row : rows) {
                rs.AddNew();
                // Columns a row does not name are left unset, and the fields have no default value
                // to fill them.
                for (const auto &v : row)
                    rs.SetFieldValue(v.first, v.second);
                rs.Update();
            }
            rs.Close();
        }
        tx.commit();
    } catch (const DaoException &) {
        // By the time this handler runs, tx has gone out of scope without a commit, so the schema
        // is invalidated after the transaction has ended. The exception stops here, and a later
        // call that still finds no table tries again.
        db.invalidateSchema();
    }
    // Reached after success and after a caught failure alike.
    def.Close();
}

// Pairs the first name with the first value and so on. Both lists must have the same length: the
// loop is bounded by the names alone, and the assertion is active only in debug builds.
Row NamedRow(std::initializer_list<const char *> names, std::initializer_list<int> values)
{
    Q_ASSERT(names.size() == values.size());
    Row row;
    auto v = values.begin();
    for (const char *n : names)
        row.append({QString::fromUtf8(n), QVariant(*v++)});
    return row;
}

} // namespace

// Each literal here must stay identical to the one its creator passes to CreateModuleTable.
QStringList ModuleTableNames()
{
    return {QStringLiteral("基本設定"),     QStringLiteral("科目属性"),     QStringLiteral("償却資産"),
            QStringLiteral("過去償却資産"), QStringLiteral("別表十六_v2"),  QStringLiteral("仕訳設定_v2"),
            QStringLiteral("仕訳設定2_v1"), QStringLiteral("各種設定_v0"),  QStringLiteral("資産パイプ_v0"),
            QStringLiteral("地方税市町村"), QStringLiteral("資産税申告書"), QStringLiteral("資産税設定"),
            QStringLiteral("償却資産ログ")};
}

// The columns come from the asset field table (assets/SisanFieldDefs): each
// field's value, part and flag columns and the columns beside the table.
void AddSisanColumns(DaoTableDef &def)
{
    for (const SisanTableColumn &c : SisanTableColumns())
        def.CreateField(ModuleField(c.name, SisanColumnDaoType(c.store), c.textSize));
}

// Long leaves the switch and shares the final return, so a value outside the listed ones also
// becomes dbLong.
int16_t SisanColumnDaoType(SisanColumnStore store)
{
    switch (store) {
    case SisanColumnStore::Text: return dbText;
    case SisanColumnStore::Single: return dbSingle;
    case SisanColumnStore::Double: return dbDouble;
    case SisanColumnStore::Long: break;
    }
    return dbLong;
}

// CreateKamokuAttributeTable fills its rows under these same nine names, so a column renamed here
// must be renamed there too.
void AddKamokuAttributeFields(DaoTableDef &def)
{
    AddNamed(def, {"Seq", "Status", "Kamoku", "Bunrui", "Syurui", "Houhou", "Zanzon", "Gendo", "Bibou"}, dbLong);
}

void CreateBaseSettingTable(DaoDatabase &db, int periodStart, int periodEnd)
{
    // One list serves both the columns and the first row, so a new name needs a new value at the
    // same position below.
    static const std::initializer_list<const char *> names = {
        "TVQVersion",           "HasuuSyoukyakugaku",   "HasuuZanzonkagaku",    "Tyuusyoukigyou",
        "Syougakusisansyoukyaku10to20", "Syougakusisansyoukyaku10to30", "Ikkatsusyoukyaku", "Kaikeikikan",
        "KaikeikikanOWF",       "KanendoKaikeikikan00", "KanendoKaikeikikan01", "KanendoKaikeikikan10",
        "KanendoKaikeikikan11", "KanendoKaikeikikan20", "KanendoKaikeikikan21", "KanendoKaikeikikan30",
        "KanendoKaikeikikan31", "KanendoKaikeikikan40", "KanendoKaikeikikan41", "DUMMY00",
        "KojinKessanSyuukei",   "KojinKessanJunjo",     "TeiritsuTekiyou",      "TeiritsuKaishibi",
        "TeigakuForceSet",      "EigyoukenForceSet"};
    const int months = CBaseSettingData::CountMonthsInPeriod(periodStart, periodEnd);
    // The values follow the name list: months is the eighth and lands in Kaikeikikan, the ten -1
    // after the next 0 fill KanendoKaikeikikan00 to KanendoKaikeikikan41, and the 2 goes to
    // DUMMY00.
    const Row row = NamedRow(names, {103, 0, 1, 1, 0, 0, 1, months, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 0,
                                     0, 1, -1, 1, 1});
    CreateModuleTable(
        db, QStringLiteral("基本設定"), [&](DaoTableDef &def) { AddNamed(def, names, dbLong); }, {row});
}

void CreateKamokuAttributeTable(DaoDatabase &db, int version, const QString &dataDir, const KindCodeCheck *tables,
                                int periodStart, int codeFlag)
{
    const QList<DefaultAttributeRecord> records =
        LoadDefaultAttributeRecords(CurrentModuleCompany(), version, dataDir, periodStart, tables);
    QList<Row> rows;
    // Each default record gives one row. A non-zero codeFlag stores the record's kamoku4 as
    // Kamoku, zero stores kamoku3; the other columns are the same either way.
    for (const DefaultAttributeRecord &r : records)
        rows << NamedRow({"Seq", "Status", "Kamoku", "Bunrui", "Syurui", "Houhou", "Zanzon", "Gendo", "Bibou"},
                         {r.seq, r.status, codeFlag != 0 ? r.kamoku4 : r.kamoku3, r.bunrui, r.syurui, r.houhou,
                          r.zanzon, r.gendo, r.bibou});
    CreateModuleTable(db, QStringLiteral("科目属性"), AddKamokuAttributeFields, rows);
}

void CreateSisanTable(DaoDatabase &db)
{
    // No rows are passed, so the table starts empty, with the same columns as 過去償却資産.
    CreateModuleTable(db, QStringLiteral("償却資産"), AddSisanColumns);
}

void CreateKakoSisanTable(DaoDatabase &db)
{
    CreateModuleTable(db, QStringLiteral("過去償却資産"), AddSisanColumns);
}

void CreateBeppyou16Table(DaoDatabase &db)
{
    // The first row sets the check and radio columns to 0 and the edit columns to kNullString. The
    // radiob columns are not named in it and stay unset.
    Row row;
    for (int i = 0; i < 10; ++i)
        row.append({QStringLiteral("check%1").arg(i), 0});
    for (int i = 0; i < 5; ++i)
        row.append({QStringLiteral("radio%1").arg(i), 0});
    for (int i = 0; i < 3; ++i)
        row.append({QStringLiteral("edit%1").arg(i), kNullString});
    // The loop bounds repeat those of the row above; a column dropped here but still named in the
    // row would make the row fail, and with it the creation.
    auto fields = [](DaoTableDef &def) {
        for (int i = 0; i < 10; ++i)
            def.CreateField(ModuleField(QStringLiteral("check%1").arg(i), dbLong));
        for (int i = 0; i < 5; ++i)
            def.CreateField(ModuleField(QStringLiteral("radio%1").arg(i), dbLong));
        for (int i = 0; i < 3; ++i)
            def.CreateField(ModuleField(QStringLiteral("edit%1").arg(i), dbText, 200));
        for (int i = 0; i < 10; ++i)
            def.CreateField(ModuleField(QStringLiteral("radiob%1").arg(i), dbLong));
    };
    CreateModuleTable(db, QStringLiteral("別表十六_v2"), fields, {row});
}

// Writes one row per account code, holding the 15 parameters of the code's class. Codes are
// gathered for both numberings, but only the company's own numbering is written.
void CreateSiwakeSetteiTable(DaoDatabase &db, int version, const QString &dataDir, int periodStart)
{
    const ModuleCompany company = CurrentModuleCompany();
    const std::array<int, 90> params = ReadJournalParameters(dataDir, company);
    const QList<DefaultAttributeRecord> records =
        LoadDefaultAttributeRecords(company, version, dataDir, periodStart, nullptr);
    // Accounts per class and numbering, in first-occurrence order.
    QList<int> codes[3][2];
    for (const DefaultAttributeRecord &r : records) {
        // The absolute value comes first because a negative remainder would be an invalid index:
        // -4 gives class 1, whereas -4 % 3 is -1.
        const int cls = std::abs(r.bunrui) % 3;
        const int byNumbering[2] = {r.kamoku3, r.kamoku4};
        for (int n = 0; n < 2; ++n)
            if (byNumbering[n] >= 1 && !codes[cls][n].contains(byNumbering[n]))
                codes[cls][n].append(byNumbering[n]);
    }
    static const char *const paramNames[15] = {"Param0", "Param1", "Param2", "Param3", "Param4",
                                               "Param5", "Param6", "Param7", "Param8", "Param9",
                                               "ParamA", "ParamB", "ParamC", "ParamD", "ParamE"};
    // Used directly as an index into codes and params, so it must be 0 or 1.
    const int n = company.fourDigitCodes;
    QList<Row> rows;
    for (int cls = 0; cls < 3; ++cls) {
        for (int code : codes[cls][n]) {
            Row row{{QStringLiteral("Code"), code}};
            for (int p = 0; p < 15; ++p)
                row.append({QString::fromUtf8(paramNames[p]), params[size_t(n * 45 + cls * 15 + p)]});
            rows << row;
        }
    }
    auto fields = [](DaoTableDef &def) {
        def.CreateField(ModuleField(QStringLiteral("Code"), dbLong));
        for (const char *p : paramNames)
            def.CreateField(ModuleField(QString::fromUtf8(p), dbLong));
    };
    CreateModuleTable(db, QStringLiteral("仕訳設定_v2"), fields, rows);
}

void CreateSiwakeSettei2Table(DaoDatabase &db)
{
    static const std::initializer_list<const char *> names = {
        "IncSyoukyakuHouhou",      "IncTokureiSyori",         "IncSonkinKC3",         "IncSonkinKC4",
        "IndSyoukyakuHouhou",      "IndTokureiSyori",         "IndSonkinHanbaihiKC3", "IndSonkinHanbaihiKC4",
        "IndSonkinSeizougenkaKC3", "IndSonkinSeizougenkaKC4", "IndSonkinFudousanKC3", "IndSonkinFudousanKC4",
        "IndSonkinNougyouKC3",     "IndSonkinNougyouKC4"};
    const std::array<int, 10> loss = ReadLossAccounts(AppData().m_strProgramDataDir, CurrentModuleCompany());
    // The ten loss accounts fill the KC3 and KC4 columns in pairs: loss[0] and loss[1] go to the
    // Inc pair, loss[2] to loss[9] to the four Ind pairs. The Houhou and Syori columns start at 0.
    const Row row = NamedRow(names, {0, 0, loss[0], loss[1], 0, 0, loss[2], loss[3], loss[4], loss[5], loss[6],
                                     loss[7], loss[8], loss[9]});
    CreateModuleTable(
        db, QStringLiteral("仕訳設定2_v1"), [&](DaoTableDef &def) { AddNamed(def, names, dbLong); }, {row});
}

void CreateKakusyuSetteiTable(DaoDatabase &db)
{
    static const std::initializer_list<const char *> names = {
        "zougen_chk0",        "zougen_chk1",        "zougen_rad0",         "zougen_cmb0",
        "zougen_edt0",        "zougen_edt1",        "zougen_edt2",         "zougen_edt3",
        "zougen_edt4",        "zougen_edt5",        "zougen_chk2",         "zougen_chk3",
        "zougen_chk4",        "flag_kojin_zokusei", "kakunin_0dsp",        "OutputMeisaiCheck1",
        "OutputMeisaiCheck2", "OutputMeisaiCheck3", "OutputMeisaiCheck4",  "OutputMeisaiCheck5",
        "OutputMeisaiCheck6", "OutputMeisaiYousiki", "OutputMeisaiSyuukei", "OutputMeisaiJunjo",
        "OutputMeisaiKikan",  "OutputMeisaiSyubetsu", "OutputMeisaiBumon", "OutputMeisaiHouhou",
        "SZeiShinSeleSTSUID", "SZeiPrintCheck0",    "SZeiPrintCheck00",    "SZeiPrintCheck01",
        "SZeiPrintCheck02",   "SZeiPrintCheck1",    "SZeiPrintCheck10",    "SZeiPrintCheck11",
        "SZeiPrintCheck12",   "SZeiPrintCheck2",    "SZeiPrintCheck20",    "SZeiPrintCheck21",
        "SZeiPrintCheck22"};
    // The 41 values match the 41 names by position. The -1 entries fall on zougen_cmb0,
    // zougen_edt0 to zougen_edt5, OutputMeisaiBumon and SZeiShinSeleSTSUID.
    const Row row = NamedRow(names, {1, 1, 1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1,
                                     1, 1, 1, 0, 0, -1, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CreateModuleTable(
        db, QStringLiteral("各種設定_v0"), [&](DaoTableDef &def) { AddNamed(def, names, dbLong); }, {row});
}

void CreateSisanPipeTable(DaoDatabase &db)
{
    CreateModuleTable(db, QStringLiteral("資産パイプ_v0"),
                      [](DaoTableDef &def) { AddNamed(def, {"old_code", "new_code"}, dbLong); });
}

void CreateShiTyouSonTable(DaoDatabase &db)
{
    // A single binary column and no first row, as in the two tables that follow.
    CreateModuleTable(db, QStringLiteral("地方税市町村"), [](DaoTableDef &def) { AddNamed(def, {"data"}, dbLongBinary); });
}

void CreateSZeiShinkokusyoTable(DaoDatabase &db)
{
    CreateModuleTable(db, QStringLiteral("資産税申告書"), [](DaoTableDef &def) { AddNamed(def, {"data"}, dbLongBinary); });
}

void CreateSZeiSetteiTable(DaoDatabase &db)
{
    CreateModuleTable(db, QStringLiteral("資産税設定"), [](DaoTableDef &def) { AddNamed(def, {"data"}, dbLongBinary); });
}

void CreateSisanLogTable(DaoDatabase &db)
{
    // Four columns of the log itself come before the full asset columns, so a log row has room for
    // a whole asset record. A column added to the asset field table appears here too, but only in
    // tables created afterwards.
    CreateModuleTable(db, QStringLiteral("償却資産ログ"), [](DaoTableDef &def) {
        def.CreateField(ModuleField(QStringLiteral("date"), dbLongBinary));
        def.CreateField(ModuleField(QStringLiteral("type"), dbLong));
        def.CreateField(ModuleField(QStringLiteral("action"), dbLong));
        def.CreateField(ModuleField(QStringLiteral("writter"), dbText, 64));
        AddSisanColumns(def);
    });
}
