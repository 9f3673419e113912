// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/PrintDCEX.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include "printing/FontFaces.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"

// Keeps a report's paper and print settings and maps its drawing onto a device. SetPaper leaves a
// mark that makes LoadSettings hand the paper to the printer defaults, and MeasurePage turns the
// resulting paper into the nominal page. PrepareDC then fits that page to the painter's device and
// has to come before any drawing; it also resets the origin and forgets fonts. SetFont, DrawText
// and TextOut work on the painter it was given, in logical units, and do little or nothing without
// one.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long num = static_cast<long long>(a) * b;
    // Adding half the divisor to the magnitudes rounds halves away from zero: -5 × 1 / 2 becomes
    // (5 + 1) / 2 = 3, then -3.
    const long long half = std::llabs(c) / 2;
    const bool negative = (num < 0) != (c < 0);
    const long long q = (std::llabs(num) + half) / std::llabs(c);
    return int(negative ? -q : q);
}

CPrintDCEX::CPrintDCEX() = default;

CPrintDCEX::~CPrintDCEX() = default;

bool CPrintDCEX::SetPaper(int nPaperSize, int nOrientation)
{
    // Only a pair that differs from the last one is passed on. Asking for the same pair again
    // leaves the printer defaults alone, so a report can call this before each printout without
    // undoing a choice made in the set-up dialog.
    if (nPaperSize != m_nLastPaper || nOrientation != m_nLastOrientation) {
        if (nPaperSize != 0)
            m_nReqPaper = nPaperSize;
        m_nReqOrientation = nOrientation;
        // -1 in both fields tells LoadSettings that a request is waiting.
        m_nLastPaper = -1;
        m_nLastOrientation = -1;
    }
    LoadSettings();
    if (m_nLastPaper == -1 && m_nLastOrientation == -1) {
        // Stores the pair as it was passed, including a paper code of 0, because the next call is
        // compared with its raw arguments. This also clears the waiting mark.
        m_nLastPaper = nPaperSize;
        m_nLastOrientation = nOrientation;
    }
    // Unlike a printer driver the defaults know only the listed papers:
    // say so instead of pretending the paper was taken.
    return PaperCodeToPageSize(m_nReqPaper).isValid();
}

bool CPrintDCEX::SetFormPaper(int nPaperSize, int nOrientation)
{
    // Set before SetPaper, whose measuring already goes through PrintoutDefaults and needs the
    // form's paper.
    m_nFormPaper = nPaperSize != 0 ? nPaperSize : m_nReqPaper;
    m_nFormOrientation = nOrientation;
    return SetPaper(nPaperSize, nOrientation);
}

CPrinterDefaults CPrintDCEX::PrintoutDefaults() const
{
    const CPrinterDefaults *defaults = GetAppDevMode();
    if (m_nFormPaper != 0)
        return defaults->ForFormPaper(m_nFormPaper, m_nFormOrientation);
    return *defaults;
}

int CPrintDCEX::PrinterSetup(int nMode)
{
    const int result = RunPrintSettingsDialog(nMode, m_nReportNo, short(m_nReqPaper), short(m_nReqOrientation), 0);
    if (MeasurePage())
        LoadSettings();
    return result;
}

int CPrintDCEX::PrintOptions(int nHelpTopic)
{
    const int result = RunPrintSettingsDialog(2, m_nReportNo, short(m_nReqPaper), short(m_nReqOrientation), nHelpTopic);
    if (MeasurePage())
        LoadSettings();
    return result;
}

void CPrintDCEX::LoadSettings()
{
    LoadPrintSettings(m_nReportNo, &m_settings);
    CPrinterDefaults *defaults = GetAppDevMode();
    // True only while SetPaper has a request waiting; any other reload leaves the paper in the
    // printer defaults as it is.
    if (m_nLastPaper == -1 && m_nLastOrientation == -1) {
        m_settings.paperSize = m_nReqPaper;
        m_settings.orientation = m_nReqOrientation;
        if (defaults) {
            defaults->TakeReportPaper(m_nReqPaper, m_nReqOrientation);
            defaults->collate = true;
        }
    }
    MeasurePage();
}

bool CPrintDCEX::MeasurePage()
{
    if (!GetAppDevMode())
        return false;
    const CPrinterDefaults defaults = PrintoutDefaults();
    // A printer's physical page is its paper; the PDF printer and every
    // CUPS queue report exactly the paper they were set up with.
    const QPageSize size = PaperCodeToPageSize(defaults.paperSize);
    // For an unlisted paper the nominal page keeps its earlier size.
    if (!size.isValid())
        return false;
    QSizeF mm = size.size(QPageSize::Millimeter);
    if (defaults.orientation == 2)
        mm.transpose();
    // Rounds to whole millimetres before going to tenths: a sheet of 215.9 × 279.4 mm gives 2160 ×
    // 2790.
    m_nPaperWidth = int(std::floor(mm.width() + 0.5)) * 10;
    m_nPaperHeight = int(std::floor(mm.height() + 0.5)) * 10;
    return true;
}

// Scales, resolution and origin are not copied either, so the receiving context needs its own
// PrepareDC before it draws.
void CPrintDCEX::CopySetup(const CPrintDCEX &other)
{
    m_settings = other.m_settings;
    m_nPaperWidth = other.m_nPaperWidth;
    m_nPaperHeight = other.m_nPaperHeight;
    m_nReportNo = other.m_nReportNo;
    m_nReqPaper = other.m_nReqPaper;
    m_nReqOrientation = other.m_nReqOrientation;
    m_nFormPaper = other.m_nFormPaper;
    m_nFormOrientation = other.m_nFormOrientation;
    m_nLastPaper = other.m_nLastPaper;
    m_nLastOrientation = other.m_nLastOrientation;
    m_fFontSize = other.m_fFontSize;
    m_clock = other.m_clock;
}

void CPrintDCEX::SetPaperSizeTenths(int width, int height)
{
    m_nPaperWidth = width;
    m_nPaperHeight = height;
}

void CPrintDCEX::PrepareDC(QPainter *pDC, bool bPrintableArea)
{
    m_pDC = pDC;
    // The saved font belongs to the previous painter; with these flags left set, the next SetFont
    // or ReleaseFont would put it on the new one.
    m_hasFont = false;
    m_hasPrevious = false;
    QPaintDevice *device = pDC ? pDC->device() : nullptr;
    if (!device)
        return;
    QSizeF physical;   // device units
    QSizeF printable;  // device units
    double dpiX = 0, dpiY = 0;
    QPointF offset;    // paper corner → painter origin
    if (device->devType() == QInternal::Printer) {
        auto *printer = static_cast<QPrinter *>(device);
        dpiX = dpiY = printer->resolution();
        const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
        const QRectF page = printer->pageRect(QPrinter::DevicePixel);
        physical = paper.size();
        printable = page.size();
        // With full page on, the painter's origin is the paper's corner and the offset stays zero;
        // otherwise it is the corner of the printable area.
        if (!printer->fullPage())
            offset = page.topLeft() - paper.topLeft();
    } else {
        dpiX = device->logicalDpiX();
        dpiY = device->logicalDpiY();
        // An image or other surface has no unprintable border, so all of it counts as the page.
        physical = printable = QSizeF(device->width(), device->height());
    }
    if (physical.width() > 0 && physical.height() > 0 && dpiX > 0 && dpiY > 0) {
        // Device pixels to tenths of a millimetre, rounded to a whole millimetre: 4961 pixels at
        // 600 dpi are 210.02 mm and give 2100.
        m_nPhysWidth = int(std::floor(physical.width() / dpiX * 25.4 + 0.5)) * 10;
        m_nPhysHeight = int(std::floor(physical.height() / dpiY * 25.4 + 0.5)) * 10;
        m_hScale = double(m_nPhysWidth) / m_nPaperWidth;
        m_vScale = double(m_nPhysHeight) / m_nPaperHeight;
        m_dpiX = dpiX;
        m_dpiY = dpiY;
        m_printableOffset = offset;
        // Logical (0, 0) lies half a millimetre nearer the paper's corner
        // than the user's left and top margins.
        m_viewportOrigin = QPoint(int(std::floor((m_settings.marginLeft - 0.5) / 25.4 * dpiX)) - int(offset.x()),
                                  int(std::floor((m_settings.marginTop - 0.5) / 25.4 * dpiY)) - int(offset.y()));
        const QSizeF extent = bPrintableArea ? printable : physical;
        // The smaller ratio serves both axes, so the page keeps its proportions and fits the
        // extent both ways.
        m_deviceScale = std::min(extent.width() / m_nPaperWidth, extent.height() / m_nPaperHeight);
    }
    pDC->setBackgroundMode(Qt::TransparentMode);
    applyMapping();
}

void CPrintDCEX::applyMapping()
{
    // Replaces the painter's whole world transform instead of adding to it. The origin is in
    // device pixels and is not scaled: with a scale of 2 and an origin of 124, logical x = 100
    // lands on pixel 324.
    if (m_pDC)
        m_pDC->setWorldTransform(QTransform(m_deviceScale, 0, 0, m_deviceScale, m_viewportOrigin.x(), m_viewportOrigin.y()));
}

void CPrintDCEX::SetFormOrigin(int x, int y)
{
    if (!m_pDC)
        return;
    // x and y are tenths of a millimetre from the paper's corner; the
    // painter's own origin may sit on the printable area's corner.
    m_viewportOrigin = QPoint(int(std::trunc(x / 254.0 * m_dpiX - m_printableOffset.x())),
                              int(std::trunc(y / 254.0 * m_dpiY - m_printableOffset.y())));
    applyMapping();
}

QFont CPrintDCEX::fontFor(int height, int width, const QString &face, int weight, bool underline, const QFont *base) const
{
    const int pixels = std::abs(height);
    // Japanese faces are twice as high as their average (half-width)
    // character is wide; a width asks for that average width.
    const int stretch = width == 0 || pixels == 0 ? 100 : int(std::lround(100.0 * std::abs(width) / (pixels / 2.0)));
    // A base font keeps its own face, weight and underline; only size and stretch are taken from
    // the arguments.
    if (base) {
        QFont font = *base;
        font.setPixelSize(std::max(1, pixels));
        font.setStretch(std::clamp(stretch, 1, 4000));
        return font;
    }
    return MakePrintFont(face, pixels, weight, underline, stretch);
}

float CPrintDCEX::SetFont(float fPoints, const QString &face, bool bUnderline, bool bBold)
{
    float result = fPoints;
    if (m_hasFont) {
        // Goes back to the painter's original font first, and the result becomes the size of the
        // font being replaced.
        if (m_hasPrevious && m_pDC)
            m_pDC->setFont(m_previousFont);
        m_hasFont = false;
        result = m_fFontSize;
    }
    m_fFontSize = fPoints;
    if (!m_pDC)
        return result;
    // Tenths of a point become logical units: 10.5 points give 105 × 25 / 72 = 36 at a vertical
    // scale of 1. The minus sign marks a character height in the GDI manner, and fontFor takes the
    // magnitude.
    const int height = -int(std::trunc(MulDiv(int(std::trunc(fPoints * 10)), 25, 72) * m_vScale));
    const QFont font = fontFor(height, 0, face, bBold ? 700 : 400, bUnderline, nullptr);
    // Saved only on the first call, so that after several SetFont calls ReleaseFont still returns
    // to the font the painter came with.
    if (!m_hasPrevious) {
        m_previousFont = m_pDC->font();
        m_hasPrevious = true;
    }
    m_pDC->setFont(font);
    m_hasFont = true;
    return result;
}

void CPrintDCEX::ReleaseFont()
{
    if (m_hasPrevious && m_pDC)
        m_pDC->setFont(m_previousFont);
    // With both flags cleared, the next SetFont saves the painter's font afresh and returns its
    // own fPoints.
    m_hasFont = false;
    m_hasPrevious = false;
}

namespace {
Qt::Alignment alignmentOf(unsigned format)
{
    // Left is the zero flag and so the fallback; when centre and right are both set, centre wins.
    Qt::Alignment a = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    if (format & DT_VCENTER)
        a |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
        a |= Qt::AlignBottom;
    else
        a |= Qt::AlignTop;
    return a;
}

int qtFlagsOf(unsigned format)
{
    int flags = int(alignmentOf(format));
    if (format & DT_WORDBREAK)
        flags |= Qt::TextWordWrap;
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;
    return flags;
}
} // namespace

int CPrintDCEX::DrawText(const QString &text, const QRect &rc, unsigned nFormat)
{
    if (!m_pDC)
        return 0;
    const int flags = qtFlagsOf(nFormat);
    QRectF bound;
    // With DT_CALCRECT the text is only measured: nothing is painted, and a recording surface gets
    // no note of it.
    if (nFormat & DT_CALCRECT)
        bound = m_pDC->boundingRect(QRectF(rc), flags, text);
    else
        m_pDC->drawText(QRectF(rc), flags, text, &bound);
    if (!(nFormat & DT_CALCRECT)) {
        if (auto *surface = dynamic_cast<CRecordingSurface *>(m_pDC->device())) {
            const QFont f = m_pDC->font();
            // A stretch of 0 means that none was set in the font, so it is noted as the normal
            // 100. The last value is false for text in a box and true for TextOut.
            surface->noteText({text, rc, f.pixelSize(), f.stretch() == 0 ? 100 : f.stretch(), f.bold(), nFormat, false});
        }
    }
    return int(std::ceil(bound.height()));
}

void CPrintDCEX::TextOut(int x, int y, const QString &text)
{
    if (!m_pDC)
        return;
    const QFontMetricsF fm(m_pDC->font());
    // y is the top of the line, while Qt places text by its baseline, hence the added ascent.
    m_pDC->drawText(QPointF(x, y + fm.ascent()), text);
    if (auto *surface = dynamic_cast<CRecordingSurface *>(m_pDC->device())) {
        const QFont f = m_pDC->font();
        const QRect extent(x, y, int(std::ceil(fm.horizontalAdvance(text))), int(std::ceil(fm.height())));
        surface->noteText({text, extent, f.pixelSize(), f.stretch() == 0 ? 100 : f.stretch(), f.bold(), 0, true});
    }
}

// The text itself plays no part: the height depends only on the painter's current font, and is 0
// without a painter.
int CPrintDCEX::textHeight(const QString &) const
{
    // The height GDI reports for a line: the font's ascent and descent.
    return m_pDC ? int(std::ceil(QFontMetricsF(m_pDC->font()).height())) : 0;
}
