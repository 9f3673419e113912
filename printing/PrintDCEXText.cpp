// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting a text into a box, and the page header and footer.
#include "printing/PrintDCEX.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"

// Draws text on the page behind m_pDC: one text shrunk until it fits a box, and the page's header
// and footer. DrawTextFit tries one font after another, measures the text in each and draws with
// the first that fits, then puts the painter's own font back. PrintHeaderFooter selects a font
// through SetFont before it measures or draws, because its boxes take their height from the
// current font, and ends with ReleaseFont. The page number and date strings come from two free
// functions that touch no painter. Without a painter neither member draws.
int CPrintDCEX::DrawTextFit(const QString &text, unsigned nFormat, const QString &face, int nSize, const QRect &rc)
{
    if (text.isEmpty() || !m_pDC)
        return 0;
    // The test is for null, not for empty: an empty but non-null face still takes the point-size
    // path.
    const bool withFace = !face.isNull();
    const QFont base = m_pDC->font();
    // With a face the size counts in points down towards 2; without one
    // the painter's font is copied and its (character) height counts
    // towards -2, one logical unit at a time.
    int h = withFace ? nSize : -base.pixelSize();
    // A painter font of 12 pixels starts at -12 and is tried down to -3, the end value being
    // excluded. With a face, size 9 is tried down to 3.
    const int end = (withFace || h >= 0) ? 2 : -2;
    const int step = h < 0 && !withFace ? 1 : -1;
    const QFont previous = m_pDC->font();
    for (; step < 0 ? h > end : h < end; h += step) {
        // The normal width comes first at each size, so a condensed font is preferred to a smaller
        // one.
        for (int condensed = 0; condensed < 2; ++condensed) {
            QFont trial;
            if (withFace) {
                // Tenths of a point become page units at 25 mm to the inch: size 9 gives 90 * 25 /
                // 72, about 31, before the vertical scale. The minus sign asks for a character
                // height, as in the branch without a face.
                const int height = -int(std::trunc(MulDiv(h * 10, 25, 72) * m_vScale));
                const int width =
                    condensed ? -int(std::trunc(MulDiv(int(std::trunc(h * 0.32 * 10)), 25, 72) * m_vScale)) : 0;
                trial = fontFor(height, width, face, 400, false, nullptr);
            } else {
                trial = fontFor(h, condensed ? h / 3 : 0, QString(), 400, false, &base);
            }
            const QFontMetricsF fm(trial);
            const double width = fm.horizontalAdvance(text);
            const double height = fm.height();
            // Both comparisons are strict and the width keeps one unit spare: a box 100 wide takes
            // a text narrower than 99.
            if (rc.width() > width + 1 && rc.height() > height) {
                m_pDC->setFont(trial);
                const int result = DrawText(text, rc, nFormat);
                m_pDC->setFont(previous);
                return result;
            }
        }
    }
    // Nothing has been drawn when no size fits, and the caller sees the same 0 as for an empty
    // text.
    return 0;
}

namespace {
QString pageNumberText(int style, int number)
{
    switch (style) {
    case 1:
        return QStringLiteral("%1ﾍﾟｰｼﾞ").arg(number);
    case 2:
        return QStringLiteral("%1頁").arg(number);
    case 3:
        return QStringLiteral("No.%1").arg(number);
    case 4:
        return QStringLiteral("Page %1").arg(number);
    default:
        return QStringLiteral("- %1 -").arg(number);
    }
}

QString dateText(const PrintSettingsBlock &s, const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    QString text;
    switch (s.dateStyle) {
    case 0:
    case 1:
        // Numbers are padded with blanks here, so 5 March 2024 at 9 o'clock reads "2024年 3月 5日
        // 9時". The three time flags are independent of each other.
        text = s.dateStyle == 0 ? FormatSystemTimeDate(now) + QLatin1Char(' ')
                                : QString::asprintf("%4d", d.year()) + QStringLiteral("年") +
                                      QString::asprintf("%2d", d.month()) + QStringLiteral("月") +
                                      QString::asprintf("%2d", d.day()) + QStringLiteral("日 ");
        if (s.printHour)
            text += QString::asprintf("%2d", t.hour()) + QStringLiteral("時");
        if (s.printMinute)
            text += QString::asprintf("%2d", t.minute()) + QStringLiteral("分");
        if (s.printSecond)
            text += QString::asprintf("%2d", t.second()) + QStringLiteral("秒");
        break;
    case 2:
        // Digits without separators, padded with zeros: 5 March 2024, 09:07 with hour and minute
        // gives 202403050907.
        text = QString::asprintf("%04d%02d%02d", d.year(), d.month(), d.day());
        if (s.printHour)
            text += QString::asprintf("%02d", t.hour());
        if (s.printMinute)
            text += QString::asprintf("%02d", t.minute());
        if (s.printSecond)
            text += QString::asprintf("%02d", t.second());
        break;
    default:
        break;
    }
    return text;
}
} // namespace

void CPrintDCEX::PrintHeaderFooter(int nPage)
{
    if (!m_pDC)
        return;
    const int W = m_nPaperWidth;
    const int H = m_nPaperHeight;
    const QString face = AppData().m_strFontFace.isEmpty() ? QStringLiteral("ＭＳ 明朝") : AppData().m_strFontFace;
    SetFont(9, face, false, false);
    QString header;
    if (m_settings.printCompanyCode)
        header = QStringLiteral("%1 ").arg(AppData().m_companyInfo.companyCode);
    if (m_settings.printCompanyName)
        header += sjis::decode(AppData().m_companyInfo.companyName, 41);
    if (!header.isEmpty())
        TextOut(30, 10, header);

    // The clock is read once, so date and time in the footer belong to the same moment; a set
    // m_clock takes the place of the system time.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    if (m_settings.printDate) {
        const QString text = dateText(m_settings, now);
        SetFont(7, face, false, false);
        const int bottom = H - 200;
        // The height is that of a digit in the font just set, plus 10 units, so SetFont has to
        // come first. The box ends 200 units above the paper's lower edge.
        const int top = bottom - textHeight(QStringLiteral("0")) - 10;
        DrawText(text, QRect(30, top, W - 230 - 30, bottom - top), DT_LEFT);
    }
    if (m_settings.printPageNumber) {
        SetFont(9, face, false, false);
        // nPage counts from 1: with a first number of 5, the third page prints 7.
        const int number = m_settings.firstPageNumber - 1 + nPage;
        const int bottom = H - 200;
        const int top = bottom - textHeight(QStringLiteral("0")) - 10;
        // The box runs from 0 to W - 200, so on paper 2100 wide a centred number sits around 950.
        DrawText(pageNumberText(m_settings.pageNumberStyle, number), QRect(0, top, W - 200, bottom - top),
                 m_settings.pageNumberPosition == 1 ? DT_RIGHT : DT_CENTER);
    }
    ReleaseFont();
}
