// SPDX-License-Identifier: GPL-3.0-or-later
// The element writers of an eLTAX file. A section names the element, hands
// over the value with its source text (the name that tells the user where
// to correct it) and its type code; the writer appends the element, checks
// the value by the code's rules and writes it as the element's text. A
// failed check appends "<source text>:<reason>" to the document's error
// list and leaves the element empty (an owner code is written all the
// same); nothing stops the building, the caller decides from the list.
//
// Type codes: the named types ("syoyuusya", "a-kana", "name", "kingaku" …),
// width codes 半N (half-width, N bytes), 数N (digits, N bytes), 全N (full
// width, N characters), the era-date codes "yy", "yymm", "yymmdd",
// "zyymmdd" and the time stamp "yyyymmddhhmmss". Lengths in bytes are
// those of the text in CP932; the allowed characters are the printable
// ASCII and the JIS X 0208 rows and cells the filing service accepts.
#pragma once

#include <QString>
#include <QStringList>

class CEltaxXmlDocument;
class CImmLib;
struct CEltaxXmlElement;

// The document's error list.
using EltaxErrors = QStringList;

// Plain elements; id: the attribute id = the element's own name.
CEltaxXmlElement *AddEltaxElement(CEltaxXmlDocument &doc, CEltaxXmlElement *parent, const QString &name,
                                  const QString &text, bool id);
CEltaxXmlElement *AddEmptyElement(CEltaxXmlDocument &doc, CEltaxXmlElement *parent, const QString &name);
CEltaxXmlElement *AddEmptyIdElement(CEltaxXmlDocument &doc, CEltaxXmlElement *parent, const QString &name);

// Checked elements (the raw one writes its text unchecked).
CEltaxXmlElement *AddEltaxRawElement(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                     bool id, const QString &name, const QString &source,
                                     const QString &text);
CEltaxXmlElement *AddEltaxTextElement(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                      bool id, const QString &name, const QString &source,
                                      const QString &value, const QString &code, const CImmLib *kana);
// value: a number, or a date yyyymmdd for the era-date codes.
CEltaxXmlElement *AddEltaxNumericElement(CEltaxXmlDocument &doc, EltaxErrors &errors,
                                         CEltaxXmlElement *parent, bool id, const QString &name,
                                         const QString &source, int value, const QString &code);
// time: seconds since the epoch, written in local time.
CEltaxXmlElement *AddEltaxTimestampElement(CEltaxXmlDocument &doc, EltaxErrors &errors,
                                           CEltaxXmlElement *parent, bool id, const QString &name,
                                           const QString &source, const QString &code, qint64 time);

// The same without id, then idref when it is not empty.
CEltaxXmlElement *AddEltaxRefRawElement(CEltaxXmlDocument &doc, EltaxErrors &errors, CEltaxXmlElement *parent,
                                        const QString &name, const QString &idref, const QString &source,
                                        const QString &text);
CEltaxXmlElement *AddEltaxRefNumericElement(CEltaxXmlDocument &doc, EltaxErrors &errors,
                                            CEltaxXmlElement *parent, const QString &name,
                                            const QString &idref, const QString &source, int value,
                                            const QString &code);
CEltaxXmlElement *AddEltaxRefTextElement(CEltaxXmlDocument &doc, EltaxErrors &errors,
                                         CEltaxXmlElement *parent, const QString &name, const QString &idref,
                                         const QString &source, const QString &value, const QString &code,
                                         const CImmLib *kana);

void SetEltaxAttribute(CEltaxXmlDocument &doc, CEltaxXmlElement *element, const QString &name,
                       const QString &value);
void AppendTextIfNotEmpty(CEltaxXmlDocument &doc, CEltaxXmlElement *element, const QString &text);
void AddEltaxError(const QString &message, EltaxErrors &errors);

// Character checks. Full width: every character double-byte, or CR or LF.
// Half width: no double-byte character; kind 0 any, 1 digits, 2 digits and
// "-", 3 digits, "(", ")" and "-".
bool IsFullWidthText(const QString &text);
bool IsHalfWidthText(const QString &text, int kind);
// True when every character is allowed; else false with the first one
// that is not in offending.
bool FindDisallowedChar(const QString &text, QString *offending);

// Helpers shared with the movement rows.
// The text in full width through the conversion object (a text with
// nothing to convert is returned as it is).
QString EltaxToFullWidth(const QString &text, const CImmLib *kana);
// Bytes of the text in CP932 (two for every double-byte character).
int EltaxByteLength(const QString &text);
// Characters (code points) of the text.
int EltaxCharCount(const QString &text);
// N of a width code whose first character is kind (半, 数, 全, 特): the
// leading digits after it, 0 without digits; -1 when code is no such code.
int EltaxCodeWidth(const QString &code, QChar kind);
// The leading decimal integer of a text (optional sign, digits), 0 without.
int EltaxLeadingInt(const QString &text);
