// SPDX-License-Identifier: GPL-3.0-or-later
// Brings the depreciation module's tables of a company file up to date at
// every open, or rebuilds them for a new company, a new year or a file of
// another generation. The upgrade never deletes or replaces the company's
// own rows because an input is missing: a conversion table that does not
// load, or account attributes that cannot be read, stop that step and leave
// the data as it was.
#include "dbschema/ModuleData.h"

#include <array>
#include <memory>
#include <vector>

#include <QFileInfo>
#include <QHash>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/SisanLog.h"
#include "assets/TVRXchgultbl00000001.h"
#include "assets/TVRXchgultbl00000002.h"
#include "assets/TaiyounensuuData.h"
#include "dbschema/FieldAdder.h"
#include "dbschema/KojinKessanAssets.h"
#include "dbschema/ModuleTables.h"

namespace
{

QString CompanyFile(const QString &basePath)
{
    return QStringLiteral("%1.%2").arg(basePath, QStringLiteral("ma1"));
}

// Exact, case-sensitive, as the suite's table names are compared.
bool TableExists(DaoDatabase &db, const QString &table)
{
    return db.GetTableNames().contains(table);
}

bool TableExistsInFile(const QString &table, const QString &path)
{
    CCompanyConnection connection(path, false);
    return TableExists(connection.db(), table);
}

// Runs one creator on the company file through its own writable connection.
template <typename Fn> void InFile(const QString &path, Fn fn)
{
    CCompanyConnection connection(path, true);
    fn(static_cast<DaoDatabase &>(connection.db()));
}

void DeleteTableInFile(const QString &path, const QString &table)
{
    InFile(path, [&](DaoDatabase &db) {
        if (TableExists(db, table))
            db.DeleteTable(table);
    });
}

// The useful-life tables of a period, read on first use: an open that
// converts and creates nothing never needs them.
class LifeTables {
public:
    LifeTables(int periodStart, int kojin)
    {
        m_tables.m_nFiscalStart = periodStart;
        m_tables.m_nKojin = kojin;
    }
    CTaiyounensuuData &get()
    {
        if (!m_loaded) {
            m_tables.Load();
            m_loaded = true;
        }
        return m_tables;
    }

private:
    CTaiyounensuuData m_tables;
    bool m_loaded = false;
};

KindCodeCheck LifeTableCheck(LifeTables &tables)
{
    return [&tables](int code) {
        const CTaiyounensuuData &t = tables.get();
        const int version = t.GetCurrentVersion();
        return version >= 0 && t.FindByCode(version, code) != nullptr;
    };
}

struct SingleField {
    DaoFieldDef def[2];
    SingleField(const char *name, int16_t type) : def{{name, type, 1}, {"", 0, 0}} {}
};

const DaoFieldDef *BaseSettingFields()
{
    static const DaoFieldDef fields[] = {{"TVQVersion", dbLong, 1},
                                         {"HasuuSyoukyakugaku", dbLong, 1},
                                         {"HasuuZanzonkagaku", dbLong, 1},
                                         {"Tyuusyoukigyou", dbLong, 1},
                                         {"Syougakusisansyoukyaku10to20", dbLong, 1},
                                         {"Syougakusisansyoukyaku10to30", dbLong, 1},
                                         {"Ikkatsusyoukyaku", dbLong, 1},
                                         {"Kaikeikikan", dbLong, 1},
                                         {"KaikeikikanOWF", dbLong, 1},
                                         {"KanendoKaikeikikan00", dbLong, 1},
                                         {"KanendoKaikeikikan01", dbLong, 1},
                                         {"KanendoKaikeikikan10", dbLong, 1},
                                         {"KanendoKaikeikikan11", dbLong, 1},
                                         {"KanendoKaikeikikan20", dbLong, 1},
                                         {"KanendoKaikeikikan21", dbLong, 1},
                                         {"KanendoKaikeikikan30", dbLong, 1},
                                         {"KanendoKaikeikikan31", dbLong, 1},
                                         {"KanendoKaikeikikan40", dbLong, 1},
                                         {"KanendoKaikeikikan41", dbLong, 1},
                                         {"DUMMY00", dbLong, 1},
                                         {"KojinKessanSyuukei", dbLong, 1},
                                         {"KojinKessanJunjo", dbLong, 1},
                                         {"TeiritsuTekiyou", dbLong, 1},
                                         {"TeiritsuKaishibi", dbLong, 1},
                                         {"TeigakuForceSet", dbLong, 1},
                                         {"EigyoukenForceSet", dbLong, 1},
                                         {"", 0, 0}};
    return fields;
}

// The asset tables' columns as field lists, taken from the field table in
// assets/: the first 171 (data000-data170), as the table was first created,
// then each group a later release added, in the order they came (data1000-,
// data1100-, 定率法種別, data1200-, data1300-, data1400). A register that
// lost a column gets it back, empty, so that its rows are read and written
// field by field instead of failing the save. Each list ends with an empty
// definition.
struct AssetColumnLists {
    QList<QByteArray> names; // the storage of the definitions' names
    QList<DaoFieldDef> base;
    QList<QList<DaoFieldDef>> groups;
};

const AssetColumnLists &AssetColumns()
{
    static const AssetColumnLists built = [] {
        AssetColumnLists out;
        const QList<SisanTableColumn> columns = SisanTableColumns();
        for (const SisanTableColumn &c : columns)
            out.names << c.name.toUtf8();
        // The release a column came with: its hundred, a named column a
        // release of its own.
        int previous = -1;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const SisanTableColumn &c = columns[i];
            const DaoFieldDef def{out.names[i].constData(), SisanColumnDaoType(c.store),
                                  c.store == SisanColumnStore::Text ? c.textSize : 0};
            const int release = !c.name.startsWith(QLatin1String("data")) ? -2 : c.number < 1000 ? 0 : c.number / 100;
            if (release == 0) {
                out.base << def;
                continue;
            }
            if (release != previous)
                out.groups.append(QList<DaoFieldDef>());
            out.groups.last() << def;
            previous = release;
        }
        out.base << DaoFieldDef{"", 0, 0};
        for (QList<DaoFieldDef> &g : out.groups)
            g << DaoFieldDef{"", 0, 0};
        return out;
    }();
    return built;
}

// Converts the kind codes of the attribute rows to the version in force and
// merges in the default rows of kinds the company lacks. Returns false, and
// changes nothing, when an input it needs did not load.
bool ConvertAttributes(const QString &file, int target, const QString &dataDir,
                       LifeTables &tables, int periodStart, int codeFlag)
{
    CKamokuAttributeList list;
    if (!list.Load(nullptr, file)) {
        TvrMessageBox(QStringLiteral("科目属性を読み込めないため、資産種類コードの変換を中止しました。"),
                      QString(), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (list.GetCount() > 0 && list.GetCodeVersion() >= target)
        return true;
    // Only rows of an older version need a conversion table; a list
    // without such rows only gets the defaults merged in.
    bool needs1 = false, needs2 = false;
    for (int i = 0; i < list.GetCount(); ++i) {
        const int syurui = list.GetAt(i)->Syurui;
        needs1 = needs1 || (target >= 1 && syurui >= 0 && KindCodeVersion(syurui) == 0);
        needs2 = needs2 || (target >= 2 && syurui >= 0 && KindCodeVersion(syurui) <= 1);
    }
    CTVRXchgultbl00000001 table1;
    CTVRXchgultbl00000002 table2;
    if ((needs1 && !table1.Load()) || (needs2 && !table2.Load())) {
        TvrMessageBox(QStringLiteral("資産種類コードの変換表がないため、科目属性の変換を中止しました。"),
                      QString(), MB_OK | MB_ICONWARNING);
        return false;
    }
    QList<int> unconvertible;
    for (int i = 0; i < list.GetCount(); ++i) {
        CKamokuAttributeData *row = list.GetAt(i);
        for (const CTVRXchgultbl *t :
             {static_cast<const CTVRXchgultbl *>(&table1), static_cast<const CTVRXchgultbl *>(&table2)}) {
            if (t->GetVersion() > target || row->Syurui < 0 || KindCodeVersion(row->Syurui) != t->GetVersion() - 1)
                continue;
            const int converted = t->Convert(row->Syurui);
            if (converted == -1) {
                unconvertible << i;
                break;
            }
            row->SetSyurui(converted);
        }
    }
    for (int i = int(unconvertible.size()) - 1; i >= 0; --i)
        list.RemoveAt(unconvertible[i]);
    const KindCodeCheck check = LifeTableCheck(tables);
    const QList<DefaultAttributeRecord> defaults =
        LoadDefaultAttributeRecords(CurrentModuleCompany(), -1, dataDir, periodStart, &check);
    for (const DefaultAttributeRecord &d : defaults) {
        bool present = false;
        for (int i = 0; i < list.GetCount() && !present; ++i)
            present = list.GetAt(i)->Syurui == d.syurui;
        if (!present)
            list.AddNew(codeFlag ? d.kamoku4 : d.kamoku3, d.bunrui, d.syurui, d.houhou, d.zanzon, d.gendo,
                        d.bibou);
    }
    // Save replaces the table's rows in one transaction.
    return list.Save(file);
}

// The kind, structure and detail codes (asset fields 10, 11 and 12) as
// stored, before the load carries them into the version in force: columns
// data053 to data055 of the row format. Keyed by the row's sequence number.
struct StoredCodes {
    QHash<int, std::array<int, 3>> bySeq;
    int version = -1; // of the first set code in table order; -1 none
};

StoredCodes ReadStoredCodes(const QString &file)
{
    StoredCodes out;
    DaoDatabase db;
    db.Open(file, false, true, CompanyConnectString(true), DaoPath::Chosen);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT data000, data053, data054, data055 FROM [償却資産]"),
            dbReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::array<int, 3> codes{};
        for (int i = 0; i < 3; ++i) {
            const QVariant v = rs.GetFieldValue(1 + i);
            codes[size_t(i)] = v.isValid() ? v.toInt() : -1;
            if (out.version == -1 && codes[size_t(i)] != -1)
                out.version = KindCodeVersion(codes[size_t(i)]);
        }
        out.bySeq.insert(rs.GetFieldValue(0).toInt(), codes);
    }
    return out;
}

// Carries the register's kind codes into the useful-life table version in
// force and recomputes the assets whose useful life was not entered by hand.
// The load converts the codes (and refuses when a conversion table is
// missing); nothing is saved unless every asset loaded.
void ConvertAssetCodes(const QString &file, int target, CKamokuAttributeList *attributes,
                       LifeTables &tables)
{
    const StoredCodes stored = ReadStoredCodes(file);
    if (stored.version == -1 || stored.version >= target)
        return;
    CSisanDataList list;
    if (!list.Load(file))
        return;
    std::vector<std::unique_ptr<CSisanData>> before;
    std::vector<CSisanData *> changed;
    for (int i = 0; i < list.GetCount(); ++i) {
        CSisanData *a = list.GetAt(i);
        if (a->GetFieldFlag(SF_TAIYOUNENSUU) != 0)
            continue;
        auto copy = std::make_unique<CSisanData>();
        copy->CopyFrom(*a);
        const auto raw = stored.bySeq.value(
            a->GetSeq(), {a->GetInt(SF_SYURUI), a->GetInt(SF_KOUZOU), a->GetInt(SF_SAIMOKU)});
        for (int k = 0; k < 3; ++k)
            copy->SetInt(10 + k, raw[size_t(k)]);
        for (int f = SF_TAIYOUNENSUU; f <= SF_TYUUKO_KEIKA_TSUKISUU; ++f)
            a->SetFieldFlag(f, 0);
        a->CalcTyuukoTaiyounensuu(attributes, &tables.get());
        a->RecalcAfterChange(SF_TAIYOUNENSUU, attributes, &tables.get());
        before.push_back(std::move(copy));
        changed.push_back(a);
    }
    if (!list.Save(file) || target != 2)
        return;
    // The change log records what the revision of the tables changed, once
    // the register holds it.
    for (size_t i = 0; i < changed.size(); ++i) {
        if (!CSisanLog::CountEntries(*changed[i])) {
            if (CSisanLog::Write(4, *before[i]))
                CSisanLog::Write(1, *changed[i]);
        } else {
            CSisanLog::Write(1, *changed[i]);
        }
    }
}

int UpgradeSteps(const QString &basePath, const QString &file)
{
    CTavroAppData &app = AppData();
    const int start = app.m_companyInfo.periodStart;
    const int kojin = app.m_companyInfo.kojinFlag != 0 ? 1 : 0;
    const int codeFlag = app.m_companyInfo.fourDigitCodes != 0 ? 1 : 0;
    const QString dataDir = app.m_strProgramDataDir;
    const int target = LifeTableVersionFor(start, kojin);
    LifeTables tables(start, kojin);
    const KindCodeCheck check = LifeTableCheck(tables);

    // A file without the module's settings table has no module data yet:
    // it is built whole, without reporting the missing table as an error.
    if (!TableExistsInFile(QStringLiteral("基本設定"), file))
        return 1;
    AddMissingFields(QStringLiteral("基本設定"), BaseSettingFields());
    CBaseSettingData settings;
    settings.SetDefaults();
    settings.Read();
    if (settings.TVQVersion != CBaseSettingData::kCurrentVersion)
        return 1;

    bool attributesCreated = false;
    if (!TableExistsInFile(QStringLiteral("科目属性"), file)) {
        InFile(file, [&](DaoDatabase &db) {
            CreateKamokuAttributeTable(db, -1, dataDir, &check, start, codeFlag);
        });
        attributesCreated = true;
    }
    if (kojin && !attributesCreated) {
        SingleField flag("flag_kojin_zokusei", dbLong);
        const bool haveDefaults =
            !LoadDefaultAttributeRecords(CurrentModuleCompany(), -1, dataDir, start, nullptr).isEmpty();
        if (haveDefaults && (!TableExistsInFile(QStringLiteral("各種設定_v0"), file) ||
                             AddMissingFieldsInFile(QStringLiteral("各種設定_v0"), flag.def, file) == 1)) {
            // The sole-proprietor defaults replace rows written under corporate
            // defaults, once; built beside and swapped within one transaction.
            InFile(file, [&](DaoDatabase &db) {
                DaoTransaction tx(db);
                if (TableExists(db, QStringLiteral("科目属性")))
                    db.DeleteTable(QStringLiteral("科目属性"));
                CreateKamokuAttributeTable(db, -1, dataDir, &check, start, codeFlag);
                if (TableExists(db, QStringLiteral("科目属性")))
                    tx.commit();
            });
        }
    }
    ConvertAttributes(file, target, dataDir, tables, start, codeFlag);

    InFile(file, [&](DaoDatabase &db) {
        CreateSisanTable(db);
        CreateKakoSisanTable(db);
    });
    AddMissingFieldsInFile(QStringLiteral("償却資産"), AssetColumns().base.constData(), file);
    AddMissingFieldsInFile(QStringLiteral("過去償却資産"), AssetColumns().base.constData(), file);
    for (const QList<DaoFieldDef> &group : AssetColumns().groups) {
        AddMissingFieldsInFile(QStringLiteral("償却資産"), group.constData(), file);
        AddMissingFieldsInFile(QStringLiteral("過去償却資産"), group.constData(), file);
    }
    {
        CKamokuAttributeList attributes;
        if (attributes.Load(nullptr, file))
            ConvertAssetCodes(file, target, &attributes, tables);
    }
    // Assets whose account has no attribute row are kept: nothing deletes
    // assets at open.
    InFile(file, [&](DaoDatabase &db) {
        CreateBeppyou16Table(db);
        CreateSiwakeSetteiTable(db, -1, dataDir, start);
        CreateSiwakeSettei2Table(db);
        CreateKakusyuSetteiTable(db);
    });
    SingleField kojinZokusei("flag_kojin_zokusei", dbLong);
    AddMissingFieldsInFile(QStringLiteral("各種設定_v0"), kojinZokusei.def, file);
    static const DaoFieldDef outputFields[] = {{"kakunin_0dsp", dbLong, 1},
                                               {"OutputMeisaiCheck1", dbLong, 1},
                                               {"OutputMeisaiCheck2", dbLong, 1},
                                               {"OutputMeisaiCheck3", dbLong, 1},
                                               {"OutputMeisaiCheck4", dbLong, 1},
                                               {"OutputMeisaiCheck5", dbLong, 1},
                                               {"OutputMeisaiCheck6", dbLong, 1},
                                               {"OutputMeisaiYousiki", dbLong, 1},
                                               {"OutputMeisaiSyuukei", dbLong, 1},
                                               {"OutputMeisaiJunjo", dbLong, 1},
                                               {"OutputMeisaiKikan", dbLong, 1},
                                               {"OutputMeisaiSyubetsu", dbLong, 1},
                                               {"OutputMeisaiBumon", dbLong, 1},
                                               {"OutputMeisaiHouhou", dbLong, 1},
                                               {"", 0, 0}};
    AddMissingFieldsInFile(QStringLiteral("各種設定_v0"), outputFields, file);
    InFile(file, [&](DaoDatabase &db) {
        CreateSisanPipeTable(db);
        CreateShiTyouSonTable(db);
        CreateSZeiShinkokusyoTable(db);
        CreateSZeiSetteiTable(db);
        CreateSisanLogTable(db);
    });
    for (const char *obsolete :
         {"仕訳設定_v0", "耐用年数表", "過去耐用年数表", "仕訳設定2_v0", "仕訳設定_v1"})
        DeleteTableInFile(file, QString::fromUtf8(obsolete));
    MigrateKojinKessanAssets(basePath);
    return 0;
}

} // namespace

int UpgradeModuleData(const QString &basePath)
{
    const QString file = CompanyFile(basePath);
    if (!QFileInfo::exists(file))
        return -1;
    // A step that fails reaches the open, which ends with the engine's
    // message (the file and the cause) instead of going on with the module
    // data half brought up to date.
    return UpgradeSteps(basePath, file);
}

int RecreateModuleTables(int periodStart, int periodEnd, const QString &basePath, int fourDigitCodes,
                         int kojinFlag, QString *cause)
{
    CTavroAppData &app = AppData();
    const int kojin = kojinFlag == -1 ? (app.m_companyInfo.kojinFlag != 0 ? 1 : 0) : kojinFlag;
    const QString dataDir = app.m_strProgramDataDir;
    try {
        DaoDatabase db;
        db.Open(CompanyFile(basePath), false, false, CompanyConnectString(true), DaoPath::Chosen);
        // The change log is the company's history and is never dropped.
        for (const char *t :
             {"資産パイプ_v0", "各種設定_v0", "仕訳設定2_v1", "仕訳設定_v2", "別表十六_v2", "過去償却資産",
              "償却資産", "科目属性", "基本設定", "地方税市町村", "資産税申告書", "資産税設定"}) {
            const QString table = QString::fromUtf8(t);
            if (TableExists(db, table))
                db.DeleteTable(table);
        }
        CreateBaseSettingTable(db, periodStart, periodEnd);
        LifeTables tables(periodStart, kojin);
        const KindCodeCheck check = LifeTableCheck(tables);
        CreateKamokuAttributeTable(db, -1, dataDir, &check, periodStart, fourDigitCodes);
        CreateSisanTable(db);
        CreateKakoSisanTable(db);
        CreateBeppyou16Table(db);
        CreateSiwakeSetteiTable(db, -1, dataDir, periodStart);
        CreateSiwakeSettei2Table(db);
        CreateKakusyuSetteiTable(db);
        CreateSisanPipeTable(db);
        CreateShiTyouSonTable(db);
        CreateSZeiShinkokusyoTable(db);
        CreateSZeiSetteiTable(db);
        CreateSisanLogTable(db);
        db.Close();
    } catch (const DaoException &e) {
        if (cause)
            *cause = DaoReadFailureCause(e);
        return 0;
    }
    return 1;
}
