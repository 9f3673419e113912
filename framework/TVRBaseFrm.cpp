// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/TVRBaseFrm.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/EditEx.h"
#include "forms/InputField.h"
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

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// The screen a window belongs to: the frame among its parents.
CTVRBaseFrm *owningScreen(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto *frm = qobject_cast<CTVRBaseFrm *>(p))
            return frm;
    return nullptr;
}
} // namespace

// Tells each screen when a modal window of its own is shown and hidden,
// whoever runs it (the screen's command, its view, a control of it).
class CScreenModalWatch : public QObject {
public:
    using QObject::QObject;
    static void ensure()
    {
        static QPointer<CScreenModalWatch> watch;
        if (!watch && qApp) {
            watch = new CScreenModalWatch(qApp);
            qApp->installEventFilter(watch);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const QEvent::Type type = e->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w->isModal()) {
                if (type == QEvent::Show) {
                    if (CTVRBaseFrm *frm = screenOf(w)) {
                        m_shown.insert(w, frm);
                        frm->noteModalShown(w);
                    }
                } else if (QPointer<CTVRBaseFrm> frm = m_shown.take(w)) {
                    frm->noteModalHidden();
                }
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    // A box without a screen among its parents belongs to the screen the
    // user was in as it came up: the focus has not yet moved to the box
    // when it is shown.
    static CTVRBaseFrm *screenOf(QWidget *modal)
    {
        if (CTVRBaseFrm *frm = owningScreen(modal))
            return frm;
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() == modal)
            return nullptr;
        if (auto *frm = qobject_cast<CTVRBaseFrm *>(focus))
            return frm;
        return owningScreen(focus);
    }

    QHash<QWidget *, QPointer<CTVRBaseFrm>> m_shown;
};

CTVRBaseFrm::CTVRBaseFrm(QWidget *parent) : QMdiSubWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(800, 480);
    CScreenModalWatch::ensure();
    m_pCloseWait = new QTimer(this);
    m_pCloseWait->setSingleShot(true);
    connect(m_pCloseWait, &QTimer::timeout, this, &CTVRBaseFrm::runWaitingClose);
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
    // While the command runs, a modal it opens is the screen's own: a close
    // asked in its loop waits until the command is back.
    QPointer<CTVRBaseFrm> self(this);
    m_commandLevels.push_back(loopLevel());
    if (!OnCommand(command) && self)
        emit commandToMain(command);
    if (!self)
        return;
    m_commandLevels.pop_back();
    if (m_bCloseWaits)
        checkWaitingCloseSoon();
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

bool CTVRBaseFrm::IsInOwnModal() const
{
    const int level = loopLevel();
    for (int started : m_commandLevels)
        if (level > started)
            return true;
    // A modal counts until it is hidden and the loop its exec() ran has
    // returned to the caller.
    bool running = false;
    auto it = m_modals.begin();
    while (it != m_modals.end()) {
        const bool shown = it->window && it->window->isVisible();
        if (shown || level > it->level) {
            running = true;
            ++it;
        } else {
            it = m_modals.erase(it);
        }
    }
    return running;
}

void CTVRBaseFrm::noteModalShown(QWidget *modal)
{
    for (const ShownModal &m : m_modals)
        if (m.window == modal && m.level == loopLevel())
            return;
    m_modals.push_back({modal, loopLevel()});
}

void CTVRBaseFrm::noteModalHidden()
{
    if (m_bCloseWaits)
        checkWaitingCloseSoon();
}

void CTVRBaseFrm::checkWaitingCloseSoon(int ms)
{
    m_pCloseWait->start(ms);
}

void CTVRBaseFrm::runWaitingClose()
{
    if (!m_bCloseWaits)
        return;
    if (IsInOwnModal()) {
        // A command tells its end as it returns, a modal still shown when it
        // hides; one that is hidden returns from its loop in a moment.
        const int level = loopLevel();
        for (int started : m_commandLevels)
            if (level > started)
                return;
        for (const ShownModal &m : m_modals)
            if (m.window && m.window->isVisible())
                return;
        checkWaitingCloseSoon(10);
        return;
    }
    m_bCloseWaits = false;
    // Closed around the screen (the company went meanwhile): nothing of it
    // can be kept, so it closes without asking.
    if (!AppData().isCompanyOpen() || AppData().m_strDataPath != m_closeWaitPath)
        m_bForceClose = true;
    close();
}

bool CTVRBaseFrm::event(QEvent *e)
{
    // A close while the screen runs a modal of its own would free the
    // screen, and the dialog with it, inside that dialog's loop: it waits
    // until the modal has returned, then is carried out.
    if (e->type() == QEvent::Close && IsInOwnModal()) {
        e->ignore();
        if (!m_bCloseWaits) {
            m_bCloseWaits = true;
            m_closeWaitPath = AppData().m_strDataPath;
        }
        return true;
    }
    return QMdiSubWindow::event(e);
}

bool CTVRBaseFrm::EntryTyped() const
{
    // A screen reads a field as it is left and gives it its value again,
    // which is then the edit's baseline: a change from it is what was typed
    // and not yet read. Any field of the screen's own window counts, shown
    // or not: the user may have gone to another screen, another page of
    // this one, or laid it down, and come back to what was typed.
    const QWidget *own = window();
    const auto typed = [own](const auto *edit) { return edit->window() == own && edit->IsModified(); };
    const QList<CEditEx *> edits = findChildren<CEditEx *>();
    const QList<CFormTextEdit *> texts = findChildren<CFormTextEdit *>();
    return std::any_of(edits.begin(), edits.end(), typed) || std::any_of(texts.begin(), texts.end(), typed);
}

void CTVRBaseFrm::closeEvent(QCloseEvent *e)
{
    bool keep = false;
    if (!m_bForceClose && m_pDoc) {
        // While the question is open another close (a second click that
        // was already on its way) must not take the screen for closed.
        QPointer<CTVRBaseFrm> self(this);
        m_bAsking = true;
        keep = !m_pDoc->SaveModified(EntryTyped());
        if (!self)
            return;
        m_bAsking = false;
    }
    if (keep) {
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

bool AskAndCloseScreens(QMdiArea *area, const QMdiSubWindow *keep)
{
    QList<QPointer<CTVRBaseFrm>> screens;
    for (QMdiSubWindow *w : area->subWindowList()) {
        auto *frm = qobject_cast<CTVRBaseFrm *>(w);
        if (!frm || w == keep || frm->isClosed())
            continue;
        // Its close would only wait for the modal, and the user is still at
        // work in it; or its own question is still open (a close that was
        // already on its way, as a double click sends): nothing closes now.
        if (frm->IsInOwnModal() || frm->IsAskingToClose())
            return false;
        screens << frm;
    }
    for (const QPointer<CTVRBaseFrm> &frm : screens)
        if (frm && !frm->isClosed() && !frm->close())
            return false;
    return true;
}
