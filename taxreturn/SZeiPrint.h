// SPDX-License-Identifier: GPL-3.0-or-later
// Printing of a depreciable-asset tax return on A4 landscape: the return
// form, the pages of the increase / all-asset sheet and of the decrease
// sheet, each in up to three copies (提出用, 入力用, 控用) that differ in the
// layers of the layout drawn. The choices are the twelve print options of
// the company's options record, edited in the print settings dialog 667.
//
// The return screen's print command calls RunReturnPrint with the open
// returns and the selected municipality; everything else happens here.
#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QPoint>
#include <QString>

#include "printing/PrintJob.h"

class CKakusyuSetteiData;
class CPrintDCEX;
class CShiTyouSonData;
class CSZeiShinkokusyoData;
class CSZeiShinkokusyoList;
class QCheckBox;
class QPainter;

namespace szei {

// Page code: form × 100000 + copy × 10000 + page (form 0 return, 1 increase
// or all-asset sheet, 2 decrease sheet; copy 0 提出用, 1 入力用, 2 控用).
enum : int { kFormReturn = 0, kFormIncrease = 1, kFormDecrease = 2 };
enum : int { kCopySubmit = 0, kCopyInput = 1, kCopyKeep = 2 };

// The page codes to print, in order, for the choices and the return (no
// sheet pages without a return).
std::vector<int> BuildPageList(const CKakusyuSetteiData &choices, const CSZeiShinkokusyoData *ret);
// What keeps the choices from printing any page, in a sentence for the
// user: no form ticked, no copy ticked of the forms that are, or (with a
// return) no row on the sheets chosen. Empty when a page would print.
QString MissingPrintChoice(const CKakusyuSetteiData &choices, const CSZeiShinkokusyoData *ret);
// Layers drawn for a copy: 7, 10, 19; 0 for any other copy.
int CopyLayerMask(int copy);
// The form's origin in 0.1 mm for the margins in mm: 11 mm puts it at the
// paper's corner.
QPoint FormOrigin(int marginLeftMm, int marginTopMm);
// Whether the 入力用 copy leaves the field out.
bool IsLeftOutOfInputCopy(int form, int field);

// One print job of a return: the page texts are worked out and the layouts
// read once when the job is made, and each page is then drawn from them.
class CSZeiReturnPrinter {
public:
    CSZeiReturnPrinter(const CSZeiShinkokusyoData &ret, std::vector<int> pages);
    ~CSZeiReturnPrinter();
    // A printer of the same job for drawing some of its pages on another
    // thread: it shares the page texts and layouts, which nobody changes
    // once the job is made, and has its own drawing state and fonts. Made on
    // the job's thread; the return is not read again.
    std::unique_ptr<CSZeiReturnPrinter> NewPart() const;
    CSZeiReturnPrinter(const CSZeiReturnPrinter &) = delete;
    CSZeiReturnPrinter &operator=(const CSZeiReturnPrinter &) = delete;

    int PageCount() const { return int(m_pages.size()); }
    const std::vector<int> &Pages() const { return m_pages; }
    // Draws print page n (1-based) on a painter whose logical unit is 0.1 mm
    // with the origin at the form's origin; nothing past the list.
    void DrawPage(QPainter &painter, int n);
    // The text a field shows on a page of a form (sheets: page 0-based).
    QString FieldText(int form, int page, int field) const;
    // False when a layout file could not be read (its pages print blank).
    bool LayoutsLoaded() const;

    struct Impl;
    struct Job;

private:
    CSZeiReturnPrinter(std::vector<int> pages, std::shared_ptr<const Job> job);

    std::vector<int> m_pages;
    std::unique_ptr<Impl> d;
};

// The page drawers of a print job for PrintPages: each drawer draws through
// its own part of the job (a PDF file of many pages is drawn in parts at
// once), at the form's origin for the context's margins.
PageDrawerFactory ReturnPageDrawers(std::shared_ptr<const CSZeiReturnPrinter> job);

// Prints the return's chosen pages on the printer or into a PDF file; false
// when nothing was printed, error then saying why when printing failed
// (empty when no page was chosen, no file was chosen or it was cancelled).
bool PrintReturn(CPrintDCEX &dc, const CSZeiShinkokusyoData &ret, const CKakusyuSetteiData &choices,
                 QString *error = nullptr);

// The return screen's print command (F2): no return for the selected
// municipality refuses; otherwise dialog 667, then preview (inside the
// parent's frame when it has one) or print. Closing a preview brings the
// dialog back; 閉じる ends the cycle.
void RunReturnPrint(QWidget *parent, CSZeiShinkokusyoList *returns, const CShiTyouSonData *selected,
                    CPrintDCEX &dc);
// Print (57607, Ctrl+P) and preview (57609) of the return screen: at once,
// with the stored choices; nothing without a return for the selected
// municipality (false). The preview's end brings dialog 667, as F2's does.
bool PrintSelectedReturn(QWidget *parent, CSZeiShinkokusyoList *returns, const CShiTyouSonData *selected,
                         CPrintDCEX &dc, bool preview);

} // namespace szei

// Dialog 667 "印刷設定": the twelve print choices, saved at every click.
// ヘルプ (F1) opens the return's help topic; 印刷 (F4) with choices that
// print no page says what is missing and the dialog stays.
class CTVRSZeiShinkokusyoPrintSetupDlg : public QDialog {
public:
    enum Result { Close = 0, Preview = 1, Print = 2 };
    CTVRSZeiShinkokusyoPrintSetupDlg(CKakusyuSetteiData &choices, CPrintDCEX &dc, QWidget *parent = nullptr);

    // The return the choices print: 印刷 then tells what keeps them from
    // printing a page of it.
    void SetReturn(const CSZeiShinkokusyoData *ret) { m_return = ret; }
    void OnCommand(int id);
    // Stores the twelve states, saves them and updates the copy boxes.
    void OnCheck();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void enableCopies();

    CKakusyuSetteiData &m_choices;
    CPrintDCEX &m_dc;
    const CSZeiShinkokusyoData *m_return = nullptr;
    QCheckBox *m_boxes[12] = {};
};
