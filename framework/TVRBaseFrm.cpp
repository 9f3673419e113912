// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/TVRBaseFrm.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/FunctionBar.h"
#include "framework/NGStatusBar.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseView.h"
#include "session/AppData.h"

namespace {
constexpr int kCmdClose = 32836;
const int kIndicators[] = {59143, 0};

struct KeyRow {
    int keys[12];
};
// Base keys: mode 0 closes with F12; every other mode offers 中止 and 登録.
constexpr KeyRow kMode0 = {{57670, 33054, -1, 32847, -1, 32831, -1, -1, -1, -1, -1, 32836}};
constexpr KeyRow kModeOther = {{57670, 33054, -1, 32847, -1, 32831, -1, -1, -1, -1, 32835, 32837}};
} // namespace

CTVRBaseFrm::CTVRBaseFrm(QWidget *parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(800, 480);
}

CTVRBaseFrm::~CTVRBaseFrm() = default;

bool CTVRBaseFrm::Create(CTVRBaseDoc *doc, CTVRBaseView *view)
{
    m_pDoc = doc;
    m_pView = view;
    if (doc && !doc->parent())
        doc->setParent(this);
    view->SetDocument(doc);
    // The body belongs to the frame from the start, so a frame that fails
    // here still frees the view with itself.
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view, 1);
    m_pFuncBar = new CFunctionBar(body);
    if (!m_pFuncBar->CreateInFrame(body))
        return false;
    m_pFuncBar->setMinimumHeight(m_pFuncBar->sizeHint().height());
    layout->addWidget(m_pFuncBar);
    m_pStatusBar = new CNGStatusBar(body);
    if (!m_pStatusBar->SetIndicators(GetIndicators(), GetIndicatorCount()))
        return false;
    layout->addWidget(m_pStatusBar);
    setWidget(body);
    connect(m_pFuncBar, &CFunctionBar::commandTriggered, this, &CTVRBaseFrm::SendCommand);
    m_pFuncBar->SetStateProvider([this](int c) { return IsCommandEnabled(c); });
    // A frame that gave itself a caption keeps it; the others show the
    // document's title.
    if (doc && windowTitle().isEmpty())
        connect(doc, &CTVRBaseDoc::titleChanged, this, &QWidget::setWindowTitle);
    SetFunctionKeyMode(0);
    return true;
}

const int *CTVRBaseFrm::GetIndicators() const
{
    return kIndicators;
}

void CTVRBaseFrm::UpdateFunctionKeys()
{
    if (!m_pFuncBar)
        return;
    const KeyRow &row = m_nMode == 0 ? kMode0 : kModeOther;
    for (int k = 0; k < 12; ++k)
        m_pFuncBar->SetKeyCommand(k, row.keys[k]);
}

int CTVRBaseFrm::SetFunctionKeyMode(int mode)
{
    const int previous = m_nMode;
    if (mode != m_nMode) {
        m_nMode = mode;
        UpdateFunctionKeys();
    }
    return previous;
}

int CTVRBaseFrm::GetFunctionKeyCommand(int qtKey) const
{
    const int k = qtKey - Qt::Key_F1;
    if (!m_pFuncBar || k < 0 || k > 11)
        return -1;
    return m_pFuncBar->GetKeyCommand(k);
}

void CTVRBaseFrm::SendCommand(int command)
{
    if (command == -1)
        return;
    emit commandSent(command);
    if (!OnCommand(command))
        emit commandToMain(command);
}

bool CTVRBaseFrm::OnCommand(int command)
{
    if (command == kCmdClose) {
        close();
        return true;
    }
    return false;
}

bool CTVRBaseFrm::IsCommandEnabled(int command) const
{
    return command != -1;
}

void CTVRBaseFrm::closeEvent(QCloseEvent *e)
{
    if (!m_bForceClose && m_pDoc && !m_pDoc->SaveModified()) {
        e->ignore();
        // The user kept the screen; if the company went meanwhile (the
        // session was closed around it), the screen cannot stay.
        const QString path = AppData().m_strDataPath;
        QPointer<CTVRBaseFrm> self(this);
        QTimer::singleShot(0, this, [self, path] {
            if (self && (!AppData().isCompanyOpen() || AppData().m_strDataPath != path)) {
                self->m_bForceClose = true;
                self->close();
            }
        });
        return;
    }
    QMdiSubWindow::closeEvent(e);
    m_bClosed = e->isAccepted();
}
