// SPDX-License-Identifier: GPL-3.0-or-later
// Writes report data into an .xlsx workbook (libxlsxwriter; no spreadsheet
// program is needed). The workbook is built in memory: cell texts are
// buffered per sheet and typed when written (a text that is wholly a
// decimal number becomes a number, except in text-formatted cells), while
// formats, widths, borders, merges and frozen panes are kept per cell. The
// save writes a private work file beside the target and renames it over
// the target only when the whole workbook was written, so a failed save
// leaves the target as it was. Adding sheets to an existing workbook keeps
// its parts byte for byte and appends the new sheets to a copy; a workbook
// that fails a reader's check of its package is refused when opened.
// A file that cannot be read or written is reported in one Japanese message
// naming it, with the system's or the library's code; a misuse of a call is
// shown as "Excel Error: ..." through the message-box function.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

// Always ".xlsx": only .xlsx workbooks are written.
QString GetExcelExtension();
// The path unchanged when it ends in ".xls" or ".xlsx" (any case), else
// the path with ".xlsx".
QString AddExcelExtension(const QString &path);
// Shows "Excel Error: %s" when there is a description.
void ShowExcelError(const QString &description);

// Excel's horizontal alignment constants.
enum ExcelAlign { xlLeft = -4131, xlCenter = -4108, xlRight = -4152 };
// Border edges of a range.
enum ExcelEdge { xlEdgeLeft = 7, xlEdgeTop = 8, xlEdgeBottom = 9, xlEdgeRight = 10 };

class CExcel {
public:
    // Target path (its extension completed). With replace the workbook is
    // new even when the target exists (新規); otherwise an existing target
    // is opened and sheets are added to it (追加).
    explicit CExcel(const QString &target, bool replace = false);
    virtual ~CExcel();
    CExcel(const CExcel &) = delete;
    CExcel &operator=(const CExcel &) = delete;

    // A new workbook with one sheet, or the existing target's sheets
    // (those can be selected and named but not written). False with a
    // message when the target is a folder, cannot be read or is damaged.
    bool Open();
    bool SelectSheet(int nSheet);
    int GetSheetCount() const;
    // Adds a sheet after sheet nSheet - 1 and selects it.
    bool AddSheet(int nSheet);
    // Names the current sheet; a refused name is retried as "name(n)" with
    // n = 2 … 100, cut so that it fits 31 characters. False when every
    // form is refused (the name stays).
    bool SetSheetName(const QString &name);
    QString GetSheetName() const;

    // "A1" of a 1-based column (1-702) and row.
    static QString CellName(int nCol, int nRow);

    bool SetCell(const QString &cellRef, const QString &text);
    bool SetCellEx(int nCol, int nRow, const QString &text, int nHAlign, const QString &numberFormat);
    // colour is 0x00BBGGRR.
    bool SetBorder(const QString &from, const QString &to, unsigned colour, int nEdge);
    void DrawFrame(int nCol1, int nRow1, int nCol2, int nRow2, unsigned colour);
    bool SetColumnWidth(const QString &cellRef, int nWidth);
    // rgb is 0x00RRGGBB.
    bool SetBackColor(const QString &from, const QString &to, unsigned rgb);
    // False when the range overlaps a merged range or is one cell.
    bool MergeCells(int nCol1, int nRow1, int nCol2, int nRow2);
    bool FreezePanes(int nCol, int nRow);
    // Writes the current sheet's buffer (see the class comment).
    void FlushCells();
    // Saves (see the class comment) and opens the result; false with a
    // message when the target could not be written.
    bool SaveAndClose();

    // Applied by SetCell to every cell it writes while non-zero: a font
    // colour index of Excel's palette and a background colour 0x00BBGGRR.
    int m_nFontColorIndex = 0;
    int m_nBackColor = 0;

    const QString &target() const { return m_strTarget; }

    // The save writes each row out as it goes, its texts inline, instead of
    // keeping the whole sheet and a table of shared texts until the end:
    // faster for large sheets, and the cells read the same. Sheets with
    // merged cells, and sheets added to an existing workbook, are written
    // the usual way.
    void SetRowsStraightOut(bool on) { m_bRowsStraightOut = on; }

    // Who opens the saved workbook (tests record instead); returns the
    // previous hook.
    using OpenHook = std::function<void(const QString &path)>;
    static OpenHook SetOpenHook(OpenHook hook);

    struct Sheet;
    struct Style;

private:
    Sheet *current() const;
    bool writable(const char *what) const;
    Style &styleAt(int row, int col);
    void bufferText(int row, int col, const QString &text);
    void setEdge(int c1, int r1, int c2, int r2, unsigned colour, int nEdge);
    int formatIndex(const QString &format);
    // False with the cause, and the errno of a write the system refused.
    bool writeWorkbook(const QString &file, bool newSheetsOnly, QString *error, int *writeErrno);
    // Opens the saved workbook for the user; true.
    bool showWorkbook();

    QString m_strTarget;
    bool m_bReplace;
    bool m_bOpen = false;
    bool m_bNewWorkbook = false;
    bool m_bRowsStraightOut = false;
    int m_nFirstSheet = -1;
    int m_nCurrent = -1;
    std::vector<std::unique_ptr<Sheet>> m_sheets;
    int m_nMaxCol = 0;
    int m_nMaxRow = 0;
    QStringList m_numberFormats{QString()};
    int m_nLastFormat = 0;
};
