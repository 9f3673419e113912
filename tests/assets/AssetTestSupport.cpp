// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssetTestSupport.h"

#include "app/AppData.h"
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

QString col(int n)
{
    return n < 1000 ? QStringLiteral("data%1").arg(n, 3, 10, QLatin1Char('0'))
                    : QStringLiteral("data%1").arg(n, 4, 10, QLatin1Char('0'));
}

void range(QList<DaoFieldInfo> &out, int from, int to, int16_t type, int32_t size = 0)
{
    for (int n = from; n <= to; ++n)
        out.append(field(col(n), type, size));
}

void createModuleTables(DaoDatabase &db)
{
    db.CreateTable(QStringLiteral("償却資産"), SisanTableFields());
    db.CreateTable(QStringLiteral("過去償却資産"), SisanTableFields());
    QList<DaoFieldInfo> log = {field(QStringLiteral("date"), dbLongBinary),
                               field(QStringLiteral("type"), dbLong), field(QStringLiteral("action"), dbLong),
                               field(QStringLiteral("writter"), dbText, 64)};
    log += SisanTableFields();
    db.CreateTable(QStringLiteral("償却資産ログ"), log);
    QList<DaoFieldInfo> attr;
    for (const char *n :
         {"Seq", "Status", "Kamoku", "Bunrui", "Syurui", "Houhou", "Zanzon", "Gendo", "Bibou"})
        attr.append(field(QString::fromLatin1(n), dbLong));
    db.CreateTable(QStringLiteral("科目属性"), attr);
    db.CreateTable(QStringLiteral("資産パイプ_v0"),
                   {field(QStringLiteral("old_code"), dbLong), field(QStringLiteral("new_code"), dbLong)});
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

QList<DaoFieldInfo> SisanTableFields()
{
    QList<DaoFieldInfo> f;
    f.append(field(col(0), dbLong));
    range(f, 1, 3, dbText, 100);
    range(f, 4, 7, dbLong);
    range(f, 8, 10, dbSingle);
    range(f, 11, 48, dbDouble);
    range(f, 49, 85, dbLong);
    range(f, 86, 170, dbLong);
    range(f, 1000, 1002, dbLong);
    range(f, 1100, 1100, dbText, 16);
    range(f, 1101, 1104, dbLong);
    range(f, 1105, 1107, dbDouble);
    range(f, 1108, 1116, dbLong);
    f.append(field(QStringLiteral("定率法種別"), dbLong));
    range(f, 1200, 1205, dbLong);
    range(f, 1206, 1213, dbText, 100);
    range(f, 1214, 1215, dbLong);
    range(f, 1216, 1217, dbDouble);
    range(f, 1218, 1235, dbLong);
    range(f, 1300, 1302, dbLong);
    range(f, 1303, 1306, dbDouble);
    range(f, 1307, 1313, dbLong);
    range(f, 1400, 1400, dbLong);
    return f;
}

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
