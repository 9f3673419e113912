// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of making a new company file that need no open session: names,
// the record's defaults and fields, the target folder and the copy of a
// model company's account tables. The shared library builds this file too.
#include "company/NewCompanyFile.h"

#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/sjis/Sjis.h"

#include "session/CompanyInfo.h"
#include "dbschema/TableCopier.h"

namespace
{

const char kEraLetters[] = "MTSHR";

QString withSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\') || folder.endsWith(u':'))
        return folder;
    return folder + u'/';
}

// Columns of the carried-forward and period amounts of the account tables.
QStringList amountColumns(bool withDepartmentFlag)
{
    QStringList cols{QStringLiteral("繰越"), QStringLiteral("借方金額"), QStringLiteral("貸方金額"),
                     QStringLiteral("残高")};
    for (int m = 1; m <= 12; ++m)
        cols << QStringLiteral("借方金額%1").arg(m) << QStringLiteral("貸方金額%1").arg(m)
             << QStringLiteral("残高%1").arg(m);
    if (withDepartmentFlag)
        cols << QStringLiteral("部門ﾌﾗｸﾞ");
    return cols;
}

// Sets the listed columns (those the table has) to 0 in every row, as
// one statement: it fails as a whole on an engine error.
void clearColumns(DaoDatabase &db, const QString &table, const QStringList &columns)
{
    if (!db.TableExists(table))
        return;
    QStringList sets;
    for (const DaoFieldInfo &f : db.GetFields(table))
        for (const QString &c : columns)
            if (f.name.compare(c, Qt::CaseInsensitive) == 0)
                sets << DaoQuote(f.name) + QStringLiteral(" = 0");
    if (sets.isEmpty())
        return;
    db.Execute(QStringLiteral("UPDATE %1 SET %2").arg(DaoQuote(table), sets.join(QStringLiteral(", "))),
               dbFailOnError);
}

} // namespace

QString GenerateCompanyFileName(const QString &companyName, bool western, int eraNumber, int year, int month)
{
    if (western)
        return QStringLiteral("%1%2年%3月期").arg(companyName).arg(year).arg(month);
    const QString letter =
        eraNumber >= 0 && eraNumber < 5 ? QString(QLatin1Char(kEraLetters[eraNumber])) : QString();
    return QStringLiteral("%1%2%3年%4月期").arg(companyName, letter).arg(year).arg(month);
}

void InitNewCompanyRecord(CompanyInfo *rec)
{
    rec->clear();
    auto *bytes = reinterpret_cast<uint8_t *>(rec);
    // Defaults of a new file for the suite's settings in the record.
    for (const auto &[offset, value] :
         {std::pair{209, 2}, {245, 1}, {269, 1}, {270, 1}, {278, 1}, {279, 3}, {284, 1}, {285, 1}})
        bytes[offset] = uint8_t(value);
    rec->setting216 = 1;
    rec->setting316 = 1;
    rec->setting320 = 1;
}

void FillCompanyRecord(CompanyInfo *rec, const NewCompanyValues &v)
{
    rec->kojinFlag = uint8_t(v.kind);
    rec->companyCode = v.code.trimmed().toInt();
    sjis::toFixedField(sjis::truncate(v.name, 40), rec->companyName, 41);
    sjis::toFixedField(sjis::truncate(v.reading, 40), rec->reading, 41);
    rec->westernCalendar = uint8_t(v.western);
    rec->periodStart = v.periodStart;
    rec->periodEnd = v.periodEnd;
    rec->reserved156 = 0;
    rec->termNumber = uint8_t(v.term);
    rec->fourDigitCodes = uint8_t(v.fourDigits);
    rec->accountSystem = uint8_t(v.accountSystem);
    rec->costReport = uint8_t(v.costReport);
    rec->departments = uint8_t(v.departments);
    rec->searchKeyKana = uint8_t(v.searchKana);
}

QString SafeCompanyFileTitle(const QString &fileName)
{
    return SafeFileComponent(fileName);
}

NewCompanyTarget ResolveNewCompanyTarget(const QString &folder, const QString &fileName, bool companyFolder,
                                         const QString &companyName)
{
    NewCompanyTarget out;
    QString dir = withSeparator(folder);
    if (companyFolder) {
        // The company name becomes one folder name inside the chosen folder.
        const QString sub = SafeFileComponent(companyName);
        QDir parent(dir.isEmpty() ? QStringLiteral(".") : dir);
        const QString subPath = parent.filePath(sub);
        if (QFileInfo(subPath).isDir() || parent.mkdir(sub))
            dir = withSeparator(dir + sub);
        else
            out.folderFailed = true;
    }
    out.basePath = dir + SafeCompanyFileTitle(fileName);
    return out;
}

const QStringList &CopiedAccountTables()
{
    static const QStringList tables{
        QStringLiteral("勘定科目"),       QStringLiteral("勘定区分"), QStringLiteral("勘定試算"),
        QStringLiteral("決算科目"),       QStringLiteral("決算区分"), QStringLiteral("決算表題"),
        QStringLiteral("自動仕訳データ"), QStringLiteral("補助科目"), QStringLiteral("e決算書"),
        QStringLiteral("e決算書-Code"),   QStringLiteral("CF-CODE"),  QStringLiteral("CF-MAS1"),
        QStringLiteral("CF-MAS2")};
    return tables;
}

bool CopyAccountTables(const QString &sourceFile, const QString &destinationFile, const QString &connect,
                       QString *clearError)
{
    CTableCopier copier;
    if (!copier.OpenFiles(sourceFile, destinationFile, connect))
        return false;
    for (const QString &table : CopiedAccountTables())
        copier.CopyTable(table);
    copier.Close();
    // The copied accounts start the new company with no amounts.
    try {
        DaoDatabase db;
        db.Open(destinationFile, false, false, connect);
        clearColumns(db, QStringLiteral("勘定科目"), amountColumns(true));
        clearColumns(db, QStringLiteral("補助科目"), amountColumns(false));
        db.Close();
    } catch (const DaoException &e) {
        // The copy stays; the amounts that could not be cleared are kept.
        if (clearError)
            *clearError = DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description();
    }
    return true;
}
