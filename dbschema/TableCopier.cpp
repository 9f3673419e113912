// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/TableCopier.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariant>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoHotJournal.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"

#include "session/CompanyInfo.h"

namespace {

// Copies tables from a source database into a destination, and works out which template file suits
// a company record. A copier is first given its two databases, then asked to copy a whole table or
// the CF-CODE rows of one POS value, and finally closed, at the latest by its destructor. Both
// kinds of copy move their rows through copyRows inside a transaction begun by the calling method,
// so an exception on the way undoes the whole step and becomes the result 0. The template folder
// is one static value shared by all copiers.
QString &TemplateFolderSlot()
{
    static QString folder;
    return folder;
}

const QString kCfCode = QStringLiteral("CF-CODE");

} // namespace

CTableCopier::CTableCopier() = default;

CTableCopier::~CTableCopier()
{
    // Close catches the database errors of closing, so they do not escape from the destructor.
    Close();
}

QString CTableCopier::TemplateFolder()
{
    const QString &set = TemplateFolderSlot();
    // An empty setting counts as not set, so passing an empty folder to SetTemplateFolder brings
    // back the program folder.
    return set.isEmpty() ? QCoreApplication::applicationDirPath() : set;
}

void CTableCopier::SetTemplateFolder(const QString &folder)
{
    TemplateFolderSlot() = folder;
}

QString CTableCopier::TemplateFileName(const CompanyInfo &info)
{
    // Read as a signed byte, a value of 200 becomes -56 and falls under the "below 10" rule.
    // Systems 10 to 12 and those from 20 up keep their own number.
    int system = int(int8_t(info.accountSystem));
    if (system < 10)
        system = 1;
    else if (system >= 13 && system <= 19)
        system = 13;
    // The system number is padded to two digits. With kojinFlag, searchKeyKana and fourDigitCodes
    // all 0, system 15 gives KN13R3.mdb and system 4 gives KN01R3.mdb.
    return QStringLiteral("K%1%2%3%4.mdb")
        .arg(info.kojinFlag != 0 ? QLatin1Char('K') : QLatin1Char('N'))
        .arg(system, 2, 10, QLatin1Char('0'))
        .arg(info.searchKeyKana != 0 ? QLatin1Char('K') : QLatin1Char('R'))
        .arg(info.fourDigitCodes != 0 ? 4 : 3);
}

int CTableCopier::OpenFiles(const QString &sourcePath, const QString &destinationPath, const QString &connect)
{
    // The earlier pair is given up before the new files are tried, so after a failure the copier
    // holds no databases at all and the copy methods return 0.
    Close();
    auto source = std::make_unique<DaoDatabase>();
    auto destination = std::make_unique<DaoDatabase>();
    try {
        source->Open(sourcePath, true, true, connect, DaoPath::Chosen);
    } catch (const DaoException &e) {
        // A source whose last write was cut short and cannot be undone here
        // is said as such: nothing is copied from a half-written file.
        if (e.code() == DaoError::InterruptedWrite)
            TvrMessageBox(e.description(), QString(), MB_OK | MB_ICONERROR);
        return 0;
    }
    try {
        destination->Open(destinationPath, false, false, connect, DaoPath::Chosen);
    } catch (const DaoException &) {
        return 0;
    }
    // The members are set once both files are open. Until then the databases belong to the local
    // pointers, which release them on an early return.
    m_source = std::move(source);
    m_ownedDestination = std::move(destination);
    m_destination = m_ownedDestination.get();
    m_ownership = 1;
    return 1;
}

// Pairs fields by index, not by name: column i of the source query goes into column i of the
// destination, so both must have the same column order. Failure is reported by exception, and the
// caller must hold the transaction that undoes the rows already added.
bool CTableCopier::copyRows(const QString &sourceSql, const QString &destinationTable)
{
    DaoRecordset src(m_source.get());
    src.Open(dbOpenSnapshot, sourceSql, dbReadOnly);
    DaoRecordset dst(m_destination);
    dst.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(destinationTable), dbAppendOnly);
    const int n = src.GetFieldCount();
    while (!src.IsEOF()) {
        dst.AddNew();
        for (int i = 0; i < n; ++i)
            dst.SetFieldValue(i, src.GetFieldValue(i));
        // The values set since AddNew are stored by this call; without it the new row would be
        // lost.
        dst.Update();
        src.MoveNext();
    }
    return true;
}

int CTableCopier::CopyTable(const QString &table)
{
    if (!m_source || !m_destination)
        return 0;
    QList<DaoFieldInfo> fields;
    try {
        // Asked before the transaction starts, so a table the source does not have ends the copy
        // with the destination untouched.
        fields = m_source->GetFields(table);
    } catch (const DaoException &) {
        return 0;
    }
    for (int i = 0; i < fields.size(); ++i) {
        // Positions are renumbered without gaps in list order: 1, 2, 5 would become 1, 2, 3. Text
        // fields are made to accept empty strings, so that an empty value in a source row does not
        // make the copy fail.
        fields[i].ordinalPosition = i + 1;
        if (fields[i].type == dbText)
            fields[i].allowZeroLength = true;
    }
    // Built beside the old table and swapped in within one transaction, so
    // the destination never loses its table to a failed copy.
    const QString building = QStringLiteral("~TableCopier ") + table;
    try {
        DaoTransaction tx(*m_destination);
        // A leftover table under the working name would make the creation below fail.
        if (m_destination->TableExists(building))
            m_destination->DeleteTable(building);
        m_destination->CreateTable(building, fields);
        copyRows(QStringLiteral("SELECT * FROM [%1]").arg(table), building);
        // The old table goes only after all rows have been copied, and the rename needs its name
        // free. A destination without the table simply gains it.
        if (m_destination->TableExists(table))
            m_destination->DeleteTable(table);
        m_destination->RenameTable(building, table);
        tx.commit();
    } catch (const DaoException &) {
        // The transaction object is already destroyed when this handler runs, so tables created,
        // dropped or renamed inside it are undone. What the destination object knows about its
        // tables may still describe that abandoned state and has to be discarded.
        m_destination->invalidateSchema();
        return 0;
    }
    return 1;
}

int CTableCopier::CopyRowsWhere(int, int pos)
{
    if (!m_source || !m_destination)
        return 0;
    // Without the table there are no rows to replace, so the whole source table is copied, with
    // every POS value and not just the one asked for.
    if (!m_destination->TableExists(kCfCode))
        return CopyTable(kCfCode);
    try {
        // Checked before anything is deleted, so a source without the table costs the destination
        // no rows.
        if (m_source->GetFields(kCfCode).isEmpty())
            return 0;
        DaoTransaction tx(*m_destination);
        // Delete and copy share the transaction, so a failed copy brings the deleted rows back. If
        // the source has no rows for this POS, the destination ends with none either and the
        // result is still 1.
        m_destination->Execute(QStringLiteral("DELETE * FROM [%1] WHERE [POS]=?").arg(kCfCode), {pos}, dbFailOnError);
        // pos is a number, never text: the condition cannot carry anything else.
        copyRows(QStringLiteral("SELECT * FROM [%1] WHERE [POS]=%2").arg(kCfCode).arg(pos), kCfCode);
        tx.commit();
    } catch (const DaoException &) {
        m_destination->invalidateSchema();
        return 0;
    }
    return 1;
}

// May be called repeatedly or with nothing open. A destination that is merely borrowed, such as
// the session database, is not closed here; just the pointer to it is dropped.
void CTableCopier::Close()
{
    if (m_source) {
        try {
            m_source->Close();
        } catch (const DaoException &) {
        }
        m_source.reset();
    }
    if (m_ownership == 1 && m_ownedDestination) {
        try {
            m_ownedDestination->Close();
        } catch (const DaoException &) {
        }
    }
    m_ownedDestination.reset();
    m_destination = nullptr;
    m_ownership = 0;
}
