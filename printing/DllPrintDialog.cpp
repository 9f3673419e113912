// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/DllPrintDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QSpinBox>

#include "framework/HelpLinks.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

namespace {
// An edit with its spin buttons: the buttons step inside the range, while
// any integer may be typed so that OK can refuse it with a message.
class RangeSpin : public QSpinBox {
public:
    RangeSpin(int lo, int hi) : m_lo(lo), m_hi(hi)
    {
        // Qt's own range is left wide so that it does not correct a typed value by itself. The
        // real limits are lo() and hi(), which readControls checks.
        setRange(-99999, 99999);
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    }
    // A step also brings a typed value back into the range: with limits 1 and 100, one step down
    // from 500 gives 100, not 499.
    void stepBy(int steps) override { setValue(std::clamp(value() + steps, m_lo, m_hi)); }
    int lo() const { return m_lo; }
    int hi() const { return m_hi; }

protected:
    // The base class would compare with the wide range set in the constructor, so the arrows are
    // switched by m_lo and m_hi here. A read-only field gets no arrows, which OnPageCheck relies
    // on for the first page number.
    StepEnabled stepEnabled() const override
    {
        if (isReadOnly())
            return StepNone;
        StepEnabled e = StepNone;
        if (value() > m_lo)
            e |= StepDownEnabled;
        if (value() < m_hi)
            e |= StepUpEnabled;
        return e;
    }

private:
    int m_lo, m_hi;
};

// The hook is shared by all dialogs and is empty until SetRunHook fills it; an empty one makes
// DoModal run the real event loop.
CDllPrintDialog::RunHook &runHook()
{
    static CDllPrintDialog::RunHook hook;
    return hook;
}

// The key is the report number followed by the name at index, so each report has its own set.
// ReadSettings and SaveSettings must both use the same index for the same value.
QString keyOf(int reportNo, int index)
{
    return QString::number(reportNo) + QLatin1String(kPrintInitKeys[index]);
}
} // namespace

// Only creates the controls. Their values wait for OnInitDialog, because RunPrintSettingsDialog
// sets the report, mode and printer settings after construction.
CDllPrintDialog::CDllPrintDialog(QWidget *parent) : CMDialog(parent)
{
    setWindowTitle(QStringLiteral("設定"));
    SetTemplateSize(280, 392);
    buildControls();
}

CDllPrintDialog::~CDllPrintDialog() = default;

// Each control is placed with an id, and the other methods fetch it again through Control(id), so
// an id changed here must be changed there too. Labels that are never looked up get 0. The
// vertical positions matter as well: RemoveBand cuts out a part of the dialog by the top edges of
// two controls.
void CDllPrintDialog::buildControls()
{
    // Printer, paper and orientation.
    Place(new QGroupBox(QStringLiteral("プリンタ")), 1075, 7, 7, 266, 72);
    Place(new QLabel(QStringLiteral("プリンタ名:")), 1093, 14, 20, 40, 8);
    auto *printers = Place(new QComboBox, 1136, 56, 18, 150, 12);
    const char16_t *statusCaptions[] = {u"状態:", u"種類:", u"場所:", u"コメント:"};
    // The ids do not follow the order of the rows, so captions and values are matched by position
    // in these arrays. showPrinter writes the value labels.
    const int captionIds[] = {1095, 1094, 1097, 1096};
    const int valueIds[] = {1099, 1098, 1101, 1100};
    for (int i = 0; i < 4; ++i) {
        Place(new QLabel(QString::fromUtf16(statusCaptions[i])), captionIds[i], 14, 34 + 10 * i, 40, 8);
        Place(new QLabel, valueIds[i], 56, 34 + 10 * i, 210, 8);
    }
    Place(new QGroupBox(QStringLiteral("用紙")), 1073, 7, 83, 160, 66);
    Place(new QLabel(QStringLiteral("基本用紙ｻｲｽﾞ:")), 0, 14, 96, 50, 8);
    Place(new QLabel, 5381, 66, 96, 95, 8);
    // The label names the paper list's access key (Alt+Z), so it is the list's buddy.
    auto *paperLabel = Place(new QLabel(QStringLiteral("サイズ(&Z):")), 1089, 14, 112, 50, 8);
    paperLabel->setBuddy(Place(new QComboBox, 1137, 66, 110, 95, 12));
    Place(new QLabel(QStringLiteral("給紙方法:")), 1090, 14, 130, 50, 8);
    Place(new QComboBox, 1138, 66, 128, 95, 12)->addItem(QStringLiteral("自動選択"));
    Place(new QGroupBox(QStringLiteral("印刷の向き")), 1072, 171, 83, 102, 66);
    Place(new QLabel, 1084, 180, 100, 22, 28);
    auto *portrait = Place(new QRadioButton(QStringLiteral("縦")), 1056, 212, 100, 50, 10);
    auto *landscape = Place(new QRadioButton(QStringLiteral("横")), 1057, 212, 118, 50, 10);
    // Radio buttons with the same parent exclude one another, so each question gets a group of its
    // own; otherwise choosing an orientation would clear the date style.
    auto *orientation = new QButtonGroup(this);
    orientation->addButton(portrait);
    orientation->addButton(landscape);

    // Report print options.
    Place(new QGroupBox(QStringLiteral("印刷設定")), 2891, 7, 153, 266, 72);
    Place(new QLabel(QStringLiteral("会社名")), 0, 14, 166, 34, 8);
    Place(new QCheckBox(QStringLiteral("会社名の印刷")), 5382, 50, 165, 85, 10);
    Place(new QCheckBox(QStringLiteral("会社ｺｰﾄﾞの印刷")), 5383, 140, 165, 90, 10);
    Place(new QLabel(QStringLiteral("処理日")), 0, 14, 180, 34, 8);
    auto *dateCheck = Place(new QCheckBox(QStringLiteral("処理日の印刷")), 5384, 50, 179, 85, 10);
    auto *source = new QButtonGroup(this);
    source->addButton(Place(new QRadioButton(QStringLiteral("現在日の印刷")), 5385, 140, 179, 60, 10));
    source->addButton(Place(new QRadioButton(QStringLiteral("指定日の印刷")), 5386, 205, 179, 60, 10));
    // These two stay hidden but still hold a value: writeControls checks one of them and
    // readControls reads 5386.
    Control(5385)->hide();
    Control(5386)->hide();
    auto *styles = new QButtonGroup(this);
    styles->addButton(Place(new QRadioButton(QStringLiteral("和暦")), 5387, 50, 193, 40, 10), 0);
    styles->addButton(Place(new QRadioButton(QStringLiteral("西暦")), 5388, 95, 193, 40, 10), 1);
    styles->addButton(Place(new QRadioButton(QStringLiteral("数字 (例示 200007230845)")), 5389, 140, 193, 125, 10), 2);
    Place(new QCheckBox(QStringLiteral("時間の印刷")), 5390, 50, 207, 60, 10);
    Place(new QCheckBox(QStringLiteral("分の印刷")), 5391, 115, 207, 60, 10);
    Place(new QCheckBox(QStringLiteral("秒の印刷")), 5392, 180, 207, 60, 10);

    Place(new QGroupBox(QStringLiteral("ﾍﾟｰｼﾞ番号")), 0, 7, 229, 266, 44);
    auto *pageCheck = Place(new QCheckBox(QStringLiteral("ﾍﾟｰｼﾞ番号の印刷")), 5393, 14, 241, 80, 10);
    Place(new QLabel(QStringLiteral("初期値")), 0, 100, 243, 28, 8);
    // The limits here bind only the arrows; readControls accepts any integer typed for the first
    // page number.
    Place(new RangeSpin(1, 100), 5394, 130, 241, 40, 12);
    Place(new QLabel(QStringLiteral("印刷位置")), 0, 14, 257, 34, 8);
    Place(new QComboBox, 5395, 50, 255, 50, 12);
    Place(new QComboBox, 5396, 105, 255, 65, 12);

    Place(new QGroupBox(QStringLiteral("申告書")), 2907, 7, 277, 266, 38);
    Place(new QLabel(QStringLiteral("OCR印刷のマイナス記号の選択")), 0, 14, 288, 200, 8);
    auto *ocr = new QButtonGroup(this);
    ocr->addButton(Place(new QRadioButton(QStringLiteral("マイナス(-)表示")), 5409, 30, 299, 80, 10), 0);
    ocr->addButton(Place(new QRadioButton(QStringLiteral("三角(△)表示")), 5410, 120, 299, 80, 10), 1);

    // Copies and margins.
    Place(new QGroupBox, 2892, 7, 319, 266, 48);
    Place(new QLabel(QStringLiteral("印刷部数")), 0, 14, 331, 34, 8);
    Place(new RangeSpin(1, 50), 5398, 50, 329, 36, 12);
    Place(new QLabel(QStringLiteral("部")), 0, 90, 331, 10, 8);
    Place(new QLabel(QStringLiteral("余白")), 0, 14, 349, 20, 8);
    const char16_t *sides[] = {u"左", u"右", u"上", u"下"};
    const int marginIds[] = {5400, 5402, 5404, 5406};
    // Label and field move right by 44 units per side, so the labels stand at 36, 80, 124 and 168.
    // The order of marginIds must match that of sides.
    for (int i = 0; i < 4; ++i) {
        Place(new QLabel(QString::fromUtf16(sides[i])), 0, 36 + 44 * i, 349, 8, 8);
        Place(new RangeSpin(3, 100), marginIds[i], 45 + 44 * i, 347, 34, 12);
    }
    Place(new QLabel(QStringLiteral("㎜")), 0, 214, 349, 10, 8);

    auto *help = Place(new QPushButton(QStringLiteral("ヘルプ")), 6041, 7, 372, 50, 14);
    // OnInitDialog shows the button again when there is a help topic.
    help->hide();
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), 1, 162, 372, 50, 14);
    auto *cancel = Place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ")), 2, 216, 372, 50, 14);
    ok->setDefault(true);
    // Goes to the override of accept, so that the values are checked and stored before the dialog
    // closes.
    connect(ok, &QPushButton::clicked, this, &CDllPrintDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &CDllPrintDialog::OnHelp);
    // clicked reports only what the user does, not setChecked from code. OnInitDialog therefore
    // calls OnDateCheck and OnPageCheck itself after filling the boxes.
    connect(dateCheck, &QCheckBox::clicked, this, &CDllPrintDialog::OnDateCheck);
    connect(pageCheck, &QCheckBox::clicked, this, &CDllPrintDialog::OnPageCheck);
    // currentTextChanged also fires when code changes the list, which is why OnInitDialog blocks
    // the signals while it fills it.
    connect(printers, &QComboBox::currentTextChanged, this, &CDllPrintDialog::showPrinter);
    // One connection is enough: choosing landscape unchecks portrait, so its toggled signal comes
    // in both directions.
    connect(portrait, &QRadioButton::toggled, this, &CDllPrintDialog::updateOrientationIcon);
}

// A hook takes the place of the event loop and its result is returned as it is. It gets a dialog
// that is already filled in, but nothing is read back or saved unless it goes through OnOK or
// accept.
int CDllPrintDialog::DoModal()
{
    OnInitDialog();
    if (runHook())
        return runHook()(*this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Fills the dialog from m_devMode, the stored settings and the caller's request. The order
// matters: the lists need their entries before writeControls selects one, and the check boxes need
// their state before the two enabling methods read it.
void CDllPrintDialog::OnInitDialog()
{
    // The printer part shows the printer settings it was given.
    auto *printers = Control<QComboBox>(1136);
    // Clearing and filling the list changes its current text several times; without the block
    // showPrinter would run for printers that were never chosen. The one call needed is made by
    // hand below.
    printers->blockSignals(true);
    printers->clear();
    printers->addItems(CPrinterDefaults::AvailablePrinters());
    // A configured printer that is not available now is added all the same, so that opening the
    // dialog and pressing OK does not switch to another one.
    if (printers->findText(m_devMode.printerName) < 0)
        printers->addItem(m_devMode.printerName);
    printers->setCurrentText(m_devMode.printerName);
    printers->blockSignals(false);
    showPrinter(m_devMode.printerName);
    Control<QRadioButton>(m_devMode.orientation == 2 ? 1057 : 1056)->setChecked(true);
    updateOrientationIcon();

    // Mode 1 drops the report options and keeps printer, copies and margins; mode 2 drops the
    // printer, paper and orientation part; mode 3 keeps only that part and the buttons. Other
    // values keep everything.
    switch (m_nMode) {
    case 1:
        RemoveBand(2891, 2892);
        break;
    case 2:
        RemoveBand(1075, 2891);
        break;
    case 3:
        RemoveBand(2891, 1);
        break;
    default:
        break;
    }
    LoadSettings();
    auto *positions = Control<QComboBox>(5395);
    positions->clear();
    positions->addItems({QStringLiteral("中央"), QStringLiteral("右下")});
    auto *styles = Control<QComboBox>(5396);
    styles->clear();
    styles->addItems({QStringLiteral("- 1 -"), QStringLiteral("1ﾍﾟｰｼﾞ"), QStringLiteral("1頁"), QStringLiteral("No.1"),
                      QStringLiteral("Page 1")});

    m_nPaperSize = short(m_devMode.paperSize);
    m_nOrientation = short(m_devMode.orientation);
    m_bLandscape = m_nOrientation != 1;
    m_nCopies = m_devMode.copies;
    // Fills m_papers, which the search for the base paper's name below needs.
    FillPaperList(m_devMode.printerName);
    if (m_nReqPaperSize != 0 && m_nPaperSize == 0)
        m_nPaperSize = 9;
    // A requested orientation overrides the printer's in these two members; SaveSettings writes 2
    // or 1 according to m_bLandscape.
    if (m_nReqOrientation != 0) {
        m_nOrientation = m_nReqOrientation;
        m_bLandscape = m_nOrientation != 1;
    }
    // The name stays A4 when the requested size is not among the printer's papers, or when none
    // was requested.
    QString paperName = QStringLiteral("A4");
    for (const PaperEntry &p : m_papers)
        if (p.code == m_nReqPaperSize)
            paperName = p.name;
    // Only a requested orientation of 1 reads 縦; 0, meaning no request, reads 横 like the others.
    m_strBasePaper = QStringLiteral("%1 %2").arg(paperName, m_nReqOrientation == 1 ? QStringLiteral("縦") : QStringLiteral("横"));

    auto *help = Control<QPushButton>(6041);
    help->setVisible(m_nHelpTopic != 0);
    writeControls();
    OnDateCheck();
    OnPageCheck();
}

// Works without a dialog, so LoadPrintSettings can use it too. fields, defaults, kPrintInitKeys
// and the values in SaveSettings are matched by position alone: a new setting must go in at the
// same index in all four, and the count of 18 must follow.
void CDllPrintDialog::ReadSettings(int n, PrintSettingsBlock *out)
{
    const CProfile profile;
    const QString section = QLatin1String(kPrintInitSection);
    int *const fields[18] = {&out->paperSize,        &out->orientation,       &out->printDate,
                             &out->dateSource,       &out->dateStyle,         &out->printHour,
                             &out->printMinute,      &out->printSecond,       &out->printCompanyName,
                             &out->printCompanyCode, &out->printPageNumber,   &out->pageNumberPosition,
                             &out->pageNumberStyle,  &out->firstPageNumber,   &out->marginLeft,
                             &out->marginRight,      &out->marginTop,         &out->marginBottom};
    // Values for a report with nothing stored: the date, company name and company code are
    // printed, page numbers are not, numbering starts at 1 and the four margins are 10.
    constexpr int defaults[18] = {9, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 10, 10, 10, 10};
    for (int i = 0; i < 18; ++i)
        *fields[i] = profile.GetProfileInt(section, keyOf(n, i), defaults[i]);
    // Replaces whatever was stored, so the date source is 0 after each load.
    out->dateSource = 0;
}

void CDllPrintDialog::LoadSettings()
{
    ReadSettings(m_nReportNo, &m_settings);
}

void CDllPrintDialog::SaveSettings()
{
    CProfile profile;
    const PrintSettingsBlock &s = m_settings;
    // Paper size and orientation come from the dialog's own members, not from m_settings; the
    // other sixteen come from the block that readControls filled. The order is that of fields in
    // ReadSettings.
    const int values[18] = {m_nPaperSize,       m_bLandscape ? 2 : 1, s.printDate,         s.dateSource,
                            s.dateStyle,        s.printHour,          s.printMinute,       s.printSecond,
                            s.printCompanyName, s.printCompanyCode,   s.printPageNumber,   s.pageNumberPosition,
                            s.pageNumberStyle,  s.firstPageNumber,    s.marginLeft,        s.marginRight,
                            s.marginTop,        s.marginBottom};
    for (int i = 0; i < 18; ++i)
        profile.WriteProfileInt(QLatin1String(kPrintInitSection), keyOf(m_nReportNo, i), values[i]);
}

// Cuts the strip between the tops of two controls out of the dialog and closes the gap. In mode 1
// the strip runs from 2891 at 153 to 2892 at 319 in layout units, so the copies field at 329 ends
// up at 163. If either control is missing, or the second is not lower than the first, nothing
// changes.
void CDllPrintDialog::RemoveBand(int nTopID, int nBottomID)
{
    QWidget *topControl = Control(nTopID);
    QWidget *bottomControl = Control(nBottomID);
    if (!topControl || !bottomControl)
        return;
    const int T = topControl->geometry().top();
    const int B = bottomControl->geometry().top();
    if (B <= T)
        return;
    const QRect D = rect();
    const QRect above(D.left(), D.top(), D.width(), T - D.top());
    const QRect band(D.left(), T, D.width(), B - T);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 to reach the lower edge.
    const QRect below(D.left(), B, D.width(), D.bottom() + 1 - B);
    // Only direct children have their geometry in the dialog's coordinates; anything nested deeper
    // moves along with its parent.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect R = child->geometry();
        const bool inBelow = R.intersects(below);
        // A control that reaches above the strip is left alone, and one that reaches below it is
        // moved instead of hidden. OnDateCheck may enable a removed control again later, but it
        // stays hidden.
        if (R.intersects(band) && !R.intersects(above) && !inBelow) {
            child->hide();
            child->setEnabled(false);
        }
        if (inBelow)
            child->move(R.left(), R.top() - (B - T));
    }
    setFixedSize(width(), height() - (B - T));
    update();
}

// This list serves the name lookup in OnInitDialog; the paper box itself is filled by showPrinter,
// which asks for the papers again.
int CDllPrintDialog::FillPaperList(const QString &device)
{
    m_papers = CPrinterDefaults::PaperList(device);
    return int(m_papers.size());
}

void CDllPrintDialog::OnDateCheck()
{
    const bool on = Control<QCheckBox>(5384)->isChecked();
    // Relies on the ids being consecutive: 5385 to 5392 cover the date source, the date style and
    // the hour, minute and second boxes.
    for (int id = 5385; id <= 5392; ++id)
        Control(id)->setEnabled(on);
}

void CDllPrintDialog::OnPageCheck()
{
    const bool on = Control<QCheckBox>(5393)->isChecked();
    Control(5395)->setEnabled(on);
    Control(5396)->setEnabled(on);
    // Read-only rather than disabled: the number can still be seen, while typing and, through
    // stepEnabled, the arrows are off.
    Control<QSpinBox>(5394)->setReadOnly(!on);
}

void CDllPrintDialog::OnHelp()
{
    if (m_nHelpTopic != 0)
        OpenHelpTopic(m_nHelpTopic);
}

// Runs when the user picks a printer and once from OnInitDialog. The PDF entry is no system
// printer, so its texts are fixed here and QPrinterInfo is not asked about it.
void CDllPrintDialog::showPrinter(const QString &name)
{
    const bool pdf = name == CPrinterDefaults::PdfPrinterName();
    const QPrinterInfo info = pdf ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
    QString status = QStringLiteral("準備完了");
    if (!pdf && info.state() == QPrinter::Active)
        status = QStringLiteral("印刷中");
    else if (!pdf && (info.state() == QPrinter::Aborted || info.state() == QPrinter::Error))
        status = QStringLiteral("エラー");
    Control<QLabel>(1099)->setText(status);
    Control<QLabel>(1098)->setText(pdf ? QStringLiteral("PDF ファイル") : info.makeAndModel());
    Control<QLabel>(1101)->setText(pdf ? QString() : info.location());
    Control<QLabel>(1100)->setText(pdf ? QStringLiteral("ファイルに保存します") : info.description());
    auto *papers = Control<QComboBox>(1137);
    // Remembers the selected size before the list is cleared, so that it survives a change of
    // printer. On the first call the list is empty and has no data, so the size comes from
    // m_devMode.
    const int current = papers->currentData().isValid() ? papers->currentData().toInt() : m_devMode.paperSize;
    papers->clear();
    for (const PaperEntry &p : CPrinterDefaults::PaperList(name))
        papers->addItem(p.name, p.code);
    const int index = papers->findData(current);
    // If the new printer lacks that size, the entry with code 9 is taken, and failing that the
    // first: findData gives -1, which max turns into 0.
    papers->setCurrentIndex(index >= 0 ? index : std::max(0, papers->findData(9)));
}

void CDllPrintDialog::updateOrientationIcon()
{
    const bool landscape = Control<QRadioButton>(1057)->isChecked();
    auto *icon = Control<QLabel>(1084);
    // A fallback for a label without a size, as a pixmap of no size could not be painted on.
    const QSize box = icon->size().isEmpty() ? QSize(32, 40) : icon->size();
    QPixmap pixmap(box);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The short side is three quarters of the box's width. In a box of 32 by 40 the portrait page
    // is 24 by 38 and the landscape page 30 by 24.
    const QSize page = landscape ? QSize(box.width() - 2, box.width() * 3 / 4) : QSize(box.width() * 3 / 4, box.height() - 2);
    const QRect r(QPoint(1, 1), page);
    p.fillRect(r, Qt::white);
    p.setPen(Qt::black);
    // An outline is drawn one pixel beyond the rectangle's width and height, so it is made smaller
    // by one to stay on the white page.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("A"));
    // Painting must be finished before the pixmap is handed to the label.
    p.end();
    icon->setPixmap(pixmap);
}

void CDllPrintDialog::writeControls()
{
    const PrintSettingsBlock &s = m_settings;
    Control<QCheckBox>(5382)->setChecked(s.printCompanyName);
    Control<QCheckBox>(5383)->setChecked(s.printCompanyCode);
    Control<QCheckBox>(5384)->setChecked(s.printDate);
    Control<QRadioButton>(s.dateSource == 1 ? 5386 : 5385)->setChecked(true);
    // The three styles sit at 5387 to 5389. Without the clamp a stored 3 would ask for 5390, which
    // is a check box and not a radio button.
    Control<QRadioButton>(5387 + std::clamp(s.dateStyle, 0, 2))->setChecked(true);
    Control<QCheckBox>(5390)->setChecked(s.printHour);
    Control<QCheckBox>(5391)->setChecked(s.printMinute);
    Control<QCheckBox>(5392)->setChecked(s.printSecond);
    Control<QCheckBox>(5393)->setChecked(s.printPageNumber);
    Control<QComboBox>(5395)->setCurrentIndex(s.pageNumberPosition);
    Control<QComboBox>(5396)->setCurrentIndex(s.pageNumberStyle);
    // The spin boxes accept values outside their real limits, so a stored number is shown as it is
    // and judged only on OK.
    Control<QSpinBox>(5394)->setValue(s.firstPageNumber);
    Control<QSpinBox>(5398)->setValue(m_nCopies);
    Control<QSpinBox>(5400)->setValue(s.marginLeft);
    Control<QSpinBox>(5402)->setValue(s.marginRight);
    Control<QSpinBox>(5404)->setValue(s.marginTop);
    Control<QSpinBox>(5406)->setValue(s.marginBottom);
    Control<QRadioButton>(m_nOcrMainasu == 1 ? 5410 : 5409)->setChecked(true);
    Control<QLabel>(5381)->setText(m_strBasePaper);
}

// Collects everything in local copies and assigns the members only at the end, so a refused value
// leaves m_settings and m_nCopies as they were. Returns false after telling the user what was
// wrong.
bool CDllPrintDialog::readControls()
{
    // The ranges are checked in the order of the controls; a refused value
    // keeps the dialog open with that field focused.
    struct Field {
        int id;
        int *target;
    };
    PrintSettingsBlock s = m_settings;
    int copies = m_nCopies;
    const Field numbers[] = {{5394, &s.firstPageNumber}, {5398, &copies},         {5400, &s.marginLeft},
                             {5402, &s.marginRight},     {5404, &s.marginTop},     {5406, &s.marginBottom}};
    for (const Field &f : numbers) {
        // The cast is unchecked: every id in numbers must belong to a control created as a
        // RangeSpin.
        auto *spin = static_cast<RangeSpin *>(Control<QSpinBox>(f.id));
        bool ok = false;
        // Reads the text itself, so that an empty field is noticed as no number instead of giving
        // an older value.
        const int value = spin->cleanText().trimmed().toInt(&ok);
        const bool checked = f.id != 5394; // the first page number need only be an integer
        if (!ok || (checked && (value < spin->lo() || value > spin->hi()))) {
            // The range is named for each field that has one: a margin of 2 gets the message with
            // 3 and 100. The first page number can only fail by not being an integer and gets the
            // shorter message.
            TvrMessageBox(ok || checked ? QStringLiteral("%1 から %2 までの整数を入力してください。").arg(spin->lo()).arg(spin->hi())
                                        : QStringLiteral("整数を入力してください。"),
                          QString(), MB_OK | MB_ICONWARNING);
            spin->setFocus();
            spin->selectAll();
            return false;
        }
        *f.target = value;
    }
    s.printCompanyName = Control<QCheckBox>(5382)->isChecked();
    s.printCompanyCode = Control<QCheckBox>(5383)->isChecked();
    s.printDate = Control<QCheckBox>(5384)->isChecked();
    s.dateSource = Control<QRadioButton>(5386)->isChecked() ? 1 : 0;
    s.dateStyle = Control<QRadioButton>(5389)->isChecked() ? 2 : Control<QRadioButton>(5388)->isChecked() ? 1 : 0;
    s.printHour = Control<QCheckBox>(5390)->isChecked();
    s.printMinute = Control<QCheckBox>(5391)->isChecked();
    s.printSecond = Control<QCheckBox>(5392)->isChecked();
    s.printPageNumber = Control<QCheckBox>(5393)->isChecked();
    s.pageNumberPosition = Control<QComboBox>(5395)->currentIndex();
    s.pageNumberStyle = Control<QComboBox>(5396)->currentIndex();
    m_settings = s;
    m_nCopies = copies;
    m_nOcrMainasu = Control<QRadioButton>(5410)->isChecked() ? 1 : 0;
    return true;
}

// Checks first, so that nothing is stored when a value is refused. The paper and orientation
// chosen on screen go into m_devMode, which RunPrintSettingsDialog copies back to the program's
// settings.
bool CDllPrintDialog::OnOK()
{
    if (!readControls())
        return false;
    SaveSettings();
    // Reading back makes m_settings equal to what LoadPrintSettings will give later, including the
    // saved paper size and orientation and a date source of 0.
    LoadSettings();
    // The printer part keeps what the user chose.
    m_devMode.printerName = Control<QComboBox>(1136)->currentText();
    const QVariant paper = Control<QComboBox>(1137)->currentData();
    // With an empty paper list there is no data, and the old size is kept.
    if (paper.isValid())
        m_devMode.paperSize = paper.toInt();
    m_devMode.orientation = Control<QRadioButton>(1057)->isChecked() ? 2 : 1;
    return true;
}

// Not calling the base class is what keeps the dialog open after a refused value.
void CDllPrintDialog::accept()
{
    if (OnOK())
        QDialog::accept();
}

// The earlier hook is returned so that the caller can put it back; an empty hook brings back the
// real dialog.
CDllPrintDialog::RunHook CDllPrintDialog::SetRunHook(RunHook hook)
{
    RunHook previous = runHook();
    runHook() = std::move(hook);
    return previous;
}

// Gives printing code the same values and defaults that the dialog shows, without opening it; a
// null pOut is ignored.
void LoadPrintSettings(int nReportNo, PrintSettingsBlock *pOut)
{
    if (pOut)
        CDllPrintDialog::ReadSettings(nReportNo, pOut);
}

// Runs the dialog on a copy of the program's printer settings and takes the result over only on
// IDOK, so cancelling leaves them unchanged. Returns what DoModal returned.
int RunPrintSettingsDialog(int nMode, int nReportNo, short nPaperSize, short nOrientation, int nHelpTopic)
{
    CProfile profile;
    const int ocr = profile.GetProfileInt(kProfileDataSection, QStringLiteral("OcrMainasu"), 0);
    CDllPrintDialog dlg;
    dlg.m_nHelpTopic = nHelpTopic;
    dlg.m_nOcrMainasu = ocr;
    dlg.m_nReportNo = nReportNo;
    dlg.m_nReqPaperSize = nPaperSize;
    dlg.m_nReqOrientation = nOrientation;
    dlg.m_nMode = nMode;
    dlg.m_devMode = *GetAppDevMode();
    const int result = dlg.DoModal();
    if (result == IDOK) {
        // ocr still holds the value read at the start, so the profile is written only when the
        // choice has changed.
        if (dlg.m_nOcrMainasu != ocr)
            profile.WriteProfileInt(kProfileDataSection, QStringLiteral("OcrMainasu"), dlg.m_nOcrMainasu);
        CPrinterDefaults *defaults = GetAppDevMode();
        // Must be worked out before the assignment below, after which both sides would be equal.
        const bool picked =
            dlg.m_devMode.paperSize != defaults->paperSize || dlg.m_devMode.orientation != defaults->orientation;
        *defaults = dlg.m_devMode;
        // Set after the whole block is copied, because the dialog keeps the edited number in
        // m_nCopies and its m_devMode still has the old one.
        defaults->copies = dlg.m_nCopies;
        if (picked)
            defaults->paperChosen = true;
    }
    return result;
}
