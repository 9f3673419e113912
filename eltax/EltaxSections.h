// SPDX-License-Identifier: GPL-3.0-or-later
// The procedure section GYOMU_PROC (what is filed, to which office, by
// whom), the tax section GYOMU_TAX (the taxing office's data and the
// taxpayer's form information FORM_INF, which the forms refer to by idref)
// and the header attributes of every form root.
#pragma once

#include "eltax/EltaxElements.h"

class CSZeiEltaxValues;

// The eLTAX general namespace, bound to the prefix gen.
QString EltaxGeneralNamespace();
// The default namespace of the fixed-asset forms: the profile value
// Eltax/FormNamespace, "http://eltax.jp/KOTEI" when it is not set.
QString EltaxFormNamespace();

CEltaxXmlElement *WriteGyomuProc(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                 const CSZeiEltaxValues &values, const CImmLib *kana);
CEltaxXmlElement *WriteGyomuTax(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                const CSZeiEltaxValues &values, const CImmLib *kana);
// version: "150" for the return form, "140" for the detail sheets.
void WriteKoteiShiHeader(CEltaxXmlDocument &doc, CEltaxXmlElement *formRoot, const QString &version);
