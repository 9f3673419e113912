// SPDX-License-Identifier: GPL-3.0-or-later
// The account assignments taken from a company database's suite tables.
// The source is another company's file (a new company made from its
// accounts) or the open company's own file (when its template holds no
// assignments). A source file is only ever read: opened read-only, every
// blob bounds-checked before it is read, a value that does not fit
// refused. Only for another company's file are the chart-dependent tables
// copied into the open company's database and its [売掛-基本] codes set,
// and only then do its own stored assignments become the starting lists.
#include "accounts/TAInitData.h"

#include <algorithm>
#include <cstring>

#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"

#include "dbschema/TableCopier.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/TVRDatabase.h"

namespace {

// Tables that depend on the chart of accounts, copied whole.
const char *const kCopiedTables[] = {"手形-仕訳", "CF-MAS1", "CF-MAS2", "経営計画-CMPBSKamoku"};

bool SameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

int Int16At(const DaoRecordset &rs, int ordinal)
{
    return int16_t(rs.GetFieldValue(ordinal).toInt());
}

// Runs one reading step on its own: a missing table or field ends that
// step only.
template <typename Step>
void ReadStep(DaoDatabase &db, const QString &table, Step step)
{
    try {
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [%1]").arg(table), dbReadOnly);
        step(rs);
    } catch (const DaoException &) {
    }
}

void CopyChartTables(const QString &source, const QString &destination)
{
    for (const char *table : kCopiedTables) {
        CTableCopier copier;
        if (copier.OpenFiles(source, destination))
            copier.CopyTable(QString::fromUtf8(table));
        copier.Close();
    }
}

// The four codes of the source's first [売掛-基本] row (zeros when it has
// none) into every row of the open company's table.
void CopyUrikakeCodes(DaoDatabase &source, const QString &destination)
{
    int codes[4] = {0, 0, 0, 0};
    try {
        DaoRecordset rs(&source);
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [売掛-基本]"), dbReadOnly);
        if (!rs.IsEOF()) {
            const char *const names[4] = {"UrikakeCode", "TensouKamokuCode1", "TensouKamokuCode2",
                                          "TensouKamokuCode3"};
            for (int i = 0; i < 4; ++i)
                codes[i] = int16_t(rs.GetFieldValue(QString::fromUtf8(names[i])).toInt());
        }
    } catch (const DaoException &) {
        return;
    }
    try {
        DaoDatabase db;
        db.Open(destination, false, false, CompanyConnectString(), DaoPath::Chosen);
        db.Execute(QStringLiteral("UPDATE [売掛-基本] SET UrikakeCode=?,TensouKamokuCode1=?,"
                                  "TensouKamokuCode2=?,TensouKamokuCode3=?"),
                   {codes[0], codes[1], codes[2], codes[3]}, dbFailOnError);
        db.Close();
    } catch (const DaoException &) {
    }
}

// The source's company record, read without the repair offer of the
// session's reader: a source file is never written. A part that cannot be
// read leaves those bytes as they were.
void ReadSourceRecord(const QString &file, CompanyInfo *rec)
{
    const char *const tables[2] = {"基本情報H", "基本情報D"};
    for (int part = 0; part < 2; ++part) {
        try {
            DaoDatabase db;
            db.Open(file, false, true, CompanyConnectString(), DaoPath::Chosen);
            DaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(QString::fromUtf8(tables[part])),
                    dbReadOnly);
            if (!rs.IsEOF()) {
                const QByteArray bytes = rs.GetFieldValue(0).toByteArray();
                const int offset = part == 0 ? 0 : CompanyInfo::kHeadSize;
                const int room = part == 0 ? CompanyInfo::kHeadSize : CompanyInfo::kSize - CompanyInfo::kHeadSize;
                std::memcpy(reinterpret_cast<char *>(rec) + offset, bytes.constData(),
                            size_t(std::min<qsizetype>(bytes.size(), room)));
            }
        } catch (const DaoException &) {
        }
    }
}

// The fields of the source's record that the open company takes over.
void TakeRecordFields(CompanyInfo &to, const CompanyInfo &from)
{
    to.kojinFlag = from.kojinFlag;
    to.fourDigitCodes = from.fourDigitCodes;
    to.accountSystem = from.accountSystem;
    to.searchKeyKana = from.searchKeyKana;
    to.assignedAccount1 = from.assignedAccount1;
    to.assignedAccount2 = from.assignedAccount2;
    to.ownerDrawings = from.ownerDrawings;
    to.ownerContrib = from.ownerContrib;
}

} // namespace

QSet<int> AccountCodesOf(const QString &file)
{
    QSet<int> codes;
    try {
        DaoDatabase db;
        db.Open(file, false, true, CompanyConnectString(), DaoPath::Chosen);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT [ｺｰﾄﾞ] FROM [勘定科目]"), dbReadOnly);
        for (; !rs.IsEOF(); rs.MoveNext()) {
            bool ok = false;
            const int code = rs.GetFieldValue(0).toString().trimmed().toInt(&ok);
            if (ok)
                codes.insert(code);
        }
    } catch (const DaoException &) {
        codes.clear();
    }
    return codes;
}

void CTAInitData::DropMissingAccounts(const QSet<int> &accounts)
{
    // Element 3 is the position of the manufacturing-cost statement, not
    // an account; element 6 has no reader here.
    IntArray &special = m_TokusyuKamoku[CompanyWidth()];
    for (size_t i : {0u, 1u, 2u, 4u, 5u})
        if (i < special.size() && !accounts.contains(special[i]))
            special[i] = 0;
    auto kept = [&accounts](int32_t code) { return accounts.contains(code) ? code : 0; };
    CompanyInfo &rec = AppData().m_companyInfo;
    rec.assignedAccount1 = kept(rec.assignedAccount1);
    rec.assignedAccount2 = kept(rec.assignedAccount2);
    rec.ownerDrawings = kept(rec.ownerDrawings);
    rec.ownerContrib = kept(rec.ownerContrib);
}

bool CTAInitData::ImportFromCompany(const QString &recordFile, const QString &tableFile, const QString &thirdFile)
{
    Reset();
    SetDefaults();
    CTavroAppData &app = AppData();
    const QString destination = app.companyDbFile();
    const bool own = SameFile(tableFile, destination);

    // The source's record decides the width the lists are filled for: it
    // is the width the open company's record carries afterwards.
    CompanyInfo source = app.m_companyInfo;
    ReadSourceRecord(recordFile, &source);
    const int w = source.fourDigitCodes != 0 ? 1 : 0;

    DaoDatabase db;
    try {
        for (const QString &other : {recordFile, thirdFile}) {
            DaoDatabase probe;
            probe.Open(other, false, true, CompanyConnectString(), DaoPath::Chosen);
            probe.Close();
        }
        if (!own && app.isCompanyOpen())
            CopyChartTables(tableFile, destination);
        db.Open(tableFile, false, true, CompanyConnectString(), DaoPath::Chosen);
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        Reset();
        SetDefaults();
        return false;
    }

    if (!own && app.isCompanyOpen())
        CopyUrikakeCodes(db, destination);

    // Another company's own assignments are where its lists start: its
    // special accounts and groups live nowhere else. The suite tables read
    // below then give what they hold.
    if (!own) {
        QList<QByteArray> rows;
        ReadStep(db, QStringLiteral("TAI-ソース内初期値1"), [&](DaoRecordset &rs) {
            for (; !rs.IsEOF(); rs.MoveNext())
                rows.append(rs.GetFieldValue(0).toByteArray());
        });
        if (!FromRows(rows))
            SetDefaults();
    }

    ReadStep(db, QStringLiteral("消費税コード"), [&](DaoRecordset &rs) {
        if (rs.IsEOF())
            return;
        IntArray &codes = m_SyouhizeiCode[w];
        const int n = std::min<int>(8, rs.GetFieldCount());
        for (int i = 0; i < n && size_t(i) < codes.size(); ++i)
            codes[size_t(i)] = Int16At(rs, i);
    });

    ReadStep(db, QStringLiteral("予算実績-CBRTanaorosiData000"), [&](DaoRecordset &rs) {
        if (rs.IsEOF())
            return;
        IntArray read;
        for (; !rs.IsEOF(); rs.MoveNext())
            for (int i = 0; i < 3; ++i)
                read.push_back(int(rs.GetFieldValue(i).toLongLong()));
        m_TanaorosiCode[w] = std::move(read);
    });

    ReadStep(db, QStringLiteral("予算実績-CBRViewSettingv084"), [&](DaoRecordset &rs) {
        if (rs.IsEOF())
            return;
        for (int j = 0; j < 7; ++j) {
            const int field = rs.GetFieldIndex(QStringLiteral("BRSettingKamoku%1").arg(j));
            if (field < 0 || rs.IsFieldNull(field))
                continue;
            const QByteArray bytes = rs.GetFieldValue(field).toByteArray();
            // Codes are whole 16-bit values: an odd byte count is damage.
            if (bytes.size() % 2 != 0)
                continue;
            IntArray &codes = m_BRSettingKamoku[w][j];
            codes.clear();
            for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
                codes.push_back(qFromLittleEndian<quint16>(bytes.constData() + k));
        }
    });

    ReadStep(db, QStringLiteral("分析分岐点"), [&](DaoRecordset &rs) {
        if (rs.IsEOF())
            return;
        IntArray read;
        for (; !rs.IsEOF(); rs.MoveNext())
            for (int ordinal : {0, 2, 3})
                read.push_back(Int16At(rs, ordinal));
        m_BunkitenCode[w] = std::move(read);
    });

    ReadStep(db, QStringLiteral("年計表-CBunNENSetting"), [&](DaoRecordset &rs) {
        if (rs.IsEOF())
            return;
        const QByteArray bytes = rs.GetFieldValue(0).toByteArray();
        if (bytes.size() < 36 || qFromLittleEndian<qint32>(bytes.constData()) != kNenSettingTag)
            return;
        const qint32 n = qFromLittleEndian<qint32>(bytes.constData() + 32);
        // A count past the blob's end is refused, never read past.
        if (n < 0 || qint64(n) > (bytes.size() - 36) / 4)
            return;
        IntArray values;
        for (qint32 k = 0; k < n; ++k)
            values.push_back(qFromLittleEndian<qint32>(bytes.constData() + 36 + 4 * qsizetype(k)));
        m_NENSetting[w] = std::move(values);
    });

    try {
        db.Close();
    } catch (const DaoException &) {
    }
    TakeRecordFields(app.m_companyInfo, source);
    return true;
}
