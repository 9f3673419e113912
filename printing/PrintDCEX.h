// SPDX-License-Identifier: GPL-3.0-or-later
// The printing context every report shares. It keeps the per-report print
// settings (profile section PrintInit), puts the paper a report asks for
// into the application's printer defaults, maps a printer, a preview page
// or a recording surface so that one logical unit is 0.1 mm of the nominal
// page with the origin at the user's margins, makes fonts whose point size
// holds on any device, fits texts into boxes and draws the page header and
// footer. Nothing here throws or shows a message.
#pragma once

#include <functional>

#include <QDateTime>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

class CPrinterDefaults;
class QPainter;
class QPaintDevice;

// The print settings of one report number (PrintInit keys, see kPrintInitKeys).
struct PrintSettingsBlock {
    int paperSize = 9;   // paper code
    int orientation = 1; // 1 portrait, 2 landscape
    int printDate = 1;
    int dateSource = 0;  // always 0: the current date
    int dateStyle = 0;   // 0 和暦, 1 西暦, 2 digits only
    int printHour = 0, printMinute = 0, printSecond = 0;
    int printCompanyName = 1, printCompanyCode = 1;
    int printPageNumber = 0;
    int pageNumberPosition = 0; // 0 centred, 1 right
    int pageNumberStyle = 0;    // 0-4
    int firstPageNumber = 1;
    int marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10; // mm
};

// Profile section and key suffixes of the print settings, in the order the
// set-up dialog writes them; each key is the report number and a suffix.
inline constexpr const char *kPrintInitSection = "PrintInit";
inline constexpr const char *kPrintInitKeys[18] = {
    "_PaperSize", "_Orientation", "_Date",     "_Date1",  "_Date2",  "_Time1",
    "_Time2",     "_Time3",       "_CanpName", "_CanpNo", "_PageCheck", "_PageX",
    "_PageY",     "_PageNo",      "_MaginL",   "_MaginR", "_MaginT", "_MaginB",
};

// DrawText format flags (combined with |).
enum DrawTextFormat : unsigned {
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
};

// GDI's MulDiv: a × b / c rounded half away from zero.
int MulDiv(int a, int b, int c);

class CPrintDCEX {
public:
    CPrintDCEX();
    ~CPrintDCEX();
    CPrintDCEX(const CPrintDCEX &) = delete;
    CPrintDCEX &operator=(const CPrintDCEX &) = delete;

    // Asks for a paper (0 keeps the requested one) and orientation (1, 2)
    // and reloads the settings. False when the pair could not be put into
    // the printer defaults (a paper code they do not know).
    bool SetPaper(int nPaperSize, int nOrientation);
    // SetPaper for an official form, whose layout is drawn for that paper
    // and orientation: from then on this context's printouts, previews and
    // nominal page keep them whatever the user picked in the set-up dialog.
    // The user's pick stays in the printer defaults for the reports that
    // take them.
    bool SetFormPaper(int nPaperSize, int nOrientation);
    // The form's paper code (0: the context prints on the defaults).
    int FormPaper() const { return m_nFormPaper; }
    // The printer defaults a printout or preview of this context runs on:
    // the application's, on the form's own paper when it has one.
    CPrinterDefaults PrintoutDefaults() const;
    // The set-up dialog in mode 1 (printer, paper, copies, margins) or 3
    // (printer and paper only); then the page is measured again and the
    // settings reloaded, whatever the answer. The dialog's result.
    int PrinterSetup(int nMode);
    // The set-up dialog in mode 2 (print options) with a help topic (0: none).
    int PrintOptions(int nHelpTopic);
    // Reads the settings and applies a waiting paper pair to the printer
    // defaults, unless the user picked theirs; measures the page.
    void LoadSettings();

    // Maps a painter: logical unit 0.1 mm of the nominal page, on the whole
    // physical page (printableArea false) or the printable area only.
    void PrepareDC(QPainter *pDC, bool bPrintableArea);
    // Makes and selects a font of that size; the size of the font it
    // replaced, or fPoints when there was none.
    float SetFont(float fPoints, const QString &face, bool bUnderline, bool bBold);
    // Gives the painter back the font it had before the first SetFont.
    void ReleaseFont();
    // Draws text into rc at the largest size from nSize down (then
    // condensed) at which it fits; the drawn height, or 0 when nothing was
    // drawn. A null face starts from the painter's current font.
    int DrawTextFit(const QString &text, unsigned nFormat, const QString &face, int nSize, const QRect &rc);
    // The page header (company code and name) and footer (date, time, page
    // number) of the 1-based page; no context font is left selected.
    void PrintHeaderFooter(int nPage);
    // Puts logical (0, 0) at (x, y) tenths of a millimetre from the paper's
    // corner (for fixed forms); nothing before PrepareDC.
    void SetFormOrigin(int x, int y);

    // Text output in logical units (noted by a recording surface).
    int DrawText(const QString &text, const QRect &rc, unsigned nFormat);
    void TextOut(int x, int y, const QString &text);

    // Report number: 30260 (detail statement) or 0.
    void SetReportNo(int n) { m_nReportNo = n; }
    int GetReportNo() const { return m_nReportNo; }
    const PrintSettingsBlock &settings() const { return m_settings; }
    PrintSettingsBlock &settings() { return m_settings; }
    // The nominal page (0.1 mm).
    int PaperWidth() const { return m_nPaperWidth; }
    int PaperHeight() const { return m_nPaperHeight; }
    void SetPaperSizeTenths(int width, int height);
    int RequestedPaper() const { return m_nReqPaper; }
    int RequestedOrientation() const { return m_nReqOrientation; }
    double HScale() const { return m_hScale; }
    double VScale() const { return m_vScale; }
    QPoint ViewportOrigin() const { return m_viewportOrigin; }
    QPainter *dc() const { return m_pDC; }
    float FontSize() const { return m_fFontSize; }

    // Measures the physical page of the printout's defaults (see
    // PrintoutDefaults) into the nominal page; false when no printer could
    // be set up.
    bool MeasurePage();

    // The clock of the processing date (tests fix it).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Takes another context's settings, paper, report number and clock, as
    // a second context drawing part of the same printout on its own painter
    // needs them; no painter or font is taken.
    void CopySetup(const CPrintDCEX &other);

private:
    void applyMapping();
    QFont fontFor(int height, int width, const QString &face, int weight, bool underline, const QFont *base) const;
    int textHeight(const QString &text) const;

    PrintSettingsBlock m_settings;
    int m_nPaperWidth = 2100, m_nPaperHeight = 2970;
    int m_nReportNo = 0;
    int m_nReqPaper = 9, m_nReqOrientation = 1;
    int m_nFormPaper = 0, m_nFormOrientation = 0; // 0: no form of its own
    int m_nPhysWidth = 2100, m_nPhysHeight = 2970;
    QPoint m_viewportOrigin{50, 50};
    int m_nLastPaper = 0, m_nLastOrientation = 0;
    QPainter *m_pDC = nullptr;
    bool m_hasFont = false;
    bool m_hasPrevious = false;
    QFont m_previousFont;
    float m_fFontSize = 10.0f;
    double m_hScale = 1.0, m_vScale = 1.0;
    double m_deviceScale = 1.0;     // device units per logical unit
    double m_dpiX = 254, m_dpiY = 254;
    QPointF m_printableOffset;      // printable area's corner on the device
    std::function<QDateTime()> m_clock;
};

// The print settings of a report number, defaults where keys are missing.
void LoadPrintSettings(int nReportNo, PrintSettingsBlock *pOut);
// Runs the set-up dialog on the application's printer defaults; on OK they
// take the chosen printer, paper, orientation and copies and a changed OCR
// minus-sign choice is stored; a paper or orientation changed there becomes
// the user's own (CPrinterDefaults::paperChosen). The dialog's result
// (IDOK or IDCANCEL).
int RunPrintSettingsDialog(int nMode, int nReportNo, short nPaperSize, short nOrientation, int nHelpTopic);
