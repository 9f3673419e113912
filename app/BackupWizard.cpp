// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BackupWizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "company/BackupRestore.h"
#include "app/MainFrame.h"
#include "framework/DialogUnits.h"
#include "framework/HelpLinks.h"
#include "framework/ProgramFileDialog.h"
#include "framework/StringTable.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"

namespace {

// Runs the backup and restore wizard, whose pages share their state through members of the sheet.
// Page 1 stores the mode and leads to the backup or the restore page; these store the paths, page
// 4 runs the job and stores its result, and page 5 words the ending by that result. m_bBusy is set
// while page 4 is at work and keeps the wizard from being cancelled or closed.
const QString kCaption = QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ 圧縮・解凍");
constexpr int kHelpTopic = 30060;
// The page area in dialog units, the picture's column on its left.
constexpr int kPageWidth = 262;
constexpr int kPageHeight = 140;
constexpr int kRight = 92; // left edge of the controls

// Page numbers as nextId returns them; they count from 0, so RunBackupCommand has to add the pages
// in this order.
enum PageId { Page1 = 0, Page2, Page3, Page4, Page5 };

QString profileValue(const char *name, const QString &fallback = QString())
{
    return CProfile().GetProfileString(kProfileDataSection, QString::fromLatin1(name), fallback);
}

// Bitmap 517: a cabinet box taking in a data file, drawn for this wizard.
QPixmap wizardPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    sky.setColorAt(1, QColor(0x7f, 0xb2, 0xe5));
    p.fillRect(pm.rect(), sky);
    const double w = size.width();
    const double h = size.height();
    // The box.
    const QRectF box(w * 0.14, h * 0.52, w * 0.72, h * 0.30);
    // The outline grows with the picture but never gets thinner than 1: a width of 120 gives a pen
    // of 2.
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x12), std::max(1.0, w / 60)));
    p.setBrush(QColor(0xd8, 0xa4, 0x5c));
    p.drawRect(box);
    QPainterPath lid;
    lid.moveTo(box.topLeft());
    lid.lineTo(box.left() - w * 0.06, box.top() - h * 0.07);
    lid.lineTo(box.right() + w * 0.06, box.top() - h * 0.07);
    lid.lineTo(box.topRight());
    lid.closeSubpath();
    p.setBrush(QColor(0xec, 0xc2, 0x82));
    p.drawPath(lid);
    p.drawLine(QPointF(box.left() + box.width() * 0.35, box.center().y()),
               QPointF(box.right() - box.width() * 0.35, box.center().y()));
    // The data file above it.
    const QRectF sheet(w * 0.30, h * 0.12, w * 0.40, h * 0.24);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), std::max(1.0, w / 80)));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    for (int i = 1; i <= 4; ++i) {
        // Four lines at fifths of the sheet: with a height of 100 they lie 20, 40, 60 and 80 below
        // its top, so none falls on an edge.
        const double y = sheet.top() + sheet.height() * i / 5.0;
        p.drawLine(QPointF(sheet.left() + sheet.width() * 0.15, y), QPointF(sheet.right() - sheet.width() * 0.15, y));
    }
    // The arrow from the file into the box.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xd7, 0x30));
    const double cx = w / 2;
    const double top = sheet.bottom() + h * 0.02;
    // The lid rises 0.07 of the height above the box, so 0.09 leaves a gap. With a height of 200
    // the box starts at 104, the lid reaches 90 and the tip ends at 86.
    const double tip = box.top() - h * 0.09;
    QPainterPath arrow;
    arrow.moveTo(cx - w * 0.06, top);
    arrow.lineTo(cx + w * 0.06, top);
    arrow.lineTo(cx + w * 0.06, tip - h * 0.04);
    arrow.lineTo(cx + w * 0.13, tip - h * 0.04);
    arrow.lineTo(cx, tip);
    arrow.lineTo(cx - w * 0.13, tip - h * 0.04);
    arrow.lineTo(cx - w * 0.06, tip - h * 0.04);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return pm;
}

} // namespace

// --- the sheet ---------------------------------------------------------------

CBackupSheet::CBackupSheet(QWidget *parent) : CMPropertySheet(kCaption, parent)
{
    setObjectName(QStringLiteral("CBackupSheet"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::HaveHelpButton, true);
    setOption(QWizard::NoDefaultButton, false);
    setButtonText(QWizard::BackButton, QStringLiteral("< 戻る(&B)"));
    setButtonText(QWizard::NextButton, QStringLiteral("次へ(&N) >"));
    setButtonText(QWizard::CancelButton, QStringLiteral("キャンセル"));
    setButtonText(QWizard::FinishButton, QStringLiteral("完了"));
    setButtonText(QWizard::HelpButton, QStringLiteral("ヘルプ"));
    // Finish is left out here; page 5 brings it in when the job is over.
    setButtonLayout({QWizard::Stretch, QWizard::BackButton, QWizard::NextButton, QWizard::CancelButton,
                     QWizard::HelpButton});
    connect(this, &QWizard::helpRequested, this, &CBackupSheet::OnHelp);
    const QString dataDir = profileValue("DataDirKaikei");
    // The data folder serves as the default until a backup folder has been stored by page 2's
    // browse button.
    m_strBackupDir = profileValue("BackupDir", dataDir);
    // With 1, page 1 refuses a restore and page 2 hides the choice of a source file.
    m_bFileOpen = AppData().m_strDataPath.isEmpty() ? 0 : 1;
    m_nMode = 0;
    // With a company open this is already the source of the backup; page 2 replaces it only when
    // none is open.
    m_strSourcePath = AppData().m_strDataPath;
}

CBackupSheet::~CBackupSheet() = default;

void CBackupSheet::OnHelp()
{
    OpenHelpTopic(kHelpTopic);
}

void CBackupSheet::reject()
{
    // From the job's page on the wizard ends only through Finish.
    if (m_bBusy)
        return;
    CMPropertySheet::reject();
}

void CBackupSheet::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    CMPropertySheet::keyPressEvent(e);
}

void CBackupSheet::closeEvent(QCloseEvent *e)
{
    if (m_bBusy) {
        // Close events arrive accepted, so returning without this would let the window close in
        // the middle of the job.
        e->ignore();
        return;
    }
    CMPropertySheet::closeEvent(e);
}

// --- common page ---------------------------------------------------------------

CBackupPageBase::CBackupPageBase(int templateId, CBackupSheet *sheet) : m_sheet(sheet)
{
    setObjectName(QString::number(templateId));
    setFont(DialogFont());
    setMinimumSize(DluRect(0, 0, kPageWidth, kPageHeight).size());
    auto *picture = new QLabel;
    picture->setFrameShape(QFrame::Box);
    picture->setObjectName(QStringLiteral("517"));
    // 7 units are left free above and below: 140 less 14 gives a height of 126. The picture ends
    // at 83, 9 units before the controls at 92.
    const QRect r = DluRect(7, 7, 76, kPageHeight - 14);
    picture->setGeometry(r);
    picture->setParent(this);
    picture->setPixmap(wizardPicture(r.size()));
}

void CBackupPageBase::placeWidget(QWidget *w, int id, int x, int y, int cx, int cy)
{
    w->setParent(this);
    // Id 0 means that the widget needs no name; the others can be found by their number, as page 2
    // does with 1015.
    if (id != 0)
        w->setObjectName(QString::number(id));
    w->setGeometry(DluRect(x, y, cx, cy));
}

QLabel *CBackupPageBase::Text(int id, const QString &text, int x, int y, int cx, int cy)
{
    auto *label = Place(new QLabel(text), id, x, y, cx, cy);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label has a fixed rectangle, so a long text has to wrap inside it.
    label->setWordWrap(true);
    return label;
}

// --- page 1: the operation -------------------------------------------------

CBackupPage1::CBackupPage1(CBackupSheet *sheet) : CBackupPageBase(106, sheet)
{
    Text(0, QStringLiteral("バックアップ、又は復元を行います。\n\n    処理を選択して下さい。"), kRight, 14, 160, 40);
    m_backup = Place(new QRadioButton(QStringLiteral("バックアップ")), 1017, kRight + 20, 66, 120, 12);
    m_restore = Place(new QRadioButton(QStringLiteral("復元")), 1018, kRight + 20, 84, 120, 12);
    // Uses clicked and not toggled, so that checking the button from code in OnInitDialog does not
    // bring up the message.
    connect(m_restore, &QRadioButton::clicked, this, &CBackupPage1::OnRestoreClicked);
}

void CBackupPage1::OnInitDialog()
{
    m_nOperation = m_sheet->m_nMode;
    (m_nOperation == 0 ? m_backup : m_restore)->setChecked(true);
}

void CBackupPage1::OnRestoreClicked()
{
    // A restore may replace the open company's file: only with none open.
    if (m_sheet->m_bFileOpen != 1)
        return;
    TvrMessageBox(QStringLiteral("データファイルを閉じてから行って下さい。\n(10060-1)"), kCaption,
                  MB_OK | MB_ICONWARNING);
    // The click has already checked the restore button, so the choice is put back. Changing it
    // from code emits no clicked signal, and this handler is not entered again.
    m_backup->setChecked(true);
}

int CBackupPage1::nextId() const
{
    // Reads the button itself, because m_nMode is written only when Next is pressed and may still
    // hold the earlier choice.
    return m_restore->isChecked() ? Page3 : Page2;
}

bool CBackupPage1::OnWizardNext()
{
    m_nOperation = m_restore->isChecked() ? 1 : 0;
    // Page 4 picks the job by this value and page 1 restores its buttons from it.
    m_sheet->m_nMode = m_nOperation;
    return true;
}

// --- page 2: backup ----------------------------------------------------------

CBackupPage2::CBackupPage2(CBackupSheet *sheet) : CBackupPageBase(7034, sheet)
{
    Text(0, QStringLiteral("バックアップを行います。"), kRight, 14, 160, 12);
    m_sourceLabel = Text(1549, QStringLiteral("バックアップ元のデータファイル："), kRight, 38, 160, 10);
    m_source = Place(new QLineEdit, 1014, kRight, 50, 128, 13);
    m_sourceBrowse = Place(new QPushButton(QStringLiteral("参照")), 1016, kRight + 132, 50, 34, 14);
    Text(0, QStringLiteral("保存先"), kRight, 76, 160, 10);
    m_folder = Place(new QLineEdit, 1013, kRight, 88, 128, 13);
    Place(new QPushButton(QStringLiteral("参照")), 1015, kRight + 132, 88, 34, 14);
    connect(findChild<QPushButton *>(QStringLiteral("1015")), &QPushButton::clicked, this,
            &CBackupPage2::OnBrowseFolder);
    connect(m_sourceBrowse, &QPushButton::clicked, this, &CBackupPage2::OnBrowseDataFile);
}

void CBackupPage2::OnInitDialog()
{
    m_strBackupDir = m_sheet->m_strBackupDir;
    m_folder->setText(m_strBackupDir);
    m_source->setText(m_strDataFile);
    // With a company open, its file is the one backed up; without one the
    // source is chosen and the folder only through its button.
    const bool open = m_sheet->m_bFileOpen == 1;
    m_sourceLabel->setVisible(!open);
    m_source->setVisible(!open);
    m_sourceBrowse->setVisible(!open);
    m_folder->setEnabled(open);
}

bool CBackupPage2::OnWizardNext()
{
    m_strBackupDir = m_folder->text();
    m_strDataFile = m_source->text();
    // Stored before the source is checked, so the folder is kept even if the page then refuses to
    // go on.
    m_sheet->m_strBackupDir = m_strBackupDir;
    // The sheet has held the open company's path since its constructor, so there is no source to
    // ask for.
    if (m_sheet->m_bFileOpen == 1)
        return true;
    if (m_strDataFile.isEmpty()) {
        TvrMessageBox(QStringLiteral("バックアップ元のデータファイルを指定して下さい\n(10060-2)"), kCaption,
                      MB_OK | MB_ICONWARNING);
        return false;
    }
    // This is a base path: the browse button has already cut the extension off, while typed text
    // is taken as it stands.
    m_sheet->m_strSourcePath = m_strDataFile;
    return true;
}

void CBackupPage2::OnBrowseFolder()
{
    QFileDialog dlg(this, QStringLiteral("バックアップ先のフォルダを選んで下さい"), m_folder->text());
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    UseProgramFileDialog(dlg);
    // The test for an empty list protects the first() below.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    m_strBackupDir = dlg.selectedFiles().first();
    m_folder->setText(m_strBackupDir);
    // Only a folder picked here is remembered for the next run; one typed into the field counts
    // for this run alone.
    CProfile().WriteProfileString(kProfileDataSection, QStringLiteral("BackupDir"), m_strBackupDir);
}

void CBackupPage2::OnBrowseDataFile()
{
    QFileDialog dlg(this, QString(), profileValue("DataDirKaikei"),
                    QStringLiteral("Velnor (*.ma1);;全ファイル (*)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("ma1"));
    UseProgramFileDialog(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    // The base path: the chosen name without its ".ma1".
    m_strDataFile = dlg.selectedFiles().first().chopped(4);
    m_source->setText(m_strDataFile);
}

// --- page 3: restore ---------------------------------------------------------

CBackupPage3::CBackupPage3(CBackupSheet *sheet) : CBackupPageBase(7035, sheet)
{
    Text(0, QStringLiteral("復元を行います。\n\n    バックアップのファイルを選択して下さい。"), kRight, 14, 160, 40);
    m_cabinet = Place(new QLineEdit, 1013, kRight, 66, 128, 13);
    auto *browse = Place(new QPushButton(QStringLiteral("参照")), 1015, kRight + 132, 66, 34, 14);
    connect(browse, &QPushButton::clicked, this, &CBackupPage3::OnBrowseCabinet);
}

bool CBackupPage3::OnWizardNext()
{
    // Unchecked here: the restore reports a cabinet it cannot read.
    m_strCabinetPath = m_cabinet->text();
    // The same member holds the data file's base path in a backup and the cabinet's path in a
    // restore, so its meaning depends on m_nMode.
    m_sheet->m_strSourcePath = m_strCabinetPath;
    return true;
}

void CBackupPage3::OnBrowseCabinet()
{
    // Starts in the folder that backups are written to.
    QFileDialog dlg(this, QString(), m_sheet->m_strBackupDir,
                    QStringLiteral("Velnorバックアップファイル (*.cab);;全ファイル (*)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("cab"));
    UseProgramFileDialog(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    m_strCabinetPath = dlg.selectedFiles().first();
    m_cabinet->setText(m_strCabinetPath);
}

// --- page 4: the job ---------------------------------------------------------

CBackupPage4::CBackupPage4(CBackupSheet *sheet) : CBackupPageBase(7036, sheet)
{
    m_status = Text(1549, QStringLiteral("処理中です。しばらくお待ち下さい。"), kRight, 40, 160, 20);
    m_progress = Place(new QProgressBar, 516, kRight, 70, 160, 10);
    m_progress->setTextVisible(false);
    // A range of 0 to 1 at value 0 shows an empty bar; a range of 0 to 0 would make Qt show its
    // moving busy indicator.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
}

void CBackupPage4::OnSetActive()
{
    // No way back and no cancel once the job is under way; it starts from
    // the event loop, after the page is on screen.
    m_sheet->m_bBusy = true;
    // A stretch alone leaves the row without any button.
    m_sheet->setButtonLayout({QWizard::Stretch});
    QMetaObject::invokeMethod(this, &CBackupPage4::OnRunJob, Qt::QueuedConnection);
}

void CBackupPage4::showStatus(const QString &text)
{
    m_status->setText(text);
    // Painted at once, because runJob goes straight on to the job and an ordinary update would
    // wait for the event loop.
    m_sheet->repaint();
    repaint();
}

// The frame shared by both jobs: it shows the status and the wait cursor, passes the job a
// function that moves the bar, and returns the job's result unchanged.
int CBackupPage4::runJob(const QString &status, const std::function<int(CCabinet::Progress)> &job)
{
    showStatus(status);
    // Override cursors form a stack, so this one needs its own restore before the function
    // returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The job reports percent, so the bar leaves its idle range of 0 to 1 for 0 to 100.
    m_progress->setRange(0, 100);
    const int result = job([this](int percent) { m_progress->setValue(percent); });
    QApplication::restoreOverrideCursor();
    return result;
}

int CBackupPage4::BackupToCabinet()
{
    return runJob(QStringLiteral("バックアップ処理中です。しばらくお待ち下さい。"), [this](CCabinet::Progress progress) {
        // The leading :: selects the free function; without it the name would mean this member.
        // The time is taken as the job starts.
        return ::BackupToCabinet(m_sheet->m_strBackupDir, m_sheet->m_strSourcePath, QDateTime::currentDateTime(),
                                 std::move(progress));
    });
}

int CBackupPage4::RestoreFromCabinet()
{
    return runJob(QStringLiteral("復元中です。しばらくお待ち下さい。"), [this](CCabinet::Progress progress) {
        // The cabinet is unpacked to the data folder from the profile, read at this moment; the
        // sheet's backup folder plays no part.
        return ::RestoreFromCabinet(m_sheet->m_strSourcePath, profileValue("DataDirKaikei"), std::move(progress));
    });
}

void CBackupPage4::OnRunJob()
{
    // The open company stays the session's, open and held (its lock entry
    // in place), for the whole job: its last commit is copied on the
    // session's own connection and that copy packed, so no other program
    // can take the file writable meanwhile and nothing needs reopening.
    m_sheet->m_nJobResult = m_sheet->m_nMode == 0 ? BackupToCabinet() : RestoreFromCabinet();
    // From here on reject() and closeEvent() no longer hold the wizard open.
    m_sheet->m_bBusy = false;
    // Goes on whether the job succeeded or not; page 5 makes the difference visible.
    m_sheet->next();
}

// --- page 5: the end ---------------------------------------------------------

CBackupPage5::CBackupPage5(CBackupSheet *sheet) : CBackupPageBase(7037, sheet)
{
    m_status = Text(1549, QStringLiteral("終了しました。"), kRight, 40, 160, 20);
}

void CBackupPage5::OnSetActive()
{
    m_sheet->setButtonText(QWizard::FinishButton, QStringLiteral("完了"));
    // Back and Cancel stay away, as a finished job can be neither repeated nor undone from here.
    m_sheet->setButtonLayout({QWizard::Stretch, QWizard::FinishButton});
    // A failed job was reported by its own message; this page must not
    // then say that it ended well.
    m_status->setText(m_sheet->m_nJobResult == 1 ? QStringLiteral("終了しました。")
                                                 : QStringLiteral("処理は完了しませんでした。"));
}

// --- command 32772 -----------------------------------------------------------

void RunBackupCommand(CMainFrame *frame)
{
    // A read-only session is turned away first, before any screen is closed.
    if (AppData().m_bReadOnly) {
        TvrMessageBox(LoadString(32969), LoadString(128), MB_OK | MB_ICONWARNING);
        return;
    }
    // Screens are closed before the wizard appears; if that does not succeed, the command ends
    // without a message of its own.
    if (!frame->CloseAllScreens())
        return;
    CBackupSheet sheet(frame);
    // The order gives the pages their numbers: the restore page comes third and so has number 2,
    // the value of Page3 that page 1 returns for a restore.
    sheet.AddPage(new CBackupPage1(&sheet));
    sheet.AddPage(new CBackupPage2(&sheet));
    sheet.AddPage(new CBackupPage3(&sheet));
    sheet.AddPage(new CBackupPage4(&sheet));
    sheet.AddPage(new CBackupPage5(&sheet));
    sheet.exec();
}
