// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator/MainMenuMemoDlg.h"
#include "framework/OutputFolders.h"

#include <cmath>

#include <QDateTime>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>

#include "navigator/MainMenuView2.h"
#include "navigator/NaviPanes.h"
#include "platform/file/SafeFile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"

namespace {

// Holds the replaceable file question in a function-local static, made at the first call, so
// SetFileChooser() works before a dialog exists.
std::function<QString(QWidget *, const QString &)> &chooser()
{
    static std::function<QString(QWidget *, const QString &)> hook = [](QWidget *parent, const QString &name) {
        return ChooseOutputFile(parent, OutputKind::Memo, QStringLiteral("名前を付けて保存"), name,
                                QStringLiteral("テキスト ファイル (*.txt);;すべてのファイル (*)"), QStringLiteral("txt"));
    };
    return hook;
}

} // namespace

CMainMenuMemoDlg::CMainMenuMemoDlg(const QString &text, QWidget *parent) : CMDialog(parent), m_text(text)
{
    setWindowTitle(QStringLiteral("メモ"));
    setObjectName(QStringLiteral("614"));
    setSizeGripEnabled(true);
    SetTemplateSize(328, 195);
    m_edit = Place(new QPlainTextEdit(this), 9255, 4, 4, 320, 168);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setPlainText(text);
    QFont f;
    f.setFamilies({QStringLiteral("IPAexPGothic"), QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    // Qt wants a pixel size above zero, so a very small scale still gives 1. A scale of 1.5 gives
    // 18.
    f.setPixelSize(std::max(1, int(12 * AppData().m_fUiScale)));
    m_edit->setFont(f);
    m_ok = Place(new QPushButton(QStringLiteral("OK"), this), 1, 216, 176, 50, 16);
    m_cancel = Place(new QPushButton(QStringLiteral("キャンセル"), this), 2, 272, 176, 50, 16);
    m_save = new QPushButton(QStringLiteral("ﾌｧｲﾙとして保存"), this);
    m_save->setObjectName(QStringLiteral("20000"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &CMainMenuMemoDlg::saveAsFile);
    // These sizes are the base resizeEvent() computes from, so they are taken after the last
    // Place() and before the user can resize.
    m_initialSize = size();
    m_editRect = m_edit->geometry();
    m_okRect = m_ok->geometry();
    m_cancelRect = m_cancel->geometry();
    const float s = NaviScale();
    // The smallest size follows the screen's scale, rounded down: at 1.25 it is 375 × 250.
    setMinimumSize(int(std::floor(300 * s)), int(std::floor(200 * s)));
    placeSaveButton();
    m_edit->setFocus();
}

void CMainMenuMemoDlg::SetFileChooser(std::function<QString(QWidget *, const QString &)> c)
{
    chooser() = std::move(c);
}

// Fields are padded with zeros, so names sort by time: 5 March 2024, 09:07:02 gives
// "Memo2024-03-05 090702.txt".
QString CMainMenuMemoDlg::DefaultFileName(const QDateTime &t)
{
    return QString::asprintf("Memo%04d-%02d-%02d %02d%02d%02d.txt", t.date().year(), t.date().month(),
                             t.date().day(), t.time().hour(), t.time().minute(), t.time().second());
}

void CMainMenuMemoDlg::placeSaveButton()
{
    // On the buttons' line at the editor's left edge, half as wide again
    // as キャンセル.
    const QRect c = m_cancel->geometry();
    // Reads the geometry of キャンセル and the editor, so both must be in place first. A キャンセル 100 wide
    // gives a button 150 wide.
    m_save->setGeometry(m_edit->geometry().left(), c.top(), c.width() * 3 / 2, c.height());
}

void CMainMenuMemoDlg::resizeEvent(QResizeEvent *e)
{
    CMDialog::resizeEvent(e);
    // Setting the size in the constructor can bring a resize before the editor exists or the base
    // sizes are taken; a default QSize counts as empty.
    if (!m_edit || m_initialSize.isEmpty())
        return;
    // Differences are taken from the first size and not from the last one, so repeated resizing
    // adds up no error. A window 60 wider gives an editor 60 wider and moves OK and キャンセル 60 to
    // the right.
    const int dw = width() - m_initialSize.width(), dh = height() - m_initialSize.height();
    m_edit->setGeometry(m_editRect.adjusted(0, 0, dw, dh));
    m_ok->setGeometry(m_okRect.translated(dw, dh));
    m_cancel->setGeometry(m_cancelRect.translated(dw, dh));
    placeSaveButton();
}

// The editor's text reaches text() here, before the dialog ends; after キャンセル the caller has to go
// by the dialog's result.
void CMainMenuMemoDlg::accept()
{
    m_text = m_edit->toPlainText();
    CMDialog::accept();
}

void CMainMenuMemoDlg::saveAsFile()
{
    const QString path = chooser()(this, DefaultFileName(CMainMenuView2::Now()));
    if (path.isEmpty())
        return;
    // Saving to a file leaves the dialog open. The memo itself is stored by the caller, and only
    // after OK.
    m_text = m_edit->toPlainText();
    if (const int err = WriteWholeFile(path, sjis::encode(m_text), FileAccess::UserDefault, WriteTarget::UserChosen); err != 0)
        TvrMessageBox(FileWriteErrorText(path, err), QString(), MB_OK | MB_ICONERROR);
}
