// SPDX-License-Identifier: GPL-3.0-or-later
#include "eltax/SZeiEltaxValues.h"

namespace
{
// Gives the seven columns of one group their source texts, each made of prefix, column word and
// suffix. Only source is written; the values stay as they are. With the prefix 申告書の, the suffix
// の件数 and the long words, k = 1 becomes 申告書の機械及び装置の件数.
void SetSources(EltaxKindTexts &texts, const QString &prefix, const QString &suffix, bool shortWords)
{
    // k here and in both word tables must mean the same column: 0-5 for the kinds, 6 for the
    // total.
    for (int k = 0; k < 7; ++k)
        texts[size_t(k)].source =
            prefix + (shortWords ? CSZeiEltaxValues::ShortKindWord(k) : CSZeiEltaxValues::KindWord(k)) +
            suffix;
}
} // namespace

const QString &CSZeiEltaxValues::KindWord(int k)
{
    // The return's labels as the filing program has always shown them
    // (構造物 for the first column, although the form says 構築物).
    static const QString kWords[] = {
        QStringLiteral("構造物"), QStringLiteral("機械及び装置"),   QStringLiteral("船舶"),
        QStringLiteral("航空機"), QStringLiteral("車両及び運搬具"), QStringLiteral("工具、器具及び備品"),
        QStringLiteral("合計")};
    // An index outside 0-6 gets the total's word, so KindWord(-1) and KindWord(7) both return 合計.
    // The table is static, so the returned reference stays valid for the caller.
    return kWords[k >= 0 && k < 7 ? k : 6];
}

const QString &CSZeiEltaxValues::ShortKindWord(int k)
{
    // Same column order as KindWord, but not merely cut down: column 0 reads 構築物 here and 構造物
    // there. Swapping one table for the other would change the wording of the error messages.
    static const QString kWords[] = {QStringLiteral("構築物"),     QStringLiteral("機械装置"),
                                     QStringLiteral("船舶"),       QStringLiteral("航空機"),
                                     QStringLiteral("車両運搬具"), QStringLiteral("工具器具備品"),
                                     QStringLiteral("合計")};
    // Out of range falls back to the total's word, as in KindWord.
    return kWords[k >= 0 && k < 7 ? k : 6];
}

// Sets source texts alone, so a new record can already name the place to correct while its values
// are still empty or zero. The phrases are shown to the user and have to match the labels on the
// screens and on the return.
CSZeiEltaxValues::CSZeiEltaxValues()
{
    // The two long openings are shared by several fields. tax leads to the company settings tab
    // and rep to the representative's part of the export dialog, so a field built on the wrong one
    // would send the user to the wrong screen.
    const QString tax = QStringLiteral("会計設定の会社・個人情報タブの申告書用住所等の");
    const QString rep = QStringLiteral("電子申告データ作成時の代表者情報の");
    companyKana.source = QStringLiteral("基本情報のフリガナ");
    companyName.source = QStringLiteral("基本情報の会社名");
    taxAddress.source = tax + QStringLiteral("納税地の住所");
    taxZip.source = tax + QStringLiteral("納税地の郵便番号");
    taxTel.source = tax + QStringLiteral("電話番号");
    repZip.source = rep + QStringLiteral("住所の郵便番号");
    repAddress.source = rep + QStringLiteral("住所の住所");
    repAddressKana.source = rep + QStringLiteral("住所フリガナ");
    repTel.source = rep + QStringLiteral("代表者電話番号");
    agentUserId.source = QStringLiteral("電子申告データ作成時の税理士情報の地方税利用者ＩＤ");
    // The node and the entry are plain pointers with no source beside them as in EltaxText, so
    // their phrases have members of their own.
    municipalityNodeSource = QStringLiteral("電子申告データ作成時の作成する帳票の選択市町村の情報");
    municipalityEntrySource = QStringLiteral("電子申告データ作成時の作成する帳票の選択市町村の設定情報");
    assessmentDate.source = QStringLiteral("基本情報の期間の会計期間");
    fiscalYearDate.source = QStringLiteral("申告書の年度");
    createDate.source = QStringLiteral("申告書の作成年月日");
    userId.source = rep + QStringLiteral("地方税利用者ＩＤ");
    ownerCode.source = QStringLiteral("申告書の所有者コード");
    // Both times name the same source, the current time, which is not something the user enters.
    createTime.source = QStringLiteral("現在時間");
    updateTime.source = QStringLiteral("現在時間");
    submitTo.source = QStringLiteral("申告書の提出先");
    item1Kana.source = QStringLiteral("申告書の１のふりがな");
    item1Zip.source = QStringLiteral("申告書の１の郵便番号");
    item1Address.source = QStringLiteral("申告書の１の住所");
    item1Tel.source = QStringLiteral("申告書の１の電話番号");
    item2CompanyKana.source = QStringLiteral("申告書の２の会社名のふりがな");
    item2CompanyName.source = QStringLiteral("申告書の２の会社名");
    item2PersonKana.source = QStringLiteral("申告書の２の個人名のふりがな");
    item2PersonName.source = QStringLiteral("申告書の２の個人名");
    item2TradeName.source = QStringLiteral("申告書の２の屋号");
    item3Number.source = QStringLiteral("申告書の３の個人番号又は法人番号");
    item4Business.source = QStringLiteral("申告書の４の事業種目");
    item4Capital.source = QStringLiteral("申告書の４の資本金等の額");
    item5StartDate.source = QStringLiteral("申告書の５の事業開始年月日");
    item6Name.source = QStringLiteral("申告書の６の氏名");
    item6Tel.source = QStringLiteral("申告書の６の電話番号");
    item7Name.source = QStringLiteral("申告書の７の税理士氏名");
    item7Tel.source = QStringLiteral("申告書の７の税理士電話番号");
    // choices and numbers run in parallel: choices[i] takes the label numbers[i], so i = 0 gives
    // item8 the text 申告書の８の選択 and i = 6 gives item14 １４. An item inserted into one array must go
    // into the other at the same place.
    EltaxText *choices[] = {&item8, &item9, &item10, &item11, &item12, &item13, &item14};
    const QString numbers[] = {QStringLiteral("８"),   QStringLiteral("９"),   QStringLiteral("１０"),
                               QStringLiteral("１１"), QStringLiteral("１２"), QStringLiteral("１３"),
                               QStringLiteral("１４")};
    for (int i = 0; i < 7; ++i)
        choices[i]->source = QStringLiteral("申告書の") + numbers[i] + QStringLiteral("の選択");
    item15Place1.source = QStringLiteral("申告書の１５の①");
    item15Place2.source = QStringLiteral("申告書の１５の②");
    item15Place3.source = QStringLiteral("申告書の１５の③");
    item16.source = QStringLiteral("申告書の１６の選択");
    item16Lessor.source = QStringLiteral("申告書の１６の貸主の名称等");
    item17.source = QStringLiteral("申告書の１７の選択");
    item18Remarks.source = QStringLiteral("申告書の１８の備考");
    // The groups taken from the return itself use the long words, as the return labels its
    // columns; the calculated groups at the end use the short ones.
    SetSources(acquiredEarlier, QStringLiteral("申告書の数年前に取得したもの×"), QString(), false);
    SetSources(decreasedLastYear, QStringLiteral("申告書の前年中に減少したもの×"), QString(), false);
    SetSources(acquiredLastYear, QStringLiteral("申告書の前年中に取得したもの×"), QString(), false);
    SetSources(netTotal, QStringLiteral("申告書の計（（イ）－（ロ）＋（ハ））×"), QString(), false);
    SetSources(valuation, QStringLiteral("申告書の評価額×"), QString(), false);
    SetSources(decidedPrice, QStringLiteral("申告書の決定価格×"), QString(), false);
    SetSources(taxBase, QStringLiteral("申告書の課税標準額×"), QString(), false);
    // Here the column word stands in the middle of the phrase, which is why SetSources takes a
    // suffix as well.
    SetSources(assetCount, QStringLiteral("申告書の"), QStringLiteral("の件数"), false);
    incCount.source = QStringLiteral("計算値：増加資産の件数");
    incFirst.source = QStringLiteral("計算値：増加資産");
    // The rows are a vector of pointers without a source of their own. Their phrase is the same as
    // that of incFirst, since both speak of the listed assets as such.
    incRowsSource = QStringLiteral("計算値：増加資産");
    incQuantity.source = QStringLiteral("計算値：増加資産の合計数量");
    incCost.source = QStringLiteral("計算値：増加資産の取得価額");
    decCount.source = QStringLiteral("計算値：減少資産の件数");
    decFirst.source = QStringLiteral("計算値：減少資産");
    decRowsSource = QStringLiteral("計算値：減少資産");
    decQuantity.source = QStringLiteral("計算値：減少資産の合計数量");
    decCost.source = QStringLiteral("計算値：減少資産の取得価額");
    calcTotalValue.source = QStringLiteral("計算値：合計の価額");
    calcTotalTaxBase.source = QStringLiteral("計算値：合計の課税標準額");
    // From here on the texts begin with 計算値, which marks figures worked out from the detail rows,
    // not read from a field of the return.
    SetSources(calcIncCost, QStringLiteral("計算値：増加額の"), QString(), true);
    SetSources(calcDecCost, QStringLiteral("計算値：減少額の"), QString(), true);
    SetSources(calcValuation, QStringLiteral("計算値：評価額の"), QString(), true);
    SetSources(calcTaxBase, QStringLiteral("計算値：標準額の"), QString(), true);
    SetSources(calcIncQuantity, QStringLiteral("計算値：件数の"), QString(), true);
}
