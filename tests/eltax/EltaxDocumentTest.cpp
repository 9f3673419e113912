// SPDX-License-Identifier: GPL-3.0-or-later
// Whole eLTAX files: which forms a return gets, the sections and forms
// read back as XML, the bytes on disk, the schema, and what the user is
// told when a value or the write fails.
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "EltaxTestSupport.h"
#include "eltax/EltaxFile.h"
#include "eltax/EltaxXmlDocument.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace
{

// Writes whole files into a temporary directory and checks them from the outside: as bytes, as
// parsed XML, against the schema and by the message boxes shown. A test fills an EltaxFixture with
// rows, calls SelectRows, adjusts f.values and then calls Write, which leaves the path in m_path
// for ExpectSchemaValid and for later looks at the disk. Settings go to a profile file in the same
// directory, so one test's setting does not reach the next.
class EltaxDocument : public ::testing::Test
{
protected:
    void SetUp() override { CProfile::SetProfileFile(m_dir.file(QStringLiteral("profile.ini"))); }
    void TearDown() override { CProfile::SetProfileFile(QString()); }

    // Writes the file; its bytes, or empty when nothing was written.
    QByteArray Write(const EltaxFixture &f, const QString &name = QStringLiteral("out.xml"))
    {
        // Set before the write, so that after a failure a test can still look at what is or is not
        // at this path.
        m_path = m_dir.file(name);
        if (!WriteEltaxFile(m_path, true, true, true, f.values))
            return QByteArray();
        QFile file(m_path);
        // EXPECT is needed here, since the ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Checks the file of the latest Write, so it must follow one. GTEST_SKIP leaves just this
    // helper: the calling test runs on, and its remaining checks still count.
    void ExpectSchemaValid()
    {
        bool skipped = false;
        const QString report = SchemaErrors(m_path, &skipped);
        if (skipped)
            GTEST_SKIP() << "xmllint is not installed";
        EXPECT_EQ(report, QString());
    }

    TestDir m_dir;
    QString m_path;
    // Gathers the boxes shown since the last clear(). A test that writes more than once clears it
    // in between, so that count() speaks of one write.
    ScriptedMessageBoxes m_boxes;
};

// Joins two lists with "|" between them: the FORM_ID of each FORM_ATTR in the management section,
// then the element names under TAX_DATA. Comparing both at once catches a form that is announced
// but not written, or written but not announced. The tree must contain both sections, as they are
// read without a null check.
QStringList FormsOf(const XmlNode &root)
{
    QStringList out;
    const XmlNode *kanri = root.find(QStringLiteral("KOUSEI_KANRI"));
    for (const auto &c : kanri->children)
        if (c->name == QLatin1String("FORM_ATTR"))
            out << c->child(QStringLiteral("FORM_ID"))->text;
    out << QStringLiteral("|");
    out << root.find(QStringLiteral("TAX_DATA"))->childNames();
    return out;
}

TEST_F(EltaxDocument, FormsChosenByReturnKindAndRows)
{
    // R0513AB140 appears when there are increase rows. R0513AC140 needs decrease rows and kind 1:
    // the first case has a decrease row but kind 0, and gets none. R0513AA150 is there even
    // without rows. TENPU_INF closes TAX_DATA in each case but is not listed as a form.
    const struct {
        const char *name;
        int kind;
        int increases, decreases;
        QStringList forms;
    } cases[] = {
        {"all assets with rows",
         0,
         2,
         1,
         {QStringLiteral("R0513AA150"), QStringLiteral("R0513AB140"), QStringLiteral("|"),
          QStringLiteral("R0513AA150"), QStringLiteral("R0513AB140"), QStringLiteral("TENPU_INF")}},
        {"increase and decrease",
         1,
         2,
         1,
         {QStringLiteral("R0513AA150"), QStringLiteral("R0513AB140"), QStringLiteral("R0513AC140"),
          QStringLiteral("|"), QStringLiteral("R0513AA150"), QStringLiteral("R0513AB140"),
          QStringLiteral("R0513AC140"), QStringLiteral("TENPU_INF")}},
        {"without decrease rows",
         1,
         2,
         0,
         {QStringLiteral("R0513AA150"), QStringLiteral("R0513AB140"), QStringLiteral("|"),
          QStringLiteral("R0513AA150"), QStringLiteral("R0513AB140"), QStringLiteral("TENPU_INF")}},
        {"without rows",
         1,
         0,
         0,
         {QStringLiteral("R0513AA150"), QStringLiteral("|"), QStringLiteral("R0513AA150"),
          QStringLiteral("TENPU_INF")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EltaxFixture f(c.kind);
        for (int i = 0; i < c.increases; ++i)
            f.AddIncrease(i + 1, QStringLiteral("資産%1").arg(i), 1000 * (i + 1));
        for (int i = 0; i < c.decreases; ++i)
            f.AddDecrease(2, QStringLiteral("減少%1").arg(i), 500);
        f.SelectRows();
        // The three figures make a separate file name for each case: 21, 121, 120 and 100. A case
        // therefore cannot read back the output of an earlier one.
        const QByteArray bytes =
            Write(f, QStringLiteral("%1.xml").arg(c.kind * 100 + c.increases * 10 + c.decreases));
        ASSERT_FALSE(bytes.isEmpty());
        auto root = ParseXml(bytes);
        // Stops the whole test, as the lines below read through root.
        ASSERT_TRUE(root);
        EXPECT_EQ(FormsOf(*root), c.forms);
        // Without attachments the section is still written, with the one child YUSO_KBN.
        const XmlNode *tenpu = root->find(QStringLiteral("TENPU_INF"));
        EXPECT_EQ(tenpu->childNames(), QStringList{QStringLiteral("YUSO_KBN")});
        EXPECT_EQ(tenpu->child(QStringLiteral("YUSO_KBN"))->text, QStringLiteral("0"));
        EXPECT_EQ(root->find(QStringLiteral("PROC_ID"))->text,
                  c.kind == 0 ? QStringLiteral("R0513500") : QStringLiteral("R0513510"));
        EXPECT_EQ(root->find(QStringLiteral("RPT_KBN"))->text,
                  c.kind == 0 ? QStringLiteral("500") : QStringLiteral("510"));
        // In the case without increase rows the element is absent, which the form list has already
        // checked. Where it exists, it has one child for each increase row.
        if (const XmlNode *csv = root->find(QStringLiteral("ABD10000"))) {
            EXPECT_EQ(csv->children.size(), size_t(c.increases));
        }
        ExpectSchemaValid();
        // Success shows a box too, so exactly one is expected for each file, and the list is
        // cleared before the next case.
        EXPECT_EQ(m_boxes.count(), 1);
        EXPECT_EQ(m_boxes.shown().last().text, QStringLiteral("ファイルを出力しました。"));
        m_boxes.clear();
    }
}

TEST_F(EltaxDocument, SectionsAndFormsReadBack)
{
    EltaxFixture f(1);
    f.AddIncrease(6, QStringLiteral("机"), 100000);
    f.AddDecrease(2, QStringLiteral("旋盤"), 50000);
    f.SelectRows();
    // One value goes to two elements under different rules. JIGYOSHO_NAME keeps the half-width
    // text, which must be escaped in the file, while AAA_YAGO gets it converted to full width.
    f.values.item2TradeName.value = QStringLiteral("A&<B>");
    auto root = ParseXml(Write(f));
    ASSERT_TRUE(root);
    // The attributes are compared as an ordered list, so a change of order fails as well as a
    // changed value.
    EXPECT_EQ(root->attributes, (std::vector<std::pair<QString, QString>>{
                                    {QStringLiteral("xmlns:gen"), QStringLiteral("http://eltax.jp/general")},
                                    {QStringLiteral("id"), QStringLiteral("SHINKOKU_UNIT")}}));
    EXPECT_EQ(root->childNames(),
              (QStringList{QStringLiteral("KOUSEI_KANRI_INF"), QStringLiteral("Signature_INF"),
                           QStringLiteral("SYSTEM_INF")}));
    const XmlNode *kanri = root->find(QStringLiteral("KANRI_INF"));
    EXPECT_EQ(kanri->child(QStringLiteral("KOUSEI_KANRI_VR"))->text, QStringLiteral("0001"));
    EXPECT_EQ(kanri->child(QStringLiteral("ORG1_CD"))->text, QStringLiteral("01100"));
    EXPECT_EQ(root->find(QStringLiteral("ORG2_CD"))->text, QStringLiteral("001"));
    EXPECT_EQ(root->find(QStringLiteral("ORG1_NAME"))->text, QStringLiteral("札幌市長"));
    EXPECT_EQ(root->find(QStringLiteral("HONSHI_KBN"))->text, QStringLiteral("11"));
    EXPECT_EQ(root->find(QStringLiteral("JIGYOSHO_NAME"))->text, QStringLiteral("A&<B>"))
        << "escaped, read back";
    EXPECT_EQ(root->find(QStringLiteral("AAA_YAGO"))->text, QStringLiteral("Ａ＆＜Ｂ＞"));
    EXPECT_EQ(root->find(QStringLiteral("KANA"))->text, QStringLiteral("カブシキガイシャテスト"));

    // Every element of the procedure and tax sections carries its own name as id.
    for (const char *section : {"GYOMU_PROC", "GYOMU_TAX"}) {
        // Walks the tree with a stack instead of recursion, starting at the section element itself
        // so that its own id is checked too. Elements with the gen: prefix are left out, together
        // with anything below them. The visiting order does not matter, because each node is
        // judged alone.
        std::vector<const XmlNode *> stack{root->find(QLatin1String(section))};
        while (!stack.empty()) {
            const XmlNode *n = stack.back();
            stack.pop_back();
            EXPECT_EQ(n->attribute(QStringLiteral("id")), n->name);
            for (const auto &c : n->children)
                if (!c->name.startsWith(QLatin1String("gen:")))
                    stack.push_back(c.get());
        }
    }
    const XmlNode *sdate = root->find(QStringLiteral("SDATE"));
    EXPECT_EQ(sdate->childNames(),
              (QStringList{QStringLiteral("gen:era"), QStringLiteral("gen:yy"), QStringLiteral("gen:mm"),
                           QStringLiteral("gen:dd"), QStringLiteral("gen:yyyymmdd")}));
    EXPECT_EQ(sdate->child(QStringLiteral("gen:yyyymmdd"))->text, QStringLiteral("20250101"));
    // The parser resolves the prefix, so this holds only if gen is declared on the element or on
    // one above it.
    EXPECT_EQ(sdate->child(QStringLiteral("gen:era"))->namespaceUri,
              QStringLiteral("http://eltax.jp/general"));
    EXPECT_EQ(root->find(QStringLiteral("KOTEI"))->attribute(QStringLiteral("xmlns:gen")),
              QStringLiteral("http://eltax.jp/general"));

    // The return form: header, 101 items, the idrefs of the identification part.
    const XmlNode *aa = root->find(QStringLiteral("R0513AA150"));
    ASSERT_TRUE(aa);
    // Flattened to "name=value" so that one comparison covers the names, the values and the order.
    // Attributes without a value must still be written, and show here as "page=" and the like.
    QStringList header;
    for (const auto &a : aa->attributes)
        header << a.first + QLatin1Char('=') + a.second;
    EXPECT_EQ(header, (QStringList{QStringLiteral("xmlns=http://eltax.jp/KOTEI"), QStringLiteral("vr=150"),
                                   QStringLiteral("page="), QStringLiteral("seiseiSoft=Omnital"),
                                   QStringLiteral("seiseiVr="), QStringLiteral("seiseiDay="),
                                   QStringLiteral("seiseiNM="), QStringLiteral("koshinSoft="),
                                   QStringLiteral("koshinVr="), QStringLiteral("koshinDay="),
                                   QStringLiteral("koshinNM="), QStringLiteral("taari=")}));
    EXPECT_EQ(aa->children.size(), 101u);
    // Adds one for each item that has an idref: 22 of the 101 refer to an element by its id, such
    // as AAA00100 to SHOYU_CD. The items have no id of their own, and each must be in the
    // namespace set on the form element.
    int idrefs = 0;
    for (const auto &c : aa->children) {
        idrefs += c->hasAttribute(QStringLiteral("idref"));
        EXPECT_FALSE(c->hasAttribute(QStringLiteral("id")));
        EXPECT_EQ(c->namespaceUri, QStringLiteral("http://eltax.jp/KOTEI"));
    }
    EXPECT_EQ(idrefs, 22);
    EXPECT_EQ(aa->child(QStringLiteral("AAA00100"))->attribute(QStringLiteral("idref")),
              QStringLiteral("SHOYU_CD"));
    EXPECT_EQ(aa->child(QStringLiteral("AAB00600"))->text, QStringLiteral("1000000"));
    EXPECT_EQ(aa->child(QStringLiteral("AAB00100"))->text, QString()) << "kingaku 0 writes no text";
    EXPECT_EQ(aa->child(QStringLiteral("AAA01500"))->text, QStringLiteral("3"));
    // A date that asks for the year alone stops after gen:yy, with no month, day or whole date.
    EXPECT_EQ(aa->child(QStringLiteral("AAB02900"))->childNames(),
              (QStringList{QStringLiteral("gen:era"), QStringLiteral("gen:yy")}));

    // The detail sheets.
    const XmlNode *ab = root->find(QStringLiteral("R0513AB140"));
    const XmlNode *ac = root->find(QStringLiteral("R0513AC140"));
    ASSERT_TRUE(ab && ac);
    EXPECT_EQ(ab->attribute(QStringLiteral("vr")), QStringLiteral("140"));
    // The first eight children are checked by name and order, the rest by number alone: 8 + 4 + 35
    // = 47 in all. A new element in the later part therefore shows up as a wrong count.
    EXPECT_EQ(ab->childNames().mid(0, 8),
              (QStringList{QStringLiteral("ABA00100"), QStringLiteral("ABA00200"), QStringLiteral("ABA_NAME"),
                           QStringLiteral("ABA00300"), QStringLiteral("ABA00400"), QStringLiteral("ABA00500"),
                           QStringLiteral("ABB00000"), QStringLiteral("ABD10000")}));
    EXPECT_EQ(ab->children.size(), 8u + 4u + 35u);
    EXPECT_EQ(ab->find(QStringLiteral("ABB00100"))->children.size(), 3u + 4u);
    EXPECT_EQ(ab->find(QStringLiteral("ABC00600"))->children.size(), 3u);
    EXPECT_EQ(ac->child(QStringLiteral("ACA00400"))->text, QStringLiteral("2")) << "partial mode 0";
    EXPECT_EQ(ac->child(QStringLiteral("ACA00500"))->text, QStringLiteral("1"));
    // Compares the first eight characters of the row. Columns without a value stay as nothing
    // between two commas, so later columns keep their place.
    EXPECT_EQ(ac->find(QStringLiteral("ACD20000"))->text.left(8), QStringLiteral("2,,1,1,,"));
}

TEST_F(EltaxDocument, BytesOnDisk)
{
    EltaxFixture f(0);
    f.AddIncrease(1, QStringLiteral("看板"), 300000);
    f.SelectRows();
    // Attachments are written unchecked: the one place for any text.
    f.values.attachments = {QStringLiteral("添付"), QStringLiteral("a.pdf"),
                            QStringLiteral("xmlns=\"\" &<>")};
    const QByteArray bytes = Write(f);
    ASSERT_FALSE(bytes.isEmpty());
    // The match at the first byte also rules out a byte order mark.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(bytes.endsWith("</SHINKOKU_UNIT>\r\n"));
    // The two counts work together: this one shows that each LF follows a CR, the next that each
    // CR is followed by an LF.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n")) << "CR LF on every line";
    EXPECT_EQ(bytes.count("\r"), bytes.count("\r\n"));
    // The quotes inside the attachment value are written as &quot;, so a hit could come only from
    // an element with an empty declaration. The read-back below shows that the value itself stays
    // whole.
    EXPECT_FALSE(bytes.contains("xmlns=\"\""));
    EXPECT_TRUE(bytes.contains("<TENPU_DATA>xmlns=&quot;&quot; &amp;&lt;&gt;</TENPU_DATA>\r\n"));
    auto root = ParseXml(bytes);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->find(QStringLiteral("TENPU_DATA"))->text, QStringLiteral("xmlns=\"\" &<>"));
    EXPECT_EQ(root->find(QStringLiteral("TENPU_ATTR"))->child(QStringLiteral("TENPU_FILE_NAME"))->text,
              QStringLiteral("a.pdf"));
    EXPECT_TRUE(bytes.contains("    <KOUSEI_KANRI_INF id=\"KOUSEI_KANRI_INF\">\r\n"));
    // The mask covers read and write for group and others, and none of these bits may be set.
    // Owner and execute bits are not looked at.
    EXPECT_EQ(QFileInfo(m_path).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    ExpectSchemaValid();
}

TEST_F(EltaxDocument, AnInvalidValueWritesNothingAndListsEveryMessage)
{
    EltaxFixture f(1);
    f.AddIncrease(9, QStringLiteral("机"), 1000);
    f.SelectRows();
    // Three faults of different kinds in one return: an id that is too long, a character that is
    // not allowed and, from the row above, an asset kind that is not defined. All must be reported
    // in one box.
    f.values.userId.value = QStringLiteral("123456789012");
    f.values.item6Name.value = QStringLiteral("①");
    // Puts a file at the path that Write will use, to show that a refused return leaves the old
    // content alone. It is closed first, so that its bytes are on disk.
    QFile existing(m_dir.file(QStringLiteral("out.xml")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // Empty here means that WriteEltaxFile returned false; the file itself still holds "old".
    EXPECT_TRUE(Write(f).isEmpty());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.shown()[0].caption, QStringLiteral("エラー"));
    // One line for each message, each ended by CR LF. Equal messages are not merged, so the one
    // for the name stands twice. A message about a row starts with the name of the asset.
    EXPECT_EQ(m_boxes.shown()[0].text,
              QStringLiteral("電子申告データ作成時の代表者情報の地方税利用者ＩＤ:文字数が多すぎます\r\n"
                             "申告書の６の氏名:使用できない文字 '①' が使われています\r\n"
                             "申告書の６の氏名:使用できない文字 '①' が使われています\r\n"
                             "机:[異動明細]資産の種類:定義されていない種類です\r\n"));
    QFile kept(m_path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

TEST_F(EltaxDocument, AFailedWriteIsReportedAndLeavesNoFile)
{
    EltaxFixture f(1);
    // The directory does not exist, and the writer is expected to report that rather than create
    // it.
    const QString path = m_dir.file(QStringLiteral("missing/out.xml"));
    EXPECT_FALSE(WriteEltaxFile(path, true, true, true, f.values));
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.shown()[0].caption, QStringLiteral("エラー"));
    EXPECT_TRUE(m_boxes.shown()[0].text.startsWith(QStringLiteral("ファイルを出力できませんでした。")));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(EltaxDocument, ControlCharactersInUncheckedValuesFailTheSave)
{
    EltaxFixture f(1);
    // XML 1.0 has no way to carry the character U+0001, not even as a reference. Attachments skip
    // the value rules, so the failure has to come from writing the document.
    f.values.attachments = {QStringLiteral("添付"), QStringLiteral("a.pdf"), QStringLiteral("a\x01")};
    EXPECT_TRUE(Write(f).isEmpty());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_EQ(m_boxes.shown()[0].caption, QStringLiteral("エラー"));
    EXPECT_FALSE(QFileInfo::exists(m_path));

    // A line break in one travels as a character reference and reads back.
    m_boxes.clear();
    // A parser turns a literal CR LF into a single LF, so the line break must be written as
    // &#13;&#10; to read back unchanged. The references also keep the rule that a bare CR or LF
    // does not occur in the file.
    f.values.attachments[2] = QStringLiteral("a\r\nb\tc");
    const QByteArray bytes = Write(f);
    EXPECT_TRUE(bytes.contains("<TENPU_DATA>a&#13;&#10;b&#9;c</TENPU_DATA>\r\n"));
    auto root = ParseXml(bytes);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->find(QStringLiteral("TENPU_DATA"))->text, QStringLiteral("a\r\nb\tc"));
}

TEST_F(EltaxDocument, FormNamespaceIsASetting)
{
    // Has to be stored before Write, as the namespace is expected in the file written next. SetUp
    // has pointed the profile at the test's directory, so no real settings are touched.
    CProfile().WriteProfileString(QStringLiteral("Eltax"), QStringLiteral("FormNamespace"),
                                  QStringLiteral("http://example.invalid/forms"));
    EltaxFixture f(1);
    auto root = ParseXml(Write(f));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->find(QStringLiteral("R0513AA150"))->namespaceUri,
              QStringLiteral("http://example.invalid/forms"));
}

// The return that cannot be written: the file that was there stays byte
// for byte, nothing is left beside it, one box names the file, and
// 「ファイルを出力しました。」 is not shown.
class EltaxWriteFaults : public EltaxDocument, public ::testing::WithParamInterface<WriteFault>
{
};

TEST_P(EltaxWriteFaults, LeaveTheFileAsItWas)
{
    EltaxFixture f(1);
    f.AddIncrease(6, QStringLiteral("机"), 100000);
    f.SelectRows();
    const QString path = m_dir.file(QStringLiteral("out/申告.xml"));
    WriteFaultScope scope(GetParam(), path);
    // A fault that cannot be set up here skips the case with its reason, instead of letting it
    // pass without having tested anything.
    if (!scope.Arm())
        GTEST_SKIP() << scope.WhyNotArmed();
    const bool written = WriteEltaxFile(path, true, true, true, f.values);
    // Lifted before the checks, so that they look at the directory without the fault in their way.
    scope.Disarm();
    EXPECT_FALSE(written);
    EXPECT_TRUE(scope.LeftAsItWas());
    ASSERT_EQ(m_boxes.count(), 1);
    EXPECT_TRUE(scope.NamesTheFile(m_boxes.shown()[0].text));
    EXPECT_NE(m_boxes.shown()[0].text, QStringLiteral("ファイルを出力しました。"));
}

// The names come from WriteFaultName. GoogleTest requires them to be unique and made of letters,
// digits and underscores, which applies to new entries in kWriteFaults too.
INSTANTIATE_TEST_SUITE_P(Table, EltaxWriteFaults, ::testing::ValuesIn(kWriteFaults),
                         [](const auto &info) { return WriteFaultName(info.param); });

} // namespace
