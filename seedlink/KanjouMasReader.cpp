// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/KanjouMasReader.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/sjis/Sjis.h"
#include "seedlink/SeedlinkCommon.h"

namespace {

// Consumes the pre-order rows by recursion, with every level sharing the recordset's position.
// With child counts 2, 0, 0, 0 the first row gets path 1, the next two become its children 1,1 and
// 1,2, and the fourth gets 2. A negative count sets no limit and reads to the end, as Load asks
// for at the root.
void readClasses(DaoRecordset &rs, std::vector<std::unique_ptr<KamokuKubunNode>> &into, int count,
                 const std::array<int, 10> &parentPath, int level)
{
    for (int j = 0; (count < 0 || j < count) && !rs.IsEOF(); ++j) {
        auto node = std::make_unique<KamokuKubunNode>();
        node->path = parentPath;
        // Classes below the tenth level are still read, which keeps the row order in step, but
        // they carry their parent's path unchanged.
        if (level < 10)
            node->path[size_t(level)] = j + 1;
        node->name = sjis::truncate(FieldText(rs, 1), 40);
        const int n = std::max(0, int(FieldInt(rs, 2)));
        // The node's own row must be passed first, since the recursion starts reading at the
        // current row.
        rs.MoveNext();
        if (n > 0)
            readClasses(rs, node->children, n, node->path, level + 1);
        into.push_back(std::move(node));
    }
}

} // namespace

void CKanjouMasReader::Clear()
{
    m_kubunTree.clear();
    m_items.clear();
}

void CKanjouMasReader::Load(const QString &path, int hostMode)
{
    DaoDatabase db;
    try {
        db.Open(path + (hostMode == 2 ? QStringLiteral(".ma1") : QStringLiteral(".md1")), false, true,
                SeedlinkConnectString(), DaoPath::Chosen);
    } catch (const DaoException &) {
        return;
    }
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared only once the file is open: a path that cannot be opened leaves the earlier load in
    // place.
    Clear();
    try {
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 勘定区分 ORDER BY [AutoNo] ASC"));
        readClasses(rs, m_kubunTree, -1, {}, 0);
        rs.Close();
        rs.Open(dbOpenSnapshot,
                QStringLiteral("SELECT * FROM [勘定科目] ORDER BY [ｺｰﾄﾞ1] ASC,[ｺｰﾄﾞ2] ASC,[ｺｰﾄﾞ3] ASC,[ｺｰﾄﾞ4] ASC,"
                               "[ｺｰﾄﾞ5] ASC,[ｺｰﾄﾞ6] ASC,[ｺｰﾄﾞ7] ASC,[ｺｰﾄﾞ8] ASC,[ｺｰﾄﾞ9] ASC,[ｺｰﾄﾞ10] ASC,"
                               "[ｺｰﾄﾞ] ASC"));
        for (; !rs.IsEOF(); rs.MoveNext()) {
            auto k = std::make_unique<KamokuItemRec>();
            for (int i = 0; i < 10; ++i)
                k->path[size_t(i)] = int(FieldInt(rs, i));
            k->codeText = FieldText(rs, 11).trimmed().left(5);
            k->name = sjis::truncate(FieldText(rs, 12), 30);
            k->opening = FieldDouble(rs, 14);
            // Three amounts per period from column 15 on: p = 1, c = 2 reads column 20, and the
            // last one is column 53.
            for (int p = 0; p < 13; ++p)
                for (int c = 0; c < 3; ++c)
                    k->amounts[size_t(p)][size_t(c)] = FieldDouble(rs, 15 + 3 * p + c);
            m_items.push_back(std::move(k));
        }
    } catch (const DaoException &e) {
        // Rows stored before the failure stay in the lists.
        ReportDaoError(e);
    }
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}
