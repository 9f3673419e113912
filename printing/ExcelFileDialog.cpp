// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/ExcelFileDialog.h"
#include "framework/OutputFolders.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/profile/Profile.h"
#include "printing/ExcelFileSubDialog.h"
#include "session/AppData.h"

namespace {
// Settles the path and the mode, new or append, of an Excel export. SetReportName has to run
// before DoModal, because it builds the proposed path and the key suffix that OnInitDialog and
// UpdateFileName look up in the profile. While the dialog runs, path and mode live both in members
// and in controls: readControls pulls them in before a handler uses them, and writeControls pushes
// the result back. The start button and F12 both reach OnOK through accept, and the choice is
// stored there.
const QString kSection = QStringLiteral("Excel");

CExcelFileDialog::BrowseHook &browseHook()
{
    static CExcelFileDialog::BrowseHook hook;
    return hook;
}

// Folder (with its separator), base name and extension (with its dot).
void splitPath(const QString &path, QString *folder, QString *name, QString *ext)
{
    // Without a slash lastIndexOf gives -1, so the folder is empty and the whole path is the file.
    // "/out/a.b.xlsx" splits into "/out/", "a.b" and ".xlsx"; a dot in a folder name is not taken
    // for an extension.
    const int slash = int(path.lastIndexOf(u'/'));
    *folder = path.left(slash + 1);
    const QString file = path.mid(slash + 1);
    const int dot = int(file.lastIndexOf(u'.'));
    *name = dot < 0 ? file : file.left(dot);
    *ext = dot < 0 ? QString() : file.mid(dot);
}
} // namespace

CExcelFileDialog::CExcelFileDialog(QWidget *parent) : CMDialog(parent)
{
    setWindowTitle(QStringLiteral("エクセル出力"));
    SetTemplateSize(262, 82);
    auto *group = new QButtonGroup(this);
    group->addButton(Place(new QRadioButton(QStringLiteral("新規")), 2484, 12, 10, 40, 10), 0);
    group->addButton(Place(new QRadioButton(QStringLiteral("追加")), 2486, 60, 10, 40, 10), 1);
    Place(new QLabel(QStringLiteral("出力ファイル名：")), 0, 12, 28, 70, 8);
    Place(new QLineEdit, 1300, 12, 38, 186, 12);
    auto *browse = Place(new QPushButton(QStringLiteral("参照(F3)")), 1361, 204, 37, 50, 14);
    auto *cancel = Place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ (F11)")), 2, 146, 60, 52, 14);
    auto *start = Place(new QPushButton(QStringLiteral("開始 (F12)")), 1, 204, 60, 50, 14);
    start->setDefault(true);
    // idClicked comes from user clicks, not from setChecked, so writeControls cannot trigger this
    // again. The new mode must be read first, because UpdateFileName branches on it.
    connect(group, &QButtonGroup::idClicked, this, [this] {
        readControls();
        UpdateFileName();
    });
    connect(browse, &QPushButton::clicked, this, &CExcelFileDialog::OnBrowse);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(start, &QPushButton::clicked, this, &CExcelFileDialog::accept);
}

CExcelFileDialog::~CExcelFileDialog() = default;

void CExcelFileDialog::SetReportName(const QString &report)
{
    // A new workbook is proposed in the folder of the last workbook, else
    // beside the company file.
    const QString folder = OutputStartFolder(OutputKind::Excel);
    const QString base = QFileInfo(AppData().m_strDataPath).fileName();
    // One arg call fills all three places in a single pass, so a percent sign in the path is not
    // taken for a placeholder. Data file abc.db, report R and folder /out give /out/abc.db-R.xlsx.
    m_strFileName = QStringLiteral("%1-%2%3").arg(folder.isEmpty() ? base : QDir(folder).filePath(base), report,
                                                  QStringLiteral(".xlsx"));
    m_strReportKey = QStringLiteral("%1-%2").arg(QFileInfo(AppData().m_strDataPath).fileName(), report);
}

int CExcelFileDialog::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? 1 : 2;
}

QString CExcelFileDialog::profileKey() const
{
    return m_strReportKey.isEmpty() ? QStringLiteral("ExcelDir") : QStringLiteral("ExcelFileAdd") + m_strReportKey;
}

void CExcelFileDialog::OnInitDialog()
{
    m_strInitialFile = m_strFileName;
    // With no stored flag the mode is 0, a new file, whatever m_nMode held before.
    m_nMode = CProfile().GetProfileInt(kSection, QStringLiteral("ExcelCheckFlag") + m_strReportKey, 0);
    writeControls();
    UpdateFileName();
}

void CExcelFileDialog::UpdateFileName()
{
    m_strFileName = CProfile().GetProfileString(kSection, profileKey(), m_strFileName);
    if (m_nMode == 0) {
        QString name, ext;
        splitPath(m_strFileName, &m_strFolder, &name, &ext);
        if (ext.isEmpty())
            ext = QStringLiteral(".xlsx");
        m_strFileName = m_strFolder + name + ext;
        // A new export never proposes a file that exists.
        for (int n = 1; QFileInfo::exists(m_strFileName); ++n)
            m_strFileName = QStringLiteral("%1%2(%3)%4").arg(m_strFolder, name).arg(n).arg(ext);
    }
    writeControls();
}

void CExcelFileDialog::OnBrowse()
{
    // Takes in typed text first, so that browsing starts from what the field shows.
    readControls();
    QString chosen;
    if (browseHook())
        chosen = browseHook()(m_strFileName);
    else
        chosen = ChooseOutputFile(this, OutputKind::Excel, QStringLiteral("エクセル出力"), m_strFileName,
                                  QStringLiteral("EXCEL (*.xls *.xlsx);;全ファイル (*)"));
    // An empty choice leaves path and field unchanged.
    if (chosen.isEmpty())
        return;
    m_strFileName = chosen;
    writeControls();
}

bool CExcelFileDialog::OnOK()
{
    readControls();
    QString folder, name, ext;
    splitPath(m_strFileName, &folder, &name, &ext);
    if (ext.isEmpty())
        ext = QStringLiteral(".xlsx");
    m_strFileName = folder + name + ext;
    // Checked again here because the name may have been typed or browsed since UpdateFileName
    // numbered it.
    if (m_nMode == 0 && QFileInfo::exists(m_strFileName)) {
        CExcelFileSubDialog sub(this);
        sub.m_nResult = 2;
        sub.DoModal();
        // 上書き保存 goes on: the export replaces the file once its
        // workbook is saved, so nothing is lost if it fails.
        if (sub.m_nResult == 1) {
            // The dialog stays open, so the field is given the path with the extension added
            // above.
            writeControls();
            return false;
        }
    }
    // Both in one profile write (none when they are stored as they are).
    CProfile().WriteProfileStrings(kSection, {{profileKey(), m_strFileName},
                                              {QStringLiteral("ExcelCheckFlag") + m_strReportKey, QString::number(m_nMode)}});
    // The next workbook of any report is proposed in this folder.
    RememberOutputFolder(OutputKind::Excel, folder);
    return true;
}

void CExcelFileDialog::accept()
{
    if (OnOK())
        QDialog::accept();
}

void CExcelFileDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        OnBrowse();
        return;
    case Qt::Key_F11:
        reject();
        return;
    case Qt::Key_F12:
        accept();
        return;
    default:
        CMDialog::keyPressEvent(event);
    }
}

CExcelFileDialog::BrowseHook CExcelFileDialog::SetBrowseHook(BrowseHook hook)
{
    BrowseHook previous = browseHook();
    browseHook() = std::move(hook);
    return previous;
}

void CExcelFileDialog::readControls()
{
    // The buttons exclude each other, so an unchecked 2484 means append.
    m_nMode = Control<QRadioButton>(2484)->isChecked() ? 0 : 1;
    m_strFileName = Control<QLineEdit>(1300)->text();
}

void CExcelFileDialog::writeControls()
{
    Control<QRadioButton>(m_nMode == 0 ? 2484 : 2486)->setChecked(true);
    Control<QLineEdit>(1300)->setText(m_strFileName);
}
