// SPDX-License-Identifier: GPL-3.0-or-later
// The texts under which the registered municipalities appear: the rows of
// the registration list, the asset list's 申告市町村 column and the asset
// dialog's 申告市町村 and 移動市町村 lists. Every name comes from the tax-office
// node of the municipality master that the registration names.
#pragma once

#include <array>
#include <vector>

#include <QHash>
#include <QString>

#include "taxreturn/ScsTree.h"

class CShiTyouSonData;
class CShiTyouSonList;

// The texts of the four output options; empty for a value outside its set.
QString ShiTyouSonAssetCodeText(int assetCodeMode);
QString ShiTyouSonCancelCodeText(int cancelCodeMode);
QString ShiTyouSonPartialText(int partialMode);
QString ShiTyouSonNameModeText(int nameMode);

// Columns 1 to 8 of the registration list for an entry (index 0 holds the
// code): the code, the prefecture, municipality and tax office of its
// tax-office node (empty when the node is not in the tree) and the four
// options.
std::array<QString, 8> ShiTyouSonRowTexts(const CShiTyouSonData &entry, const CScsNodeArray *roots);

// The tax-office node of an entry; null when its id is negative or not in
// the tree.
CScsNode *ShiTyouSonOfficeNode(const CShiTyouSonData &entry, const CScsNodeArray *roots);

// The asset list's 申告市町村 text of every entry whose tax office is in the
// tree, by entry id: "%2d %s %s %s" of the code and the three names.
QHash<int, QString> ShiTyouSonColumnTexts(const CShiTyouSonList &list, const CScsNodeArray *roots);

// One choice of the asset dialog's municipality lists.
struct ShiTyouSonChoice {
    int id = -1;          // the entry's id, which the asset stores
    QString text;         // 申告市町村: "%d %s %s %s"
    QString movedText;    // 移動市町村: "%d %s %s"
    bool furigana = false; // returns print the asset name's reading
};
// The entries whose tax office is in the tree, in list order.
std::vector<ShiTyouSonChoice> ShiTyouSonChoices(const CShiTyouSonList &list, const CScsNodeArray *roots);
