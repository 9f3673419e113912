// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/PostalCodeDB.h"

#include <QCoreApplication>
#include <QDir>

#include "session/TVRDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/sjis/Sjis.h"

namespace {

// Opens the postal-code database once and answers each lookup from it, keeping the address in a
// member that the next lookup overwrites. Widths passed to this helper include one byte beyond the
// text, so 8 keeps 7 bytes and 50 keeps 49.
QString fit(const QVariant &v, int width)
{
    return sjis::truncate(v.toString(), width - 1);
}

} // namespace

CPostalCodeDB::CPostalCodeDB(const QString &programFolder)
{
    const QString folder = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    m_path = QDir(folder).filePath(QStringLiteral("KAIOP.mdb"));
    auto db = std::make_unique<DaoDatabase>();
    try {
        // Read-only reference data: a shared open is enough, nobody writes it.
        db->Open(m_path, false, true, CompanyConnectString(), DaoPath::Chosen);
        // Ownership moves to the member only after Open succeeded, so a non-null m_db means an
        // open database.
        m_db = std::move(db);
    } catch (const DaoException &) {
    }
}

// Defined here because the header only forward-declares DaoDatabase, and unique_ptr needs the
// complete type to delete it.
CPostalCodeDB::~CPostalCodeDB() = default;

bool CPostalCodeDB::IsOpen() const
{
    return m_db != nullptr;
}

const CPostalCodeDB::Result *CPostalCodeDB::LookupAddress(const QString &input)
{
    if (input.isEmpty() || !m_db)
        return nullptr;
    // Hyphens go and short codes are filled with zeros on the right: "123-45" becomes "1234500".
    // Longer input is not cut.
    QString code = input;
    code.remove(u'-');
    while (code.size() < 7)
        code += u'0';
    m_result = Result();
    try {
        // The code is bound as a value, never spliced into the statement.
        DaoRecordset rs(m_db.get());
        rs.OpenQuery(dbOpenDynaset, QStringLiteral("SELECT * FROM [KEN_ALL] WHERE [郵便番号] = ?"), {code}, dbReadOnly);
        // A later row overwrites an earlier one: the result is the last match.
        for (; !rs.IsEOF(); rs.MoveNext()) {
            // Fields are read by position, so this relies on the column order of KEN_ALL.
            m_result.postalCode = fit(rs.GetFieldValue(1), 8);
            m_result.prefectureKana = fit(rs.GetFieldValue(2), 50);
            m_result.municipalityKana = fit(rs.GetFieldValue(3), 50);
            QString townKana = rs.GetFieldValue(4).toString();
            const int half = townKana.indexOf(u'(');
            if (half >= 0)
                townKana.truncate(half);
            m_result.townKana = sjis::truncate(townKana, 49);
            m_result.prefecture = fit(rs.GetFieldValue(5), 50);
            m_result.municipality = fit(rs.GetFieldValue(6), 50);
            QString town = rs.GetFieldValue(7).toString();
            const int full = town.indexOf(u'（');
            if (full >= 0)
                town.truncate(full);
            m_result.town = sjis::truncate(town, 49);
        }
    } catch (const DaoException &) {
        return nullptr;
    }
    // This town text means "not listed below" and is no place name, so both town fields are
    // emptied.
    if (m_result.town == QStringLiteral("以下に掲載がない場合")) {
        m_result.town.clear();
        m_result.townKana.clear();
    }
    // Points into this object: valid while it lives, and changed by the next lookup.
    return &m_result;
}
