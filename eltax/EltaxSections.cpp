// SPDX-License-Identifier: GPL-3.0-or-later
#include "eltax/EltaxSections.h"

#include "eltax/EltaxXmlDocument.h"
#include "eltax/SZeiEltaxValues.h"
#include "platform/profile/Profile.h"
#include "taxreturn/ScsTree.h"

namespace
{

// Writes the elements of one section under their parents, each with id.
class SectionWriter
{
public:
    // The document and error list are kept as references and kana as a plain pointer, none of them
    // owned. The writer is therefore a local of each section function and must not outlive that
    // call's arguments.
    SectionWriter(CEltaxXmlDocument &doc, EltaxErrors &errors, const CImmLib *kana)
        : m_doc(doc), m_errors(errors), m_kana(kana)
    {
    }
    CEltaxXmlElement *Container(CEltaxXmlElement *parent, const QString &name)
    {
        return AddEmptyIdElement(m_doc, parent, name);
    }
    // Carries no format code, so it suits fixed values and elements left empty. The text comes
    // before the source label here, while AddEltaxRawElement takes the label first. Both are
    // QString, so a swapped pair would still compile.
    void Raw(CEltaxXmlElement *parent, const QString &name, const QString &text, const QString &source)
    {
        AddEltaxRawElement(m_doc, m_errors, parent, true, name, source, text);
    }
    // For values that already travel with their own source label: the EltaxText is split so that
    // label and content cannot come from two different fields.
    void Text(CEltaxXmlElement *parent, const QString &name, const EltaxText &value, const QString &code)
    {
        AddEltaxTextElement(m_doc, m_errors, parent, true, name, value.source, value.value, code, m_kana);
    }
    // For bare strings, such as those read from the municipality node, where the caller has to
    // supply the label itself. The order is value, source, code, all QString, so the compiler will
    // not catch a mix-up.
    void Text(CEltaxXmlElement *parent, const QString &name, const QString &value, const QString &source,
              const QString &code)
    {
        AddEltaxTextElement(m_doc, m_errors, parent, true, name, source, value, code, m_kana);
    }
    // The value is a plain int, dates included; the format code alone tells AddEltaxNumericElement
    // how to render it.
    void Number(CEltaxXmlElement *parent, const QString &name, int value, const QString &source,
                const QString &code)
    {
        AddEltaxNumericElement(m_doc, m_errors, parent, true, name, source, value, code);
    }

private:
    CEltaxXmlDocument &m_doc;
    EltaxErrors &m_errors;
    const CImmLib *m_kana;
};

// Without a municipality node this gives a null string instead of dereferencing the pointer, so
// the section is still built and the formatters receive an empty value under
// municipalityNodeSource.
QString NodeString(const CSZeiEltaxValues &values, int index)
{
    return values.municipalityNode ? values.municipalityNode->GetStringAt(index) : QString();
}

} // namespace

QString EltaxGeneralNamespace()
{
    return QStringLiteral("http://eltax.jp/general");
}

QString EltaxFormNamespace()
{
    return CProfile().GetProfileString(QStringLiteral("Eltax"), QStringLiteral("FormNamespace"),
                                       QStringLiteral("http://eltax.jp/KOTEI"));
}

// Calls run in file order, since the tree keeps children in the order they are added; moving a
// line moves the element in the output. There is no early return: the errors list goes to each
// element helper, and the GYOMU_PROC element is returned in any case, so a non-null result does
// not mean the values were accepted.
CEltaxXmlElement *WriteGyomuProc(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                 const CSZeiEltaxValues &values, const CImmLib *kana)
{
    SectionWriter w(doc, errors, kana);
    // Decides RPT_KBN and RPT_NAME together so that code and name agree: returnKind 0 gives 500
    // with 全資産申告, any other value gives 510 with 増加資産・減少資産申告.
    const bool allAssets = values.returnKind == 0;
    CEltaxXmlElement *proc = w.Container(parent, QStringLiteral("GYOMU_PROC"));
    SetEltaxAttribute(doc, proc, QStringLiteral("id"), QStringLiteral("GYOMU_PROC"));

    CEltaxXmlElement *inf = w.Container(proc, QStringLiteral("PROC_INF"));
    SetEltaxAttribute(doc, inf, QStringLiteral("id"), QStringLiteral("PROC_INF"));
    w.Raw(inf, QStringLiteral("GYOMU_KBN"), QStringLiteral("R0"), QStringLiteral("業務区分"));
    // The node's text becomes an int first, which cannot hold leading zeros, so the width of the
    // written code depends on the 半3 format.
    w.Number(inf, QStringLiteral("ORG2_CD"), EltaxLeadingInt(NodeString(values, CScsNode::OrgCode2)),
             values.municipalityNodeSource, QStringLiteral("半3"));
    w.Raw(inf, QStringLiteral("ORG3_CD"), QStringLiteral("000000"), QStringLiteral("所属コード"));
    w.Text(inf, QStringLiteral("ORG1_NAME"), NodeString(values, CScsNode::Addressee),
           values.municipalityNodeSource, QStringLiteral("全40"));
    // SDATE and EDATE use zyymmdd but RPT_DATE uses yymmdd, so the codes are not interchangeable
    // between these dates.
    w.Number(inf, QStringLiteral("SDATE"), values.assessmentDate.value, values.assessmentDate.source,
             QStringLiteral("zyymmdd"));
    // The end date is a constant 0, not a field of values, which is why its label is spelled out
    // here.
    w.Number(inf, QStringLiteral("EDATE"), 0, QStringLiteral("期別（至）"), QStringLiteral("zyymmdd"));
    w.Number(inf, QStringLiteral("RPT_DATE"), values.createDate.value, values.createDate.source,
             QStringLiteral("yymmdd"));
    w.Raw(inf, QStringLiteral("TAX_KBN"), QStringLiteral("513"), QStringLiteral("税目区分"));
    w.Raw(inf, QStringLiteral("RPT_KBN"), allAssets ? QStringLiteral("500") : QStringLiteral("510"),
          QStringLiteral("申告区分"));
    w.Raw(inf, QStringLiteral("TAX_NAME"), QStringLiteral("固定資産税（償却資産）"),
          QStringLiteral("税目名"));
    w.Raw(inf, QStringLiteral("RPT_NAME"),
          allAssets ? QStringLiteral("全資産申告") : QStringLiteral("増加資産・減少資産申告"),
          QStringLiteral("申告名"));
    w.Raw(inf, QStringLiteral("MAKE_KBN"), QStringLiteral("1"), QStringLiteral("作成区分"));
    w.Raw(inf, QStringLiteral("REV_RCPT_NUM"), QString(), QStringLiteral("訂正受付番号"));

    CEltaxXmlElement *user = w.Container(proc, QStringLiteral("USER_INF"));
    w.Text(user, QStringLiteral("USER_ID"), values.userId, QStringLiteral("半11"));
    w.Text(user, QStringLiteral("KANA"), values.companyKana, QStringLiteral("全80"));
    w.Text(user, QStringLiteral("NAME"), values.companyName, QStringLiteral("全80"));
    CEltaxXmlElement *honten = w.Container(user, QStringLiteral("HONTEN"));
    w.Text(honten, QStringLiteral("HONTEN_ADDR"), values.taxAddress, QStringLiteral("全80"));
    w.Text(honten, QStringLiteral("HONTEN_ZIP"), values.taxZip, QStringLiteral("zipcode"));
    w.Text(honten, QStringLiteral("HONTEN_TEL"), values.taxTel, QStringLiteral("tel-number"));
    // DAIHYO hangs under USER_INF beside HONTEN, not inside it. T_RCPT_NUM and HOJIN_NUMBER go
    // back to the user element afterwards and so follow both blocks.
    CEltaxXmlElement *daihyo = w.Container(user, QStringLiteral("DAIHYO"));
    w.Raw(daihyo, QStringLiteral("DAIHYOKAKU_CD"), QStringLiteral("01"), QStringLiteral("代表者資格"));
    w.Text(daihyo, QStringLiteral("DAIHYO_KANA"), values.item2PersonKana, QStringLiteral("全40"));
    w.Text(daihyo, QStringLiteral("DAIHYO_NAME"), values.item2PersonName, QStringLiteral("全40"));
    w.Text(daihyo, QStringLiteral("DAIHYO_ADDR"), values.repAddress, QStringLiteral("全80"));
    w.Text(daihyo, QStringLiteral("DAIHYO_ZIP"), values.repZip, QStringLiteral("zipcode"));
    w.Text(daihyo, QStringLiteral("DAIHYO_TEL"), values.repTel, QStringLiteral("tel-number"));
    w.Raw(user, QStringLiteral("T_RCPT_NUM"), QString(), QStringLiteral("届出受付番号"));
    w.Text(user, QStringLiteral("HOJIN_NUMBER"), values.item3Number, QStringLiteral("半13"));

    CEltaxXmlElement *office = w.Container(proc, QStringLiteral("JIGYOSHO_INF"));
    w.Raw(office, QStringLiteral("JIGYOSHO_KANA"), QString(), QStringLiteral("事業所フリガナ"));
    // For an individual both the office name and HONSHI_KBN are passed empty; otherwise the trade
    // name goes with the fixed code 11. The two conditions have to stay in step.
    w.Raw(office, QStringLiteral("JIGYOSHO_NAME"),
          values.individual ? QString() : values.item2TradeName.value, QStringLiteral("事業所名"));
    w.Raw(office, QStringLiteral("HONSHI_KBN"), values.individual ? QString() : QStringLiteral("11"),
          QStringLiteral("本支店区分"));

    CEltaxXmlElement *agent = w.Container(proc, QStringLiteral("DAIRI_INF"));
    w.Text(agent, QStringLiteral("DAIRI_ID"), values.agentUserId, QStringLiteral("半11"));
    w.Text(agent, QStringLiteral("DAIRI_NAME"), values.item7Name, QStringLiteral("全40"));
    w.Text(agent, QStringLiteral("DAIRI_TEL"), values.item7Tel, QStringLiteral("tel-number"));

    CEltaxXmlElement *joint = w.Container(proc, QStringLiteral("RENTAI_INF"));
    static const QString kDigits = QStringLiteral("１２３４５６７８９");
    // The element name takes the ASCII digit and the label its full-width twin: i = 3 gives
    // RENTAI3_ID and 連帯納税者３ＩＤ. kDigits holds nine characters, so raising the loop limit alone
    // would index past its end.
    for (int i = 1; i <= 9; ++i)
        w.Raw(joint, QStringLiteral("RENTAI%1_ID").arg(i), QString(),
              QStringLiteral("連帯納税者") + kDigits[i - 1] + QStringLiteral("ＩＤ"));
    return proc;
}

// Returns GYOMU_TAX, not the KOTEI element inside it. KOTEI is added after ORG_INF and STIME, so a
// caller that needs it has to find it among the children.
CEltaxXmlElement *WriteGyomuTax(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                const CSZeiEltaxValues &values, const CImmLib *kana)
{
    SectionWriter w(doc, errors, kana);
    CEltaxXmlElement *tax = w.Container(parent, QStringLiteral("GYOMU_TAX"));
    CEltaxXmlElement *org = w.Container(tax, QStringLiteral("ORG_INF"));
    w.Raw(org, QStringLiteral("ADDR_CD"), QString(), QStringLiteral("課税地住所コード"));
    w.Text(org, QStringLiteral("KAZEI_ADDR"), values.item15Place1, QStringLiteral("全80"));
    // Names are plain ASCII and labels UTF-16 literals, hence the two different conversions in the
    // loop. The table order is the element order in ORG_INF.
    const struct {
        const char *name;
        const char16_t *source;
    } kEmpty[] = {{"KAZEI_ZIP", u"課税地郵便番号"}, {"KAZEI_TEL", u"課税地電話番号"},
                  {"HOGEN_NUM", u"法源番号"},       {"KANRI_NUM", u"管理番号"},
                  {"KAZEI_NUM", u"課税番号"},       {"HOJO_NUM", u"補助番号"},
                  {"STF_NUM", u"担当者番号"}};
    for (const auto &e : kEmpty)
        w.Raw(org, QLatin1String(e.name), QString(), QString::fromUtf16(e.source));
    w.Container(tax, QStringLiteral("STIME"));
    CEltaxXmlElement *kotei = w.Container(tax, QStringLiteral("KOTEI"));
    // Declared on KOTEI so that the prefix is in scope for FORM_INF and whatever else is placed
    // below; a gen: name outside this element would have no binding.
    SetEltaxAttribute(doc, kotei, QStringLiteral("xmlns:gen"), EltaxGeneralNamespace());

    CEltaxXmlElement *form = w.Container(kotei, QStringLiteral("FORM_INF"));
    // The forms' idref values have to match this string exactly, so it cannot be changed here
    // alone.
    SetEltaxAttribute(doc, form, QStringLiteral("id"), QStringLiteral("FORM_INF"));
    w.Text(form, QStringLiteral("SHOYU_CD"), values.ownerCode, QStringLiteral("半20"));
    w.Text(form, QStringLiteral("SHOYU_ZIP"), values.item1Zip, QStringLiteral("zipcode"));
    w.Text(form, QStringLiteral("SHOYU_ADDR_KANA"), values.item1Kana, QStringLiteral("全80"));
    w.Text(form, QStringLiteral("SHOYU_ADDR"), values.item1Address, QStringLiteral("全80"));
    w.Text(form, QStringLiteral("SHOYU_TEL"), values.item1Tel, QStringLiteral("tel-number"));
    w.Text(form, QStringLiteral("SHOYU_KANA"), values.item2CompanyKana, QStringLiteral("全80"));
    w.Text(form, QStringLiteral("SHOYU_NAME"), values.item2CompanyName, QStringLiteral("全80"));
    w.Text(form, QStringLiteral("JIGYO_NAME"), values.item4Business, QStringLiteral("shokugyo"));
    // The capital arrives as text and goes through the text path with the kingaku code, unlike the
    // start date below, which is an int.
    w.Text(form, QStringLiteral("JIGYO_SHIHON"), values.item4Capital, QStringLiteral("kingaku"));
    w.Number(form, QStringLiteral("JIGYO_KAISHI"), values.item5StartDate.value, values.item5StartDate.source,
             QStringLiteral("yymm"));
    w.Text(form, QStringLiteral("OUTO_KAKARI"), values.responderSection, QStringLiteral("全40"));
    w.Text(form, QStringLiteral("OUTO_NAME"), values.item6Name, QStringLiteral("全40"));
    w.Text(form, QStringLiteral("OUTO_TEL"), values.item6Tel, QStringLiteral("tel-number"));
    // Only the second and third places are written here; the first, item15Place1, is already in
    // ORG_INF as KAZEI_ADDR, under a different format code.
    w.Text(form, QStringLiteral("SHOZAI_ADDR2"), values.item15Place2, QStringLiteral("address"));
    w.Text(form, QStringLiteral("SHOZAI_ADDR3"), values.item15Place3, QStringLiteral("address"));
    return tax;
}

// Takes no error list, so nothing is reported from here. The order of the calls sets the order of
// the attributes on the form root.
void WriteKoteiShiHeader(CEltaxXmlDocument &doc, CEltaxXmlElement *formRoot, const QString &version)
{
    // As the default namespace it covers the form root and its unprefixed descendants, while gen:
    // names keep their own binding.
    SetEltaxAttribute(doc, formRoot, QStringLiteral("xmlns"), EltaxFormNamespace());
    SetEltaxAttribute(doc, formRoot, QStringLiteral("vr"), version);
    SetEltaxAttribute(doc, formRoot, QStringLiteral("page"), QString());
    SetEltaxAttribute(doc, formRoot, QStringLiteral("seiseiSoft"), QStringLiteral("Omnital"));
    static const char *const kEmpty[] = {"seiseiVr", "seiseiDay", "seiseiNM", "koshinSoft",
                                         "koshinVr", "koshinDay", "koshinNM", "taari"};
    // These attributes are passed as empty strings, not left out.
    for (const char *name : kEmpty)
        SetEltaxAttribute(doc, formRoot, QLatin1String(name), QString());
}
