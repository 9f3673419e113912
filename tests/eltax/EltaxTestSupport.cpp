// SPDX-License-Identifier: GPL-3.0-or-later
#include "EltaxTestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

// Builds a filled return for the tests and reads written XML back for checking. The constructor
// fills the record and points it at the fixture's own municipality, entry and kana helper.
// AddIncrease and AddDecrease then append rows to the lists, but the record sees them only after
// another SelectRows. ParseXml turns a file's bytes into a tree of XmlNode, which child and find
// search, and SchemaErrors hands a file to xmllint.
EltaxFixture::EltaxFixture(int returnKind)
{
    node.id = 201100;
    node.strings[CScsNode::OrgCode] = QStringLiteral("01100");
    node.strings[CScsNode::OrgCode2] = QStringLiteral("001");
    node.strings[CScsNode::Prefecture] = QStringLiteral("北海道");
    node.strings[CScsNode::Municipality] = QStringLiteral("札幌市");
    node.strings[CScsNode::Addressee] = QStringLiteral("札幌市長");
    entry.id = 3;
    entry.partialMode = 0;
    values.returnKind = returnKind;
    // The record keeps pointers to members of this fixture, so it must not outlive the fixture,
    // and a copied fixture would still point into the first one.
    values.kanaHelper = &kana;
    values.municipalityNode = &node;
    values.municipalityEntry = &entry;
    values.companyKana.value = QStringLiteral("ｶﾌﾞｼｷｶﾞｲｼｬﾃｽﾄ");
    values.companyName.value = QStringLiteral("株式会社テスト");
    values.taxAddress.value = QStringLiteral("札幌市中央区北一条西２丁目");
    values.taxZip.value = QStringLiteral("0600001");
    values.taxTel.value = QStringLiteral("011-222-3333");
    values.repZip.value = QStringLiteral("0600001");
    values.repAddress.value = QStringLiteral("札幌市中央区北一条西２丁目");
    values.repTel.value = QStringLiteral("0112223333");
    values.assessmentDate.value = 20250101;
    values.fiscalYearDate.value = 20250101;
    values.createDate.value = 20250101;
    values.userId.value = QStringLiteral("12345678901");
    values.ownerCode.value = QStringLiteral("AB-12");
    values.createTime.value = 1735689600; // 2025-01-01 00:00 UTC
    values.updateTime.value = 1735689600;
    values.submitTo.value = QStringLiteral("札幌市長");
    values.item1Kana.value = QStringLiteral("ｻｯﾎﾟﾛｼ");
    values.item1Zip.value = QStringLiteral("0600001");
    values.item1Address.value = QStringLiteral("札幌市中央区北一条西２丁目");
    values.item1Tel.value = QStringLiteral("0112223333");
    values.item2CompanyKana.value = QStringLiteral("ｶﾌﾞｼｷｶﾞｲｼｬﾃｽﾄ");
    values.item2CompanyName.value = QStringLiteral("株式会社テスト");
    values.item2PersonKana.value = QStringLiteral("ﾔﾏﾀﾞﾀﾛｳ");
    values.item2PersonName.value = QStringLiteral("山田太郎");
    values.item2TradeName.value = QStringLiteral("テスト商店");
    values.item3Number.value = QStringLiteral("1234567890123");
    values.item4Capital.value = QStringLiteral("10000000");
    values.item5StartDate.value = 0;
    values.item8.value = QStringLiteral("1");
    values.item13.value = QStringLiteral("3");
    values.item18Remarks.value = QStringLiteral("特になし");
    // Only slots 5 and 6 carry an amount, and the net totals repeat the same texts. Rows added
    // later do not change these figures.
    for (int k = 0; k < 7; ++k) {
        values.acquiredEarlier[size_t(k)].value =
            k == 5 || k == 6 ? QStringLiteral("1000000") : QStringLiteral("0");
        values.netTotal[size_t(k)].value = values.acquiredEarlier[size_t(k)].value;
    }
    // The lists are still empty here, so both counts start at 0.
    SelectRows();
}

namespace
{
// An asset row put in service in June of the given year of 令和.
void FillAssetRow(CSZeiRowBase &row, int kind, const QString &code, const QString &name, double cost,
                  int eraYear, int life)
{
    row.assetKind = kind;
    row.codeText = code;
    row.name = name;
    row.quantity = 1;
    // 令和1 is 2019, so the year is 2018 + eraYear: 6 gives 20240601. The era, year and month below
    // state the same date again, and a test that changes one side leaves the other as it was.
    row.kyouyouDate = (2018 + eraYear) * 10000 + 601;
    row.era = 5;
    row.eraYear = eraYear;
    row.month = 6;
    row.cost = cost;
    row.life = life;
}
} // namespace

CSZeiZoukaRow *EltaxFixture::AddIncrease(int kind, const QString &name, double cost)
{
    CSZeiZoukaRow *row = incList.AddRow(0);
    // The new row is already counted, so the first code is A-1.
    FillAssetRow(*row, kind, QStringLiteral("A-%1").arg(incList.GetCount()), name, cost, 6, 5);
    // In thousandths: 936 stands for the 0.936 used for the two amounts below.
    row->zanzonRitsu = 936;
    row->hyoukagaku = cost * 0.936;
    row->tokureiText = QStringLiteral("000");
    row->kazeiHyoujun = cost * 0.936;
    row->atMinimum = 0;
    row->reason = 1;
    row->tekiyou = QStringLiteral("新品");
    return row;
}

CSZeiGensyouRow *EltaxFixture::AddDecrease(int kind, const QString &name, double cost)
{
    CSZeiGensyouRow *row = decList.AddRow(0);
    FillAssetRow(*row, kind, QStringLiteral("M-%1").arg(decList.GetCount()), name, cost, 3, 4);
    row->ownCost = cost;
    // An asset of June 令和3 is first declared for January 1 of 令和4.
    row->shinkokuNendo = 4;
    row->reason = 2;
    row->kubun = 1;
    row->tekiyou = QString();
    return row;
}

void EltaxFixture::SelectRows()
{
    // Emptied first, so that a repeated call does not list the earlier rows twice.
    values.incRows.clear();
    for (int i = 0; i < incList.GetCount(); ++i)
        values.incRows.push_back(incList.GetAt(i));
    values.decRows.clear();
    for (int i = 0; i < decList.GetCount(); ++i)
        values.decRows.push_back(decList.GetAt(i));
    values.incCount.value = int(values.incRows.size());
    values.decCount.value = int(values.decRows.size());
}

const XmlNode *XmlNode::child(const QString &childName) const
{
    // Looks at direct children only and takes the first match; the name must include its prefix.
    for (const auto &c : children)
        if (c->name == childName)
            return c.get();
    return nullptr;
}

const XmlNode *XmlNode::find(const QString &descendant) const
{
    for (const auto &c : children) {
        // A child is tested before its own descendants, and these before its next sibling. A deep
        // match under the first child therefore wins over a direct child further on. The node the
        // search starts from is not tested.
        if (c->name == descendant)
            return c.get();
        if (const XmlNode *found = c->find(descendant))
            return found;
    }
    return nullptr;
}

QStringList XmlNode::childNames() const
{
    // In file order with repeated names kept, so a test can check both sequence and count.
    QStringList names;
    for (const auto &c : children)
        names << c->name;
    return names;
}

QString XmlNode::attribute(const QString &attributeName) const
{
    for (const auto &[n, v] : attributes)
        if (n == attributeName)
            return v;
    // A missing attribute looks like an empty one here; hasAttribute tells them apart.
    return QString();
}

bool XmlNode::hasAttribute(const QString &attributeName) const
{
    for (const auto &a : attributes)
        if (a.first == attributeName)
            return true;
    return false;
}

std::unique_ptr<XmlNode> ParseXml(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    std::unique_ptr<XmlNode> root;
    // The open elements, outermost first. The pointers do not own anything: each node belongs to
    // its parent's children, or to root.
    std::vector<XmlNode *> stack;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto node = std::make_unique<XmlNode>();
            node->name = reader.qualifiedName().toString();
            node->namespaceUri = reader.namespaceUri().toString();
            // The reader reports namespace declarations apart from the attributes, so they are put
            // back as xmlns entries, ahead of the others.
            for (const QXmlStreamNamespaceDeclaration &d : reader.namespaceDeclarations())
                node->attributes.emplace_back(d.prefix().isEmpty()
                                                  ? QStringLiteral("xmlns")
                                                  : QStringLiteral("xmlns:") + d.prefix().toString(),
                                              d.namespaceUri().toString());
            for (const QXmlStreamAttribute &a : reader.attributes())
                node->attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
            // Taken before the node is moved into the tree. It stays valid as siblings are added,
            // because the vector moves the unique_ptr and not the node.
            XmlNode *raw = node.get();
            if (stack.empty())
                root = std::move(node);
            else
                stack.back()->children.push_back(std::move(node));
            stack.push_back(raw);
        } else if (reader.isEndElement()) {
            stack.pop_back();
        } else if (reader.isCharacters() && !reader.isWhitespace() && !stack.empty()) {
            // Text may come in several pieces, for instance around a child element, so it is
            // appended. Pieces of white space alone, such as indentation, are dropped.
            stack.back()->text += reader.text();
        }
    }
    // An error also ends the loop, so a half-built tree may exist by now; it is thrown away.
    if (reader.hasError())
        return nullptr;
    return root;
}

QString SchemaErrors(const QString &file, bool *skipped)
{
    *skipped = false;
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) {
        *skipped = true;
        // The same empty text as for a valid file, so a caller must look at skipped before
        // trusting the result.
        return QString();
    }
    QProcess p;
    // The schema folder macro has to be a string literal, as QStringLiteral takes nothing else.
    // With --noout xmllint does not print the document itself.
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--schema"),
                      QStringLiteral(TAVRO_ELTAX_SCHEMA_DIR) + QStringLiteral("/eltax.xsd"), file});
    p.waitForFinished(60000);
    // The exit code decides, not the output, since xmllint writes a line to standard error for a
    // valid file too.
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardError());
}
