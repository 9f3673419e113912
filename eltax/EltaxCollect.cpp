// SPDX-License-Identifier: GPL-3.0-or-later
#include "eltax/EltaxCollect.h"

#include <cmath>

#include <QDateTime>

#include "assets/AssessmentDate.h"
#include "eltax/SZeiEltaxValues.h"
#include "mynumber/MyNumberSession.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/KyoutuuSettei.h"
#include "session/NumberText.h"
#include "taxreturn/SZeiRecords.h"

namespace
{

// A date from an era code of the return (0 明治 … 4 令和), an era year, a
// month and a day; -1 for an era code outside the table.
int EraCodeDate(const QString &eraCode, const QString &year, const QString &month, int day)
{
    const long era = CAtol(eraCode);
    // The era is used as an index into EraStartTable, so it must be checked before the table is
    // read.
    if (era < 0 || era > 4)
        return -1;
    // Year 1 of an era is its starting year, hence the -1: an era that starts in 2019 gives 2023
    // for year 5.
    const int westernYear = EraStartTable[era] / 10000 + int(CAtol(year)) - 1;
    // The date is one number in the form yyyymmdd: 2023, month 4, day 1 gives 20230401. Month and
    // day are not range-checked, so a day of 0 stays visible as 20230400.
    return westernYear * 10000 + int(CAtol(month)) * 100 + day;
}

// "1" when box A holds a number other than 0, else "2" when box B does.
QString TwoBoxChoice(const CSZeiShinkokusyoData &ret, SZeiItem a, SZeiItem b)
{
    // Box A is asked first and wins when both boxes are filled; "0" is the answer when neither is.
    if (CAtol(ret.ItemText(a)) != 0)
        return QStringLiteral("1");
    if (CAtol(ret.ItemText(b)) != 0)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

QString Amount(double value)
{
    // Whole digits without separators or exponent, so 1234567 gives "1234567".
    return QString::asprintf("%.0f", value);
}

} // namespace

EltaxCompanyInputs EltaxCompanyFromSession()
{
    EltaxCompanyInputs c;
    const CompanyInfo &info = AppData().m_companyInfo;
    c.individual = info.kojinFlag != 0;
    // sizeof hands over the full size of the fixed field, which works as long as reading and
    // companyName are arrays in the record; for a pointer it would give the pointer's size.
    c.nameKana = sjis::decode(info.reading, int(sizeof info.reading));
    c.name = sjis::decode(info.companyName, int(sizeof info.companyName));
    c.periodStart = info.periodStart;
    c.periodEnd = info.periodEnd;
    const CKyoutuuSetteiH &common = AppData().kyoutuuSetteiH();
    c.taxZip = common.get(1, 0);
    c.taxAddress = common.get(1, 1);
    c.taxTel1 = common.get(1, 3);
    c.taxTel2 = common.get(1, 4);
    c.taxTel3 = common.get(1, 5);
    c.companyNumber = DisplayedCompanyNumber(false);
    c.now = QDateTime::currentSecsSinceEpoch();
    return c;
}

// Fills v from the dialog, the company, the return and the asset rows, then checks the total.
// Without a municipality entry or its node it returns before v is touched; on a total mismatch v
// is already completely filled. The asset rows are appended, so v should come in with empty row
// lists. It also keeps pointers to the municipality's node and entry, so roots and ret must
// outlive it.
int CollectEltaxValues(CSZeiEltaxValues &v, const CImmLib *kana, const EltaxDialogInputs &in,
                       const EltaxCompanyInputs &company, const CSZeiShinkokusyoData &ret,
                       const CScsNodeArray *roots, const std::array<int, 7> &assetCounts)
{
    const CShiTyouSonData *entry = ret.GetShiTyouSon();
    // The entry holds just the id of its office; the node is looked up in the tree, and a null
    // tree counts as not found.
    const CScsNode *node = entry && roots ? ScsTreeFind(roots, entry->officeNodeId) : nullptr;
    if (!entry || !node)
        return EltaxNoMunicipality;
    // Valuation, decided price, tax base, asset counts and the final check apply when
    // shinkokuKubun is 0. For other kinds those values are not written and v keeps what it held.
    const bool allAssets = ret.shinkokuKubun == 0;
    v.returnKind = ret.shinkokuKubun;
    v.kanaHelper = kana;
    v.individual = company.individual;
    v.municipalityNode = node;
    v.municipalityEntry = entry;

    v.companyKana.value = company.nameKana;
    v.companyName.value = company.name;
    v.taxAddress.value = company.taxAddress;
    // The hyphen is taken out of a copy: "100-0001" becomes "1000001" and the company's own text
    // stays as it was.
    v.taxZip.value = QString(company.taxZip).remove(QLatin1Char('-'));
    v.taxTel.value =
        company.taxTel1 + QLatin1Char('-') + company.taxTel2 + QLatin1Char('-') + company.taxTel3;
    v.repZip.value = in.repZip;
    v.repAddress.value = in.repAddress;
    v.repAddressKana.value = in.repAddressKana;
    v.repTel.value = in.repTel1 + in.repTel2 + in.repTel3;
    v.agentUserId.value = in.hasAgent ? in.agentUserId : QString();
    v.userId.value = in.userId;

    v.assessmentDate.value = GetAssessmentDate(company.periodStart, company.periodEnd);
    // An era code outside the table makes this -1, which goes into both dates below unchanged.
    const int created =
        EraCodeDate(ret.ItemText(szei::sakuseiEra), ret.ItemText(szei::sakuseiYear),
                    ret.ItemText(szei::sakuseiMonth), int(CAtol(ret.ItemText(szei::sakuseiDay))));
    v.fiscalYearDate.value = created;
    v.createDate.value = created;
    v.createTime.value = company.now;
    v.updateTime.value = company.now;

    // The lambda returns a value, not a reference, so the replace and remove calls further down
    // edit a temporary and leave the return's own texts alone.
    auto item = [&ret](SZeiItem i) { return ret.ItemText(i); };
    v.ownerCode.value = item(szei::syoyusyaCode);
    // Half-width spaces become full-width ones (U+3000).
    v.submitTo.value = item(szei::teisyutsusaki).replace(QLatin1Char(' '), QChar(0x3000));
    v.item1Kana.value = item(szei::addressKana);
    v.item1Zip.value = item(szei::zip1) + item(szei::zip2);
    v.item1Address.value = item(szei::address);
    v.item1Tel.value = item(szei::tel1) + item(szei::tel2) + item(szei::tel3);
    v.item2CompanyKana.value = item(szei::companyNameKana);
    v.item2CompanyName.value = item(szei::companyName);
    v.item2PersonKana.value = item(szei::personNameKana);
    v.item2PersonName.value = item(szei::personName);
    v.item2TradeName.value = item(szei::yagou);
    v.item3Number.value = company.companyNumber;
    v.item4Business.value = item(szei::jigyouSyumoku);
    v.item4Capital.value = item(szei::shihonkin);
    // 事業開始年月 left empty is no date at all, not the first day of the
    // default era.
    const QString startYear = item(szei::kaishiYear).trimmed();
    const QString startMonth = item(szei::kaishiMonth).trimmed();
    // Both parts must be blank to count as no date; with just one filled in, the date is still
    // built. The day is passed as 0 because only year and month are entered: April 2015 gives
    // 20150400.
    v.item5StartDate.value = startYear.isEmpty() && startMonth.isEmpty()
                                 ? 0
                                 : EraCodeDate(item(szei::kaishiEra), startYear, startMonth, 0);
    v.item6Name.value = item(szei::tantouName);
    v.item6Tel.value = item(szei::tantouTel1) + item(szei::tantouTel2) + item(szei::tantouTel3);
    v.item7Name.value = item(szei::zeirishiName);
    v.item7Tel.value = item(szei::zeirishiTel1) + item(szei::zeirishiTel2) + item(szei::zeirishiTel3);
    // The slot index is the question number minus 8. Question 13 has a null slot, since its two
    // boxes may both count and it is built separately below.
    EltaxText *choices[] = {&v.item8, &v.item9, &v.item10, &v.item11, &v.item12, nullptr, &v.item14};
    for (int q = 8; q <= 14; ++q)
        if (choices[q - 8])
            choices[q - 8]->value = TwoBoxChoice(ret, szei::question(q, false), szei::question(q, true));
    // The two boxes are joined as bits: with 1 for a ticked box, the second alone gives 2, the
    // first alone 1, both 3 and neither 0.
    v.item13.value = QString::number((2 * int(CAtol(item(szei::question(13, true))))) |
                                     int(CAtol(item(szei::question(13, false)))));
    v.item15Place1.value = item(szei::q15a);
    v.item15Place2.value = item(szei::q15b);
    v.item15Place3.value = item(szei::q15c);
    v.item16.value = TwoBoxChoice(ret, szei::q16A, szei::q16B);
    v.item16Lessor.value = item(szei::q16Lessor);
    v.item17.value = TwoBoxChoice(ret, szei::q17A, szei::q17B);
    // Line breaks are dropped without a space in their place, so the lines of the remarks run
    // together.
    v.item18Remarks.value = item(szei::bikou).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));

    // Indexes 0 to 5 are the six asset kinds and 6 is the total line. netTotal[6], as entered in
    // the return, is what the check at the end compares with.
    for (int k = 0; k < 7; ++k) {
        const size_t i = size_t(k);
        v.acquiredEarlier[i].value = item(szei::amount(k, 0));
        v.decreasedLastYear[i].value = item(szei::amount(k, 1));
        v.acquiredLastYear[i].value = item(szei::amount(k, 2));
        v.netTotal[i].value = item(szei::amount(k, 3));
        if (allAssets) {
            v.valuation[i].value = item(szei::hyoukagaku(k));
            v.decidedPrice[i].value = item(szei::ketteiKakaku(k));
            v.taxBase[i].value = item(szei::kazeiHyoujun(k));
            v.assetCount[i].value = QString::number(assetCounts[i]);
        }
    }

    // The asset rows; kind totals and blank fillers stay out, and only rows
    // of an asset-tax kind reach the sums.
    double incCost[7] = {}, decCost[7] = {}, wholeYen = 0, value = 0, taxBase = 0;
    int incQuantity[7] = {}, decQuantity[7] = {};
    // Generic, because increase and decrease rows are different types. The last argument lets the
    // increase rows add sums that the decrease rows do not need.
    auto collect = [](const auto &list, auto &rows, double *cost, int *quantity, auto &&more) {
        for (int i = 0; i < list.GetCount(); ++i) {
            const auto *row = list.GetAt(i);
            if (row->rowKind != 0)
                continue;
            // Listed before the kind is tested, so a row with a kind outside 1 to 6 is still in
            // the list and in its count, though it adds nothing to the sums.
            rows.push_back(row);
            if (row->assetKind < 1 || row->assetKind > 6)
                continue;
            // Each row is added twice, to its kind and to the total: kind 3 goes to index 2 and
            // index 6.
            for (const int k : {row->assetKind - 1, 6}) {
                quantity[k] += row->quantity;
                cost[k] += row->cost;
            }
            more(*row);
        }
    };
    collect(ret.zoukaRows, v.incRows, incCost, incQuantity, [&](const CSZeiZoukaRow &row) {
        // Fractions are cut off row by row, not from the sum: costs of 100.6 and 200.7 give 300
        // here, while the plain sum 301.3 in incCost is shown as 301.
        wholeYen += std::floor(row.cost);
        value += row.hyoukagaku;
        taxBase += row.kazeiHyoujun;
    });
    collect(ret.gensyouRows, v.decRows, decCost, decQuantity, [](const CSZeiGensyouRow &) {});
    v.incCount.value = int(v.incRows.size());
    v.incFirst.value = 0;
    v.incQuantity.value = incQuantity[6];
    v.incCost.value = Amount(incCost[6]);
    v.decCount.value = int(v.decRows.size());
    v.decFirst.value = 0;
    v.decQuantity.value = decQuantity[6];
    v.decCost.value = Amount(decCost[6]);
    // These sums come from the increase rows alone; decrease rows add nothing to value or tax
    // base.
    if (allAssets) {
        v.calcTotalValue.value = Amount(value);
        v.calcTotalTaxBase.value = Amount(taxBase);
    }
    for (int k = 0; k < 7; ++k) {
        v.calcIncCost[size_t(k)].value = Amount(incCost[k]);
        v.calcDecCost[size_t(k)].value = Amount(decCost[k]);
        v.calcIncQuantity[size_t(k)].value = QString::number(incQuantity[k]);
    }

    // The return's grand total sums whole yen; so does the check.
    if (allAssets && wholeYen != std::floor(ParseAmountText(v.netTotal[6].value)))
        return EltaxTotalMismatch;
    // Also the result when shinkokuKubun is not 0, in which case the totals have not been
    // compared.
    return EltaxCollected;
}
