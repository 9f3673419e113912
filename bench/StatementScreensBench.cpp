// SPDX-License-Identifier: GPL-3.0-or-later
// The monthly table (減価償却月額表), the forecast (減価償却予定表) and the
// increase/decrease detail (償却資産申告資料, 増減明細) over the detail
// statement's company file of 10,000 assets, each against the bare work it
// stands on, ours and bare in turn within each iteration:
//  - the screen made as its menu command makes it and shown, against
//    loading the register (CSisanDataList::Load);
//  - printing to PDF (rows rebuilt, every page drawn, header and footer),
//    against a bare QPdfWriter replaying the same pages' painter commands,
//    recorded beforehand;
//  - the forecast's .xlsx export (the one of the three screens with an
//    export: F6, its file dialog answered at once), against bare
//    libxlsxwriter in its default mode writing the same cells with the
//    same formats, their texts made beforehand.
// The options are those a new company's user finds.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include <xlsxwriter.h>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QPicture>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "AgainstBare.h"
#include "BareWorkbook.h"
#include "printing/ExcelFileDialog.h"
#include "reports/statements/GetugakuRows.h"
#include "reports/statements/StatementScreen.h"
#include "reports/statements/TVROutputGetugaku.h"
#include "reports/statements/TVROutputYoteihyou.h"
#include "reports/statements/TVROutputZoukaGensyouMeisai.h"
#include "reports/statements/Yoteihyou.h"
#include "reports/statements/ZougenRows.h"
#include "ScreenBenchSupport.h"
#include "StatementCompany.h"

namespace {

using StatementBench::TheCompany;
constexpr const char *kProgram = "statement_screens_bench";

enum Statement { kMonthly = 0, kForecast = 1, kZougen = 2 };

CTVRBaseFrm *(*const kFactories[3])() = {CreateOutputGetugakuScreen, CreateOutputYoteihyouScreen,
                                          CreateOutputZoukaGensyouMeisaiScreen};
const char *const kNames[3] = {"the monthly table", "the forecast", "the increase/decrease detail"};

// Each statement's screen, made once for the printing and export benchmarks.
CStatementView *TheView(int statement)
{
    TheCompany(kProgram);
    static CTVRBaseFrm *frames[3] = {};
    if (!frames[statement]) {
        frames[statement] = MakeShownScreen(kFactories[statement], 1100, 720, kNames[statement]);
        if (statement == kZougen) {
            // Both lists, whatever a new company's options hold.
            for (const char *id : {"1175", "1200"})
                if (auto *box = frames[statement]->view()->findChild<QCheckBox *>(QLatin1String(id)))
                    box->setChecked(true);
        }
    }
    return qobject_cast<CStatementView *>(frames[statement]->view());
}

void BM_ScreenAgainstLoad(benchmark::State &state)
{
    TheCompany(kProgram);
    const int statement = int(state.range(0));
    CTVRBaseFrm *frm = nullptr;
    AgainstBareLoop(
        state,
        [&] {
            frm = ShowNewScreen(kFactories[statement]);
            if (!frm)
                state.SkipWithError("the screen did not open");
        },
        [] {
            CSisanDataList list;
            list.SetTableName(CSisanDataList::kTableSisan);
            list.Load();
            benchmark::DoNotOptimize(list.GetCount());
        },
        [&] {
            delete frm;
            frm = nullptr;
            QCoreApplication::processEvents();
        });
    state.SetLabel(kNames[statement]);
}

// The pages of a statement as its printout draws them (rows built once).
const std::vector<QPicture> &RecordedPages(int statement)
{
    static std::vector<QPicture> pages[3];
    if (pages[statement].empty()) {
        CStatementView *view = TheView(statement);
        const int count = view->PreparePages();
        pages[statement] = RecordPrintPages(view->GetDocument()->printContext(), count,
                                            [view](QPainter &p, int page) { view->DrawPrintPage(p, page); });
    }
    return pages[statement];
}

void BM_PdfAgainstBare(benchmark::State &state)
{
    const int statement = int(state.range(0));
    CStatementView *view = TheView(statement);
    const std::vector<QPicture> &pages = RecordedPages(statement);
    const CPrintDCEX &dc = view->GetDocument()->printContext();
    const bool landscape = dc.PaperWidth() > dc.PaperHeight();
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    const QString bare = dir.filePath(QStringLiteral("bare.pdf"));
    CPrinterDefaults::SetPdfFileHook([ours](const QString &) { return ours; });
    AgainstBareLoop(state, [view] { view->OnPrint(); }, [&] { WriteBarePdf(pages, landscape, bare); });
    CPrinterDefaults::SetPdfFileHook({});
    state.SetLabel(kNames[statement]);
    state.counters["pages"] = view->pageCount();
    state.counters["bare_pages"] = double(pages.size());
    state.counters["bytes"] = double(QFile(ours).size());
    state.counters["bare_bytes"] = double(QFile(bare).size());
}

// Answers the export's file dialog as soon as it shows: 新規, the given
// file, 開始.
class ExcelDialogAnswer : public QObject {
public:
    explicit ExcelDialogAnswer(QString file) : m_file(std::move(file)) { qApp->installEventFilter(this); }
    ~ExcelDialogAnswer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dlg = qobject_cast<CExcelFileDialog *>(watched)) {
                QPointer<CExcelFileDialog> guard(dlg);
                QTimer::singleShot(0, dlg, [guard, this] {
                    if (!guard)
                        return;
                    guard->Control<QRadioButton>(2484)->click();
                    guard->Control<QLineEdit>(1300)->setText(m_file);
                    static_cast<QDialog *>(guard.data())->accept(); // 開始
                });
            }
        return false;
    }

private:
    QString m_file;
};

// The forecast export's cells, made beforehand: per section the title
// block, then every line's cells (numbers as numbers), grey or white,
// left or right, framed.
struct BareCell {
    QByteArray text;
    double number = 0;
    bool isNumber = false;
    int format = 0; // 0-3: white/grey × left/right
};
struct BareSheet {
    QByteArray name;
    std::vector<QByteArray> block; // A1-A7
    std::vector<double> widths;
    std::vector<std::vector<BareCell>> lines; // from row 11 down; empty: a blank line
};

const std::vector<BareSheet> &ForecastSheets()
{
    static const std::vector<BareSheet> sheets = [] {
        auto *view = static_cast<CTVROutputYoteihyouView *>(TheView(kForecast));
        const int years = view->GetYearCount();
        view->BuildForecastRows(true);
        const QStringList block = StatementExcelBlock(SelectedStatementDepartment(view->departmentCombo()));
        std::vector<int> columns;
        for (int c = 0; c < years + 2; ++c)
            columns.push_back(c);
        columns.push_back(Yoteihyou::TotalColumn(years));
        std::vector<BareSheet> out;
        const CTVROutputMeisaiListL &rows = view->forecastRows();
        for (int section = 0; section < 2; ++section) {
            if (!view->sectionFlags()[section])
                continue;
            BareSheet s;
            const QString title = Yoteihyou::SectionTitle(section, false);
            s.name = title.left(31).toUtf8();
            s.block.push_back((QStringLiteral("帳票名：") + title).toUtf8());
            for (const QString &b : block)
                s.block.push_back(b.toUtf8());
            for (size_t c = 0; c < columns.size(); ++c)
                s.widths.push_back(c == 0 ? 7 : c == 1 ? 29 : 15);
            for (int i = 0; i < rows.GetCount(); ++i) {
                const CTVROutputMeisaiRecL *row = rows.GetRecL(i);
                if (int(row->m_nFlags) != section || row->m_nKind == Yoteihyou::kPageEnd)
                    continue;
                std::vector<BareCell> line;
                if (row->m_nKind != Yoteihyou::kBlank) {
                    const int k = row->m_nKind;
                    const bool grey = k == 0 || k == 1 || k == 4 || k == 7 || k == 10;
                    for (size_t c = 0; c < columns.size(); ++c) {
                        QString text = row->m_Cells[2 * columns[c]].m_strText + row->m_Cells[2 * columns[c] + 1].m_strText;
                        BareCell cell;
                        cell.format = (grey ? 2 : 0) + (c != 1 ? 1 : 0);
                        QString plain = QString(text).remove(u',');
                        bool ok = false;
                        const double value = plain.toDouble(&ok);
                        if (ok && !plain.isEmpty() && !(plain.size() > 1 && plain.startsWith(u'0'))) {
                            cell.isNumber = true;
                            cell.number = value;
                        } else {
                            cell.text = text.toUtf8();
                        }
                        line.push_back(std::move(cell));
                    }
                }
                s.lines.push_back(std::move(line));
            }
            out.push_back(std::move(s));
        }
        return out;
    }();
    return sheets;
}

void WriteBareForecast(const std::vector<BareSheet> &sheets, const QByteArray &path)
{
    lxw_workbook *wb = workbook_new(path.constData());
    lxw_format *formats[4];
    for (int i = 0; i < 4; ++i) {
        formats[i] = workbook_add_format(wb);
        format_set_border(formats[i], LXW_BORDER_THIN);
        format_set_bg_color(formats[i], i >= 2 ? 0xE0E0E0 : 0xFFFFFF);
        format_set_align(formats[i], i % 2 ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
    }
    for (const BareSheet &s : sheets) {
        lxw_worksheet *ws = AddBareStatementSheet(wb, s.name, s.block, s.widths);
        for (size_t l = 0; l < s.lines.size(); ++l) {
            const lxw_row_t row = lxw_row_t(10 + l);
            for (size_t c = 0; c < s.lines[l].size(); ++c) {
                const BareCell &cell = s.lines[l][c];
                if (cell.isNumber)
                    worksheet_write_number(ws, row, lxw_col_t(c + 1), cell.number, formats[cell.format]);
                else
                    worksheet_write_string(ws, row, lxw_col_t(c + 1), cell.text.constData(), formats[cell.format]);
            }
        }
        worksheet_freeze_panes(ws, 11, 3);
    }
    benchmark::DoNotOptimize(workbook_close(wb));
}

// F6 on the forecast (its file dialog answered, the workbook replaced
// afresh each time) against the bare writer.
void BM_ForecastExportAgainstBare(benchmark::State &state)
{
    auto *view = static_cast<CTVROutputYoteihyouView *>(TheView(kForecast));
    const std::vector<BareSheet> &sheets = ForecastSheets();
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    const QByteArray bare = QFile::encodeName(dir.filePath(QStringLiteral("bare.xlsx")));
    ExcelDialogAnswer answer(ours);
    qint64 bytes = 0;
    AgainstBareLoop(
        state, [view] { view->OnExport(); }, [&] { WriteBareForecast(sheets, bare); },
        [&] {
            bytes = QFile(ours).size();
            if (bytes <= 0)
                state.SkipWithError("the workbook was not written");
            QFile::remove(ours);
        });
    state.counters["bytes"] = double(bytes);
    state.counters["bare_bytes"] = double(QFile(QFile::decodeName(bare)).size());
    size_t lines = 0;
    for (const BareSheet &s : sheets)
        lines += s.lines.size();
    state.counters["lines"] = double(lines);
}

} // namespace

BENCHMARK(BM_ScreenAgainstLoad)->Unit(benchmark::kMillisecond)->DenseRange(0, 2)->MinWarmUpTime(1)->MinTime(3);
BENCHMARK(BM_PdfAgainstBare)->Unit(benchmark::kMillisecond)->DenseRange(0, 2)->Iterations(4);
// Both writers warmed up alike: a first workbook of either pays for memory
// the process touches for the first time.
BENCHMARK(BM_ForecastExportAgainstBare)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(4);
BENCHMARK_MAIN();
