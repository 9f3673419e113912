// SPDX-License-Identifier: GPL-3.0-or-later
// The value record of one municipality's eLTAX file: every value the
// sections and forms write, each beside its source text (the phrase put in
// front of the value's error messages, telling the user which screen or
// field to correct), and the detail rows chosen for the two sheets with
// their totals. The constructor sets every fixed source text; the value
// collection fills the values. Rows are pointers into the return, which
// outlives the record.
#pragma once

#include <array>
#include <vector>

#include <QString>
#include <QStringList>

class CImmLib;
class CScsNode;
class CShiTyouSonData;
struct CSZeiZoukaRow;
struct CSZeiGensyouRow;

struct EltaxText {
    QString value;
    QString source;
};
struct EltaxNumber {
    int value = 0;
    QString source;
};
struct EltaxTime {
    qint64 value = 0;
    QString source;
};

// Columns k 0-5 are the asset-tax kinds 1-6, column 6 their total.
using EltaxKindTexts = std::array<EltaxText, 7>;

class CSZeiEltaxValues
{
public:
    CSZeiEltaxValues();

    // The words naming the columns in the return's source texts (as the
    // return labels them) and in the totals' (short forms).
    static const QString &KindWord(int k);
    static const QString &ShortKindWord(int k);

    int returnKind = 0; // 0 全資産申告, else 増加資産／減少資産申告
    const CImmLib *kanaHelper = nullptr;
    bool individual = false; // the company is a sole proprietor

    EltaxText companyKana, companyName, taxAddress, taxZip, taxTel;
    EltaxText repZip, repAddress, repAddressKana, repTel, agentUserId;
    QStringList attachments; // triples: name, file name, data
    QString spare;
    const CScsNode *municipalityNode = nullptr;
    QString municipalityNodeSource;
    const CShiTyouSonData *municipalityEntry = nullptr;
    QString municipalityEntrySource;
    EltaxNumber assessmentDate, fiscalYearDate, createDate;
    EltaxText userId, ownerCode;
    EltaxTime createTime, updateTime;
    EltaxText submitTo, item1Kana, item1Zip, item1Address, item1Tel;
    EltaxText item2CompanyKana, item2CompanyName, item2PersonKana, item2PersonName, item2TradeName;
    EltaxText item3Number, item4Business, item4Capital;
    EltaxNumber item5StartDate;
    EltaxText responderSection, item6Name, item6Tel, item7Name, item7Tel;
    EltaxText item8, item9, item10, item11, item12, item13, item14;
    EltaxText item15Place1, item15Place2, item15Place3, item16, item16Lessor, item17, item18Remarks;
    EltaxKindTexts acquiredEarlier, decreasedLastYear, acquiredLastYear, netTotal;
    EltaxKindTexts valuation, decidedPrice, taxBase, assetCount;

    EltaxNumber incCount, incFirst;
    std::vector<const CSZeiZoukaRow *> incRows;
    QString incRowsSource;
    EltaxNumber incQuantity;
    EltaxText incCost;
    EltaxNumber decCount, decFirst;
    std::vector<const CSZeiGensyouRow *> decRows;
    QString decRowsSource;
    EltaxNumber decQuantity;
    EltaxText decCost;
    EltaxText calcTotalValue, calcTotalTaxBase;
    EltaxKindTexts calcIncCost, calcDecCost, calcValuation, calcTaxBase, calcIncQuantity;
};
