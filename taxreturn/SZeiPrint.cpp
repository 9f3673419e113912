// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/SZeiPrint.h"

#include <cmath>
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "forms/FormLayout.h"
#include "forms/GraphicDrawContext.h"
#include "forms/InputField.h"
#include "framework/DialogUnits.h"
#include "framework/HelpLinks.h"
#include "mynumber/MyNumberSession.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/FontFaces.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrintJob.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiFormFields.h"
#include "taxreturn/SZeiRecords.h"

namespace szei {

namespace {

using K = CKakusyuSetteiData;

// The choice of a form and of its three copies, in print order.
const int kFormChoice[3] = {K::SZeiPrintCheck0, K::SZeiPrintCheck1, K::SZeiPrintCheck2};
// The row is the form and the column the copy, numbered as in the page codes that BuildPageList
// makes.
const int kCopyChoice[3][3] = {
    {K::SZeiPrintCheck00, K::SZeiPrintCheck01, K::SZeiPrintCheck02},
    {K::SZeiPrintCheck10, K::SZeiPrintCheck11, K::SZeiPrintCheck12},
    {K::SZeiPrintCheck20, K::SZeiPrintCheck21, K::SZeiPrintCheck22},
};

// A choice is on when it is not 0; an options record never saved holds -1
// and so prints everything.
bool on(const CKakusyuSetteiData &c, int slot)
{
    return c.Get(slot) != 0;
}

// Indexed by form. makeJob appends the name directly to the program data directory, so that path
// has to end with its separator.
const char *const kLayoutFiles[3] = {"tvrssz0v2.bin", "tvrssz1.bin", "tvrssz2.bin"};

} // namespace

// ---- Page list ---------------------------------------------------------------------

std::vector<int> BuildPageList(const CKakusyuSetteiData &choices, const CSZeiShinkokusyoData *ret)
{
    // Each page becomes one number: form times 100000, copy times 10000, then the 0-based page.
    // The third page of form 1 in copy 2 is 120002. makeJob and DrawPage take the code apart
    // again, so the three must change together, and a page index has to stay below 10000 or it
    // would run into the copy digit.
    std::vector<int> codes;
    for (int form = 0; form < 3; ++form) {
        if (!on(choices, kFormChoice[form]))
            continue;
        // The return form is one page. The two sheets have as many pages as their rows need, and
        // none without a return.
        int pages = 1;
        if (form == kFormIncrease)
            pages = ret ? SheetPageCount(ret->zoukaRows.GetCount()) : 0;
        else if (form == kFormDecrease)
            pages = ret ? SheetPageCount(ret->gensyouRows.GetCount()) : 0;
        // Copies run outside pages, so one copy comes out complete before the next starts: two
        // pages of form 1 in copies 0 and 1 give 100000, 100001, 110000, 110001.
        for (int copy = 0; copy < 3; ++copy) {
            if (!on(choices, kCopyChoice[form][copy]))
                continue;
            for (int p = 0; p < pages; ++p)
                codes.push_back(form * 100000 + copy * 10000 + p);
        }
    }
    return codes;
}

// The tests run from the coarsest to the finest: no form, no copy, no page. The first that applies
// gives the message, and an empty string means printing can go ahead. One ticked form with a copy
// is enough to pass the second test, even if another ticked form has none. Without a return the
// page test is skipped.
QString MissingPrintChoice(const CKakusyuSetteiData &choices, const CSZeiShinkokusyoData *ret)
{
    static const char16_t *const formNames[3] = {u"償却資産申告書", u"増加全資産明細", u"減少明細"};
    QString withoutCopy; // the forms ticked without a copy
    bool anyForm = false;
    bool anyCopy = false;
    for (int form = 0; form < 3; ++form) {
        if (!on(choices, kFormChoice[form]))
            continue;
        anyForm = true;
        bool copies = false;
        for (int copy = 0; copy < 3; ++copy)
            copies = copies || on(choices, kCopyChoice[form][copy]);
        anyCopy = anyCopy || copies;
        if (!copies)
            withoutCopy += QStringLiteral("「%1」").arg(QString::fromUtf16(formNames[form]));
    }
    if (!anyForm)
        return QStringLiteral("印刷する帳票が選択されていません。\n"
                              "償却資産申告書、増加全資産明細、減少明細のいずれかを選択してください。");
    if (!anyCopy)
        return QStringLiteral("%1の提出用、入力用、控用のいずれも選択されていません。\n印刷する用紙を選択してください。")
            .arg(withoutCopy);
    if (ret && BuildPageList(choices, ret).empty())
        return QStringLiteral("選択された明細に載る資産がないため、印刷するページがありません。");
    return QString();
}

// The masks are sums of layer bits: 7 is 1+2+4, 10 is 2+8 and 19 is 1+2+16. Bit 2 is thus drawn on
// all three copies, bit 1 on the submitted and the kept one, and 4, 8 and 16 on a single copy
// each. An unknown copy gets no layer.
int CopyLayerMask(int copy)
{
    switch (copy) {
    case kCopySubmit: return 7;
    case kCopyInput: return 10;
    case kCopyKeep: return 19;
    default: return 0;
    }
}

QPoint FormOrigin(int marginLeftMm, int marginTopMm)
{
    // The result is in tenths of a millimetre relative to a margin of 11 mm: 11 gives 0, 15 moves
    // the form by 40, and 5 moves it by -60.
    return QPoint((marginLeftMm - 11) * 10, (marginTopMm - 11) * 10);
}

bool IsLeftOutOfInputCopy(int form, int f)
{
    // The copy's rule, apart from the evaluation rows any return but an
    // all-asset one leaves out.
    return szeiform::IsFieldSuppressed(form, f, true, 0);
}

// ---- The print job ----------------------------------------------------------------

// What every part of a job reads: made once, then only read.
struct CSZeiReturnPrinter::Job {
    FormLayoutData layouts[3];
    // Set per form by makeJob; DrawPage draws nothing for a form whose layout could not be read.
    bool loaded[3] = {false, false, false};
    // Texts by form and page.
    std::map<std::pair<int, int>, std::vector<QString>> texts;
    int shinkokuKubun = 0;
};

// The drawing state of one printer.
struct CSZeiReturnPrinter::Impl {
    // Shared with the printers NewPart makes. The members below change during drawing, so one
    // printer can draw only one page at a time.
    std::shared_ptr<const Job> job;
    CGraphicDrawContext context;
    // While a page is drawn.
    int form = 0;
    bool inputCopy = false;
    // Points into the job's text map and is set only while DrawPage runs; null makes paintField
    // return at once.
    const std::vector<QString> *current = nullptr;
    const QStringList *faces = nullptr;
    // Kept from page to page, so each combination of face, height and weight is made once per
    // printer.
    QHash<QString, QFont> fonts;

    // Called by DrawItems with this Impl as arg. The item's text in the layout is not printed but
    // read as a field number: an item with the text "18" receives text 18 of the current page.
    // Items whose text is no number, or a number beyond the page's texts, are left empty.
    static void paintField(QPainter *p, int, FormItem *item, void *arg)
    {
        auto *self = static_cast<Impl *>(arg);
        bool ok = false;
        const int f = item->text.trimmed().toInt(&ok);
        if (!ok || !self->current || f < 0 || f >= int(self->current->size()))
            return;
        if (szeiform::IsFieldSuppressed(self->form, f, self->inputCopy, self->job->shinkokuKubun))
            return;
        // A face index outside the layout's list falls back to a fixed face instead of reading
        // past the end.
        const QString face = self->faces && item->face >= 0 && item->face < self->faces->size()
                                 ? (*self->faces)[item->face]
                                 : QStringLiteral("ＭＳ 明朝");
        const FormFontSpec spec = ComputeFormFont(100, item->size, 0);
        // The key joins what tells the fonts apart, for example the face, "/35" and "b" for a bold
        // font of height 35.
        const QString key = face + QLatin1Char('/') + QString::number(spec.height) + (spec.bold ? QStringLiteral("b") : QString());
        auto font = self->fonts.find(key);
        if (font == self->fonts.end())
            font = self->fonts.insert(
                key, MakePrintFont(face, std::max(1, spec.height), spec.bold ? QFont::Bold : QFont::Normal, false));
        p->setFont(*font);
        // Circles on paper are drawn 0.3 mm wide.
        p->setPen(QPen(Qt::black, 3));
        // Normalizing puts the corners in order, so an item stored with right before left still
        // gives a usable rectangle.
        const QRect r = QRect(QPoint(item->left, item->top), QPoint(item->right, item->bottom)).normalized();
        szeiform::PaintValue(p, r, szeiform::SheetFieldStyle(self->form, f), (*self->current)[size_t(f)],
                             self->form == kFormReturn);
    }
};

namespace {

// Copies everything drawing needs out of the return: the texts and the kind of declaration. The
// job holds no reference to ret afterwards, so a preview can go on drawing without it.
std::shared_ptr<const CSZeiReturnPrinter::Job> makeJob(const CSZeiShinkokusyoData &ret, const std::vector<int> &pages)
{
    auto job = std::make_shared<CSZeiReturnPrinter::Job>();
    job->shinkokuKubun = ret.shinkokuKubun;
    const QString dir = AppData().m_strProgramDataDir;
    // All three layouts are read whichever pages are wanted, because LayoutsLoaded reports on the
    // three together.
    for (int form = 0; form < 3; ++form)
        job->loaded[form] = ReadFormFile(dir + QString::fromLatin1(kLayoutFiles[form]), &job->layouts[form]);
    for (int code : pages) {
        const int form = code / 100000, page = code % 10000;
        // The copy digit is left out of the key, as the copies of a page share their texts: 110002
        // and 120002 both lead to form 1, page 2. The return form has a single entry under page 0.
        const auto key = std::make_pair(form, form == kFormReturn ? 0 : page);
        if (job->texts.count(key))
            continue;
        if (form == kFormReturn)
            job->texts[key] = szeiform::ReturnFormTexts(ret);
        else if (form == kFormIncrease || form == kFormDecrease)
            job->texts[key] = szeiform::SheetTexts(&ret, form, page);
    }
    return job;
}

} // namespace

// pages is copied, not moved, into the other constructor: makeJob reads it in the same call, and
// the order in which arguments are evaluated is not fixed.
CSZeiReturnPrinter::CSZeiReturnPrinter(const CSZeiShinkokusyoData &ret, std::vector<int> pages)
    : CSZeiReturnPrinter(pages, makeJob(ret, pages))
{
}

CSZeiReturnPrinter::CSZeiReturnPrinter(std::vector<int> pages, std::shared_ptr<const Job> job)
    : m_pages(std::move(pages)), d(std::make_unique<Impl>())
{
    d->job = std::move(job);
}

CSZeiReturnPrinter::~CSZeiReturnPrinter() = default;

// The new printer shares the finished job but has its own drawing context, fonts and page state,
// so neither layouts nor texts are built again.
std::unique_ptr<CSZeiReturnPrinter> CSZeiReturnPrinter::NewPart() const
{
    return std::unique_ptr<CSZeiReturnPrinter>(new CSZeiReturnPrinter(m_pages, d->job));
}

bool CSZeiReturnPrinter::LayoutsLoaded() const
{
    return d->job->loaded[0] && d->job->loaded[1] && d->job->loaded[2];
}

// On the return form the page is ignored. A page that is not in the job, or a field outside its
// texts, gives an empty string.
QString CSZeiReturnPrinter::FieldText(int form, int page, int field) const
{
    const auto &texts = d->job->texts;
    const auto it = texts.find({form, form == kFormReturn ? 0 : page});
    if (it == texts.end() || field < 0 || field >= int(it->second.size()))
        return QString();
    return it->second[size_t(field)];
}

// n counts from 1. The code found there is split by division: for 120002, 120002 / 100000 is form
// 1, 120002 / 10000 is 12 and its last digit copy 2, and the remainder by 10000 is page 2. A
// number outside the list, a layout that was not loaded or missing texts leave the page untouched.
void CSZeiReturnPrinter::DrawPage(QPainter &painter, int n)
{
    if (n < 1 || n > PageCount())
        return;
    const int code = m_pages[size_t(n - 1)];
    const int form = code / 100000, copy = code / 10000 % 10, page = code % 10000;
    const Job &job = *d->job;
    if (form < 0 || form > 2 || !job.loaded[form])
        return;
    const auto it = job.texts.find({form, form == kFormReturn ? 0 : page});
    if (it == job.texts.end())
        return;
    const FormLayoutData &layout = job.layouts[form];
    // paintField has no other way to learn which page it is drawing, so these members are filled
    // before DrawItems runs.
    d->form = form;
    d->inputCopy = copy == kCopyInput;
    d->current = &it->second;
    d->faces = &layout.faces;
    // Set for each page because one context draws the layouts of all three forms.
    d->context.m_nPfeVersion = layout.version;
    // paintField changes the font and the pen; saving and restoring keeps that from reaching the
    // caller's painter.
    painter.save();
    d->context.DrawItems(&painter, layout.items, layout.faces, &Impl::paintField, d.get(), CopyLayerMask(copy));
    painter.restore();
    d->current = nullptr;
    d->inputCopy = false;
}

// ---- Printing and the dialog cycle ----------------------------------------------

namespace {

void drawJobPage(CPrintDCEX &dc, CSZeiReturnPrinter &job, QPainter &painter, int n)
{
    // The margins are read anew for every page, so a change of settings takes effect at the next
    // page drawn.
    const QPoint origin = FormOrigin(dc.settings().marginLeft, dc.settings().marginTop);
    dc.SetFormOrigin(origin.x(), origin.y());
    painter.setBackgroundMode(Qt::TransparentMode);
    job.DrawPage(painter, n);
}

} // namespace

PageDrawerFactory ReturnPageDrawers(std::shared_ptr<const CSZeiReturnPrinter> job)
{
    // Each print context gets a part of its own, as the drawing state cannot be shared. The part
    // is held by a shared pointer because a std::function must be copyable. The returned drawer
    // refers to dc and must not outlive it.
    return [job](CPrintDCEX &dc) -> std::function<void(QPainter &, int)> {
        std::shared_ptr<CSZeiReturnPrinter> part = job->NewPart();
        return [&dc, part](QPainter &painter, int n) { drawJobPage(dc, *part, painter, n); };
    };
}

// A selection without pages returns false and leaves error empty, which lets the caller tell
// "nothing to print" from a failure with a message.
bool PrintReturn(CPrintDCEX &dc, const CSZeiShinkokusyoData &ret, const CKakusyuSetteiData &choices, QString *error)
{
    if (error)
        error->clear();
    auto job = std::make_shared<const CSZeiReturnPrinter>(ret, BuildPageList(choices, &ret));
    if (job->PageCount() == 0)
        return false;
    return PrintPages(dc, QStringLiteral("償却資産申告書"), job->PageCount(), ReturnPageDrawers(job), error);
}

namespace {

// The preview's callbacks keep the job alive through their shared pointer, but hold dc, returns
// and selected only by reference or plain pointer, so those have to outlast the preview.
void startPreview(QWidget *parent, CSZeiShinkokusyoList *returns, const CShiTyouSonData *selected, CPrintDCEX &dc,
                  const CSZeiShinkokusyoData &ret, const CKakusyuSetteiData &choices)
{
    auto job = std::make_shared<CSZeiReturnPrinter>(ret, BuildPageList(choices, &ret));
    auto *preview = new CPreviewViewExORG(
        dc, [job] { return job->PageCount(); },
        [job, &dc](QPainter &painter, int n) { drawJobPage(dc, *job, painter, n); });
    preview->setObjectName(QStringLiteral("SZeiShinkokusyoPreview"));
    // The screen may be destroyed while the preview is open; the guarded pointer then turns null
    // and no dialog is opened.
    QPointer<QWidget> owner(parent);
    // The end of printing brings the settings dialog back.
    QObject::connect(preview, &CPreviewViewExORG::closed, preview, [owner, returns, selected, &dc] {
        // The dialog is modal, so running it inside the closed signal would hold up the preview's
        // own closing. The zero timer waits until control is back in the event loop, and the owner
        // is tested only then.
        QTimer::singleShot(0, [owner, returns, selected, &dc] {
            if (owner)
                RunReturnPrint(owner, returns, selected, dc);
        });
    });
    // Inside an MDI frame the preview is shown in that frame. Without one it becomes a window of
    // its own that closes on the closed signal and deletes itself.
    QWidget *w = parent;
    while (w && !qobject_cast<QMdiSubWindow *>(w))
        w = w->parentWidget();
    if (auto *frame = qobject_cast<QMdiSubWindow *>(w)) {
        ShowPreviewInFrame(frame, preview);
    } else {
        preview->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(preview, &CPreviewViewExORG::closed, preview, &QWidget::close);
        preview->resize(1000, 720);
        preview->show();
    }
}

// A print job under the wait cursor; a failure is told in a box.
bool printWithWaitCursor(CPrintDCEX &dc, const CSZeiShinkokusyoData &ret, const CKakusyuSetteiData &choices)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool printed = PrintReturn(dc, ret, choices, &error);
    // The cursor is restored before the error box opens, so the user does not answer it under a
    // wait cursor.
    QApplication::restoreOverrideCursor();
    if (!printed && !error.isEmpty())
        TvrMessageBox(error, QString(), MB_OK | MB_ICONERROR);
    return printed;
}

} // namespace

// Works from the saved choices without opening the dialog. For a preview, true only means that it
// was opened; otherwise it tells whether the job was printed.
bool PrintSelectedReturn(QWidget *parent, CSZeiShinkokusyoList *returns, const CShiTyouSonData *selected,
                         CPrintDCEX &dc, bool preview)
{
    const CSZeiShinkokusyoData *ret = returns && selected ? returns->FindReturn(selected) : nullptr;
    if (!ret)
        return false;
    CKakusyuSetteiData choices;
    choices.Load();
    dc.SetFormPaper(9, 2); // the forms are drawn on A4 landscape
    if (preview) {
        startPreview(parent, returns, selected, dc, *ret, choices);
        return true;
    }
    return printWithWaitCursor(dc, *ret, choices);
}

// One pass of a cycle: the dialog opens, its result starts a print or a preview, and the dialog
// comes back after either. Closing the dialog ends the cycle. The return is looked up afresh on
// each pass, and a missing one ends it too.
void RunReturnPrint(QWidget *parent, CSZeiShinkokusyoList *returns, const CShiTyouSonData *selected,
                    CPrintDCEX &dc)
{
    const CSZeiShinkokusyoData *ret = returns && selected ? returns->FindReturn(selected) : nullptr;
    if (!ret)
        return;
    CKakusyuSetteiData choices;
    choices.Load();
    dc.SetFormPaper(9, 2); // the forms are drawn on A4 landscape
    int result;
    {
        // The inner block destroys the dialog before printing or the preview begins. The dialog
        // works on choices by reference, so ticks changed in it are already in effect below.
        CTVRSZeiShinkokusyoPrintSetupDlg dlg(choices, dc, parent);
        dlg.SetReturn(ret);
        result = dlg.exec();
    }
    if (result == CTVRSZeiShinkokusyoPrintSetupDlg::Print) {
        // The result is not used: the dialog reopens after a failed print as well. It does so
        // through a timer bound to parent, which drops the call if parent is gone and keeps
        // repeated prints from nesting calls.
        printWithWaitCursor(dc, *ret, choices);
        // After a print job the dialog opens again.
        QTimer::singleShot(0, parent, [parent, returns, selected, &dc] { RunReturnPrint(parent, returns, selected, dc); });
    } else if (result == CTVRSZeiShinkokusyoPrintSetupDlg::Preview) {
        startPreview(parent, returns, selected, dc, *ret, choices);
    }
}

} // namespace szei

// ---- Dialog 667 ----------------------------------------------------------------------

namespace {

// One button of the top row: id is both its object name and its OnCommand number, key the caption
// above it, and x its left edge in dialog units.
struct KeyButton {
    int id;
    const char16_t *text;
    const char16_t *key;
    int x;
};
// The twelve choices in the order of boxes 1175-1186.
using K = CKakusyuSetteiData;
// Each form takes four places, its own box and then its copies, so the index is form * 4 + c as in
// m_boxes. Index 6 is form 1 with c = 2, which is SZeiPrintCheck11 and box 1181.
const int kChoiceSlots[12] = {K::SZeiPrintCheck0, K::SZeiPrintCheck00, K::SZeiPrintCheck01, K::SZeiPrintCheck02,
                              K::SZeiPrintCheck1, K::SZeiPrintCheck10, K::SZeiPrintCheck11, K::SZeiPrintCheck12,
                              K::SZeiPrintCheck2, K::SZeiPrintCheck20, K::SZeiPrintCheck21, K::SZeiPrintCheck22};

// The return screen's help topic.
constexpr int kHelpTopic = 30330;

const KeyButton kKeyButtons[] = {
    {1095, u"ヘルプ", u"F1", 8},
    {1096, u"プレビュー", u"F2", 60},
    {1097, u"プリンタ", u"F3", 112},
    {1098, u"印刷", u"F4", 164},
    {1099, u"閉じる", u"F12", 216},
};

} // namespace

CTVRSZeiShinkokusyoPrintSetupDlg::CTVRSZeiShinkokusyoPrintSetupDlg(CKakusyuSetteiData &choices, CPrintDCEX &dc,
                                                                   QWidget *parent)
    : QDialog(parent), m_choices(choices), m_dc(dc)
{
    setObjectName(QStringLiteral("667"));
    setWindowTitle(QStringLiteral("印刷設定"));
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, 272, 104).size());
    for (const KeyButton &b : kKeyButtons) {
        auto *caption = new QLabel(QString::fromUtf16(b.key), this);
        caption->setAlignment(Qt::AlignCenter);
        caption->setGeometry(DluRect(b.x, 6, 48, 9));
        auto *button = new QPushButton(QString::fromUtf16(b.text), this);
        button->setObjectName(QString::number(b.id));
        // Push buttons in a dialog are auto-default otherwise, and Enter would then press one of
        // them.
        button->setAutoDefault(false);
        button->setGeometry(DluRect(b.x, 16, 48, 17));
        connect(button, &QPushButton::clicked, this, [this, id = b.id] { OnCommand(id); });
    }
    // One row a form: its own box, then its three copies.
    const char16_t *formCaptions[3] = {u"償却資産申告書", u"増加全資産明細", u"減少明細"};
    const char16_t *copyCaptions[3] = {u"提出用", u"入力用", u"控用"};
    for (int form = 0; form < 3; ++form) {
        for (int c = 0; c < 4; ++c) {
            const int index = form * 4 + c;
            auto *box = new QCheckBox(QString::fromUtf16(c == 0 ? formCaptions[form] : copyCaptions[c - 1]), this);
            box->setObjectName(QString::number(1175 + index));
            box->setGeometry(c == 0 ? DluRect(12, 44 + 20 * form, 80, 12) : DluRect(100 + 52 * (c - 1), 44 + 20 * form, 48, 12));
            m_boxes[index] = box;
        }
    }
    for (int i = 0; i < 12; ++i) {
        // Any value but 0 shows as ticked, the same test the page list uses, so a record never
        // saved opens with every box ticked.
        m_boxes[i]->setChecked(m_choices.Get(kChoiceSlots[i]) != 0);
        // The clicked signal comes from the user's clicks and not from setChecked, so filling the
        // boxes saves nothing.
        connect(m_boxes[i], &QCheckBox::clicked, this, [this] { OnCheck(); });
    }
    enableCopies();
}

// The copies of an unticked form are greyed but keep their ticks, which count again once the form
// is ticked; until then BuildPageList skips the whole form.
void CTVRSZeiShinkokusyoPrintSetupDlg::enableCopies()
{
    for (int form = 0; form < 3; ++form) {
        for (int c = 1; c < 4; ++c)
            m_boxes[form * 4 + c]->setEnabled(m_boxes[form * 4]->isChecked());
    }
}

void CTVRSZeiShinkokusyoPrintSetupDlg::OnCheck()
{
    // All twelve choices are written on each click, not just the changed one, so the first click
    // replaces every unsaved -1 with a plain 1 or 0.
    for (int i = 0; i < 12; ++i)
        m_choices.Set(kChoiceSlots[i], m_boxes[i]->isChecked() ? 1 : 0);
    // A failed save is reported by the record; the choices still hold for
    // this print.
    m_choices.Save();
    enableCopies();
}

void CTVRSZeiShinkokusyoPrintSetupDlg::OnCommand(int id)
{
    switch (id) {
    case 1095: OpenHelpTopic(kHelpTopic); break;
    case 1096: done(Preview); break;
    case 1097:
        m_dc.PrinterSetup(1);
        // The requested paper and orientation are applied again after the printer setup, since the
        // forms depend on them.
        m_dc.SetPaper(m_dc.RequestedPaper(), m_dc.RequestedOrientation());
        break;
    case 1098:
        // Choices that print no page end nothing: the user is told what to
        // tick and the dialog stays.
        if (const QString missing = szei::MissingPrintChoice(m_choices, m_return); !missing.isEmpty()) {
            TvrMessageBox(missing, QString(), MB_OK | MB_ICONINFORMATION);
            break;
        }
        done(Print);
        break;
    default: done(Close); break;
    }
}

// The function keys take the same path as the buttons. Escape is caught here too, so it ends the
// dialog with Close, the result the Close button gives, and not through QDialog's own reject.
void CTVRSZeiShinkokusyoPrintSetupDlg::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F1: OnCommand(1095); return;
    case Qt::Key_F2: OnCommand(1096); return;
    case Qt::Key_F3: OnCommand(1097); return;
    case Qt::Key_F4: OnCommand(1098); return;
    case Qt::Key_F12:
    case Qt::Key_Escape: OnCommand(1099); return;
    default: QDialog::keyPressEvent(e);
    }
}
