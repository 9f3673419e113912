// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include "accounts/AccountAssignments.h"
#include "session/AppData.h"
#include "company/CompanySession.h"
#include "cashflow/PlwKamoku.h"
#include "app/MsgBar.h"
#include "framework/StringTable.h"
#include "framework/DocTemplate.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "app/TavroApp.h"
#include "platform/profile/Profile.h"
#include "platform/sjis/Sjis.h"

// Builds the main window around an MDI area, reopens the last company file and shuts the session
// down in order. The constructor registers the frame as the command sink, and Create must follow
// it, because the MDI area and the status labels exist only from then on. The label and background
// are derived from the application's state and are reapplied when that changes. Closing first asks
// the screens, and one refusal leaves the company and the program open; m_closing guards that
// sequence against re-entry.
CMainFrame::CMainFrame()
{
    setObjectName(QStringLiteral("MainFrame"));
    setAcceptDrops(true);
    buildMenus();
    SetMainCommandSink(this);
}

CMainFrame::~CMainFrame()
{
    // The sink is withdrawn first, so no command is routed to a frame being destroyed. The caches
    // are cleared here as well because a frame can be destroyed without closeEvent having run.
    ResetMainCommandSink(this);
    ClearSessionCaches();
}

bool CMainFrame::Create()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mdi = new QMdiArea(central);
    // The stretch of 1 gives the MDI area all spare height; the message bar below keeps its fixed
    // height and takes no room while hidden.
    layout->addWidget(m_mdi, 1);
    m_msgBar = new CMsgBar(central);
    m_msgBar->setFixedHeight(m_msgBar->sizeHint().height());
    m_msgBar->hide();
    layout->addWidget(m_msgBar);
    setCentralWidget(central);
    buildStatusBars();
    ApplyColors();
    setWindowTitle(LoadString(128));
    auto *ctrlL = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    // Application-wide context lets the key work from other windows of the program too. It calls
    // ShowLogViewer directly, bypassing OnCommand, so the rights check inside that method is the
    // one that applies.
    ctrlL->setContext(Qt::ApplicationShortcut);
    connect(ctrlL, &QShortcut::activated, this, &CMainFrame::ShowLogViewer);
    SetMenusForMode(0);

    // Reopen the last company file.
    CProfile profile;
    // The profile holds the path without extension, hence the added ".ma1" for the test. The data
    // file check runs when no path is stored or the file is gone, not when opening it fails.
    const QString last = profile.GetProfileString(kProfileDataSection, QStringLiteral("DataOldFile"));
    if (!last.isEmpty() && QFileInfo::exists(last + QStringLiteral(".ma1"))) {
        OpenCompanyPath(last);
        if (AppData().isCompanyOpen())
            CompleteOwnerAccounts();
    } else
        CheckDataFiles();
    return true;
}

void CMainFrame::buildStatusBars()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("59393"));
    QFont f = bar->font();
    f.setFamilies({QStringLiteral("IPAexPGothic"), QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(12);
    bar->setFont(f);
    m_messagePane = new QLabel(QStringLiteral("レディ"), bar);
    bar->addWidget(m_messagePane, 1);
    m_companyLabel = new QLabel(bar);
    m_companyLabel->setObjectName(QStringLiteral("CompanyLabel"));
    m_companyLabel->setFrameShape(QFrame::Box);
    m_companyLabel->setMinimumWidth(260);
    m_companyLabel->setContentsMargins(2, 1, 2, 1);
    // Without this the label would not paint the Window colour that setCompanyLabel uses to mark a
    // read-only company.
    m_companyLabel->setAutoFillBackground(true);
    bar->addPermanentWidget(m_companyLabel);
    // One number serves as both string id and object name of a pane. The panes start disabled, so
    // they appear greyed.
    for (int id : {59142, 59137, 59138, 59139}) {
        auto *pane = new QLabel(LoadString(id), bar);
        pane->setObjectName(QString::number(id));
        pane->setEnabled(false);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(40);
        bar->addPermanentWidget(pane);
    }
    setCompanyLabel();
}

QString CMainFrame::companyLabelText() const
{
    const CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return QString();
    // The term is padded to two places with a blank, so term 5 reads " 5期" and term 12 reads
    // "12期".
    return QStringLiteral("%1%2 %3期")
        .arg(app.m_bReadOnly ? QStringLiteral("読込専用:") : QString(), sjis::decode(app.m_companyInfo.companyName, 41))
        .arg(int(app.m_companyInfo.termNumber), 2);
}

void CMainFrame::setCompanyLabel()
{
    // The label does not exist before buildStatusBars has run.
    if (!m_companyLabel)
        return;
    const CTavroAppData &app = AppData();
    m_companyLabel->setText(companyLabelText());
    QPalette pal = m_companyLabel->palette();
    pal.setColor(QPalette::Window, app.isCompanyOpen() && app.m_bReadOnly ? QColor(255, 255, 0) : QColor(255, 255, 255));
    pal.setColor(QPalette::WindowText, Qt::black);
    m_companyLabel->setPalette(pal);
}

void CMainFrame::ApplyColors()
{
    CTavroApp *app = TavroApp();
    const QColor back = app ? app->colors().color(CColorScheme::AppColor) : QColor(254, 247, 242);
    if (m_mdi)
        m_mdi->setBackground(back);
}

// Without a start screen the result is true once the other screens have closed. A kept start
// screen has its views refreshed; otherwise its own answer to close() is returned, so it can
// refuse as well.
bool CMainFrame::closeChildren(bool keepNavigator)
{
    CTavroApp *app = TavroApp();
    CTVRBaseFrm *nav = app ? app->navigatorTemplate()->FindTemplateFrame() : nullptr;
    // The start screen goes last, once every other screen has agreed.
    if (!AskAndCloseScreens(m_mdi, nav))
        return false;
    if (!nav)
        return true;
    if (!keepNavigator)
        return nav->close();
    if (nav->document())
        nav->document()->UpdateAllViews();
    return true;
}

// Expects ten comma-separated integers: the second is the show state, the last four are left, top,
// right and bottom. The outputs are written only on success, so a caller's defaults survive a
// missing or malformed entry.
bool CMainFrame::LoadWindowPlacement(QRect *normal, int *showState) const
{
    CProfile profile;
    const QStringList parts =
        profile.GetProfileString(QStringLiteral("Settings"), QStringLiteral("WindowPos")).split(QLatin1Char(','));
    if (parts.size() != 10)
        return false;
    int v[10];
    for (int i = 0; i < 10; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    // The stored right and bottom lie one past the window, while QRect corners are inclusive.
    // 100,50,1124,770 becomes right 1123 and bottom 769, a size of 1024 by 720.
    QRect r(QPoint(v[6], v[7]), QPoint(v[8] - 1, v[9] - 1));
    // A window left off screen comes back with its size kept.
    if (r.left() < 0)
        r.moveLeft(0);
    if (r.top() < 0)
        r.moveTop(0);
    *normal = r;
    *showState = v[1];
    return true;
}

void CMainFrame::SaveWindowPlacement() const
{
    // While the window is maximised, normalGeometry gives the size it returns to; the current
    // geometry stands in when that is not valid.
    const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
    // A minimised window is kept as shown normally.
    const int show = isMaximized() ? 3 : 1;
    // Must keep the field order LoadWindowPlacement reads. A normal window yields, for instance,
    // "0,1,-1,-1,-1,-1,100,50,1124,770"; the reader parses the -1 fields but does not use them.
    const QString text = QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8,%9,%10")
                             .arg(0u)
                             .arg(uint(show))
                             .arg(-1)
                             .arg(-1)
                             .arg(-1)
                             .arg(-1)
                             .arg(r.left())
                             .arg(r.top())
                             .arg(r.right() + 1)
                             .arg(r.bottom() + 1);
    CProfile profile;
    profile.WriteProfileString(QStringLiteral("Settings"), QStringLiteral("WindowPos"), text);
}

void CMainFrame::RestorePlacementAndShow()
{
    QRect r;
    int show = 1;
    if (LoadWindowPlacement(&r, &show)) {
        // Set before showing, so a maximised window still has the saved rectangle to return to.
        setGeometry(r);
        if (show == 3)
            showMaximized();
        else
            showNormal();
    } else {
        resize(1024, 720);
        showNormal();
    }
}

void CMainFrame::closeEvent(QCloseEvent *e)
{
    // A further close event during or after the shutdown is accepted at once, so the steps below
    // do not run twice.
    if (m_closing) {
        e->accept();
        return;
    }
    // Set before the screens are asked, so that isClosing() already answers true to them. A
    // refusal has to reset it, or the next attempt would be accepted without asking.
    m_closing = true;
    // A screen the user kept (its question not answered yes, or a modal of
    // its own still running) keeps the program and its company open.
    if (!closeChildren(false)) {
        m_closing = false;
        e->ignore();
        return;
    }
    ClearSessionCaches();
    // The program ends: the cash-flow counters are handed back while the
    // company is still open; the session ends and the file is backed up.
    if (AppData().isCompanyOpen()) {
        PlwUidMgr().Save();
        ::CloseCompanyFile();
        rememberBackupDir();
    }
    // Reached only after the screens have agreed, so a refused close leaves the stored placement
    // as it was.
    SaveWindowPlacement();
    e->accept();
    if (CTavroApp *app = TavroApp())
        app->quit();
}

bool CMainFrame::CloseForNewerCopy()
{
    // The claim of this copy is given up as the program ends, after the
    // session is closed.
    return close();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent *e)
{
    // Any dragged URL is accepted here; whether it leads to a company file is decided at the drop.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent *e)
{
    for (const QUrl &url : e->mimeData()->urls()) {
        // Only the last suffix is cut: /data/shop.txt leads to /data/shop.ma1, and shop.v2.txt to
        // shop.v2.ma1.
        const QFileInfo fi(url.toLocalFile());
        // Whatever the dropped file's extension, the company file of the
        // same folder and title is opened.
        const QString base = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
        if (!QFileInfo::exists(base + QStringLiteral(".ma1")))
            continue;
        // Refusing to close the current company ends the whole drop instead of trying the next
        // file. Otherwise the first file with a match is opened and the rest are ignored.
        if (AppData().isCompanyOpen() && !CloseCompanyFile())
            break;
        OpenCompanyPath(base);
        break;
    }
    e->acceptProposedAction();
}
