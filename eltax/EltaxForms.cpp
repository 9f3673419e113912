// SPDX-License-Identifier: GPL-3.0-or-later
#include "eltax/EltaxForms.h"

#include <functional>

#include "eltax/EltaxIdouRows.h"
#include "eltax/EltaxSections.h"
#include "eltax/EltaxXmlDocument.h"
#include "eltax/SZeiEltaxValues.h"
#include "taxreturn/SZeiRecords.h"

namespace
{

using TextField = EltaxText CSZeiEltaxValues::*;
using DateField = EltaxNumber CSZeiEltaxValues::*;

// The identification part of the return: element, idref, type and value
// (a text or a date of the record).
struct ReturnItem {
    const char *element;
    // An empty string where the item refers to nothing. SHOYU_CD and SHOYU_NAME are also used by
    // the sheet header in WriteSheet, so rename them in both places.
    const char *idref;
    const char16_t *type;
    // Each table row sets exactly one of text and date. WriteFormAA150 tests date first and
    // otherwise follows text unchecked, so a row with both null would be undefined behaviour, and
    // with both set the text would be ignored.
    TextField text;
    DateField date;
};

// The loop in WriteFormAA150 writes the elements in this order, so a row's position is part of the
// file layout. The member pointers let that one loop read any field: AAA00600, for example, takes
// item5StartDate as a number in the form "yymm".
const ReturnItem kReturnItems[] = {
    {"AAA00100", "SHOYU_CD", u"syoyuusya", &CSZeiEltaxValues::ownerCode, nullptr},
    {"AAA00200", "", u"yy", nullptr, &CSZeiEltaxValues::fiscalYearDate},
    {"AAA00300", "RPT_DATE", u"yymmdd", nullptr, &CSZeiEltaxValues::createDate},
    {"AAA00400", "ORG1_NAME", u"全40", &CSZeiEltaxValues::submitTo, nullptr},
    {"AAA00500", "SHOYU_ADDR_KANA", u"a-kana", &CSZeiEltaxValues::item1Kana, nullptr},
    {"AAA_ZIP", "SHOYU_ZIP", u"zipcode", &CSZeiEltaxValues::item1Zip, nullptr},
    {"AAA_ADDR", "SHOYU_ADDR", u"address", &CSZeiEltaxValues::item1Address, nullptr},
    {"AAA_TEL_NUM", "SHOYU_TEL", u"tel-number", &CSZeiEltaxValues::item1Tel, nullptr},
    {"AAA_KANA", "SHOYU_KANA", u"n-kana", &CSZeiEltaxValues::item2CompanyKana, nullptr},
    {"AAA_NAME", "SHOYU_NAME", u"name", &CSZeiEltaxValues::item2CompanyName, nullptr},
    {"AAA_DAIHYO_KANA", "DAIHYO_KANA", u"n-kana", &CSZeiEltaxValues::item2PersonKana, nullptr},
    {"AAA_DAIHYO_NAME", "DAIHYO_NAME", u"name", &CSZeiEltaxValues::item2PersonName, nullptr},
    {"AAA_YAGO", "JIGYOSHO_NAME", u"yago", &CSZeiEltaxValues::item2TradeName, nullptr},
    {"AAA00550", "HOJIN_NUMBER", u"半13", &CSZeiEltaxValues::item3Number, nullptr},
    {"AAA_JIGYO_NAME", "JIGYO_NAME", u"shokugyo", &CSZeiEltaxValues::item4Business, nullptr},
    {"AAA_SHIHON_KEI", "JIGYO_SHIHON", u"kingaku", &CSZeiEltaxValues::item4Capital, nullptr},
    {"AAA00600", "JIGYO_KAISHI", u"yymm", nullptr, &CSZeiEltaxValues::item5StartDate},
    {"AAA00700", "OUTO_KAKARI", u"全40", &CSZeiEltaxValues::responderSection, nullptr},
    {"AAA00800", "OUTO_NAME", u"name", &CSZeiEltaxValues::item6Name, nullptr},
    {"AAA00900", "OUTO_TEL", u"tel-number", &CSZeiEltaxValues::item6Tel, nullptr},
    {"AAA_DAIRI_NAME", "", u"name", &CSZeiEltaxValues::item7Name, nullptr},
    {"AAA_DAIRI_TEL_NUM", "", u"tel-number", &CSZeiEltaxValues::item7Tel, nullptr},
    {"AAA01000", "", u"kubun1", &CSZeiEltaxValues::item8, nullptr},
    {"AAA01100", "", u"kubun1", &CSZeiEltaxValues::item9, nullptr},
    {"AAA01200", "", u"kubun1", &CSZeiEltaxValues::item10, nullptr},
    {"AAA01300", "", u"kubun1", &CSZeiEltaxValues::item11, nullptr},
    {"AAA01400", "", u"kubun1", &CSZeiEltaxValues::item12, nullptr},
    {"AAA01500", "", u"kubun1", &CSZeiEltaxValues::item13, nullptr},
    {"AAA01600", "", u"kubun1", &CSZeiEltaxValues::item14, nullptr},
    {"AAA01700", "KAZEI_ADDR", u"address", &CSZeiEltaxValues::item15Place1, nullptr},
    {"AAA01750", "SHOZAI_ADDR2", u"address", &CSZeiEltaxValues::item15Place2, nullptr},
    {"AAA01800", "SHOZAI_ADDR3", u"address", &CSZeiEltaxValues::item15Place3, nullptr},
    {"AAA01900", "", u"kubun1", &CSZeiEltaxValues::item16, nullptr},
    {"AAA02000", "", u"全200", &CSZeiEltaxValues::item16Lessor, nullptr},
    {"AAA02100", "", u"kubun1", &CSZeiEltaxValues::item17, nullptr},
    {"AAA02200", "", u"全500", &CSZeiEltaxValues::item18Remarks, nullptr},
};

// Pads the number to five digits: Name("AAB", 100) gives AAB00100. Numbers above 99999 would
// lengthen the name.
QString Name(const char *prefix, int number)
{
    return QString::asprintf("%s%05d", prefix, number);
}

// Writes the items of one form without id, idref where given.
class FormWriter
{
public:
    // Keeps references to the document and error list and a plain pointer to the kana helper. It
    // owns none of them, so a writer must not outlive the form function that creates it.
    FormWriter(CEltaxXmlDocument &doc, EltaxErrors &errors, const CImmLib *kana)
        : m_doc(doc), m_errors(errors), m_kana(kana)
    {
    }
    CEltaxXmlElement *T(CEltaxXmlElement *parent, const QString &name, const QString &source,
                        const QString &value, const QString &type, const QString &idref = QString())
    {
        return AddEltaxRefTextElement(m_doc, m_errors, parent, name, idref, source, value, type, m_kana);
    }
    // For values that carry their own label: the record's source text takes the place of a label
    // given by the caller.
    CEltaxXmlElement *T(CEltaxXmlElement *parent, const QString &name, const EltaxText &value,
                        const QString &type, const QString &idref = QString())
    {
        return T(parent, name, value.source, value.value, type, idref);
    }
    CEltaxXmlElement *N(CEltaxXmlElement *parent, const QString &name, const QString &source, int value,
                        const QString &type, const QString &idref = QString())
    {
        return AddEltaxRefNumericElement(m_doc, m_errors, parent, name, idref, source, value, type);
    }
    // Takes no format code. With the default empty text it makes the group elements, whose result
    // then serves as parent for further items.
    CEltaxXmlElement *R(CEltaxXmlElement *parent, const QString &name, const QString &source,
                        const QString &text = QString())
    {
        return AddEltaxRefRawElement(m_doc, m_errors, parent, name, QString(), source, text);
    }
    // The header is written straight after the form element is created, so it comes before any
    // field of the form.
    CEltaxXmlElement *Root(CEltaxXmlElement *taxData, const QString &name, const QString &version)
    {
        CEltaxXmlElement *root = AddEmptyElement(m_doc, taxData, name);
        WriteKoteiShiHeader(m_doc, root, version);
        return root;
    }

private:
    CEltaxXmlDocument &m_doc;
    EltaxErrors &m_errors;
    const CImmLib *m_kana;
};

// What differs between the two detail sheets.
struct SheetSpec {
    const char *p; // "AB" or "AC"
    QString formId;
    // The labels differ by sheet although the element numbers are the same; they are passed on as
    // source texts.
    QString codeLabel, costLabel, ratioLabel, valueLabel;
    QString input, correction; // ?A00400, ?A00500
    // Quantity and cost point into the values record and are dereferenced without a check, so both
    // sheets must set them.
    const EltaxNumber *quantity;
    const EltaxText *cost;
    // Held by value, not by pointer, because the decrease sheet has no such totals in the record
    // and supplies a label with an empty value on the spot.
    EltaxText totalValue, totalTaxBase;
    // The five total groups 増加額, 減少額, 評価額, 標準額, 件数; null: empty.
    const EltaxKindTexts *groups[5];
    // Must already be cut to the rows that exist, see RowCount; WriteSheet calls line for each
    // index from 0 up to it without a further check.
    int rowCount;
    // Receives an index counted from 0; the callable adds the first row's offset itself. It
    // captures the form function's parameters by reference, so the spec must not be kept after
    // that function returns.
    std::function<QString(int)> line;
};

// The seventeen fields of the template row, under one parent.
void WriteTemplateFields(FormWriter &w, CEltaxXmlElement *parent, const QString &prefix, const SheetSpec &s)
{
    // Built on each call rather than static, since four of the labels come from the sheet's spec.
    // The numbers are joined to the prefix, so 1450 under "ABC" gives ABC01450.
    const struct {
        int number;
        const QString label;
        const char16_t *type;
        bool date;
    } kFields[] = {
        {200, QStringLiteral("資産の種類"), u"kubun1", false},
        {300, s.codeLabel, u"半20", false},
        {400, QStringLiteral("資産の名称等"), u"全30", false},
        {500, QStringLiteral("数量"), u"数3", false},
        {600, QStringLiteral("取得年月"), u"yymm", true},
        {700, s.costLabel, u"kingaku", false},
        {800, QStringLiteral("耐用年数"), u"数2", false},
        {900, QStringLiteral("申告年度"), u"yy", true},
        {1000, s.ratioLabel, u"数5", false},
        {1100, s.valueLabel, u"kingaku", false},
        {1200, QStringLiteral("課税標準 率"), u"数3", false},
        {1300, QStringLiteral("課税標準 コード"), u"半5", false},
        {1400, QStringLiteral("課税標準額"), u"kingaku", false},
        {1450, QStringLiteral("限度額表示"), u"kubun1", false},
        {1500, QStringLiteral("事由"), u"kubun1", false},
        {1600, QStringLiteral("区分"), u"kubun1", false},
        {1700, QStringLiteral("摘要"), u"全100", false},
    };
    // Keeps the bytes alive for the whole loop, because Name receives a bare pointer into them.
    const QByteArray p = prefix.toLatin1();
    for (const auto &f : kFields) {
        const QString name = Name(p.constData(), f.number);
        const QString type = QString::fromUtf16(f.type);
        // The template carries no data, but each field still goes through the writer for its type:
        // date fields as the number 0, the rest as empty text.
        if (f.date)
            w.N(parent, name, f.label, 0, type);
        else
            w.T(parent, name, f.label, QString(), type);
    }
}

// Both sheets share this layout and differ just by what the spec holds. Block A is the header, B
// to D the work area, D10000 and D20000 the movement lines, E the totals. The calls are in file
// order, and messages collect in that order too.
CEltaxXmlElement *WriteSheet(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *taxData,
                             const CSZeiEltaxValues &values, const CImmLib *kana, const SheetSpec &s)
{
    FormWriter w(doc, errors, kana);
    const QString p = QLatin1String(s.p);
    // Joins the sheet prefix, block letter and number: for "AB", name('A', 100) gives ABA00100.
    // The temporary byte array lives until the end of the return expression, long enough for Name
    // to read it.
    auto name = [&p](char block, int number) {
        return Name((p + QLatin1Char(block)).toLatin1().constData(), number);
    };
    const QString kubun1 = QStringLiteral("kubun1");
    CEltaxXmlElement *root = w.Root(taxData, s.formId, QStringLiteral("140"));

    // The sheet header.
    w.T(root, name('A', 100), values.ownerCode, QStringLiteral("syoyuusya"), QStringLiteral("SHOYU_CD"));
    w.N(root, name('A', 200), values.fiscalYearDate.source, values.fiscalYearDate.value,
        QStringLiteral("yy"));
    w.T(root, p + QStringLiteral("A_NAME"), values.item2CompanyName, QStringLiteral("name"),
        QStringLiteral("SHOYU_NAME"));
    w.T(root, name('A', 300), QStringLiteral("全頁数"), QString(), QStringLiteral("数4"));
    // Both this and the next value are empty on the increase sheet; the decrease sheet sets them
    // in its spec.
    w.T(root, name('A', 400), QStringLiteral("異動入力区分"), s.input, kubun1);
    w.T(root, name('A', 500), QStringLiteral("修正入力区分"), s.correction, kubun1);

    // The work area: one template row, always empty.
    CEltaxXmlElement *work = w.R(root, name('B', 0), QStringLiteral("ワークエリア"));
    CEltaxXmlElement *row = w.R(work, name('B', 100), QStringLiteral("種類別明細書"));
    w.T(row, name('B', 200), QStringLiteral("行番号"), QString(), QStringLiteral("数7"));
    w.T(row, name('B', 300), QStringLiteral("異動区分"), QString(), kubun1);
    w.T(row, name('B', 400), QStringLiteral("異動事由"), QString(), kubun1);
    // The same seventeen fields twice, told apart by block letter: once under C00100, once under
    // D00100.
    WriteTemplateFields(w, w.R(row, name('C', 100), QStringLiteral("プレ申告明細")), p + QLatin1Char('C'), s);
    WriteTemplateFields(w, w.R(row, name('D', 100), QStringLiteral("異動明細")), p + QLatin1Char('D'), s);
    CEltaxXmlElement *own = w.R(row, name('D', 1800), QStringLiteral("団体独自明細"));
    static const QString kDigits = QStringLiteral("０１２３４５６７８９");
    // Ten items numbered D01900 to D02800, directly before D02900 below. The label takes two
    // full-width digits: i = 1 ends in ０１ and i = 10 in １０.
    for (int i = 1; i <= 10; ++i)
        w.R(own, name('D', 1800 + 100 * i),
            QStringLiteral("団体独自項目") + kDigits[i / 10] + kDigits[i % 10]);
    w.T(row, name('D', 2900), QStringLiteral("変更入力フラグ"), QString(), QStringLiteral("半1"));

    // One movement line per counted row.
    CEltaxXmlElement *csv = w.R(root, name('D', 10000), QStringLiteral("CSVデータ"));
    const QString lineName = name('D', 20000);
    const QString lineSource = QStringLiteral("種類別明細書");
    // All lines use the same element name, so their order is the row order. Formatting a line may
    // add messages to the shared list, and the loop goes on after one so that later rows are
    // checked as well.
    for (int i = 0; i < s.rowCount; ++i)
        w.R(csv, lineName, lineSource, s.line(i));

    // Totals.
    w.N(root, name('E', 100), s.quantity->source, s.quantity->value, QStringLiteral("数6"));
    w.T(root, name('E', 200), *s.cost, QStringLiteral("kingaku"));
    w.T(root, name('E', 300), s.totalValue, QStringLiteral("kingaku"));
    w.T(root, name('E', 400), s.totalTaxBase, QStringLiteral("kingaku"));
    static const QString kGroups[] = {QStringLiteral("増加額"), QStringLiteral("減少額"),
                                      QStringLiteral("評価額"), QStringLiteral("標準額"),
                                      QStringLiteral("件数")};
    // First element number of each group; the seven asset kinds follow in steps of 100. Group 0
    // covers 500 to 1100 and group 1 covers 1200 to 1800. Group 2 starts at 2600, so 1900 to 2500
    // are not written.
    static const int kFirst[] = {500, 1200, 2600, 3300, 4000};
    for (int g = 0; g < 5; ++g) {
        // The last group holds counts, not money, hence the shorter numeric format.
        const QString type = g == 4 ? QStringLiteral("数6") : QStringLiteral("kingaku");
        for (int k = 0; k < 7; ++k) {
            const QString element = name('E', kFirst[g] + 100 * k);
            // A sheet without this group still writes its seven elements, empty, to keep the
            // sequence whole. As there is no record value to bring a label, one is put together
            // from the group name and the kind's short word.
            if (s.groups[g])
                w.T(root, element, (*s.groups[g])[size_t(k)], type);
            else
                w.T(root, element, kGroups[g] + QLatin1Char(' ') + CSZeiEltaxValues::ShortKindWord(k),
                    QString(), type);
        }
    }
    return root;
}

// A row range trusted no further than the vector reaches.
int RowCount(int first, int count, size_t size)
{
    // The order of the tests matters: a negative first must be caught before the cast would turn
    // it into a huge number, and first >= size before the subtraction below could wrap around.
    if (first < 0 || count <= 0 || size_t(first) >= size)
        return 0;
    // With first 8, count 5 and 10 rows this gives 2, so the largest index read is 9.
    return int(std::min<size_t>(size_t(count), size - size_t(first)));
}

} // namespace

// Writes the table items first, then the AAB block of seven-column grids, one column for each
// asset kind. Unlike the two sheet functions it takes errors before doc.
CEltaxXmlElement *WriteFormAA150(EltaxErrors &errors, CEltaxXmlDocument &doc, CEltaxXmlElement *taxData,
                                 const CSZeiEltaxValues &values, const CImmLib *kana)
{
    FormWriter w(doc, errors, kana);
    CEltaxXmlElement *root = w.Root(taxData, QStringLiteral("R0513AA150"), QStringLiteral("150"));
    for (const ReturnItem &item : kReturnItems) {
        const QString type = QString::fromUtf16(item.type);
        if (item.date) {
            const EltaxNumber &v = values.*item.date;
            w.N(root, QLatin1String(item.element), v.source, v.value, type, QLatin1String(item.idref));
        } else {
            w.T(root, QLatin1String(item.element), values.*item.text, type, QLatin1String(item.idref));
        }
    }
    w.R(root, QStringLiteral("AAA02300"), QStringLiteral("連帯納税義務者人数"));

    const QString kingaku = QStringLiteral("kingaku");
    // Writes seven elements from the given number in steps of 100: grid(800, ...) fills AAB00800
    // to AAB01400 and the next grid starts at 1500. Starts within a run must therefore lie 700
    // apart, or names would repeat.
    auto grid = [&](int first, const EltaxKindTexts &texts, const QString &type) {
        for (int k = 0; k < 7; ++k)
            w.T(root, Name("AAB", first + 100 * k), texts[size_t(k)], type);
    };
    grid(100, values.acquiredEarlier, kingaku);
    grid(800, values.decreasedLastYear, kingaku);
    grid(1500, values.acquiredLastYear, kingaku);
    grid(2200, values.netTotal, kingaku);
    // Takes the single number between two grids: the one above ends at 2800 and the book values
    // below begin at 3000.
    w.N(root, QStringLiteral("AAB02900"), QStringLiteral("対象年"), 0, QStringLiteral("yy"));
    static const QString kDigits = QStringLiteral("１２３４５６７");
    // The record gives no book values, so these seven, AAB03000 to AAB03600, are written empty
    // with labels numbered １ to ７.
    for (int k = 0; k < 7; ++k)
        w.T(root, Name("AAB", 3000 + 100 * k),
            QStringLiteral("帳簿価額 ") + kDigits[k] + QStringLiteral(" ホ"), QString(), kingaku);
    grid(3700, values.valuation, kingaku);
    grid(4400, values.decidedPrice, kingaku);
    grid(5100, values.taxBase, kingaku);
    grid(5800, values.assetCount, QStringLiteral("数6"));
    return root;
}

CEltaxXmlElement *WriteFormAB140(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *taxData,
                                 const CSZeiEltaxValues &values, const CImmLib *kana)
{
    // The values are matched to SheetSpec by position. Exchanging two neighbours of the same type,
    // such as two labels, still compiles, so keep this list in the order of the struct. The null
    // second group stands for decreases, which this sheet leaves empty.
    SheetSpec s{
        "AB",
        QStringLiteral("R0513AB140"),
        QStringLiteral("資産コード"),
        QStringLiteral("取得価額（イ）"),
        QStringLiteral("減価残存率（ロ）"),
        QStringLiteral("価額（ハ）"),
        QString(),
        QString(),
        &values.incQuantity,
        &values.incCost,
        values.calcTotalValue,
        values.calcTotalTaxBase,
        {&values.calcIncCost, nullptr, &values.calcValuation, &values.calcTaxBase, &values.calcIncQuantity},
        RowCount(values.incFirst.value, values.incCount.value, values.incRows.size()),
        [&](int i) {
            // RowCount guarantees that incFirst + i lies inside the vector. The entry itself is
            // dereferenced unchecked, so it must not be null. The return kind goes along because
            // it decides whether the line carries the valuation fields.
            return WriteIdouRowZouka(errors, values, *values.incRows[size_t(values.incFirst.value + i)], kana,
                                     values.returnKind);
        }};
    return WriteSheet(doc, errors, taxData, values, kana, s);
}

CEltaxXmlElement *WriteFormAC140(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *taxData,
                                 const CSZeiEltaxValues &values, const CImmLib *kana)
{
    // -1 stands for a missing municipality entry. It matches neither case below, so the input code
    // (A00400) stays empty; mode 0 gives "2" and mode 1 gives "1".
    const int partialMode = values.municipalityEntry ? values.municipalityEntry->partialMode : -1;
    // Filled by position, like the spec of the increase sheet. The record supplies just the
    // decrease group; the other four are null and come out as empty elements.
    SheetSpec s{"AC",
                QStringLiteral("R0513AC140"),
                QStringLiteral("抹消コード"),
                QStringLiteral("取得価額"),
                QStringLiteral("減価残存率"),
                QStringLiteral("価額"),
                partialMode == 0   ? QStringLiteral("2")
                : partialMode == 1 ? QStringLiteral("1")
                                   : QString(),
                QStringLiteral("1"),
                &values.decQuantity,
                &values.decCost,
                {QString(), QStringLiteral("合計 価額")},
                {QString(), QStringLiteral("合計 課税標準額")},
                {nullptr, &values.calcDecCost, nullptr, nullptr, nullptr},
                RowCount(values.decFirst.value, values.decCount.value, values.decRows.size()),
                [&](int i) {
                    // Needs no return kind, since WriteTaxData drops this sheet for kind 0.
                    return WriteIdouRowGensyou(errors, values,
                                               *values.decRows[size_t(values.decFirst.value + i)], kana);
                }};
    return WriteSheet(doc, errors, taxData, values, kana, s);
}
