// SPDX-License-Identifier: GPL-3.0-or-later
// A filled value record with its municipality and rows, the written file
// read back as a tree, and the schema check of a written file.
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "controls/ImmLib.h"
#include "eltax/SZeiEltaxValues.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/ScsTree.h"

// A return's values as the collection fills them for a corporation in
// 札幌市 (codes "01100" and "001"), two increase and one decrease row.
struct EltaxFixture {
    explicit EltaxFixture(int returnKind = 1);
    CScsNode node;
    CShiTyouSonData entry;
    CSZeiZoukaRowList incList;
    CSZeiGensyouRowList decList;
    CImmLib kana;
    CSZeiEltaxValues values;

    CSZeiZoukaRow *AddIncrease(int kind, const QString &name, double cost);
    CSZeiGensyouRow *AddDecrease(int kind, const QString &name, double cost);
    // Points the record's row vectors and counts at the lists.
    void SelectRows();
};

// An element read back from a file: name with prefix, attributes in file
// order, text and children.
struct XmlNode {
    QString name;
    QString namespaceUri;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;
    std::vector<std::unique_ptr<XmlNode>> children;

    const XmlNode *child(const QString &childName) const;
    // The first descendant of that name, depth first.
    const XmlNode *find(const QString &descendant) const;
    QStringList childNames() const;
    QString attribute(const QString &attributeName) const;
    bool hasAttribute(const QString &attributeName) const;
};

// Null when the bytes are not well-formed XML.
std::unique_ptr<XmlNode> ParseXml(const QByteArray &bytes);

// Runs xmllint --schema over the file; "" when it is valid, else its
// report. Sets skipped when xmllint is not installed.
QString SchemaErrors(const QString &file, bool *skipped);
