// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator/NaviMemo.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/sjis/Sjis.h"
#include "session/TVRDatabase.h"

namespace {

// Stores the start screen's memo in a database table and shapes it for display. SaveNaviMemo
// encodes the text, cuts it with SplitMemoSegments and writes one row for each segment, and
// LoadNaviMemo joins the rows again. Both find their rows through isMemoRow, whose two numbers
// must stay in step with the marker dates that saving writes. MemoPaneText works on the loaded
// text alone and never touches the database.
const QString kTable = QStringLiteral("一括メモ");
const QDate kMarker1(2011, 12, 31);
const QDate kMarker2(2006, 9, 1);

// Packs a date into one number: 31 December 2011 gives 20110000 + 1200 + 31 = 20111231. An invalid
// date gives -1, which matches neither marker.
int dateKey(const QVariant &v)
{
    const QDate d = v.toDateTime().date();
    return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : -1;
}

bool isMemoRow(const DaoRecordset &rs)
{
    return dateKey(rs.GetFieldValue(QStringLiteral("日付1"))) == 20111231 &&
           dateKey(rs.GetFieldValue(QStringLiteral("日付2"))) == 20060901;
}

} // namespace

QList<QByteArray> SplitMemoSegments(const QByteArray &bytes)
{
    QList<QByteArray> out;
    QByteArray seg;
    for (qsizetype i = 0; i < bytes.size();) {
        // A lead byte takes its second byte along, so no cut falls inside a character. At the very
        // end of the data it is taken alone.
        const qsizetype n = sjis::isLeadByte(uchar(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        // Tested before appending, so 300 single-byte characters give segments of 201 and 99
        // bytes.
        if (seg.size() > 200) {
            out.append(seg);
            seg.clear();
        }
        seg.append(bytes.mid(i, n));
        i += n;
    }
    if (!seg.isEmpty())
        out.append(seg);
    return out;
}

bool LoadNaviMemo(const QString &basePath, QString *text, QString *error)
{
    text->clear();
    if (basePath.isEmpty())
        return true;
    try {
        CCompanyConnection c(basePath, false);
        DaoRecordset rs(&c.db());
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [一括メモ]"), dbReadOnly);
        while (!rs.IsEOF()) {
            if (isMemoRow(rs))
                *text += rs.GetFieldValue(QStringLiteral("Msg")).toString();
            rs.MoveNext();
        }
        return true;
    } catch (const DaoException &e) {
        *error = DaoReadFailureCause(e);
        return false;
    }
}

bool SaveNaviMemo(const QString &basePath, const QString &text, QString *error)
{
    if (basePath.isEmpty())
        return true;
    try {
        CCompanyConnection c(basePath, true);
        // Declared outside the inner block so that the recordset is closed and gone before the
        // commit.
        DaoTransaction tx(c.db());
        {
            DaoRecordset rs(&c.db());
            rs.Open(dbOpenDynaset, kTable);
            while (!rs.IsEOF()) {
                // The cursor stays on a deleted row, so MoveNext is needed after a deletion as
                // well.
                if (isMemoRow(rs))
                    rs.Delete();
                rs.MoveNext();
            }
            // An empty text has no segments, so saving it just removes the old memo rows.
            for (const QByteArray &seg : SplitMemoSegments(sjis::encode(text))) {
                rs.AddNew();
                rs.SetFieldValue(QStringLiteral("日付1"), QDateTime(kMarker1, QTime(0, 0)));
                rs.SetFieldValue(QStringLiteral("日付2"), QDateTime(kMarker2, QTime(0, 0)));
                rs.SetFieldValue(QStringLiteral("Msg"), sjis::decode(seg, false));
                rs.Update();
            }
            rs.Close();
        }
        tx.commit();
        return true;
    } catch (const DaoException &e) {
        *error = DaoErrorHeading(e, QStringLiteral("DAO Error ")) + e.description();
        return false;
    }
}

QString MemoPaneText(const QString &memo)
{
    QString out;
    // Splitting an empty memo still gives one empty line, so the result is then "\n" and not an
    // empty text.
    const QStringList lines = memo.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size() && i < 8; ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (sjis::byteLength(line) >= 20)
            line = sjis::truncate(line, 28);
        out += line + QLatin1Char('\n');
    }
    return out;
}
