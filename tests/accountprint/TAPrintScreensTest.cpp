// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog (609) and its options, the print command through it,
// the preview (610) and the print job with its progress dialog (611):
// cancelled after three pages, and refused without a printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "AccountPrintTestSupport.h"
#include "accountscreens/TAPrint.h"
#include "accountscreens/TAPrintCommand.h"
#include "accountscreens/TAPrintDlg.h"
#include "accountscreens/TAPrintPreview.h"
#include "accountscreens/TAPrintingDlg.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrinterDefaults.h"

namespace {

template <class W = QWidget>
W *Child(QWidget *parent, int id)
{
    return parent->findChild<W *>(QString::number(id));
}

void Key(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Runs `handler` on the next modal dialog once it is up.
void OnNextModal(std::function<void(QWidget *)> handler)
{
    QTimer::singleShot(0, [handler] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        handler(w);
    });
}

TEST(TAPrintScreens, PrintDialogShowsAndKeepsTheOptions)
{
    AccountPrintFixture f;
    f.options({{TAPRINT_TREE_MODE, 1}, {TAPRINT_TREE_HOJO, 1}, {TAPRINT_LIST_METHOD, 1}});
    CPrintDCEX dc;
    CTAPrintDlg dlg(&dc);
    // The tree printout's checks, set from the profile.
    EXPECT_TRUE(Child<QRadioButton>(&dlg, 2486)->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&dlg, 1175)->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(&dlg, 1200)->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(&dlg, 2488)->isChecked());
    for (int id : {1175, 1200})
        EXPECT_FALSE(Child(&dlg, id)->isHidden()) << id;
    for (int id : {1211, 1213, 1214, 2487, 2488})
        EXPECT_TRUE(Child(&dlg, id)->isHidden()) << id;

    // リスト表示: the list's options, three of them disabled; the key is
    // written at once.
    Child<QRadioButton>(&dlg, 2484)->click();
    EXPECT_EQ(GetTAPrintOption(TAPRINT_TREE_MODE), 0);
    for (int id : {1211, 1213, 1214, 2487, 2488})
        EXPECT_FALSE(Child(&dlg, id)->isHidden()) << id;
    for (int id : {1214, 2487, 2488})
        EXPECT_FALSE(Child(&dlg, id)->isEnabled()) << id;
    Child<QCheckBox>(&dlg, 1213)->click();
    EXPECT_EQ(GetTAPrintOption(TAPRINT_LIST_BREAKS), 1);

    // Esc saves and closes with nothing to do; the disabled options keep
    // their values.
    f.options({{TAPRINT_LIST_HOJO, 1}});
    dlg.show();
    Key(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), CTAPrintDlg::Close);
    EXPECT_EQ(GetTAPrintOption(TAPRINT_LIST_HOJO), 0) << "the controls were saved";
    EXPECT_EQ(GetTAPrintOption(TAPRINT_LIST_METHOD), 1);
    EXPECT_EQ(GetTAPrintOption(TAPRINT_LIST_ONLY_SET), 0);

    // The keys of the buttons.
    const std::pair<int, int> keys[] = {{Qt::Key_F2, CTAPrintDlg::Preview}, {Qt::Key_F4, CTAPrintDlg::Print},
                                        {Qt::Key_F7, CTAPrintDlg::Excel}, {Qt::Key_F12, CTAPrintDlg::Close},
                                        {Qt::Key_Return, CTAPrintDlg::Close}};
    for (const auto &[key, result] : keys) {
        CTAPrintDlg keyed(&dc);
        keyed.setResult(-1);
        keyed.show();
        Key(&keyed, key);
        EXPECT_EQ(keyed.result(), result) << key;
    }
}

TEST(TAPrintScreens, PreviewFromThePrintCommand)
{
    AccountPrintFixture f;
    f.options({{TAPRINT_LIST_HOJO, 1}, {TAPRINT_LIST_BREAKS, 1}});
    CTAPrvDlg preview;
    preview.resize(800, 600);
    preview.show();
    OnNextModal([](QWidget *dlg) { Child<QPushButton>(dlg, 6061)->click(); });
    // A leaf group selected: its accounts, opening with its band.
    EXPECT_EQ(RunAccountPrintDialog(&preview, &f.root, f.node(QStringLiteral("有形固定資産")), nullptr,
                                    QStringLiteral("勘定科目")),
              CTAPrintDlg::Preview);
    const TAPrintRows &rows = preview.printRows();
    EXPECT_EQ(rows.mode, 1);
    ASSERT_GE(rows.rows.size(), 6u);
    EXPECT_EQ(rows.rows[5]->GetText(), QStringLiteral("有形固定資産"));
    EXPECT_EQ(rows.pageCount, 1);
    EXPECT_EQ(preview.currentPage(), 0);
    EXPECT_EQ(preview.zoom(), 2);
    // One page at the largest zoom: paging and 拡大 disabled, 2ページ always.
    for (int id : {6061, 6062, 6056, 6057})
        EXPECT_FALSE(Child(&preview, id)->isEnabled()) << id;
    EXPECT_TRUE(Child(&preview, 6058)->isEnabled());
    // The page image is the paper at 0.1 mm a pixel, the page drawn on it.
    EXPECT_EQ(preview.pageImage().size(), QSize(2100, 2970));
    EXPECT_NE(preview.pageImage().pixel(300, 650), QColor(Qt::white).rgb()) << "a frame line of the headings";

    // 90 % of 800 is taller than the window: the bar scrolls to the
    // page's bottom, no further.
    QScrollBar *bar = preview.scrollBar();
    EXPECT_FALSE(bar->isHidden());
    const int pageHeight = 720 * 2970 / 2100;
    EXPECT_EQ(bar->maximum(), pageHeight - (600 - 30) + 1);
    QWheelEvent wheel(QPointF(400, 300), QPointF(400, 300), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&preview, &wheel);
    EXPECT_GT(bar->value(), 0) << "the wheel over the page scrolls it";
    bar->setValue(bar->maximum() + 500);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(preview.PageRectOnScreen(), QRect(40, 30 - bar->maximum(), 720, pageHeight));
    // Smaller until the page fits: the bar goes and the page starts under the strip.
    preview.resize(800, 1400);
    preview.OnCommand(6058);
    preview.OnCommand(6058);
    EXPECT_EQ(preview.zoom(), 0);
    EXPECT_FALSE(Child(&preview, 6058)->isEnabled());
    EXPECT_TRUE(Child(&preview, 6057)->isEnabled());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(preview.PageRectOnScreen().top(), 30);

    // 閉じる tells the editor.
    int closed = 0;
    QObject::connect(&preview, &CTAPrvDlg::closed, [&] { ++closed; });
    Child<QPushButton>(&preview, 6063)->click();
    EXPECT_EQ(closed, 1);

    // Several pages: 次ページ to the last, 前ページ back.
    f.options({{TAPRINT_LIST_HOJO, 0}});
    BuildListPrintRows(&preview.printRows(), &f.root, BodyWithRows(9));
    preview.Reset();
    EXPECT_TRUE(Child(&preview, 6061)->isEnabled());
    EXPECT_FALSE(Child(&preview, 6062)->isEnabled());
    for (int i = 0; i < 5; ++i)
        preview.OnCommand(6061);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_FALSE(Child(&preview, 6061)->isEnabled());
    preview.OnCommand(6062);
    EXPECT_EQ(preview.currentPage(), 1);
}

TEST(TAPrintScreens, CancelAfterThreePagesKeepsThem)
{
    AccountPrintFixture f;
    f.options({{TAPRINT_TREE_ACCOUNTS, 1}, {TAPRINT_TREE_HOJO, 1}});
    TAPrintRows rows;
    BuildTreePrintRows(&rows, &f.root, QRect(0, 0, 1800, 3 * 60)); // three rows a page
    ASSERT_EQ(rows.pageCount, 6);
    CPrintDCEX dc;
    dc.SetPaper(9, 1);
    QString document, printer, page;
    OnNextModal([&](QWidget *w) {
        auto *dlg = qobject_cast<CTAPrintingDlg *>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("611"));
        // Ticks by hand from here; the first may have come already.
        dlg->timer()->stop();
        while (Child<QLabel>(dlg, 2875)->text() != QStringLiteral("ページ 3"))
            dlg->OnTimer();
        document = Child<QLabel>(dlg, 2870)->text();
        printer = Child<QLabel>(dlg, 2876)->text();
        page = Child<QLabel>(dlg, 2875)->text();
        Key(dlg, Qt::Key_Return); // does nothing
        EXPECT_TRUE(dlg->isVisible());
        Child<QPushButton>(dlg, 2)->click(); // キャンセル
    });
    EXPECT_TRUE(PrintAccountList(rows, dc, nullptr));
    EXPECT_EQ(document, QStringLiteral("Velnor 勘定科目印刷"));
    EXPECT_EQ(printer, QStringLiteral("PDF"));
    EXPECT_EQ(page, QStringLiteral("ページ 3"));
    EXPECT_EQ(PdfPageCount(f.state.pdfFile()), 3) << "the pages printed before キャンセル";

    // Left to its timer the job prints every page.
    QFile::remove(f.state.pdfFile());
    EXPECT_TRUE(PrintAccountList(rows, dc, nullptr));
    EXPECT_EQ(PdfPageCount(f.state.pdfFile()), 6);
}

TEST(TAPrintScreens, NoPrinterNoJob)
{
    AccountPrintFixture f;
    TAPrintRows rows;
    BuildListPrintRows(&rows, &f.root, BodyWithRows(18));
    CPrintDCEX dc;
    GetAppDevMode()->printerName = QStringLiteral("tavro-test-no-such-queue");
    ScriptedMessageBoxes boxes({IDOK});
    EXPECT_FALSE(PrintAccountList(rows, dc, nullptr));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("プリンター")));
    EXPECT_FALSE(QFile::exists(f.state.pdfFile()));

    // No PDF file chosen: nothing printed, nothing said.
    GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
    CPrinterDefaults::SetPdfFileHook([](const QString &) { return QString(); });
    EXPECT_FALSE(PrintAccountList(rows, dc, nullptr));
    EXPECT_EQ(boxes.count(), 1);
}

} // namespace
