// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/TAInitData.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"

#include "ledger/LookupHelpers.h"
#include "dbschema/TableCopier.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

namespace {

// Brings the open company's assignment arrays into memory and writes them back through one table,
// whose version row decides the path. Construction loads that table, or falls back to the
// template's copy and then to an import, or ends with defaults held in memory. These steps share
// the member arrays, so a step that appends needs them empty. Arrays() fixes the order used by
// ToRows and FromRows, and m_load carries a failed read from Load over to Save.
const QString kTable = QStringLiteral("TAI-ソース内初期値1");

QString SelectAll()
{
    return QStringLiteral("SELECT * FROM [%1]").arg(kTable);
}

// Fixes the byte order to little-endian whatever the host uses, so 258 becomes the bytes 02 01 00
// 00.
void AppendInt(QByteArray &out, int value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    out.append(bytes, 4);
}

// Does no bounds check: the caller must have made sure that four bytes exist at offset. The data
// need not be aligned.
int IntAt(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

// All rows of the table, in the order they were added.
QList<QByteArray> ReadRows(DaoDatabase &db)
{
    QList<QByteArray> rows;
    DaoRecordset rs(&db);
    // The query has no ORDER BY and the table no key column, so a row's position is the only thing
    // that says which array it belongs to.
    rs.Open(dbOpenSnapshot, SelectAll(), dbReadOnly);
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.append(rs.GetFieldValue(0).toByteArray());
    return rows;
}

} // namespace

CTAInitData::CTAInitData()
{
    Reset();
    // State 0 must not touch a file, so it takes the defaults without saving. State 1 goes to
    // default and rebuilds the table.
    switch (GetCompanyDataState()) {
    case 0:
        SetDefaults();
        break;
    case 2:
    case 3:
        // A table that could not be asked for its version is read as it
        // stands: only what is read to be missing or of another version
        // is replaced.
        if (Load())
            break;
        // A table that could not be read is not replaced: the defaults
        // serve this session only.
        if (!m_load.ReadWhole()) {
            // SetDefaults appends, so the arrays have to be emptied before it runs.
            Reset();
            SetDefaults();
            break;
        }
        [[fallthrough]];
    default:
        fallBack();
        break;
    }
}

CTAInitData::CTAInitData(const QString &sourcePath)
{
    // The members are still empty here, so no Reset is needed. m_Version stays empty too, which
    // does no harm to a save because ToRows writes kVersion itself. If the template is loaded
    // next, Load's Reset discards these defaults instead of adding to them.
    SetDefaults();
    LoadFromTemplate();
    ImportFromCompany(sourcePath + QStringLiteral("ma1"), sourcePath + QStringLiteral("ma1"),
                      sourcePath + QStringLiteral("ma1"));
    // The new file's chart is the source's copy; an assignment it cannot
    // honour (defaults of another chart, a source out of step with its
    // own chart) is dropped rather than left pointing nowhere. Without a
    // readable chart nothing is judged.
    if (const QSet<int> accounts = AccountCodesOf(AppData().companyDbFile()); !accounts.isEmpty())
        DropMissingAccounts(accounts);
    Save();
}

CTAInitData::~CTAInitData() = default;

// Only a successful template copy or import is written back. Defaults stay in memory, so the next
// construction tries the template again.
void CTAInitData::fallBack()
{
    if (LoadFromTemplate()) {
        Save();
        return;
    }
    Reset();
    SetDefaults();
}

// The order here is the storage format: position i is row i of the table. It adds up to 1 + 2 + 2
// + 14 + 2 + 30 + 30 + 10 = 91. Changing it while keeping kVersion would load existing tables into
// the wrong arrays.
std::array<CTAInitData::IntArray *, CTAInitData::kArrayCount> CTAInitData::Arrays()
{
    std::array<IntArray *, kArrayCount> out{};
    int i = 0;
    out[size_t(i++)] = &m_Version;
    for (int w = 0; w < 2; ++w)
        out[size_t(i++)] = &m_SyouhizeiCode[w];
    for (int w = 0; w < 2; ++w)
        out[size_t(i++)] = &m_TanaorosiCode[w];
    // Several arrays per width: array index first, then width.
    for (int j = 0; j < 7; ++j)
        for (int w = 0; w < 2; ++w)
            out[size_t(i++)] = &m_BRSettingKamoku[w][j];
    for (int w = 0; w < 2; ++w)
        out[size_t(i++)] = &m_BunkitenCode[w];
    for (int g = 0; g < 15; ++g)
        for (int w = 0; w < 2; ++w)
            out[size_t(i++)] = &m_KamokuGroup[w][g];
    for (int g = 0; g < 15; ++g)
        for (int w = 0; w < 2; ++w)
            out[size_t(i++)] = &m_ItemGroup[w][g];
    for (IntArray *pair : {m_KamokuPair, m_ItemTriple, m_NENSetting, m_TokusyuKamoku, m_Reserved})
        for (int w = 0; w < 2; ++w)
            out[size_t(i++)] = &pair[w];
    return out;
}

// The cast only reuses the order defined above; the pointers are handed out as const again.
std::array<const CTAInitData::IntArray *, CTAInitData::kArrayCount> CTAInitData::Arrays() const
{
    const auto mutableArrays = const_cast<CTAInitData *>(this)->Arrays();
    std::array<const IntArray *, kArrayCount> out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = mutableArrays[i];
    return out;
}

void CTAInitData::Reset()
{
    for (IntArray *a : Arrays())
        a->clear();
    m_Version.push_back(kVersion);
}

int CTAInitData::CompanyWidth()
{
    return AppData().m_companyInfo.fourDigitCodes != 0 ? 1 : 0;
}

// A missing file, table or version row counts as state 1, which lets the constructor rebuild the
// table. State 3 is kept apart so that a read failure alone does not lead to a replacement.
int CTAInitData::GetCompanyDataState()
{
    const CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return 0;
    int version = 0;
    bool unreadable = false;
    if (ReadInitDataVersion(app.companyDbFile(), &version, &unreadable))
        return version == kVersion ? 2 : 1;
    return unreadable ? 3 : 1;
}

QList<QByteArray> CTAInitData::ToRows() const
{
    QList<QByteArray> rows;
    const auto arrays = Arrays();
    for (size_t i = 0; i < arrays.size(); ++i) {
        QByteArray row;
        // Row 0 has no count in front: it is four bytes of version. An array of two values takes 4
        // + 8 = 12 bytes, and an empty one is stored as a count of 0.
        if (i == 0) {
            AppendInt(row, kVersion);
        } else {
            row.reserve(qsizetype(4 + 4 * arrays[i]->size()));
            AppendInt(row, int(arrays[i]->size()));
            for (int v : *arrays[i])
                AppendInt(row, v);
        }
        rows.append(row);
    }
    return rows;
}

bool CTAInitData::FromRows(const QList<QByteArray> &rows)
{
    Reset();
    if (rows.size() != kArrayCount || rows[0].size() < 4 || IntAt(rows[0], 0) != kVersion)
        return false;
    const auto arrays = Arrays();
    for (int i = 1; i < kArrayCount; ++i) {
        const QByteArray &row = rows[i];
        // An empty row is accepted as an empty array, like a stored count of 0.
        if (row.isEmpty())
            continue;
        // A row of one to three bytes cannot hold a count; -1 sends it to the damage check below.
        // A 12-byte row has room for (12 - 4) / 4 = 2 values, so a count of 3 is refused.
        const int n = row.size() >= 4 ? IntAt(row, 0) : -1;
        // A count the row cannot hold marks the table as damaged.
        if (n < 0 || qint64(n) > (row.size() - 4) / 4) {
            // Rows before the damaged one have already filled their arrays; clearing them avoids a
            // half-loaded state.
            Reset();
            return false;
        }
        IntArray &a = *arrays[size_t(i)];
        a.reserve(size_t(n));
        for (int k = 0; k < n; ++k)
            a.push_back(IntAt(row, 4 + 4 * qsizetype(k)));
    }
    return true;
}

bool CTAInitData::Load()
{
    Reset();
    m_load.Begin();
    QList<QByteArray> rows;
    try {
        DaoDatabase db;
        db.Open(AppData().companyDbFile(), false, true, CompanyConnectString(), DaoPath::Chosen);
        rows = ReadRows(db);
        db.Close();
    } catch (const DaoException &e) {
        // Recording the failure is what lets the constructor tell an unreadable table from an
        // outdated one, and what Save asks about through MaySave.
        m_load.Failed(AppData().companyDbFile(), e);
        m_load.Tell();
        return false;
    }
    return FromRows(rows);
}

bool CTAInitData::Save()
{
    if (!m_load.MaySave())
        return false;
    const QList<QByteArray> rows = ToRows();
    try {
        DaoDatabase db;
        db.Open(AppData().companyDbFile(), false, false, CompanyConnectString(), DaoPath::Chosen);
        {
            // All rows or none: a failed write keeps the rows there were.
            DaoTransaction tx(db);
            // Creation happens inside the transaction as well, before the DELETE that needs the
            // table to exist.
            if (!db.TableExists(kTable)) {
                DaoFieldInfo data;
                data.name = QStringLiteral("data");
                data.type = dbLongBinary;
                data.size = DaoTypeSize(dbLongBinary, 1);
                data.attributes = dbVariableField;
                db.CreateTable(kTable, {data});
            }
            db.Execute(QStringLiteral("DELETE * FROM [%1]").arg(kTable));
            DaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, SelectAll(), dbAppendOnly);
            // Rows must be added in ToRows order, as nothing in the row itself names its array.
            for (const QByteArray &row : rows) {
                rs.AddNew();
                rs.SetFieldValue(0, row);
                rs.Update();
            }
            rs.Close();
            tx.commit();
        }
        db.Close();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

bool CTAInitData::LoadFromTemplate()
{
    const QString templatePath = CTableCopier::GetTemplateDatabasePath();
    int version = 0;
    if (ReadInitDataVersion(templatePath, &version) && version == kVersion) {
        // The copy is built beside the company's table and swapped in, so
        // a failed copy leaves the table as it was.
        CTableCopier copier;
        if (copier.OpenFiles(templatePath, AppData().companyDbFile()))
            copier.CopyTable(kTable);
        copier.Close();
        // The result of the copy is judged by reading the company's table back, not by what the
        // copier reports.
        return Load();
    }
    // Without a template of the right version, the company's own file serves as the source for all
    // three arguments.
    const QString own = AppData().companyDbFile();
    if (AppData().isCompanyOpen() && FileExists(own))
        return ImportFromCompany(own, own, own);
    return false;
}

// With the default three-digit list, index 9 gives 302, the first element. A result of 0 therefore
// means an empty list or a stored 0.
int CTAInitData::GetTokusyuKamoku(int width, int index) const
{
    if (width < 0 || width > 1)
        width = CompanyWidth();
    const IntArray &list = m_TokusyuKamoku[width];
    if (list.empty())
        return 0;
    if (index < 0 || size_t(index) >= list.size())
        return list.front();
    return list[size_t(index)];
}

IntTripleTable CTAInitData::BunkitenTriples() const
{
    return IntTripleTable{m_BunkitenCode[0], m_BunkitenCode[1]};
}

bool ReadInitDataVersion(const QString &path, int *version, bool *unreadable)
{
    if (unreadable)
        *unreadable = false;
    // A missing file returns before the database is opened, so it is not reported as unreadable.
    if (!QFileInfo(path).isFile())
        return false;
    try {
        DaoDatabase db;
        db.Open(path, false, true, CompanyConnectString(), DaoPath::Chosen);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, SelectAll(), dbReadOnly);
        QByteArray first;
        const bool any = !rs.IsEOF();
        if (any)
            first = rs.GetFieldValue(0).toByteArray();
        rs.Close();
        db.Close();
        if (!any || first.size() < 4)
            return false;
        *version = IntAt(first, 0);
        return true;
    } catch (const DaoException &e) {
        // A file without the table is readable but has no version, so the caller may create the
        // table.
        if (unreadable)
            *unreadable = e.code() != DaoError::TableNotFound;
        return false;
    }
}

// Tests by opening, so a file that exists but cannot be opened for reading counts as absent.
bool FileExists(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    f.close();
    return true;
}
