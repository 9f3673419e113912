// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssetTestSupport.h"

#include "session/AppData.h"
#include "dbschema/ModuleTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"

namespace
{

DaoFieldInfo field(const QString &name, int16_t type, int32_t size = 0)
{
    DaoFieldInfo f;
    f.name = name;
    f.type = type;
    f.size = type == dbText ? size : DaoTypeSize(type, 0);
    f.attributes = type == dbText ? dbVariableField : dbFixedField;
    f.allowZeroLength = false; // created with attribute 0, as the module's tables are
    return f;
}

void createModuleTables(DaoDatabase &db)
{
    // The register, its past-year copy, the change log and the code links as
    // the program creates them, so the storage is tested on the real layout.
    CreateSisanTable(db);
    CreateKakoSisanTable(db);
    CreateSisanLogTable(db);
    CreateSisanPipeTable(db);
    QList<DaoFieldInfo> attr;
    for (const char *n :
         {"Seq", "Status", "Kamoku", "Bunrui", "Syurui", "Houhou", "Zanzon", "Gendo", "Bibou"})
        attr.append(field(QString::fromLatin1(n), dbLong));
    db.CreateTable(QStringLiteral("科目属性"), attr);
    QList<DaoFieldInfo> base;
    for (const char *n : {"TVQVersion",
                          "HasuuSyoukyakugaku",
                          "HasuuZanzonkagaku",
                          "Tyuusyoukigyou",
                          "Syougakusisansyoukyaku10to20",
                          "Syougakusisansyoukyaku10to30",
                          "Ikkatsusyoukyaku",
                          "Kaikeikikan",
                          "KaikeikikanOWF",
                          "KanendoKaikeikikan00",
                          "KanendoKaikeikikan01",
                          "KanendoKaikeikikan10",
                          "KanendoKaikeikikan11",
                          "KanendoKaikeikikan20",
                          "KanendoKaikeikikan21",
                          "KanendoKaikeikikan30",
                          "KanendoKaikeikikan31",
                          "KanendoKaikeikikan40",
                          "KanendoKaikeikikan41",
                          "DUMMY00",
                          "KojinKessanSyuukei",
                          "KojinKessanJunjo",
                          "TeiritsuTekiyou",
                          "TeiritsuKaishibi",
                          "TeigakuForceSet",
                          "EigyoukenForceSet"})
        base.append(field(QString::fromLatin1(n), dbLong));
    db.CreateTable(QStringLiteral("基本設定"), base);
}

} // namespace

AssetCompany::AssetCompany(int periodStart, int periodEnd, bool kojin)
{
    CTavroAppData &app = AppData();
    m_savedDataPath = app.m_strDataPath;
    m_savedProgramDataDir = app.m_strProgramDataDir;
    app.m_strDataPath = basePath();
    app.m_strProgramDataDir = TestDataDir() + QLatin1Char('/');
    app.m_companyInfo.clear();
    app.m_companyInfo.kojinFlag = kojin ? 1 : 0;
    app.m_companyInfo.periodStart = periodStart;
    app.m_companyInfo.periodEnd = periodEnd;
    DaoDatabase db;
    db.Create(dbFile());
    createModuleTables(db);
    db.Close();
}

AssetCompany::~AssetCompany()
{
    AppData().m_strDataPath = m_savedDataPath;
    AppData().m_strProgramDataDir = m_savedProgramDataDir;
}

void AssetCompany::exec(const QString &sql, const QVariantList &params) const
{
    DaoDatabase db;
    db.Open(dbFile());
    db.Execute(sql, params);
    db.Close();
}

QVariant AssetCompany::value(const QString &sql, const QVariantList &params) const
{
    DaoDatabase db;
    db.Open(dbFile());
    const QVariant v = db.QueryValue(sql, params);
    db.Close();
    return v;
}

QByteArray AssetCompany::tableDump(const QString &table) const
{
    DaoDatabase db;
    db.Open(dbFile(), false, true);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, table);
    QByteArray rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            rows += rs.GetFieldValue(i).toString().toUtf8() + '\x1f';
        rows += '\n';
    }
    rs.Close();
    db.Close();
    return rows;
}
