// SPDX-License-Identifier: GPL-3.0-or-later
// One eLTAX file: the depreciable-asset tax return of one municipality.
// The document is built whole (root, management sections, procedure and
// tax sections, the forms, attachment, signature and system sections);
// when a value failed its check the user sees every message in one box
// captioned "エラー" and nothing is written; otherwise the file is written
// and only then reported as written.
#pragma once

#include "eltax/EltaxElements.h"

class CSZeiEltaxValues;

// True when the document had no errors and the file is on disk. A failed
// write is reported under "エラー" and leaves no file behind.
bool WriteEltaxFile(const QString &path, bool includeReturn, bool includeIncrease, bool includeDecrease,
                    const CSZeiEltaxValues &values);
// Builds the tree into doc; the error messages, in writing order, go to
// errors. True when there were none. Shows nothing.
bool BuildShinkokuUnit(CEltaxXmlDocument &doc, bool includeReturn, bool includeIncrease, bool includeDecrease,
                       const CSZeiEltaxValues &values, EltaxErrors &errors);

CEltaxXmlElement *WriteTaxData(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *root,
                               bool includeReturn, bool includeIncrease, bool includeDecrease,
                               const CSZeiEltaxValues &values, const CImmLib *kana);
CEltaxXmlElement *WriteKanriInf(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                const CSZeiEltaxValues &values);
CEltaxXmlElement *WriteFormAttr(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                int formIndex, const CImmLib *kana);
CEltaxXmlElement *WriteTenpuAttr(CEltaxXmlDocument &doc, CEltaxXmlElement *parent, const QString &name,
                                 const QString &fileName);
CEltaxXmlElement *WriteSignatureInf(CEltaxXmlDocument &doc, CEltaxXmlElement *root);
CEltaxXmlElement *WriteSystemInf(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *root,
                                 const CSZeiEltaxValues &values);
