// SPDX-License-Identifier: GPL-3.0-or-later
// The forms of a depreciable-asset tax return file: the return itself
// (R0513AA150) and the detail sheets by asset kind for increases or all
// assets (R0513AB140) and for decreases (R0513AC140). Each is a complete
// fixed sequence: every element is written in every file, empty where it
// has no value.
#pragma once

#include "eltax/EltaxElements.h"

class CSZeiEltaxValues;

CEltaxXmlElement *WriteFormAA150(EltaxErrors &errors, CEltaxXmlDocument &doc, CEltaxXmlElement *taxData,
                                 const CSZeiEltaxValues &values, const CImmLib *kana);
CEltaxXmlElement *WriteFormAB140(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *taxData,
                                 const CSZeiEltaxValues &values, const CImmLib *kana);
CEltaxXmlElement *WriteFormAC140(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *taxData,
                                 const CSZeiEltaxValues &values, const CImmLib *kana);
