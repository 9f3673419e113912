// SPDX-License-Identifier: GPL-3.0-or-later
// Rows written by bookmark without being read, each only while the table
// still holds it as the fingerprint taken when it was read says.
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoRowHash.h"
#include "support/TestSupport.h"

namespace {

DaoFieldInfo rowField(const char *name, int16_t type, int32_t size = 0)
{
    DaoFieldInfo f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    f.size = DaoTypeSize(type, size);
    f.attributes = type == dbText ? dbVariableField : dbFixedField;
    f.allowZeroLength = false;
    return f;
}

class DaoRowCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Create(dir.file(QStringLiteral("rows.ma1")));
        db.CreateTable(QStringLiteral("t"), {rowField("n", dbLong), rowField("yes", dbBoolean), rowField("x", dbDouble),
                                             rowField("r", dbSingle), rowField("名前", dbText, 20), rowField("kept", dbLong)});
        fill();
    }
    // Rows 1 and 2, as at the start.
    void fill()
    {
        db.ExecuteRaw(QStringLiteral("DELETE FROM t"));
        for (int i = 1; i <= 2; ++i)
            db.ExecuteRaw(QStringLiteral("INSERT INTO t VALUES (?, 1, 2.5, 0.25, ?, 7)"),
                          {i * 10, QStringLiteral("机%1").arg(i)});
    }
    // The shape over every column but "kept", and the fingerprint of row 1
    // as a loader takes it: from its typed reads, as the values pass.
    DaoRowShape shape() const
    {
        return {{0, 1, 2, 3, 4},
                {DaoRowKind::Int, DaoRowKind::Int, DaoRowKind::Double, DaoRowKind::Double, DaoRowKind::Text}};
    }
    DaoRowDigest readRow(qint64 rowid)
    {
        DaoRecordset rs(&db);
        rs.Open(dbOpenForwardOnly, QStringLiteral("select * from [t] where rowid = %1").arg(rowid));
        EXPECT_FALSE(rs.IsEOF());
        DaoRowHash hash;
        qint64 n = 0;
        double x = 0;
        QString s;
        rs.ReadFieldInt(0, &n, &hash);
        rs.ReadFieldInt(1, &n, &hash);
        rs.ReadFieldDouble(2, &x, &hash);
        rs.ReadFieldDouble(3, &x, &hash);
        rs.ReadFieldText(4, &s, &hash);
        return hash.Digest();
    }
    QByteArray dump()
    {
        return db.QueryValue(QStringLiteral("SELECT group_concat(quote(n) || quote(yes) || quote(x) || quote(r) || "
                                            "quote(名前) || quote(kept), '|') FROM t"))
            .toByteArray();
    }

    TestDir dir;
    DaoDatabase db;
};

// Another writer's change to row 1 between the read and the write: every
// change that reads differently is seen in each kind of column, and the
// write is refused with nothing written; a value stored differently that
// reads the same (a Yes/No 2 for 1, an integer kept as a real) is no change.
TEST_F(DaoRowCheckTest, AnotherWritersChangeIsSeenInEveryKindOfColumn)
{
    struct Case {
        const char *change;
        const char *sql; // on row 1, empty for none
        bool seen;
    };
    const Case cases[] = {
        {"none", "", false},
        {"an integer", "UPDATE t SET n = 11 WHERE rowid = 1", true},
        {"an integer to Null", "UPDATE t SET n = NULL WHERE rowid = 1", true},
        {"a Yes/No", "UPDATE t SET yes = 0 WHERE rowid = 1", true},
        {"a Yes/No kept as 2", "UPDATE t SET yes = 2 WHERE rowid = 1", false},
        {"an integer kept as a real that reads the same", "UPDATE t SET n = 10.2 WHERE rowid = 1", false},
        {"a double", "UPDATE t SET x = 2.5000000001 WHERE rowid = 1", true},
        {"a double to Null", "UPDATE t SET x = NULL WHERE rowid = 1", true},
        {"a single", "UPDATE t SET r = 0.5 WHERE rowid = 1", true},
        {"a text, one byte", "UPDATE t SET 名前 = '机2' WHERE rowid = 1", true},
        {"a text, longer", "UPDATE t SET 名前 = '机1 ' WHERE rowid = 1", true},
        {"a text to Null", "UPDATE t SET 名前 = NULL WHERE rowid = 1", true},
        {"a column outside the shape", "UPDATE t SET kept = 8 WHERE rowid = 1", false},
        {"another row", "UPDATE t SET n = 99 WHERE rowid = 2", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        fill();
        const DaoRowDigest read = readRow(1);
        if (*c.sql)
            db.ExecuteRaw(QString::fromUtf8(c.sql));
        const QByteArray before = dump();
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("t"), dbAppendOnly);
        rs.EditBookmark(1);
        rs.SetFieldText(4, QStringLiteral("書いた"));
        const DaoRecordset::RowCheck done = rs.UpdateChecked(shape(), {read});
        EXPECT_EQ(done, c.seen ? DaoRecordset::RowCheck::Changed : DaoRecordset::RowCheck::Written);
        if (c.seen)
            EXPECT_EQ(dump(), before);
        else
            EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT 名前 FROM t WHERE rowid = 1")).toString(),
                      QStringLiteral("書いた"));
    }
}

// What a write by bookmark writes: the fields set, the others kept; a
// fingerprint of the row as the writer would leave it is accepted too; a
// row gone is told apart from a changed one; a delete is checked alike.
TEST_F(DaoRowCheckTest, WritesByBookmarkKeepWhatIsNotSetAndTellAGoneRow)
{
    const DaoRowDigest read = readRow(1);
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("t"), dbAppendOnly);
    rs.EditBookmark(1);
    rs.SetFieldInt(0, 12);
    EXPECT_EQ(rs.GetFieldValue(5).toInt(), 7); // not set: what the row holds
    EXPECT_EQ(rs.UpdateChecked(shape(), {read}), DaoRecordset::RowCheck::Written);
    EXPECT_EQ(rs.GetLastModifiedBookmark().toLongLong(), 1);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT n || '/' || yes || '/' || x || '/' || 名前 || '/' || kept "
                                           "FROM t WHERE rowid = 1"))
                  .toString(),
              QStringLiteral("12/1/2.5/机1/7"));

    // The first fingerprint is out of date now; the row's own is accepted.
    const DaoRowDigest written = readRow(1);
    EXPECT_NE(written, read);
    rs.EditBookmark(1);
    rs.SetFieldInt(0, 13);
    EXPECT_EQ(rs.UpdateChecked(shape(), {read}), DaoRecordset::RowCheck::Changed);
    rs.EditBookmark(1);
    rs.SetFieldInt(0, 13);
    EXPECT_EQ(rs.UpdateChecked(shape(), {read, written}), DaoRecordset::RowCheck::Written);

    // A text longer than its field fails as a write of a read row does.
    rs.EditBookmark(1);
    try {
        rs.SetFieldText(4, QString(21, QChar(u'長')));
        ADD_FAILURE() << "a text too long was taken";
    } catch (const DaoException &e) {
        EXPECT_EQ(e.code(), DaoError::FieldTooSmall);
    }
    rs.CancelUpdate();

    const DaoRowDigest two = readRow(2);
    EXPECT_EQ(rs.DeleteChecked(2, shape(), {read}), DaoRecordset::RowCheck::Changed);
    EXPECT_EQ(rs.DeleteChecked(2, shape(), {two}), DaoRecordset::RowCheck::Written);
    EXPECT_EQ(rs.DeleteChecked(2, shape(), {two}), DaoRecordset::RowCheck::Gone);
    rs.EditBookmark(2);
    rs.SetFieldInt(0, 1);
    EXPECT_EQ(rs.UpdateChecked(shape(), {two}), DaoRecordset::RowCheck::Gone);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
}

// The fingerprint a writer makes of the values it writes is the one a
// reader takes of the row written, texts in any script, -0 and NaN as the
// file keeps them.
TEST_F(DaoRowCheckTest, TheWritersFingerprintIsTheReadersOfTheRowWritten)
{
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("t"), dbAppendOnly);
    rs.EditBookmark(1);
    DaoRowHash mine;
    rs.SetFieldInt(0, -5);
    mine.AddInt(-5);
    rs.SetFieldInt(1, -1);
    mine.AddInt(-1);
    rs.SetFieldDouble(2, -0.0);
    mine.AddDouble(-0.0);
    rs.SetFieldDouble(3, double(float(0.1)));
    mine.AddDouble(double(float(0.1)));
    const QString text = QStringLiteral("減価償却 𠮷 é");
    rs.SetFieldText(4, text);
    mine.AddText(text);
    rs.Update();
    EXPECT_EQ(readRow(1), mine.Digest());

    DaoRowHash nan, null;
    nan.AddDouble(std::numeric_limits<double>::quiet_NaN());
    null.AddNull();
    EXPECT_EQ(nan.Digest(), null.Digest());
    DaoRowHash zero, one;
    zero.AddInt(0);
    one.AddNull();
    EXPECT_NE(zero.Digest(), one.Digest());
}

// The unchecked writes of a saver that knows no row changed since it read
// them: by bookmark, a row gone told as such; a row added under a rowid of
// the saver's choosing, with the fields not set as AddNew leaves them.
TEST_F(DaoRowCheckTest, UncheckedWritesByBookmarkAndARowAddedAtItsRowid)
{
    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("t"), dbAppendOnly);
    rs.EditBookmark(1);
    rs.SetFieldInt(0, 11);
    EXPECT_EQ(rs.UpdateBookmark(), DaoRecordset::RowCheck::Written);
    EXPECT_EQ(rs.DeleteBookmark(2), DaoRecordset::RowCheck::Written);
    EXPECT_EQ(rs.DeleteBookmark(2), DaoRecordset::RowCheck::Gone);
    rs.EditBookmark(2);
    rs.SetFieldInt(0, 1);
    EXPECT_EQ(rs.UpdateBookmark(), DaoRecordset::RowCheck::Gone);

    rs.AddNewAt(40);
    rs.SetFieldInt(0, 40);
    rs.Update();
    EXPECT_EQ(rs.GetLastModifiedBookmark().toLongLong(), 40);
    rs.AddNew();
    rs.SetFieldInt(0, 41);
    rs.Update();
    EXPECT_EQ(rs.GetLastModifiedBookmark().toLongLong(), 41);
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT group_concat(rowid || ':' || n || ':' || ifnull(kept, '-')) "
                                           "FROM (SELECT rowid, * FROM t ORDER BY rowid)"))
                  .toString(),
              QStringLiteral("1:11:7,40:40:-,41:41:-"));
    // A rowid taken is refused, the table left as it was.
    rs.AddNewAt(40);
    rs.SetFieldInt(0, 99);
    EXPECT_THROW(rs.Update(), DaoException);
    rs.CancelUpdate();
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM t")).toInt(), 3);
}

// Whether a streamed row's field holds just what AddNew would write to it:
// the field's default (none: Null), of the same kind; an empty text or a
// text that starts as the default is not it.
TEST(DaoRecordsetDefaults, AStreamedFieldHoldsWhatAddNewWouldWrite)
{
    TestDir dir;
    DaoDatabase db;
    db.Create(dir.file(QStringLiteral("defaults.ma1")));
    QList<DaoFieldInfo> fields{rowField("none", dbLong), rowField("five", dbLong), rowField("half", dbDouble),
                               rowField("word", dbText, 10)};
    fields[1].defaultValue = QStringLiteral("5");
    fields[2].defaultValue = QStringLiteral("1.5");
    fields[3].defaultValue = QStringLiteral("\"語\"");
    db.CreateTable(QStringLiteral("d"), fields);
    {
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("d"), dbAppendOnly);
        rs.AddNew();
        rs.Update();
    }
    db.ExecuteRaw(QStringLiteral("INSERT INTO d VALUES (0, 6, 1.25, '語句')"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO d VALUES ('', '5x', '1.5x', 5)"));
    const std::vector<std::vector<bool>> expected{{true, true, true, true}, {false, false, false, false},
                                                  {false, false, false, false}};
    DaoRecordset rs(&db);
    rs.Open(dbOpenForwardOnly, QStringLiteral("select * from [d] order by rowid"));
    for (const std::vector<bool> &row : expected) {
        ASSERT_FALSE(rs.IsEOF());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rs.HoldsDefault(i), row[size_t(i)]) << "row " << rs.GetBookmark().toLongLong() << " field " << i;
        rs.MoveNext();
    }
}

} // namespace

namespace {

// What a loader gets of one row through the typed reads, field by field.
struct TypedRead {
    std::vector<bool> nulls;
    std::vector<qint64> ints;
    std::vector<double> doubles;
    std::vector<QByteArray> texts;
    DaoRowDigest digest;
};

TypedRead readEachField(const DaoRecordset &rs, const DaoRowShape &shape)
{
    TypedRead r;
    DaoRowHash hash;
    for (qsizetype i = 0; i < shape.fields.size(); ++i) {
        const int f = shape.fields[i];
        qint64 n = 0;
        double x = 0;
        QString s;
        bool read = false;
        if (f < 0)
            hash.AddNull();
        else if (shape.kinds[i] == DaoRowKind::Int)
            read = rs.ReadFieldInt(f, &n, &hash);
        else if (shape.kinds[i] == DaoRowKind::Double)
            read = rs.ReadFieldDouble(f, &x, &hash);
        else
            read = rs.ReadFieldText(f, &s, &hash);
        r.nulls.push_back(!read);
        r.ints.push_back(n);
        r.doubles.push_back(x);
        r.texts.push_back(s.toUtf8());
    }
    r.digest = hash.Digest();
    return r;
}

TypedRead readInOneStep(const DaoRecordset &rs, const DaoRowShape &shape)
{
    TypedRead r;
    std::vector<DaoRowValue> values(size_t(shape.fields.size()));
    DaoRowHash hash;
    rs.ReadFields(shape, values.data(), &hash);
    for (qsizetype i = 0; i < shape.fields.size(); ++i) {
        const DaoRowValue &v = values[size_t(i)];
        const DaoRowKind kind = shape.kinds[i];
        r.nulls.push_back(v.null);
        r.ints.push_back(!v.null && kind == DaoRowKind::Int ? v.i : 0);
        r.doubles.push_back(!v.null && kind == DaoRowKind::Double ? v.d : 0);
        r.texts.push_back(!v.null && kind == DaoRowKind::Text ? QByteArray(v.utf8, v.size) : QByteArray());
    }
    r.digest = hash.Digest();
    return r;
}

} // namespace

// A whole row read in one step gives what the typed reads give field by
// field, and the same fingerprint: streamed or from a snapshot, for Nulls,
// a Yes/No stored as 2, an integer column holding a real, a text of other
// than ASCII and a field the table lacks (-1).
TEST_F(DaoRowCheckTest, AWholeRowReadInOneStepIsEachTypedRead)
{
    db.ExecuteRaw(QStringLiteral("INSERT INTO t VALUES (2.6, 2, NULL, 0.5, '減価償却 é', NULL)"));
    db.ExecuteRaw(QStringLiteral("INSERT INTO t VALUES (NULL, NULL, -0.0, NULL, NULL, 3)"));
    const DaoRowShape shape{{0, 1, 2, 3, 4, -1, 5, 4},
                            {DaoRowKind::Int, DaoRowKind::Int, DaoRowKind::Double, DaoRowKind::Double,
                             DaoRowKind::Text, DaoRowKind::Int, DaoRowKind::Double, DaoRowKind::Text}};
    for (const int type : {dbOpenForwardOnly, dbOpenSnapshot}) {
        SCOPED_TRACE(type);
        DaoRecordset rs(&db);
        rs.Open(type, QStringLiteral("select * from [t]"));
        int rows = 0;
        for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
            SCOPED_TRACE(rows);
            const TypedRead each = readEachField(rs, shape);
            const TypedRead whole = readInOneStep(rs, shape);
            EXPECT_EQ(whole.nulls, each.nulls);
            EXPECT_EQ(whole.ints, each.ints);
            EXPECT_EQ(whole.doubles, each.doubles);
            EXPECT_EQ(whole.texts, each.texts);
            EXPECT_EQ(whole.digest, each.digest);
        }
        EXPECT_EQ(rows, 4);
        std::vector<DaoRowValue> values(2);
        EXPECT_THROW(rs.ReadFields({{0, 9}, {DaoRowKind::Int, DaoRowKind::Int}}, values.data()), DaoException);
    }
}

// The writer of a whole row sets each field as the typed writes do: a value
// that does not fit its field as it is (an integer beyond a Long, a double
// for a Single, a text too long) goes their way, with their conversions and
// refusals; a field the table lacks and a write with no record begun are
// refused before anything is set.
TEST_F(DaoRowCheckTest, AWholeRowWriterSetsEachFieldAsTheTypedWrites)
{
    struct Row {
        qint64 n;
        double r;
        QString text;
    };
    const std::vector<Row> rows{{-5, 0.1, QStringLiteral("机")},
                                {qint64(std::numeric_limits<int>::max()) + 1, 1e300, QStringLiteral("abc")},
                                {7, 2.5, QString(21, QLatin1Char('x'))}};
    const DaoRowShape shape{{0, 2, 3, 4}, {DaoRowKind::Int, DaoRowKind::Double, DaoRowKind::Double, DaoRowKind::Text}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        auto outcome = [&](bool whole) {
            fill();
            QString error;
            try {
                DaoRecordset rs(&db);
                rs.Open(dbOpenDynaset, QStringLiteral("t"), dbAppendOnly);
                rs.AddNew();
                if (whole) {
                    DaoFieldWriter writer(rs, shape);
                    writer.SetFieldInt(0, row.n);
                    writer.SetFieldDouble(1, 0.75);
                    writer.SetFieldDouble(2, row.r);
                    writer.SetFieldText(3, row.text);
                } else {
                    rs.SetFieldInt(0, row.n);
                    rs.SetFieldDouble(2, 0.75);
                    rs.SetFieldDouble(3, row.r);
                    rs.SetFieldText(4, row.text);
                }
                rs.Update();
            } catch (const DaoException &e) {
                error = e.description();
            }
            return std::pair(error, dump());
        };
        EXPECT_EQ(outcome(true), outcome(false));
    }

    DaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, QStringLiteral("t"), dbAppendOnly);
    EXPECT_THROW(DaoFieldWriter(rs, shape), DaoException); // no record begun
    rs.AddNew();
    EXPECT_THROW(DaoFieldWriter(rs, DaoRowShape{{0, -1}, {DaoRowKind::Int, DaoRowKind::Int}}), DaoException);
}

// A text's fingerprint as written is its UTF-8 as read, whether the text
// is ASCII alone (taken byte for byte) or not.
TEST(DaoRowHashText, ATextWrittenHashesAsItsBytesRead)
{
    for (const QString &text : {QString(), QStringLiteral("abc"), QStringLiteral("$NULLSTRING$"),
                                QStringLiteral("机"), QStringLiteral("a机b"), QStringLiteral("𠮷"), QString(5000, u'x')}) {
        DaoRowHash written, read;
        written.AddText(text);
        const QByteArray utf8 = text.toUtf8();
        read.AddUtf8(utf8.constData(), utf8.size());
        EXPECT_EQ(written.Digest(), read.Digest()) << text.left(20).toStdString();
    }
}
