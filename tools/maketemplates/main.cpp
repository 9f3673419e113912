// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the template company files "K{N|K}{nn}{R|K}{3|4}.mdb": one for each
// company kind and account system the new-company dialog offers, with romaji
// or kana search keys and three- or four-digit account codes. Each file is a
// company database holding the suite schema (made by the same upgrade every
// open runs) and the chart of accounts of its system, read from the sources
// in data/src/templates.
//
// usage: maketemplates SRC_DIR OUT_DIR
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"

#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "dbschema/SchemaUpgrade.h"
#include "dbschema/TableBuilder.h"
#include "dbschema/TableCopier.h"

#include "TemplateLayouts.h"
#include "TemplateRows.h"

namespace
{

struct Variant {
    int kojin;
    int system; // the two digits of the file name
};

// Corporation: 旧 (01), 一般 (10), 建設 (11), 医療 (12). Sole proprietor:
// 旧 (01) and the business-kind systems 13-19, which share one file (13).
const Variant kVariants[] = {{0, 1}, {0, 10}, {0, 11}, {0, 12}, {1, 1}, {1, 13}};

void SetRecord(const Variant &v, int kana, int four)
{
    CompanyInfo &rec = AppData().m_companyInfo;
    rec.clear();
    rec.kojinFlag = uint8_t(v.kojin);
    rec.accountSystem = uint8_t(v.system);
    rec.searchKeyKana = uint8_t(kana);
    rec.fourDigitCodes = uint8_t(four);
}

void CloseQuietly()
{
    try {
        if (g_pDaoDatabase->IsOpen())
            g_pDaoDatabase->Close();
    } catch (const DaoException &) {
    }
}

// The tables of a template and the suite schema over them, without rows:
// made once per company kind and copied for each of its files.
bool BuildSchema(const QString &path, int kojin)
{
    SetRecord({kojin, kojin ? 13 : 10}, 0, 0);
    QFile::remove(path);
    try {
        g_pDaoDatabase->Create(path, CompanyConnectString());
        g_pDaoDatabase->BeginTrans();
        for (const TemplateLayout &layout : TemplateLayouts()) {
            QList<DaoFieldDef> list = layout.fields;
            list.append({"", 0, 0});
            CreateTableIfMissing(layout.table, list.constData());
        }
        UpgradeCompanySchema();
        g_pDaoDatabase->CommitTrans();
        g_pDaoDatabase->Close();
    } catch (const DaoException &e) {
        std::fprintf(stderr, "schema: %s\n", qPrintable(e.description()));
        CloseQuietly();
        return false;
    }
    return true;
}

bool BuildOne(const TemplateSources &src, const QString &schema, const QString &outDir, const Variant &v,
              int kana, int four)
{
    SetRecord(v, kana, four);
    const QString name = CTableCopier::TemplateFileName(AppData().m_companyInfo);
    const QString target = QDir(outDir).filePath(name);
    const QString building = target + QStringLiteral(".new");
    QFile::remove(building);
    if (!QFile::copy(schema, building))
        return false;
    try {
        g_pDaoDatabase->Open(building, true, false, CompanyConnectString(), DaoPath::Chosen);
        g_pDaoDatabase->BeginTrans();
        WriteTemplateRows(src, TemplateChoice{v.kojin, v.system, kana, four});
        g_pDaoDatabase->CommitTrans();
        g_pDaoDatabase->Close();
    } catch (const DaoException &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(e.description()));
        CloseQuietly();
        QFile::remove(building);
        return false;
    }
    QFile::remove(target);
    return QFile::rename(building, target);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: maketemplates SRC_DIR OUT_DIR\n");
        return 2;
    }
    QString error;
    TemplateSources src;
    if (!LoadTemplateSources(args[1], &src, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QDir().mkpath(args[2]);
    CreateDaoGlobals(true);
    const QString schema[2] = {QDir(args[2]).filePath(QStringLiteral(".template-schema-0")),
                               QDir(args[2]).filePath(QStringLiteral(".template-schema-1"))};
    bool ok = BuildSchema(schema[0], 0) && BuildSchema(schema[1], 1);
    for (const Variant &v : kVariants)
        for (int kana : {0, 1})
            for (int four : {0, 1})
                ok = ok && BuildOne(src, schema[v.kojin], args[2], v, kana, four);
    QFile::remove(schema[0]);
    QFile::remove(schema[1]);
    CreateDaoGlobals(false);
    return ok ? 0 : 1;
}
