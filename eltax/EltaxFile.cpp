// SPDX-License-Identifier: GPL-3.0-or-later
#include "eltax/EltaxFile.h"

#include "eltax/EltaxForms.h"
#include "eltax/EltaxSections.h"
#include "eltax/EltaxXmlDocument.h"
#include "eltax/SZeiEltaxValues.h"
#include "platform/prompt/MessageBox.h"
#include "taxreturn/ScsTree.h"

namespace
{

// Turns one record of return values into the XML tree of a single tax file and saves it.
// WriteEltaxFile narrows the include flags, has BuildShinkokuUnit fill a local document, and saves
// that document only while the shared error list is still empty. Tax data comes first under the
// root, then the signature section, then the system section. Within the tax data a management
// branch describes the forms and attachments that a second branch carries, so one set of flags and
// one attachment list have to drive both. The section writers attach to the parent they are given
// and return the element they made.
struct FormEntry {
    const char *id;
    const char16_t *name;
};
// Indexed by the formIndex of WriteFormAttr, which follows the included array in WriteTaxData: 0
// return, 1 increase, 2 decrease. Reorder the two together. The ids are also the names of the form
// elements created in EltaxForms.cpp, so a changed id has to change there as well.
const FormEntry kForms[] = {
    {"R0513AA150", u"償却資産申告書（償却資産課税台帳）"},
    {"R0513AB140", u"種類別明細書（増加資産・全資産用）"},
    {"R0513AC140", u"種類別明細書（減少資産用）"},
};

struct Procedure {
    const char *id;
    const char16_t *name;
};
// WriteKanriInf takes entry 0 for returnKind 0 and entry 1 for any other value.
const Procedure kProcedures[] = {
    {"R0513500", u"固定資産税（償却資産）　全資産申告（電算処理分）"},
    {"R0513510", u"固定資産税（償却資産）　増加資産／減少資産申告"},
};

} // namespace

// The result looks at the whole list, so a message already in errors on entry also makes it false.
// WriteEltaxFile therefore passes a fresh list.
bool BuildShinkokuUnit(CEltaxXmlDocument &doc, bool includeReturn, bool includeIncrease, bool includeDecrease,
                       const CSZeiEltaxValues &values, EltaxErrors &errors)
{
    CEltaxXmlElement *root = doc.CreateRoot();
    // Declared on the root, the gen prefix is in scope for every element below it.
    SetEltaxAttribute(doc, root, QStringLiteral("xmlns:gen"), EltaxGeneralNamespace());
    SetEltaxAttribute(doc, root, QStringLiteral("id"), QStringLiteral("SHINKOKU_UNIT"));
    WriteTaxData(doc, errors, root, includeReturn, includeIncrease, includeDecrease, values,
                 values.kanaHelper);
    WriteSignatureInf(doc, root);
    WriteSystemInf(doc, errors, root, values);
    return errors.isEmpty();
}

bool WriteEltaxFile(const QString &path, bool includeReturn, bool includeIncrease, bool includeDecrease,
                    const CSZeiEltaxValues &values)
{
    // A sheet with no rows is dropped before the build starts, so neither its FORM_ATTR nor its
    // form is written. The return itself depends on no row count.
    if (values.incCount.value == 0)
        includeIncrease = false;
    if (values.decCount.value == 0)
        includeDecrease = false;
    CEltaxXmlDocument doc;
    EltaxErrors errors;
    if (!BuildShinkokuUnit(doc, includeReturn, includeIncrease, includeDecrease, values, errors)) {
        TvrMessageBox(errors.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), QStringLiteral("エラー"),
                      MB_OK);
        return false;
    }
    if (!doc.Save(path)) {
        // The two-argument arg() fills both markers in one pass, so a path that itself contains
        // "%2" is shown unchanged. Two chained calls would put the error text into the path.
        TvrMessageBox(
            QStringLiteral("ファイルを出力できませんでした。\r\n%1\r\n%2\r\n").arg(path, doc.LastError()),
            QStringLiteral("エラー"), MB_OK);
        return false;
    }
    TvrMessageBox(QStringLiteral("ファイルを出力しました。"), QString(), MB_OK);
    return true;
}

CEltaxXmlElement *WriteTaxData(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *root,
                               bool includeReturn, bool includeIncrease, bool includeDecrease,
                               const CSZeiEltaxValues &values, const CImmLib *kana)
{
    // Return kind 0 has no decrease sheet. The flag is cleared before its first use because both
    // the FORM_ATTR loop and the form call below read it; clearing it later would announce a form
    // that is not in the file.
    includeDecrease = includeDecrease && values.returnKind != 0;
    CEltaxXmlElement *kanriInf = AddEmptyIdElement(doc, root, QStringLiteral("KOUSEI_KANRI_INF"));
    CEltaxXmlElement *kanri = AddEmptyIdElement(doc, kanriInf, QStringLiteral("KOUSEI_KANRI"));
    WriteKanriInf(doc, errors, kanri, values);
    const bool included[] = {includeReturn, includeIncrease, includeDecrease};
    for (int i = 0; i < 3; ++i)
        if (included[i])
            WriteFormAttr(doc, errors, kanri, i, kana);
    // The list is flat, three strings to an attachment: name, file name, data. An incomplete group
    // at the end is ignored: 7 strings give 2 attachments and the seventh is not read.
    const qsizetype attachments = values.attachments.size() / 3;
    for (qsizetype i = 0; i < attachments; ++i)
        WriteTenpuAttr(doc, kanri, values.attachments[3 * i], values.attachments[3 * i + 1]);
    WriteGyomuProc(doc, errors, kanri, values, kana);
    WriteGyomuTax(doc, errors, kanri, values, kana);

    // A sibling of KOUSEI_KANRI, not a child: both hang under KOUSEI_KANRI_INF.
    CEltaxXmlElement *taxData = AddEmptyIdElement(doc, kanriInf, QStringLiteral("TAX_DATA"));
    if (includeReturn)
        WriteFormAA150(errors, doc, taxData, values, kana);
    if (includeIncrease)
        WriteFormAB140(doc, errors, taxData, values, kana);
    if (includeDecrease)
        WriteFormAC140(doc, errors, taxData, values, kana);
    // Written even without attachments; it then holds just YUSO_KBN.
    CEltaxXmlElement *tenpuInf = AddEmptyElement(doc, taxData, QStringLiteral("TENPU_INF"));
    AddEltaxElement(doc, tenpuInf, QStringLiteral("YUSO_KBN"), QStringLiteral("0"), false);
    // Same order as the TENPU_ATTR loop above, so the nth TENPU belongs to the nth TENPU_ATTR. For
    // i = 1 that loop read strings 3 and 4 and this one reads string 5. The name stands in
    // TENPU_ATTR, and TENPU_NAME here stays empty.
    for (qsizetype i = 0; i < attachments; ++i) {
        CEltaxXmlElement *tenpu = AddEmptyElement(doc, tenpuInf, QStringLiteral("TENPU"));
        AddEltaxElement(doc, tenpu, QStringLiteral("TENPU_DATA"), values.attachments[3 * i + 2], false);
        AddEmptyElement(doc, tenpu, QStringLiteral("Signature"));
        AddEmptyElement(doc, tenpu, QStringLiteral("TENPU_NAME"));
    }
    return kanriInf;
}

CEltaxXmlElement *WriteKanriInf(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                const CSZeiEltaxValues &values)
{
    const Procedure &proc = kProcedures[values.returnKind == 0 ? 0 : 1];
    CEltaxXmlElement *inf = AddEmptyIdElement(doc, parent, QStringLiteral("KANRI_INF"));
    AddEltaxRawElement(doc, errors, inf, false, QStringLiteral("KOUSEI_KANRI_VR"),
                       QStringLiteral("構成管理情報版番号"), QStringLiteral("0001"));
    // Without a municipality node the code is 0, and it still goes through the numeric writer so
    // that the element keeps its place.
    const int code = values.municipalityNode
                         ? EltaxLeadingInt(values.municipalityNode->GetStringAt(CScsNode::OrgCode))
                         : 0;
    AddEltaxNumericElement(doc, errors, inf, false, QStringLiteral("ORG1_CD"), values.municipalityNodeSource,
                           code, QStringLiteral("半5"));
    AddEltaxRawElement(doc, errors, inf, false, QStringLiteral("PROC_ID"), QStringLiteral("手続ＩＤ"),
                       QLatin1String(proc.id));
    AddEltaxRawElement(doc, errors, inf, false, QStringLiteral("PROC_NAME"), QStringLiteral("手続名称"),
                       QString::fromUtf16(proc.name));
    AddEltaxRawElement(doc, errors, inf, false, QStringLiteral("FIRST_RCPT_NUM"),
                       QStringLiteral("初回受付番号"), QString());
    return inf;
}

CEltaxXmlElement *WriteFormAttr(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                int formIndex, const CImmLib *kana)
{
    // An index outside 0 to 2 falls back to the return's entry instead of reading past the table;
    // -1 and 3 both give R0513AA150.
    const FormEntry &form = kForms[formIndex >= 0 && formIndex < 3 ? formIndex : 0];
    CEltaxXmlElement *attr = AddEmptyElement(doc, parent, QStringLiteral("FORM_ATTR"));
    AddEltaxTextElement(doc, errors, attr, false, QStringLiteral("FORM_ID"), QStringLiteral("申告書様式ＩＤ"),
                        QLatin1String(form.id), QStringLiteral("半10"), kana);
    AddEltaxTextElement(doc, errors, attr, false, QStringLiteral("FORM_NAME"),
                        QStringLiteral("申告書様式名称"), QString::fromUtf16(form.name),
                        QStringLiteral("全60"), kana);
    AddEltaxTextElement(doc, errors, attr, false, QStringLiteral("FORM_FILE_NAME"),
                        QStringLiteral("申告書様式ファイル名"), QString(), QStringLiteral("全60"), kana);
    AddEltaxTextElement(doc, errors, attr, false, QStringLiteral("FORM_XSL_NAME"),
                        QStringLiteral("申告書様式XSL名"), QString(), QStringLiteral("全60"), kana);
    return attr;
}

// Takes no error list: the name and file name are written as they come and cannot add a message.
CEltaxXmlElement *WriteTenpuAttr(CEltaxXmlDocument &doc, CEltaxXmlElement *parent, const QString &name,
                                 const QString &fileName)
{
    CEltaxXmlElement *attr = AddEmptyIdElement(doc, parent, QStringLiteral("TENPU_ATTR"));
    AddEltaxElement(doc, attr, QStringLiteral("TENPU_NAME"), name, false);
    AddEltaxElement(doc, attr, QStringLiteral("TENPU_FILE_NAME"), fileName, false);
    return attr;
}

// Creates just the empty containers, hence no values and no error list in its parameters.
CEltaxXmlElement *WriteSignatureInf(CEltaxXmlDocument &doc, CEltaxXmlElement *root)
{
    CEltaxXmlElement *inf = AddEmptyIdElement(doc, root, QStringLiteral("Signature_INF"));
    AddEmptyIdElement(doc, inf, QStringLiteral("Signature_DATA"));
    AddEmptyIdElement(doc, inf, QStringLiteral("ATT_INF"));
    return inf;
}

CEltaxXmlElement *WriteSystemInf(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *root,
                                 const CSZeiEltaxValues &values)
{
    CEltaxXmlElement *inf = AddEmptyIdElement(doc, root, QStringLiteral("SYSTEM_INF"));
    AddEmptyIdElement(doc, inf, QStringLiteral("SYSTEM_DATA"));
    CEltaxXmlElement *update = AddEmptyIdElement(doc, inf, QStringLiteral("NOUZEI_UPDATE"));
    const QString stamp = QStringLiteral("yyyymmddhhmmss");
    AddEltaxTimestampElement(doc, errors, update, false, QStringLiteral("SDATE"), values.createTime.source,
                             stamp, values.createTime.value);
    AddEltaxTimestampElement(doc, errors, update, false, QStringLiteral("UDATE"), values.updateTime.source,
                             stamp, values.updateTime.value);
    // Values that do not depend on the record, written in table order. Entries with empty text
    // stay in the table so that their elements still appear. Name and text are read as Latin-1 and
    // so must be plain ASCII, while the Japanese labels need UTF-16.
    const struct {
        const char *name;
        const char *text;
        const char16_t *source;
    } kFixed[] = {{"SIGN_DATE", "", u"申告データ最終署名日"}, {"SEND_DATE", "", u"申告データ送信日"},
                  {"RPT_INF", "40", u"申告データ申告状況"},   {"CREATE_SYS", "2", u"申告データ作成モード"},
                  {"INP_KBN", "1", u"申告データ入力モード"},  {"USER_FILE_NM", "", u"ユーザファイル名"}};
    for (const auto &f : kFixed)
        AddEltaxRawElement(doc, errors, update, false, QLatin1String(f.name), QString::fromUtf16(f.source),
                           QLatin1String(f.text));
    return inf;
}
