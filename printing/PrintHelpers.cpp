// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintHelpers.h"

#include <cstdlib>

#include <QByteArray>
#include <QList>

#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

// Computes the page body, splits and counts text in CP932 bytes, and shows errors with their code.
// The text functions encode first and then step one or two bytes by the lead-byte test, so that a
// character is not cut in half. The exception overload of ReportExceptionWithCode passes its
// message to the string overload, which gets the second box's text from ErrorCodeText.
// CalcPrintRects skips null outputs, while SplitTextAtWidth needs both of its pointers.
void CalcPrintRects(const PrintPageSetup &s, QRect *body, QRect *margins, QSize *paper)
{
    const int left = (s.marginLeft + 15) * 10;
    int top = (s.marginTop + 10) * 10;
    // With side margins of 5 mm each, paper 2100 wide leaves 2100 - (5 + 5 + 30) * 10 = 1700.
    const int width = s.paperWidth - (s.marginLeft + s.marginRight + 30) * 10;
    int height = s.paperHeight - (s.marginTop + s.marginBottom + 20) * 10;
    if (s.printCompanyName || s.printCompanyCode) {
        top += 100;
        height -= 100;
    }
    if (s.printDate || s.printPageNumber)
        height -= 100;
    // A QRect built from two corners includes both, so width() and height() return one more than
    // the values computed here.
    if (body)
        *body = QRect(QPoint(left, top), QPoint(left + width, top + height));
    // The rectangle is just a holder for four margins, read back through left(), top(), right()
    // and bottom(); its width and height mean nothing.
    if (margins)
        *margins = QRect(QPoint(s.marginLeft, s.marginTop), QPoint(s.marginRight, s.marginBottom));
    if (paper)
        *paper = QSize(s.paperWidth, s.paperHeight);
}

void SplitTextAtWidth(int width, QString *upper, const QString &text, QString *lower)
{
    const int w = std::max(1, width);
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QByteArray joined;
    for (const QString &line : normalized.split(u'\n')) {
        QByteArray bytes = sjis::encode(line);
        // Padding each line to whole cells turns a line break into the start of a new cell:
        // "ab\ncd" at width 4 becomes "ab  cd  ". An empty line adds nothing.
        if (bytes.size() % w != 0)
            bytes.append(QByteArray(w - bytes.size() % w, ' '));
        joined += bytes;
    }
    if (joined.size() <= w) {
        *upper = QString();
        *lower = sjis::decode(joined, false);
        return;
    }
    int taken = 0;
    while (taken < joined.size()) {
        const bool twoByte = sjis::isLeadByte(uchar(joined[taken])) && taken + 1 < joined.size();
        // At width 4, あいう puts あ in the upper line, since い would reach the width, and いう in the
        // lower.
        if (twoByte ? taken + 2 >= w : taken >= w)
            break;
        taken += twoByte ? 2 : 1;
    }
    *upper = sjis::decode(joined.left(taken), false);
    // The lower line never ends inside a two-byte character.
    const QByteArray rest = joined.mid(taken);
    int cut = 0;
    while (cut < rest.size()) {
        const int step = sjis::isLeadByte(uchar(rest[cut])) && cut + 1 < rest.size() ? 2 : 1;
        if (cut + step > w)
            break;
        cut += step;
    }
    *lower = sjis::decode(rest.left(cut), false);
}

int CountChars(const QString &text)
{
    const QByteArray bytes = sjis::encode(text);
    int count = 0;
    for (int i = 0; i < bytes.size(); ++count)
        i += sjis::isLeadByte(uchar(bytes[i])) ? 2 : 1;
    return count;
}

QString ErrorCodeText(int randomValue, int siteCode)
{
    // The mask keeps the random part to four hex digits: 0x12ab and site 42 give "ErrorCode :
    // 12ab0042".
    return QStringLiteral("ErrorCode : %1%2")
        .arg(randomValue & 0xFFFF, 4, 16, QLatin1Char('0'))
        .arg(siteCode, 4, 10, QLatin1Char('0'));
}

void ReportExceptionWithCode(const QString &message, int siteCode)
{
    TvrMessageBox(message, QString(), MB_OK);
    if (siteCode >= 0)
        TvrMessageBox(ErrorCodeText(std::rand(), siteCode), QString(), MB_OK);
}

void ReportExceptionWithCode(const std::exception &e, int siteCode)
{
    ReportExceptionWithCode(QString::fromLocal8Bit(e.what()), siteCode);
}
