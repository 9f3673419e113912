// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "platform/sjis/Sjis.h"
#include "support/TestSupport.h"
#include "taxreturn/ScsTree.h"

namespace {

// Writes a master file the way the format lays it out.
class ScsWriter {
public:
    // Writes the number of nodes that follow one level down. It belongs at the start of the file
    // and after each prefecture and municipality; an office has none.
    ScsWriter &count(int n) { return num(n); }
    // Writes one node: three integers, then kStringCount counted texts. stringCount is only
    // recorded and does not change how many texts are written; missing ones become empty.
    ScsWriter &node(int id, const QStringList &texts, int stringCount = 6, int nameMode = 0)
    {
        num(stringCount).num(id).num(nameMode);
        for (int i = 0; i < CScsNode::kStringCount; ++i) {
            const QByteArray b = sjis::encode(i < texts.size() ? texts[i] : QString());
            // The count is in encoded bytes, not characters: "甲市" has 4.
            num(int(b.size()));
            bytes += b;
        }
        return *this;
    }
    ScsWriter &num(int v)
    {
        for (int i = 0; i < 4; ++i)
            bytes += char(uint32_t(v) >> (8 * i) & 0xFF);
        return *this;
    }
    // Leaves off the last cut bytes to imitate a damaged file. The name is fixed, so a second call
    // with the same directory replaces the first file.
    QString save(const TestDir &dir, int cut = 0) const
    {
        const QString path = dir.file(QStringLiteral("SCS.bin"));
        QFile f(path);
        // The file is closed when f goes out of scope, so its contents are written before the
        // caller reads the path.
        f.open(QIODevice::WriteOnly);
        f.write(bytes.left(bytes.size() - cut));
        return path;
    }
    QByteArray bytes;
};

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *t : list)
        out << QString::fromUtf8(t);
    return out;
}

TEST(ScsTree, ShippedMasterReadsBackWithIdsFromTheCodes)
{
    CScsNodeArray roots;
    ASSERT_TRUE(ScsTreeLoadFile(QDir(TestDataDir()).filePath(QStringLiteral("SCS.bin")), &roots));
    ASSERT_EQ(roots.size(), 47u);
    EXPECT_EQ(roots[0]->id, 1);
    EXPECT_EQ(roots[0]->GetStringAt(CScsNode::Prefecture), QStringLiteral("北海道"));

    // The expected texts 0 to 5 of an office. In these ids a leading 2 marks an office and a
    // leading 1 a municipality, followed by the five-digit code: 214101 is ward 14101, while
    // 114100 is the city 14100.
    struct Office {
        int id;
        const char *org, *org2, *pref, *city, *office, *addressee;
    } offices[] = {
        // A municipality is its own office.
        {201202, "01202", "", "北海道", "函館市", "函館市", "函館市長"},
        // A designated city's wards are its offices.
        {214101, "14100", "101", "神奈川県", "横浜市", "横浜市鶴見区", "横浜市長"},
        // Tokyo's special wards: the metropolitan tax office of the ward,
        // filed to the metropolis (13000), which levies the tax there.
        {213101, "13000", "101", "東京都", "千代田区", "千代田都税事務所", "千代田都税事務所長"},
        {213123, "13000", "123", "東京都", "江戸川区", "江戸川都税事務所", "江戸川都税事務所長"},
    };
    for (const Office &o : offices) {
        const CScsNode *n = ScsTreeFind(&roots, o.id);
        ASSERT_NE(n, nullptr) << o.id;
        // The order must follow the text indexes of CScsNode, since the loop compares by position.
        const char *expected[] = {o.org, o.org2, o.pref, o.city, o.office, o.addressee};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(n->GetStringAt(i), QString::fromUtf8(expected[i])) << o.id << " text " << i;
        EXPECT_EQ(n->stringCount, 6);
        EXPECT_EQ(n->nameModeDefault, 0);
        EXPECT_TRUE(n->children.empty());
    }
    const CScsNode *yokohama = ScsTreeFind(&roots, 114100);
    ASSERT_NE(yokohama, nullptr);
    EXPECT_EQ(yokohama->children.size(), 18u);
    // The ward is found as 214101 only; the same code with the municipality digit must find
    // nothing.
    EXPECT_EQ(ScsTreeFind(&roots, 114101), nullptr); // a ward is no municipality

    // Every id occurs once.
    QSet<int> ids;
    int nodes = 0;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const CScsNodeArray &)> walk = [&](const CScsNodeArray &list) {
        for (const auto &n : list) {
            ids.insert(n->id);
            ++nodes;
            walk(n->children);
        }
    };
    walk(roots);
    // The set drops repeats, so its size equals the node count only when no id occurs twice.
    EXPECT_EQ(ids.size(), nodes);
}

TEST(ScsTree, FormatCases)
{
    TestDir dir;
    // Builds two prefectures: the first is empty, the second has 甲市 with one office and 乙市 with
    // none.
    ScsWriter w;
    w.count(2);
    w.node(1, texts({"", "", "Ａ県"})).count(0); // no municipalities
    w.node(2, texts({"", "", "Ｂ県"})).count(2);
    w.node(7, texts({"", "", "Ｂ県", "甲市"}), 6).count(1);
    QStringList all = texts({"0", "1", "Ｂ県", "甲市", "甲事務所", "甲市長", "六", "七"});
    // Eight texts, five empty ones and this one fill the indexes 0 to 13. The gap checks that
    // empty texts do not shift the later ones.
    all << QString() << QString() << QString() << QString() << QString() << QStringLiteral("十三");
    w.node(7, all, 6, 1); // the same id as its municipality
    w.node(8, texts({"", "", "Ｂ県", "乙市"})).count(0);
    const QString path = w.save(dir);

    CScsNodeArray roots;
    ASSERT_TRUE(ScsTreeLoadFile(path, &roots));
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_TRUE(roots[0]->children.empty());
    ASSERT_EQ(roots[1]->children.size(), 2u);
    // A plain pointer into the tree, valid only until ScsTreeFree below; the second reading
    // fetches its own.
    const CScsNode *office = roots[1]->children[0]->children[0].get();
    // Texts 6-13 are read and kept whatever stringCount says.
    EXPECT_EQ(office->GetStringAt(7), QStringLiteral("七"));
    EXPECT_EQ(office->GetStringAt(13), QStringLiteral("十三"));
    EXPECT_EQ(office->nameModeDefault, 1);
    // A repeated id: the first in depth-first order.
    EXPECT_EQ(ScsTreeFind(&roots, 7), roots[1]->children[0].get());
    // An id that is not there and a missing tree both give null.
    EXPECT_EQ(ScsTreeFind(&roots, -1), nullptr);
    EXPECT_EQ(ScsTreeFind(nullptr, 1), nullptr);

    ScsTreeFree(&roots);
    EXPECT_TRUE(roots.empty());
    // Read again (the same file): the same nodes, every field.
    ASSERT_TRUE(ScsTreeLoadFile(path, &roots));
    ASSERT_EQ(roots.size(), 2u);
    ASSERT_EQ(roots[1]->children.size(), 2u);
    const CScsNode *again = roots[1]->children[0]->children[0].get();
    // value(i) gives an empty string beyond the end of the list, so each index can be compared.
    for (int i = 0; i < CScsNode::kStringCount; ++i)
        EXPECT_EQ(again->GetStringAt(i), all.value(i)) << i;
    EXPECT_EQ(again->id, 7);
    EXPECT_EQ(again->stringCount, 6);
    EXPECT_EQ(again->nameModeDefault, 1);
    EXPECT_EQ(roots[1]->children[1]->GetStringAt(CScsNode::Municipality), QStringLiteral("乙市"));

    // A file cut inside the last node keeps the nodes read whole before it.
    CScsNodeArray cut;
    // The last 10 bytes are the 4-byte office count of 乙市 and 6 bytes of its text counts. That
    // node is dropped although its prefecture announces two municipalities, and loading still
    // reports success.
    ASSERT_TRUE(ScsTreeLoadFile(w.save(dir, 10), &cut));
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[1]->children.size(), 1u);
    EXPECT_EQ(cut[1]->children[0]->children.size(), 1u);

    // Missing and empty files give an empty tree.
    CScsNodeArray none;
    // A true result therefore does not prove that the file exists; callers have to look at the
    // tree.
    EXPECT_TRUE(ScsTreeLoadFile(dir.file(QStringLiteral("ない.bin")), &none));
    EXPECT_TRUE(none.empty());
    // Opening the temporary for writing creates the file with no bytes in it.
    QFile(dir.file(QStringLiteral("empty.bin"))).open(QIODevice::WriteOnly);
    EXPECT_TRUE(ScsTreeLoadFile(dir.file(QStringLiteral("empty.bin")), &none));
    EXPECT_TRUE(none.empty());
}

TEST(ScsTree, NewAndClearedNodes)
{
    CScsNode n;
    // A new node starts with 10 texts and name mode -1, unlike the 6 and 0 of the nodes in the
    // shipped master.
    EXPECT_EQ(n.stringCount, 10);
    EXPECT_EQ(n.id, 0);
    EXPECT_EQ(n.nameModeDefault, -1);
    n.id = 5;
    // Puts text 2 inside the count and text 8 outside it, to show how far Clear reaches.
    n.stringCount = 6;
    n.strings[2] = QStringLiteral("県");
    n.strings[8] = QStringLiteral("八");
    n.children.push_back(std::make_unique<CScsNode>());
    n.Clear();
    EXPECT_TRUE(n.strings[2].isEmpty());
    EXPECT_EQ(n.strings[8], QStringLiteral("八")); // beyond stringCount: kept
    EXPECT_TRUE(n.children.empty());
    EXPECT_EQ(n.id, 0);
    // An index past the last text gives an empty string.
    EXPECT_EQ(n.GetStringAt(14), QString());
}

} // namespace
