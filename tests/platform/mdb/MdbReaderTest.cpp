// SPDX-License-Identifier: GPL-3.0-or-later
// Old files read through the reader program: the checks of its answer, the
// cheap checks of a file before any reader sees it, the real reader on good
// and damaged files (one that crashes libmdb among them), and stand-ins for
// a reader that crashes, hangs or answers wrongly.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include "platform/dao/DaoException.h"
#include "platform/mdb/MdbAnswer.h"
#include "platform/mdb/MdbDatabase.h"
#include "platform/mdb/MdbFileCheck.h"
#include "platform/mdb/MdbReader.h"
#include "support/MdbWriter.h"
#include "support/TestSupport.h"

namespace {

// The code a call throws (0 when none) and its description.
int codeOf(const std::function<void()> &f, QString *description = nullptr)
{
    // The description is set on a throw and otherwise keeps what the caller had in it; exceptions
    // that are not a DaoException pass through and fail the test.
    try {
        f();
    } catch (const DaoException &e) {
        if (description)
            *description = e.description();
        return e.code();
    }
    return 0;
}

// Values that repeat in their column from row to row, and that change.
MdbAnswer sampleAnswer()
{
    // Counted from 0, rows 2 and 3 share their first text and rows 1 and 2 their second. Row 4
    // cuts the first text down to the part before its line break, so a text that merely begins
    // like the one above it must not be taken for a repeat. Each row has two texts, hence the 2
    // given to the encoder and decoder.
    return MdbAnswer{0, {}, {{QStringLiteral("事務机"), QStringLiteral("1,200,000")}, {QString(), QStringLiteral("0")},
                             {QStringLiteral("営業車\n2台"), QStringLiteral("0")}, {QStringLiteral("営業車\n2台"), QString()},
                             {QStringLiteral("営業車"), QString()}}};
}

// Writes the lowest byte first whatever the machine's own order: 3343, which is 0x0d0f, becomes 0f
// 0d 00 00.
void putNumber(QByteArray &b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// A body with a checksum that agrees and the end mark.
QByteArray sealed(QByteArray body)
{
    // The sum is worked out before putNumber appends to the body, so it covers the body without
    // its own four bytes.
    putNumber(body, MdbAnswerChecksum(std::string_view(body.constData(), size_t(body.size()))));
    return body + "END\n";
}

// Makes the first 16 bytes of an answer: the 8-letter mark, then the version and the error code in
// four bytes each. The refusal cases use it to put in a version or a code the encoder would not
// write.
QByteArray header(quint32 version, quint32 error)
{
    QByteArray b("TAVROMDB");
    putNumber(b, version);
    putNumber(b, error);
    return b;
}

TEST(MdbAnswer, RoundTripsRowsAndErrors)
{
    const MdbAnswer rows = sampleAnswer();
    const MdbAnswer error{DaoError::TableNotFound, QStringLiteral("テーブル 'GPropertyData' が見つかりません。"), {}};
    const MdbAnswer empty{};
    for (const MdbAnswer &a : {rows, error, empty}) {
        // A new object for each answer, so that nothing left from the one before can satisfy the
        // comparisons.
        MdbAnswer back;
        ASSERT_TRUE(DecodeMdbAnswer(EncodeMdbAnswer(a, 2), 2, &back));
        EXPECT_EQ(back.error, a.error);
        EXPECT_EQ(back.description, a.description);
        EXPECT_EQ(back.rows, a.rows);
    }
}

// The reader sends a long answer in pieces as it writes it: the pieces and
// what is left make the very answer written whole, and a reading that fails
// after some pieces were sent still ends as the error alone.
TEST(MdbAnswer, AnAnswerSentInPiecesIsTheAnswerWrittenWhole)
{
    const std::string value(40, 'x');
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing part way" : "every row");
        std::string sent;
        int pieces = 0;
        // The callback gathers the pieces in the order they come and counts them; what it has been
        // given is not returned again at the end.
        MdbAnswerWriter streamed([&](std::string_view piece) {
            sent += piece;
            ++pieces;
        });
        MdbAnswerWriter whole;
        // Both writers get the same calls, so a difference in the bytes can come only from the
        // sending in pieces.
        for (MdbAnswerWriter *w : {&streamed, &whole}) {
            w->Begin(2);
            for (int r = 0; r < 5000; ++r) {
                w->Text(std::to_string(r));
                w->Text(value);
            }
        }
        const std::string all = fails ? whole.Error(3343, "テーブル 'GPropertyData' のデータが壊れています。")
                                      : whole.Finish();
        // The streamed writer's last call returns just what the callback has not had, so it goes
        // after the pieces.
        sent += fails ? streamed.Error(3343, "テーブル 'GPropertyData' のデータが壊れています。") : streamed.Finish();
        // Shows that rows really left before the end; a writer that kept everything back would
        // also give equal bytes.
        EXPECT_GT(pieces, 2);
        EXPECT_EQ(sent, all);
        MdbAnswer out;
        ASSERT_TRUE(DecodeMdbAnswer(QByteArrayView(sent.data(), qsizetype(sent.size())), 2, &out));
        if (fails) {
            // The bare 3343 given to Error comes back as this constant, so the two have to stay
            // equal.
            EXPECT_EQ(out.error, DaoError::NotADatabase);
            EXPECT_EQ(out.description, QStringLiteral("テーブル 'GPropertyData' のデータが壊れています。"));
            // Thousands of rows stood in the bytes before the failure, and the decoder must drop
            // them rather than hand over part of a table.
            EXPECT_TRUE(out.rows.isEmpty());
        } else {
            ASSERT_EQ(out.rows.size(), 5000);
            EXPECT_EQ(out.rows[4999], (QStringList{QStringLiteral("4999"), QString::fromStdString(value)}));
        }
    }
}

TEST(MdbAnswer, RefusesEveryCutEveryChangedByteAndWhatFollows)
{
    const QByteArray good = EncodeMdbAnswer(sampleAnswer(), 2);
    MdbAnswer out;
    // Runs from no bytes at all to one byte short of the whole.
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(DecodeMdbAnswer(good.first(n), 2, &out)) << "cut to " << n << " bytes";
    // The lowest and the highest bit are turned in each byte, the checksum and the end mark
    // included: the first 'T', 0x54, becomes 0x55 and then 0xd4.
    for (qsizetype i = 0; i < good.size(); ++i)
        for (char flip : {char(0x01), char(0x80)}) {
            QByteArray bad = good;
            bad[i] = char(bad[i] ^ flip);
            EXPECT_FALSE(DecodeMdbAnswer(bad, 2, &out)) << "byte " << i << " changed";
        }
    // A whole answer followed by one more byte, or by a second whole answer, is refused too; the
    // number of answers is not the decoder's to guess.
    EXPECT_FALSE(DecodeMdbAnswer(good + 'x', 2, &out));
    EXPECT_FALSE(DecodeMdbAnswer(good + good, 2, &out));
    // The answer was written with two columns, and a reader of it must ask for just that number.
    for (qsizetype columns : {0, 1, 3})
        EXPECT_FALSE(DecodeMdbAnswer(good, columns, &out)) << columns << " columns asked for";
    // The same object went through each refusal above, so a decoder that filled rows before its
    // last check would show here.
    EXPECT_TRUE(out.rows.isEmpty()) << "a refused answer leaves nothing behind";
}

TEST(MdbAnswer, RefusesCountsAndLengthsItsBytesCannotHoldEvenWithAGoodChecksum)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Builds an answer's body up to the checksum. The row count stands after the texts and the end
    // marker, so rows can be sent before their number is known; it also means that the count has
    // to be checked against the texts already read.
    auto rows = [](quint32 columns, quint32 count, const QByteArray &texts, quint32 end = MdbAnswerBytes::kRowsEnd) {
        QByteArray b = header(MdbAnswerBytes::kVersion, 0);
        putNumber(b, columns);
        b += texts;
        putNumber(b, end);
        putNumber(b, count);
        return b;
    };
    // A text is its length in four bytes and then its UTF-8: 02 00 00 00 'a' 'b'.
    QByteArray oneText;
    putNumber(oneText, 2);
    oneText += "ab";
    // The number just below the failure marker, to be read as a length and not as a marker; no
    // text comes after it.
    QByteArray longText;
    putNumber(longText, MdbAnswerBytes::kRowsFailed - 1);
    QByteArray badUtf8;
    putNumber(badUtf8, 2);
    badUtf8 += "\xff\xfe";
    // With its top bit set, the code is negative once it is read as a signed 32-bit number.
    QByteArray negative = header(MdbAnswerBytes::kVersion, 0x80000000u);
    negative += oneText;
    // Counting from kVersion keeps this case wrong when the version is raised.
    QByteArray otherVersion = header(MdbAnswerBytes::kVersion + 1, 0);
    putNumber(otherVersion, 1);
    putNumber(otherVersion, 0);
    // These have no checksum yet; sealed adds one that agrees, so the refusal has to come from the
    // counts and lengths. chopped(8) takes off the end marker and the row count, four bytes each.
    // In the last case the number after the failure marker is the error code, and 0 would mean a
    // failure without an error.
    const Case cases[] = {
        {"a row count of two billion", rows(1, 0x7fffffff, oneText)},
        {"more rows than texts", rows(1, 2, oneText)},
        {"a text longer than the answer", rows(1, 1, longText)},
        {"text that is not UTF-8", rows(1, 1, badUtf8)},
        {"another version", otherVersion},
        {"a negative error code", negative},
        {"an error without its description", header(MdbAnswerBytes::kVersion, 3343)},
        {"rows without their end", rows(1, 1, oneText).chopped(8)},
        {"a failure after the rows with no code", rows(1, 0, oneText + oneText, MdbAnswerBytes::kRowsFailed)},
    };
    MdbAnswer out;
    // Without this, a mistake in the helpers would have every case refused for the wrong reason,
    // and the test would still pass.
    ASSERT_TRUE(DecodeMdbAnswer(sealed(rows(1, 1, oneText)), 1, &out)) << "the cases' own frame is good";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeMdbAnswer(sealed(c.bytes), 1, &out));
    }
}

// The reader's texts come from the library, which should give UTF-8; a
// value that is not still makes a well-formed answer, its good characters
// kept, as the program's reading layer did before the reader.
TEST(MdbAnswer, TextThatIsNotUtf8IsSentRepaired)
{
    MdbAnswerWriter w;
    w.Begin(3);
    // 0xff can start no character, and e3 81 begins a three-byte one whose last byte is missing.
    w.Text("\xff資産\xe3\x81");
    w.Text("\xed\xa0\x80x"); // a UTF-16 surrogate written as UTF-8
    w.Text("机");
    const std::string &bytes = w.Finish();
    MdbAnswer out;
    ASSERT_TRUE(DecodeMdbAnswer(QByteArrayView(bytes.data(), qsizetype(bytes.size())), 3, &out));
    const QString bad(QChar::ReplacementCharacter);
    // One replacement character stands for each bad byte, not for each run of them: one for ff,
    // two for e3 81 and three for ed a0 80. The good characters around them stay, and so does the
    // number of columns.
    EXPECT_EQ(out.rows, (QList<QStringList>{{bad + QStringLiteral("資産") + bad + bad, bad + bad + bad + u'x', QStringLiteral("机")}}));
}

// Damage done to the bytes of a file the writer made.
using Damage = std::function<void(QByteArray &bytes, MdbFormat format, const QList<MdbTableSpec> &tables)>;

// The position counts from the start of the file and must lie inside it; the array does not grow.
void setByte(QByteArray &b, qint64 at, char value)
{
    b[qsizetype(at)] = value;
}

// The map rows of page 1 (one per table, the catalog's first), as
// [start, end) offsets in the file.
std::pair<qint64, qint64> mapRow(const QByteArray &b, MdbFormat format, int row)
{
    // Page 1 begins one page size into the file, so page serves both as its length and as its
    // position.
    const int page = MdbPageSize(format);
    // Where the page keeps its number of rows, in two bytes; the rows' own two-byte offsets
    // follow, from byte 10 on a 2 KB page and from byte 14 on a 4 KB one.
    const int counts = format == MdbFormat::Jet3 ? 8 : 12;
    // The bits above the low 13 are flags and are masked off; 13 bits reach 8191, enough for
    // either page size.
    auto offset = [&](int r) { return (quint8(b[page + counts + 2 + 2 * r]) | quint8(b[page + counts + 3 + 2 * r]) << 8) & 0x1fff; };
    // Rows are laid from the end of the page towards its start. Row 0 therefore ends with the
    // page, at 2 * page in the file, and each later row ends where the one before it begins.
    return {page + offset(row), page + (row == 0 ? page : offset(row - 1))};
}

TEST(MdbFileCheck, PassesWrittenFilesAndRefusesDamageThatIsCheapToSee)
{
    // The damage gets the format and the tables as well as the bytes, because the places to change
    // depend on both.
    struct Case {
        const char *name;
        Damage damage;
        bool passes;
    };
    // Cutting half a page leaves a length that is no multiple of the page size. Cutting to two
    // pages leaves pages 0 and 1, while the catalog's definition is page 2. The cases from the
    // catalog on change a single byte or one map, so each reaches a different check.
    const Case cases[] = {
        {"whole", [](QByteArray &, MdbFormat, const auto &) {}, true},
        {"empty", [](QByteArray &b, MdbFormat, const auto &) { b.clear(); }, false},
        {"cut inside a page", [](QByteArray &b, MdbFormat f, const auto &) { b.chop(MdbPageSize(f) / 2); }, false},
        {"cut before the catalog", [](QByteArray &b, MdbFormat f, const auto &) { b.truncate(2 * MdbPageSize(f)); }, false},
        {"random bytes",
         [](QByteArray &b, MdbFormat, const auto &) {
             // The fixed seed gives the same bytes in each run, so a failure can be repeated.
             QRandomGenerator random(48);
             for (char &c : b)
                 c = char(random.bounded(256));
         },
         false},
        {"another signature", [](QByteArray &b, MdbFormat, const auto &) { b[4] = 's'; }, false},
        {"a format number of no known version", [](QByteArray &b, MdbFormat, const auto &) { setByte(b, 0x14, 9); }, false},
        {"the catalog's page not a definition",
         [](QByteArray &b, MdbFormat f, const auto &) { setByte(b, 2 * MdbPageSize(f), 0x01); }, false},
        {"the catalog's page map on a row the map page does not hold",
         [](QByteArray &b, MdbFormat f, const auto &t) { setByte(b, MdbUsageMapRowOffset(f, t, -1), 0x25); }, false},
        {"the catalog's page map on a page beyond the file",
         [](QByteArray &b, MdbFormat f, const auto &t) { setByte(b, MdbUsageMapRowOffset(f, t, -1) + 2, 0x40); }, false},
        {"the page of the maps zeroed",
         [](QByteArray &b, MdbFormat f, const auto &) { b.replace(MdbPageSize(f), MdbPageSize(f), QByteArray(MdbPageSize(f), '\0')); },
         false},
        {"the catalog's map cut to its type byte",
         [](QByteArray &b, MdbFormat f, const auto &) {
             // Row 0 then starts 4 bytes before the end of the page.
             const int page = MdbPageSize(f);
             // The place of row 0's offset, just after the row count, as mapRow reads it.
             const int at = page + (f == MdbFormat::Jet3 ? 10 : 14);
             // 2048 - 4 = 2044 is 0x07fc, stored as fc 07; on a 4 KB page 4092 is stored as fc 0f.
             // No flag bit gets set, so the row still counts as an ordinary one, only too short.
             const int start = page - 4;
             b[at] = char(start & 0xff);
             b[at + 1] = char(start >> 8);
         },
         false},
        // What lies beyond the catalog is the reader's to meet.
        {"a table's page map on a row the map page does not hold",
         [](QByteArray &b, MdbFormat f, const auto &t) { setByte(b, MdbUsageMapRowOffset(f, t, 1), 0x22); }, true},
        {"a table's map of data pages cleared",
         [](QByteArray &b, MdbFormat f, const auto &) {
             // Row 0 is the catalog's map, so row 2 belongs to the second table. The first 5 bytes
             // of the row stay and the rest is cleared, with the length kept so that nothing
             // behind it moves.
             const auto [start, end] = mapRow(b, f, 2);
             b.replace(start + 5, end - start - 5, QByteArray(end - start - 5, '\0'));
         },
         true},
    };
    TestDir dir;
    const QString path = dir.file(QStringLiteral("oldG.MDB"));
    const QList<MdbTableSpec> tables = MdbDamageSeedTables();
    for (MdbFormat format : {MdbFormat::Jet3, MdbFormat::Jet4}) {
        ASSERT_TRUE(WriteMdbFile(path, format, tables));
        const QByteArray whole = ReadFileBytes(path);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (format == MdbFormat::Jet3 ? " (2 KB pages)" : " (4 KB pages)"));
            // Each case starts from the whole file, so damage does not add up.
            QByteArray bytes = whole;
            c.damage(bytes, format, tables);
            WriteFileBytes(path, bytes);
            EXPECT_EQ(MdbFileLooksWhole(path.toStdString()), c.passes);
        }
    }
    // A file that does not exist gives false here, not an exception.
    EXPECT_FALSE(MdbFileLooksWhole(dir.file(QStringLiteral("none.mdb")).toStdString()));
}

class MdbReaderTest : public ::testing::TestWithParam<MdbFormat> {
protected:
    TestDir dir;
    QString path() const { return dir.file(QStringLiteral("oldG.MDB")); }
};

// The same table is read twice, in this process through the classes and then through the reader,
// and the two lists must be equal, the row of Nulls and the changed column order included.
TEST_P(MdbReaderTest, ReadsWhatTheReadingClassesRead)
{
    MdbTableSpec t{QStringLiteral("GPropertyData"),
                   {{QStringLiteral("m_getName"), MdbColumnSpec::Text},
                    {QStringLiteral("m_getMethod"), MdbColumnSpec::Long},
                    {QStringLiteral("m_getYyear"), MdbColumnSpec::Short}},
                   {}};
    for (int i = 0; i < 300; ++i) // several data pages
        t.rows << QVariantList{QStringLiteral("事務所用ﾊﾟｿｺﾝ%1").arg(i), i % 12 - 1, i % 50};
    t.rows[1] = QVariantList{QVariant(), QVariant(), QVariant()};
    ASSERT_TRUE(WriteMdbFile(path(), GetParam(), {t}));
    const QStringList columns{QStringLiteral("m_getYyear"), QStringLiteral("m_getName"), QStringLiteral("m_getMethod")};

    // The block closes the database before the reader opens the same file.
    QList<QStringList> direct;
    {
        CMdbDatabase db;
        db.Open(path().toStdString());
        CMdbRecordset rs(db, t.name.toStdString(), {"m_getYyear", "m_getName", "m_getMethod"});
        auto text = [&](int c) { return QString::fromUtf8(rs.GetText(c).data(), qsizetype(rs.GetText(c).size())); };
        while (rs.MoveNext())
            direct << QStringList{text(0), text(1), text(2)};
    }
    // Two empty lists would be equal too, so the number of rows is settled first.
    ASSERT_EQ(direct.size(), 300);
    EXPECT_EQ(ReadMdbTable(path(), t.name, columns), direct);
}

TEST_P(MdbReaderTest, TheReadersErrorsKeepTheEngineCodes)
{
    MdbTableSpec t{QStringLiteral("GPropertyData"), {{QStringLiteral("m_getName"), MdbColumnSpec::Text}}, {}};
    for (int i = 0; i < 600; ++i) // three data pages of either format
        t.rows << QVariantList{QStringLiteral("資産%1").arg(i)};
    ASSERT_TRUE(WriteMdbFile(path(), GetParam(), {t}));
    const QStringList name{QStringLiteral("m_getName")};
    QString description;
    EXPECT_EQ(codeOf([&] { ReadMdbTable(dir.file(QStringLiteral("none.mdb")), t.name, name); }), DaoError::FileNotFound);
    EXPECT_EQ(codeOf([&] { ReadMdbTable(path(), QStringLiteral("NoSuchTable"), name); }), DaoError::TableNotFound);
    EXPECT_EQ(codeOf([&] { ReadMdbTable(path(), t.name, {QStringLiteral("m_none")}); }, &description),
              DaoError::ItemNotFound);
    // The description crosses from the reader along with the code, and must arrive whole with the
    // column's name in it.
    EXPECT_EQ(description, QStringLiteral("この コレクションには項目 'm_none' がありません。"));

    // A data page that is no longer one: the reader finds fewer rows than
    // the definition counts, and says so.
    QByteArray bytes = ReadFileBytes(path());
    // The file must go on past the second data page, so that the page damaged below is there and
    // is not the last.
    ASSERT_GT(bytes.size(), (MdbFirstDataPage(GetParam(), {t}, 0) + 2) * MdbPageSize(GetParam()));
    // Sixteen bytes replace sixteen, so no later page moves; only the start of the second data
    // page is lost.
    bytes.replace(qsizetype(MdbFirstDataPage(GetParam(), {t}, 0) + 1) * MdbPageSize(GetParam()), 16, QByteArray(16, '\x7f'));
    WriteFileBytes(path(), bytes);
    // The rows of the first page could still be read, but a short list would pass for a whole
    // table, so the reading has to throw.
    EXPECT_EQ(codeOf([&] { ReadMdbTable(path(), t.name, name); }, &description), DaoError::NotADatabase);
    EXPECT_TRUE(description.startsWith(QStringLiteral("テーブル 'GPropertyData' のデータが壊れています。"))) << description.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, MdbReaderTest, ::testing::Values(MdbFormat::Jet3, MdbFormat::Jet4),
                         [](const auto &info) { return info.param == MdbFormat::Jet3 ? "Jet3" : "Jet4"; });

// The file that made libmdb dereference a page map it never found: one
// byte of the seed changed, past what the cheap checks look at.
TEST(MdbReader, AFileThatCrashesLibmdbGivesTheUnreadableFileError)
{
    TestDir dir;
    const QString path = dir.file(QStringLiteral("seed.mdb"));
    const QList<MdbTableSpec> tables = MdbDamageSeedTables();
    ASSERT_TRUE(WriteMdbFile(path, MdbFormat::Jet3, tables));
    const QStringList columns{QStringLiteral("No"), QStringLiteral("Name")};
    // Read once before the damage: this shows that the file and the reader are good, and that the
    // later error comes from the one byte.
    const QList<QStringList> rows = ReadMdbTable(path, QStringLiteral("Assets"), columns);
    ASSERT_EQ(rows.size(), 60);
    EXPECT_EQ(rows[59], (QStringList{QStringLiteral("59"), QStringLiteral("asset 59 資産")}));

    QByteArray bytes = ReadFileBytes(path);
    const qint64 at = MdbUsageMapRowOffset(MdbFormat::Jet3, tables, 1);
    // 12323 is 6 * 2048 + 35, byte 35 of page 6. The fixed number gives notice if the writer's
    // layout shifts and the byte changed below is no longer the map's row.
    ASSERT_EQ(at, 12323);
    ASSERT_EQ(bytes[at], '\x02');
    // The definition now asks for row 0x22 = 34 of the map page in place of row 2, and the page
    // holds no such row.
    bytes[at] = '\x22';
    WriteFileBytes(path, bytes);
    // If the cheap checks refused this file, no reader would start and the crash would go
    // untested.
    ASSERT_TRUE(MdbFileLooksWhole(path.toStdString()));
    QString description;
    EXPECT_EQ(codeOf([&] { ReadMdbTable(path, QStringLiteral("Assets"), columns); }, &description),
              DaoError::NotADatabase);
    EXPECT_TRUE(description.startsWith(QStringLiteral("'%1' はデータベース ファイルではないか、壊れています。").arg(path)))
        << description.toStdString();
}

// One reading of several tables: an answer each, in the order asked, each
// with its own rows or error, as separate readings would give them.
TEST(MdbReader, SeveralTablesInOneReadingAnswerEachAsAlone)
{
    TestDir dir;
    const QString path = dir.file(QStringLiteral("oldG.MDB"));
    MdbTableSpec info{QStringLiteral("BasicInformationTable"),
                      {{QStringLiteral("BaseKaishaName"), MdbColumnSpec::Text}},
                      {{QStringLiteral("株式会社 旧データ")}}};
    MdbTableSpec assets{QStringLiteral("GPropertyData"),
                        {{QStringLiteral("m_getName"), MdbColumnSpec::Text}, {QStringLiteral("m_getYyear"), MdbColumnSpec::Short}},
                        {}};
    for (int i = 0; i < 200; ++i)
        assets.rows << QVariantList{QStringLiteral("資産%1").arg(i), i % 50};
    ASSERT_TRUE(WriteMdbFile(path, MdbFormat::Jet4, {info, assets}));
    // The two requests that fail stand between good ones, and one table is asked for more than
    // once with different columns, so an error or an earlier reading that touched the next answer
    // would show.
    const QList<MdbTableRequest> requests{
        {info.name, {QStringLiteral("BaseKaishaName")}},
        {QStringLiteral("NoSuchTable"), {QStringLiteral("x")}},
        {assets.name, {QStringLiteral("m_getYyear"), QStringLiteral("m_getName")}},
        {assets.name, {QStringLiteral("m_none")}},
        {assets.name, {QStringLiteral("m_getName")}},
    };
    const QList<MdbAnswer> answers = ReadMdbTables(path, requests);
    ASSERT_EQ(answers.size(), requests.size());
    for (qsizetype i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        QList<QStringList> alone;
        // When the single reading throws, alone stays empty, so the comparison below also demands
        // that an answer with an error has no rows.
        const int code = codeOf([&] { alone = ReadMdbTable(path, requests[i].table, requests[i].columns); });
        EXPECT_EQ(answers[i].error, code);
        EXPECT_EQ(answers[i].rows, alone);
    }
    EXPECT_EQ(answers[1].error, DaoError::TableNotFound);
    EXPECT_EQ(answers[3].error, DaoError::ItemNotFound);
    ASSERT_EQ(answers[2].rows.size(), 200);
    // Row 199 has 199 % 50 = 49, and the columns come in the order of the request.
    EXPECT_EQ(answers[2].rows[199], (QStringList{QStringLiteral("49"), QStringLiteral("資産199")}));

    // A reader that answers fewer tables than asked, or more, is not answering.
    const QString answer = dir.file(QStringLiteral("answer"));
    // One row of one text; both requests below ask for one column, so the same bytes can answer
    // either.
    WriteFileBytes(answer, EncodeMdbAnswer(MdbAnswer{0, {}, {{QStringLiteral("行")}}}, 1));
    const QString program = dir.file(QStringLiteral("reader.sh"));
    const QList<MdbTableRequest> two{{QStringLiteral("T"), {QStringLiteral("C")}}, {QStringLiteral("U"), {QStringLiteral("D")}}};
    // Two tables are asked for. Printing the file twice gives two answers and succeeds; once is
    // too few and three times too many, though each answer is good by itself.
    for (const auto &[script, code] : {std::pair{"cat '%1' '%1'", 0}, {"cat '%1'", int(DaoError::NotADatabase)},
                                       {"cat '%1' '%1' '%1'", int(DaoError::NotADatabase)}}) {
        SCOPED_TRACE(script);
        WriteFileBytes(program, (QStringLiteral("#!/bin/sh\n") + QString::fromLatin1(script).replace(QStringLiteral("%1"), answer) + u'\n').toUtf8());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        QList<MdbAnswer> got;
        EXPECT_EQ(codeOf([&] { got = ReadMdbTablesWith(program, 10000, path, two); }), code);
        // On an error no answer is handed over, not even the good ones that came first.
        EXPECT_EQ(got.size(), code == 0 ? 2 : 0);
    }
}

// Readers of our own making that fail the ways a reader on a damaged file
// can: each must end in the unreadable-file error, within the time limit.
TEST(MdbReader, AReaderThatFailsGivesTheUnreadableFileErrorInTime)
{
    TestDir dir;
    const QString path = dir.file(QStringLiteral("oldG.MDB"));
    ASSERT_TRUE(WriteMdbFile(path, MdbFormat::Jet3, MdbDamageSeedTables()));
    const QString answer = dir.file(QStringLiteral("answer"));
    const MdbAnswer good{0, {}, {{QStringLiteral("行")}, {QStringLiteral("二行目")}}};
    WriteFileBytes(answer, EncodeMdbAnswer(good, 1));
    struct Case {
        const char *name;
        const char *script; // %1: the file of a whole answer
        int code;
    };
    // A whole answer is not enough: the reader must also end normally with status 0, as the cases
    // that print it and then crash or exit with 3 show. exec puts sleep in the shell's place, so
    // stopping the reader stops the sleep itself and leaves no child behind. Twenty bytes hold an
    // answer's 16-byte start and four more.
    const Case cases[] = {
        {"answers and ends", "cat '%1'", 0},
        {"crashes", "kill -SEGV $$", DaoError::NotADatabase},
        {"crashes after a whole answer", "cat '%1'; kill -SEGV $$", DaoError::NotADatabase},
        {"ends with an error status after a whole answer", "cat '%1'; exit 3", DaoError::NotADatabase},
        {"hangs", "exec sleep 30", DaoError::NotADatabase},
        {"hangs after part of an answer", "head -c 20 '%1'; exec sleep 30", DaoError::NotADatabase},
        {"answers part", "head -c 30 '%1'", DaoError::NotADatabase},
        {"answers random bytes", "head -c 4096 /dev/urandom", DaoError::NotADatabase},
        {"answers nothing", "true", DaoError::NotADatabase},
    };
    constexpr int kLimitMs = 1000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString program = dir.file(QStringLiteral("reader.sh"));
        WriteFileBytes(program, (QStringLiteral("#!/bin/sh\n") + QString::fromLatin1(c.script).replace(QStringLiteral("%1"), answer) + u'\n').toUtf8());
        // The system starts the script through its first line, and needs the execute permission
        // for that.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
        QElapsedTimer clock;
        clock.start();
        QList<QStringList> rows;
        QString description;
        EXPECT_EQ(codeOf([&] { rows = ReadMdbTableWith(program, kLimitMs, path, QStringLiteral("T"), {QStringLiteral("C")}); },
                         &description),
                  c.code)
            << description.toStdString();
        // The bound is 10 seconds: well above the limit of one second, for slow machines, and well
        // below the 30 seconds of sleep, so waiting for a hanging reader to end by itself would
        // fail.
        EXPECT_LT(clock.elapsed(), 10 * kLimitMs);
        // rows is assigned only if the call returns, so after an error it must still be empty.
        EXPECT_EQ(rows, c.code == 0 ? good.rows : QList<QStringList>());
        QFile::remove(program);
    }
    // A reader that never ran says nothing about the file, so these two calls give EngineError and
    // not the error of a damaged file: here no program is named, below a data file is named as
    // one.
    EXPECT_EQ(codeOf([&] { ReadMdbTableWith(QString(), kLimitMs, path, QStringLiteral("T"), {QStringLiteral("C")}); }),
              DaoError::EngineError);
    EXPECT_EQ(codeOf([&] { ReadMdbTableWith(answer, kLimitMs, path, QStringLiteral("T"), {QStringLiteral("C")}); }),
              DaoError::EngineError)
        << "a reader that cannot be started";
}

} // namespace
