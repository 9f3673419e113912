// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator/MainMenuView2.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>

#include "controls/ScaledFont.h"
#include "controls/TextPlacement.h"
#include "framework/CommandSink.h"
#include "framework/DialogUnits.h"
#include "framework/FunctionBar.h"
#include "framework/NGStatusBar.h"
#include "navigator/MainMenuMemoDlg.h"
#include "navigator/NaviButtonTables.h"
#include "navigator/NaviMemo.h"
#include "navigator/NaviPanes.h"
#include "framework/ShellSettings.h"
#include "framework/StringTable.h"
#include "navigator/NaviWarnings.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/TVRDatabase.h"

// The bridge of a feed reading back to its view: the reading thread posts
// only while the view still exists, and a view that goes (the program
// ends) cancels a reading still waiting for its host.
struct NaviFeedChannel {
    // Guards view. The worker holds it while it posts its answer, and the view's destructor while
    // it clears the pointer.
    std::mutex mutex;
    CMainMenuView2 *view = nullptr;
    // Read by the worker in the middle of a reading, without the mutex, hence atomic.
    std::atomic<bool> cancelled{false};
};

namespace {

// Empty until SetClock() is called; Now() then falls back to the system's clock.
std::function<QDateTime()> &clockHook()
{
    static std::function<QDateTime()> hook;
    return hook;
}

// Stands in for the memo dialog when set: it edits the text in place and returns whether the user
// accepted it.
std::function<bool(QWidget *, QString *)> &memoDialogHook()
{
    static std::function<bool(QWidget *, QString *)> hook;
    return hook;
}

// Without a company a button runs only where its command does without one:
// the file commands and what the menu without a company offers too.
bool runsWithoutCompany(int id)
{
    switch (id) {
    case 32812: // 開く
    case 32935: // 新規登録
    case 32772: // ﾊﾞｯｸｱｯﾌﾟ
    case 337:   // オプション
    case 57606: // ﾌﾟﾘﾝﾀの設定
        return true;
    default:
        return false;
    }
}

// An empty name gives the picture folder itself. Callers append a bare file name, so the result
// has to end in a separator.
QString pictDir()
{
    return NaviPictFile(QString());
}

// The screen's settings, defaults when the application object is absent.
struct NaviSettings {
    int memo = 1, info = 1, warn = 1, lastMonth = 1, maxWindow = 1;
    std::array<int, 3> tabOrder{0, 1, 2};
    std::array<int, 3> tabShow{1, 1, 1};
    int prevYear = 0, nextYear = 0;
};

// Taken afresh at each call, so a changed option counts from the next call on, without a notice to
// the view.
NaviSettings settings()
{
    NaviSettings s;
    if (CShellSettings *app = ShellSettings()) {
        s.memo = app->m_nMemoWnd;
        s.info = app->m_nInfoWnd;
        s.warn = app->m_nWarnWnd;
        s.lastMonth = app->m_nKaikeiKikanWindow;
        s.maxWindow = app->m_nMaxWindow;
        s.tabOrder = app->m_tabOrder;
        s.tabShow = app->m_tabShow;
        s.prevYear = app->m_nPrevYearFlag;
        s.nextYear = app->m_nNextYearFlag;
    }
    return s;
}

// Packs the date into one number that compares in date order: 5 March 2024 gives 20240305.
int todayKey()
{
    const QDate d = CMainMenuView2::Now().date();
    return d.year() * 10000 + d.month() * 100 + d.day();
}

} // namespace

// Text appears only for local data and only in sibling modes 1 and 2; in other cases the empty
// text tells PaintScreen() to draw no notice.
QString NaviLocalDataNotice(int siblingMode, int localData)
{
    if (localData != 1)
        return QString();
    if (siblingMode == 1)
        return QStringLiteral("ローカルデータです。Omnital一元化へアップされません。");
    if (siblingMode == 2)
        return QStringLiteral("ローカルデータです。Omnitalクラウドへアップされません。");
    return QString();
}

// ---------------------------------------------------------------- frame

CMainMenuFrm2::CMainMenuFrm2(QWidget *parent) : CTVRBaseFrm(parent)
{
    setObjectName(QStringLiteral("NavigatorFrame"));
}

CTVRBaseFrm *CMainMenuFrm2::CreateScreen()
{
    auto *frm = new CMainMenuFrm2;
    auto *doc = new CMainMenuDoc2(frm);
    auto *view = new CMainMenuView2;
    if (!frm->Create(doc, view)) {
        delete frm;
        return nullptr;
    }
    // The start screen has neither key bar nor status bar.
    frm->functionBar()->hide();
    frm->statusBar()->hide();
    // Never smaller than the 1024 × 768 design screen.
    view->setMinimumSize(1024, 768);
    // The lower limit lies on the view alone; the frame may be made smaller than the design
    // screen.
    frm->setMinimumSize(0, 0);
    // The view is the connection's context object, so Qt drops the connection when the view goes.
    connect(doc, &CTVRBaseDoc::viewsUpdateRequested, view, [view] { view->OnUpdate(); });
    if (settings().maxWindow)
        frm->setWindowState(frm->windowState() | Qt::WindowMaximized);
    // The first update makes the panes, tabs and buttons. Until it has run the pane pointers are
    // null, which is why other methods check them.
    view->OnUpdate();
    return frm;
}

bool CMainMenuFrm2::OnCommand(int command)
{
    if (command == 32887) {
        // Queued, so the refresh runs after the current command has returned. With the view as
        // context, Qt discards the call if the view is destroyed first.
        if (auto *v = qobject_cast<CMainMenuView2 *>(view()))
            QMetaObject::invokeMethod(v, [v] { v->OnRefresh(0); }, Qt::QueuedConnection);
        return true;
    }
    return CTVRBaseFrm::OnCommand(command);
}

void CMainMenuFrm2::closeEvent(QCloseEvent *e)
{
    // The user's own close (the close box): the start screen stays closed
    // at later starts until the option is switched on again. Closing with
    // the program leaves the setting alone.
    CShellSettings *app = ShellSettings();
    CCommandSink *main = MainCommandSink();
    if (app && main && !main->isClosing()) {
        // Changed in memory and in the profile alike, so that the running program and the next
        // start agree.
        app->m_nAsistantWindow = 0;
        CProfile().WriteProfileInt(kProfileDataSection, QStringLiteral("AsistantWindow"), 0);
    }
    CTVRBaseFrm::closeEvent(e);
}

// ----------------------------------------------------------------- view

CMainMenuView2::CMainMenuView2(QWidget *parent) : CTVRBaseView(parent), m_channel(std::make_shared<NaviFeedChannel>())
{
    setObjectName(QStringLiteral("NavigatorView"));
    // paintEvent() covers the whole widget from the back buffer, so Qt need not erase it first,
    // which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and the buttons could not
    // light up under the pointer.
    setMouseTracking(true);
    m_channel->view = this;
    m_back.Create(1024, 768, 32);
    m_back.ReleaseDC();
}

CMainMenuView2::~CMainMenuView2()
{
    // Set before the lock is taken, so a reading under way can stop early. The lock then waits for
    // a worker that is just posting; after the pointer is cleared no worker can reach the view.
    // The channel itself lives on through the worker's shared pointer.
    m_channel->cancelled = true;
    std::lock_guard<std::mutex> lock(m_channel->mutex);
    m_channel->view = nullptr;
}

void CMainMenuView2::SetClock(std::function<QDateTime()> clock)
{
    clockHook() = std::move(clock);
}

// The warnings' date, the feed's time and the memo's default file name come from here, so a clock
// set by SetClock() moves them together.
QDateTime CMainMenuView2::Now()
{
    return clockHook() ? clockHook()() : QDateTime::currentDateTime();
}

void CMainMenuView2::SetMemoDialogRunner(std::function<bool(QWidget *, QString *)> runner)
{
    memoDialogHook() = std::move(runner);
}

void CMainMenuView2::growBackBuffer()
{
    const float s = NaviScale();
    // Each side takes the larger of the scaled design screen and the widget. At scale 1.25 a
    // widget of 1400 × 900 needs at least 1400 × 960, since 768 becomes 960.
    m_back.EnsureSize(std::max(NaviScaled(1024, s), width()), std::max(NaviScaled(768, s), height()));
    m_back.ReleaseDC();
}

// The panes are made at the first call and kept; later calls only move them. Positions are in
// design pixels, so the memo pane's left edge of 859 lies at 1718 when the scale is 2.
void CMainMenuView2::placePanes()
{
    const float s = NaviScale();
    const auto place = [s](QWidget *w, int l, int t, int wd, int ht) {
        w->setGeometry(NaviScaled(l, s), NaviScaled(t, s), NaviScaled(wd, s), NaviScaled(ht, s));
    };
    if (!m_memoPane)
        m_memoPane = new CNaviMemoWnd(this);
    if (!m_warnPane)
        m_warnPane = new CNaviWarnWnd(this);
    if (!m_infoPane)
        m_infoPane = new CNaviInfoWnd(this);
    place(m_memoPane, 859, 33, 150, 85);
    place(m_warnPane, 857, 135, 154, 156);
    place(m_infoPane, 859, 308, 150, 124);
}

// Reloads the whole screen. The order matters: the show flags come before EvaluateWarnings(),
// which passes one on; the banner before LoadPage(), which shifts the buttons by its height; and
// BuildTabs() before LoadPage(), which needs the current page.
void CMainMenuView2::OnUpdate()
{
    growBackBuffer();
    placePanes();
    const NaviSettings set = settings();
    m_showMemo = set.memo;
    m_showInfo = set.info;
    m_showWarn = set.warn;

    LoadMemo();
    // The old entries go at once; the new ones arrive later through feedArrived().
    m_feed.items.clear();
    m_feed.addresses = QStringList{NaviFeedUrl()};
    startFeed();
    EvaluateWarnings();
    m_infoPane->Layout();

    m_memoPane->setVisible(m_showMemo != 0);
    m_warnPane->setVisible(m_showWarn != 0);
    m_infoPane->setVisible(m_showInfo != 0);

    // Both pictures stay loaded between updates. One that could not be loaded is still empty and
    // is tried again at the next update.
    if (m_tabStrip.IsEmpty())
        m_tabStrip.LoadFile(pictDir() + QStringLiteral("gtopicon00.sg_"));
    if (m_banner.IsEmpty())
        m_banner.LoadFile(pictDir() + QStringLiteral("gtopback00.sg_"));

    m_buttons.RemoveAll();
    m_buttons.SetOwner(this);
    BuildTabs();
    LoadPage();
    m_memoPane->update();
    m_warnPane->update();
    m_infoPane->update();
    update();
}

void CMainMenuView2::startFeed()
{
    // Numbers this reading, so that feedArrived() can tell its answer from that of an earlier one.
    const quint64 generation = ++m_feedGeneration;
    m_feedPending = true;
    // The worker fills a copy of its own and does not touch m_feed, which belongs to the window's
    // thread.
    NaviFeedList request;
    request.addresses = m_feed.addresses;
    const QDateTime now = Now();
    std::shared_ptr<NaviFeedChannel> channel = m_channel;
    // The reading blocks for as long as the network takes: a worker does
    // it, and a newer reload makes the older answer void.
    QThreadPool::globalInstance()->start([channel, generation, request, now]() mutable {
        ReadNaviFeed(request, now, [channel] { return channel->cancelled.load(); });
        // The check and the post happen under one lock; otherwise the view could be destroyed
        // between them. The posted call runs later, in the view's own thread.
        std::lock_guard<std::mutex> lock(channel->mutex);
        if (CMainMenuView2 *v = channel->view)
            QMetaObject::invokeMethod(
                v, [v, generation, request] { v->feedArrived(generation, request); }, Qt::QueuedConnection);
    });
}

void CMainMenuView2::feedArrived(quint64 generation, NaviFeedList list)
{
    // If readings 4 and 5 are both under way, the answer to 4 is dropped whichever comes first,
    // and the feed stays pending until 5 arrives.
    if (generation != m_feedGeneration)
        return;
    m_feed.items = std::move(list.items);
    m_feedPending = false;
    if (m_infoPane) {
        m_infoPane->Layout();
        m_infoPane->update();
    }
    emit feedRead();
}

void CMainMenuView2::BuildTabs()
{
    const NaviSettings set = settings();
    // The page last chosen is read back from the profile, where mousePressEvent() stored it.
    m_curPage = CProfile().GetProfileInt(kProfileDataSection, QStringLiteral("AsistantWindowPosition"), 0);
    m_tabSlots = {-1, -1, -1};
    int used = 0;
    // Hidden tabs leave no gap: an order of 0, 1, 2 with the middle one hidden gives the slots 0,
    // 2, -1.
    for (size_t i = 0; i < 3; ++i)
        if (set.tabShow[i] != 0)
            m_tabSlots[size_t(used++)] = set.tabOrder[i];
    // With every tab switched off the first in the order is shown all the same, so the screen has
    // at least one page to offer.
    if (used == 0)
        m_tabSlots[0] = set.tabOrder[0];
    if (m_curPage == -1)
        m_curPage = m_tabSlots[0];
    m_tabCount = 0;
    // The used slots stand at the front, so the first -1 ends the count.
    while (m_tabCount < 3 && m_tabSlots[size_t(m_tabCount)] != -1)
        ++m_tabCount;
    const float s = NaviScale();
    for (int i = 0; i < 3; ++i) {
        if (i < m_tabCount) {
            // Tabs stand side by side, 128 design pixels apart: the left edges are 20, 148 and 276
            // before scaling.
            const int left = NaviScaled(20 + 128 * i, s), top = NaviScaled(58, s);
            m_tabRects[size_t(i)] = QRect(left, top, NaviScaled(128, s), NaviScaled(47, s));
        } else {
            // The corners cross, which makes an empty rectangle that contains no point.
            m_tabRects[size_t(i)] = QRect(QPoint(-1, -1), QPoint(-2, -2));
        }
    }
}

// Page 1 has two pictures, 2 for a sole proprietor and 1 for a corporation, so page 2 moves on to
// picture 3. An unexpected page from the profile falls back to picture 0.
int CMainMenuView2::pageImageIndex() const
{
    switch (m_curPage) {
    case 1:
        return AppData().m_companyInfo.kojinFlag != 0 ? 2 : 1;
    case 2:
        return 3;
    default:
        return 0;
    }
}

void CMainMenuView2::LoadPage()
{
    const int index = pageImageIndex();
    const QString dir = pictDir();
    // The large background is read again only when the picture changes; the buttons below are
    // rebuilt at every call, because the year settings may have changed.
    if (m_pageBack.IsEmpty() || m_pageBackIndex != index) {
        // The index is padded to two digits: 2 gives "gmainback02.sg_".
        m_pageBack.LoadFile(dir + QStringLiteral("gmainback%1.sg_").arg(index, 2, 10, QLatin1Char('0')));
        m_pageBackIndex = index;
    }
    m_buttons.RemoveAll();
    const QString sheet = dir + QStringLiteral("gmainicon%1").arg(index, 2, 10, QLatin1Char('0'));
    // The last digit picks the sheet: picture 2 loads "gmainicon020.sg_" and "gmainicon021.sg_".
    m_buttons.LoadIconSheets(sheet + QStringLiteral("0.sg_"), sheet + QStringLiteral("1.sg_"));
    const int b = m_banner.IsEmpty() ? 0 : m_banner.Height();
    // The table counts from below the banner, so b is added to top and bottom. QRect's corner
    // points are inclusive, hence the 1 taken off: left 10 and right 110 make a button 100 wide.
    for (const NaviButtonRow &row : NaviButtonTable(index))
        m_buttons.AddIconButton(row.kind, row.command, row.icon,
                                QRect(QPoint(row.left, row.top + b), QPoint(row.right - 1, row.bottom + b - 1)));
    const NaviSettings set = settings();
    // The year buttons carry the ids -1 and -2 in place of a command; mouseReleaseEvent() and
    // postCommand() tell them apart by these.
    if (set.prevYear != 0)
        m_buttons.AddImageButton(dir + QStringLiteral("gprevbtn00.sg_"), -1, kNaviPrevYearAt);
    if (set.nextYear != 0)
        m_buttons.AddImageButton(dir + QStringLiteral("gnextbtn00.sg_"), -2, kNaviNextYearAt);
}

QString CMainMenuView2::TitleName(const QString &name, const QString &period, int room,
                                  const QFontMetrics &fm) const
{
    if (fm.horizontalAdvance(name + period) <= room)
        return name;
    // Cut by whole CP932 characters from the end, never below 4 bytes, and
    // marked with an ellipsis so that a cut name never reads as the whole.
    const QString ellipsis(QChar(0x2026));
    QString cut = name;
    // The length is tested before each cut, so a name of 4 bytes can still lose a character: two
    // kanji may end as one with the ellipsis. A name shorter than that is left whole even if it is
    // too wide.
    while (sjis::byteLength(cut) >= 4 && fm.horizontalAdvance(cut + ellipsis + period) > room)
        cut.chop(1);
    return cut == name ? name : cut + ellipsis;
}

NaviBannerText CMainMenuView2::BannerText() const
{
    NaviBannerText banner;
    CreateScaledFont(12, 700, QStringLiteral("ＭＳ ゴシック"), 12, false, &banner.font);
    const CTavroAppData &app = AppData();
    // Without a company the font is set but the texts and rooms stay empty.
    if (!app.isCompanyOpen())
        return banner;
    const QRect r = ScaleRect(211, 27, 701, 45);
    // The two rooms overlap over most of the band: the name is drawn from the left and the period
    // from the right. Only the cut made by TitleName() keeps them from running into each other.
    banner.nameRoom = QRect(QPoint(r.left() + 8, r.top()), r.bottomRight());
    banner.periodRoom = QRect(r.topLeft(), QPoint(r.right() - 8, r.bottom()));
    const CompanyInfo &rec = app.m_companyInfo;
    const QString name = sjis::decode(rec.companyName, int(sizeof rec.companyName));
    const bool western = rec.westernCalendar == 1;
    // A company without a name shows no period either.
    banner.period = name.isEmpty() ? QString()
                                   : QStringLiteral("/ 第%1期(%2～%3)")
                                         .arg(int(rec.termNumber))
                                         .arg(FormatDate(rec.periodStart, western), FormatDate(rec.periodEnd, western));
    // The name starts 8 pixels in from the band's left, the period ends 8
    // in from its right: the name is cut only where the two would meet.
    const int room = r.width() - 16;
    // Text is measured for the image it will be drawn on, since widths can differ between devices.
    // Without a back buffer the font's own metrics have to do.
    const QFontMetrics fm = m_back.IsEmpty() ? QFontMetrics(banner.font) : QFontMetrics(banner.font, &m_back.Image());
    banner.name = TitleName(name, banner.period, room, fm);
    return banner;
}

// Paints from back to front into the back buffer: fill, banner and page, tabs, texts, buttons and
// last the memo preview, which may lie over the rest.
void CMainMenuView2::PaintScreen()
{
    if (m_back.IsEmpty())
        return;
    const float s = NaviScale();
    QPainter *dc = m_back.GetDC();
    dc->fillRect(QRect(0, 0, width(), height()), m_backColor);
    dc->setRenderHint(QPainter::SmoothPixmapTransform);
    // The page hangs below the banner's scaled height, so the two are drawn together or not at
    // all.
    if (!m_banner.IsEmpty() && !m_pageBack.IsEmpty()) {
        const int bh = NaviScaled(m_banner.Height(), s);
        dc->drawImage(QRect(0, 0, NaviScaled(m_banner.Width(), s), bh), m_banner.Image());
        dc->drawImage(QRect(0, bh, NaviScaled(m_pageBack.Width(), s), NaviScaled(m_pageBack.Height(), s)),
                      m_pageBack.Image());
    }
    if (!m_tabStrip.IsEmpty()) {
        const int w = m_tabStrip.Width() / 6;
        for (int i = 0; i < m_tabCount; ++i) {
            const int page = m_tabSlots[size_t(i)];
            // The strip holds six cells side by side, three for the pages at rest and three for
            // the same pages when current. Page 1 uses cell 1, or cell 4 while it is the current
            // one.
            const int cell = page == m_curPage ? page + 3 : page;
            dc->drawImage(QRect(m_tabRects[size_t(i)].topLeft(), QSize(NaviScaled(w, s), NaviScaled(m_tabStrip.Height(), s))),
                          m_tabStrip.Image(), QRect(w * cell, 0, w, m_tabStrip.Height()));
        }
    }
    const CTavroAppData &app = AppData();
    if (app.isCompanyOpen()) {
        const NaviBannerText banner = BannerText();
        dc->setFont(banner.font);
        dc->setPen(Qt::white);
        DrawTextAligned({-1, TA_VCENTER, banner.nameRoom}, dc, banner.name);
        DrawTextAligned({-1, TA_RIGHT | TA_VCENTER, banner.periodRoom}, dc, banner.period);
        const CShellSettings *tavro = ShellSettings();
        const QString notice = NaviLocalDataNotice(app.m_bSiblingRunning, tavro ? tavro->m_bLocalData : 0);
        if (!notice.isEmpty()) {
            QFont f16;
            CreateScaledFont(16, 700, QStringLiteral("ＭＳ ゴシック"), 16, false, &f16);
            dc->setFont(f16);
            dc->setPen(QColor(255, 0, 0));
            DrawTextAligned({-1, TA_HCENTER | TA_VCENTER, ScaleRect(180, 630, 741, 660)}, dc, notice);
        }
    }
    // A QImage takes one active painter at a time, so this one is given back before DrawAll() gets
    // the buffer.
    m_back.ReleaseDC();
    m_buttons.DrawAll(&m_back, s);
    QPainter *p = m_back.GetDC();
    DrawMemoPreview(*p);
    m_back.ReleaseDC();
}

void CMainMenuView2::paintEvent(QPaintEvent *)
{
    if (m_back.IsEmpty())
        return;
    PaintScreen();
    QPainter p(this);
    // Copied one to one: the scale is already in the buffer, which may be larger than the widget.
    p.drawImage(QPoint(0, 0), m_back.Image(), QRect(0, 0, width(), height()));
}

void CMainMenuView2::resizeEvent(QResizeEvent *)
{
    // Growing the buffer is enough here, because panes, tabs and buttons are placed by the scale
    // and not by the window's size.
    growBackBuffer();
}

void CMainMenuView2::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pt = e->position().toPoint();
    const CTavroAppData &app = AppData();
    // The hit test settles which button hovered() gives, and its result says whether the screen
    // needs painting again.
    if (m_buttons.HitTest(pt.x(), pt.y(), NaviScale(), float(app.m_fUiScale) * float(app.m_fDpiScaleY)))
        update();
    CTVRBaseView::mouseMoveEvent(e);
}

void CMainMenuView2::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        const QPoint pt = e->position().toPoint();
        for (int i = 0; i < m_tabCount; ++i) {
            if (!m_tabRects[size_t(i)].contains(pt))
                continue;
            m_curPage = m_tabSlots[size_t(i)];
            // Stored at once, because BuildTabs() takes the page from the profile: otherwise the
            // next update would jump back to the former tab.
            CProfile().WriteProfileInt(kProfileDataSection, QStringLiteral("AsistantWindowPosition"), m_curPage);
            LoadPage();
            update();
            break;
        }
    }
    CTVRBaseView::mousePressEvent(e);
}

// Posts the command rather than running it, so that the mouse event has ended first: a command may
// change or close this view. The lambda holds the main sink and the id, nothing of the view.
void CMainMenuView2::postCommand(int id)
{
    CCommandSink *main = MainCommandSink();
    if (!main)
        return;
    QMetaObject::invokeMethod(main->commandWindow(), [main, id] {
        // The argument is false for the previous year (-1) and true for the next (-2).
        if (id == -1 || id == -2)
            main->SwitchYear(id == -2);
        else
            main->OnCommand(id);
    }, Qt::QueuedConnection);
}

void CMainMenuView2::mouseReleaseEvent(QMouseEvent *e)
{
    CTVRBaseView::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    const CTavroAppData &app = AppData();
    // Tested again at the release, so that the button under the pointer now is the one that
    // counts, even if no move came before.
    if (m_buttons.HitTest(pt.x(), pt.y(), NaviScale(), float(app.m_fUiScale) * float(app.m_fDpiScaleY)))
        update();
    const NaviButton *b = m_buttons.hovered();
    if (!b)
        return;
    // Read anew, so a year button still on the screen does nothing once its setting is off.
    const NaviSettings set = settings();
    const int id = b->id();
    if (id == -1) {
        if (set.prevYear != 0)
            postCommand(-1);
    } else if (id == -2) {
        if (set.nextYear != 0)
            postCommand(-2);
    } else if (id > 0) {
        if (!app.isCompanyOpen() && !runsWithoutCompany(id)) {
            // A button needing a company says so rather than doing nothing;
            // where a company can be opened, the user is offered to open one.
            const QString caption = LoadString(128);
            // Command 32937 is told that nothing is open, without an offer to open something. In
            // sibling mode 1 there is no offer either; otherwise a yes posts 32812, the command
            // that opens a company, and the command first pressed is not carried out.
            if (id == 32937)
                TvrMessageBox(QStringLiteral("開いている会社データはありません。"), caption, MB_OK | MB_ICONINFORMATION);
            else if (app.m_bSiblingRunning == 1)
                TvrMessageBox(QStringLiteral("会社データが開かれていません。"), caption, MB_OK | MB_ICONINFORMATION);
            else if (TvrMessageBox(QStringLiteral("会社データが開かれていません。\n会社データを開きますか？"), caption,
                                   MB_YESNO | MB_ICONQUESTION) == IDYES)
                postCommand(32812);
            return;
        }
        postCommand(id);
    }
}

// A double click with the right button reloads the screen, memo and feed included.
void CMainMenuView2::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton)
        OnUpdate();
    CTVRBaseView::mouseDoubleClickEvent(e);
}

// Lighter than OnUpdate(): the warnings are worked out again and the panes repainted, but memo and
// feed are not read. A wParam of 0 also clears the hover and the highlight. The panes may still be
// null if this comes before the first update.
void CMainMenuView2::OnRefresh(int wParam)
{
    EvaluateWarnings();
    if (m_memoPane) {
        if (wParam == 0)
            m_memoPane->ClearHover();
        m_memoPane->update();
    }
    if (m_warnPane) {
        if (wParam == 0)
            m_warnPane->SetHighlighted(-1);
        m_warnPane->update();
    }
    if (m_infoPane)
        m_infoPane->update();
    update();
}

// Collects the company's data and the settings in one structure for the evaluation. Today's date
// comes through Now(), so a clock that was set applies to the warnings too.
void CMainMenuView2::EvaluateWarnings()
{
    const CTavroAppData &app = AppData();
    NaviWarnInput in;
    in.paneFlag = m_showWarn;
    in.companyOpen = app.isCompanyOpen();
    in.readOnly = app.m_bReadOnly == 1;
    in.warnLastMonth = settings().lastMonth;
    in.sundryCode = app.m_companyInfo.fourDigitCodes ? 9999 : 999;
    in.taxTreatment = app.m_companyInfo.taxationStatus;
    in.periodStart = app.m_companyInfo.periodStart;
    in.periodEnd = app.m_companyInfo.periodEnd;
    in.today = todayKey();
    in.db = g_pDaoDatabase;
    EvaluateNaviWarnings(in, &m_warnings);
}

// Begin() comes before the read and Failed() records the file and the reason. LoadMemo(),
// OnMemoEdit() and SaveMemo() go by this record to decide whether to report, to read again or to
// write.
bool CMainMenuView2::readMemo()
{
    QString error;
    m_memoLoad.Begin();
    if (LoadNaviMemo(AppData().m_strDataPath, &m_memoText, &error))
        return true;
    m_memoLoad.Failed(AppData().companyDbFile(), error);
    return false;
}

void CMainMenuView2::LoadMemo()
{
    // The start screen reads its memo again at every refresh: a failure
    // already said is not said again until a read succeeds.
    const bool toldBefore = !m_memoLoad.ReadWhole();
    if (!readMemo() && !toldBefore)
        TvrMessageBox(DaoLoadFailedMessage(QStringLiteral("メモを読み込めませんでした。メモはそのままです。"), m_memoLoad),
                      LoadString(128), MB_OK | MB_ICONWARNING);
}

// False means that a write was tried and failed, and OnMemoEdit() then opens the editor again.
// True also covers the cases where nothing is written: no company, a read-only one, or a memo that
// was not read.
bool CMainMenuView2::SaveMemo()
{
    const CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return true;
    if (app.m_bReadOnly == 1) {
        // A read-only copy keeps nothing: say so rather than lose the text
        // silently at the next open.
        TvrMessageBox(QStringLiteral("読込専用で開いているため、メモは保存されません。"), LoadString(128),
                      MB_OK | MB_ICONINFORMATION);
        return true;
    }
    // After a failed read the stored memo is unknown here, so it is not written over.
    if (!m_memoLoad.MaySave())
        return true;
    QString error;
    if (SaveNaviMemo(app.m_strDataPath, m_memoText, &error))
        return true;
    TvrMessageBox(QStringLiteral("メモを保存できませんでした。\n") + error, LoadString(128), MB_OK);
    return false;
}

void CMainMenuView2::OnMemoHover(bool entered)
{
    if (entered)
        BuildMemoPreview();
    else
        FreeMemoPreview();
}

void CMainMenuView2::OnMemoEdit()
{
    // A memo that could not be read is read again before the editor opens:
    // an editor over an empty memo would write over the stored one.
    if (!m_memoLoad.ReadWhole() && !readMemo()) {
        TvrMessageBox(DaoLoadFailedMessage(QStringLiteral("メモを読み込めなかったため、メモを開けません。メモはそのままです。"),
                                        m_memoLoad),
                      LoadString(128), MB_OK | MB_ICONWARNING);
        update();
        return;
    }
    // A memo that could not be stored goes back into the editor as the
    // user typed it, until it is stored or the user gives it up: the next
    // refresh of the screen reads the stored memo again.
    QString text = m_memoText;
    for (;;) {
        bool ok = false;
        // Both ways leave the edited text in text, which is also what the editor starts with if
        // the save fails and the loop comes round again.
        if (memoDialogHook()) {
            ok = memoDialogHook()(this, &text);
        } else {
            CMainMenuMemoDlg dlg(text, this);
            ok = dlg.exec() == QDialog::Accepted;
            text = dlg.text();
        }
        // Giving up leaves m_memoText as it was before the editor opened.
        if (!ok)
            return;
        // SaveMemo() writes m_memoText, so the new text has to go in first. After a failure the
        // former text returns, so the pane does not show as stored what is not.
        const QString stored = m_memoText;
        m_memoText = text;
        if (SaveMemo())
            break;
        m_memoText = stored;
    }
    if (m_memoPane)
        m_memoPane->update();
    update();
}

void CMainMenuView2::BuildMemoPreview()
{
    // A preview already made is kept until FreeMemoPreview(), and an empty memo has none.
    if (!m_memoPreview.IsEmpty() || m_memoText.isEmpty())
        return;
    const int w0 = m_pageBack.Width(), h0 = m_pageBack.Height() + m_banner.Height();
    QFont font;
    CreateScaledFont(12, 700, QStringLiteral("ＭＳ ゴシック"), 12, false, &font);
    const QFontMetrics fm(font);
    // The very large rectangle lets the memo take its natural size, with no line cut off.
    const QRect measured = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, m_memoText);
    const int w = measured.width(), h = measured.height();
    QImage text(w + 1, h + 1, QImage::Format_RGB32);
    text.fill(Qt::white);
    {
        QPainter p(&text);
        p.setFont(font);
        p.setPen(QColor(80, 80, 80));
        p.drawText(QRect(0, 0, w + 1, h + 1), Qt::AlignLeft | Qt::AlignTop, m_memoText);
    }
    // The scale is counted in ten-thousandths and does not exceed 10000, so a small memo is not
    // enlarged. With w0 1024 and w 2016, fx is 1008 * 10000 / 2016 = 5000. If the height fits, fy
    // is 10000 and the smaller factor wins: the text is drawn 1008 wide and at half its height.
    // The 64-bit type keeps the products from overflowing.
    const qint64 fx = w ? qint64(std::min(w0 - 16, w)) * 10000 / w : 0;
    const qint64 fy = h ? qint64(std::min(h0 - 16, h)) * 10000 / h : 0;
    const qint64 f = std::min(fx, fy);
    const int dw = int(w * f / 10000), dh = int(h * f / 10000);
    // A memo without width or height has the factor 0, and a very long, narrow one can shrink to
    // nothing; neither gets a preview.
    if (dw <= 0 || dh <= 0)
        return;
    // The 16 extra pixels leave a margin of 8 on each side, which holds the two one-pixel frames.
    m_memoPreview.Create(dw + 16, dh + 16, 32);
    QPainter *p = m_memoPreview.GetDC();
    p->fillRect(QRect(0, 0, dw + 16, dh + 16), Qt::white);
    const auto border3d = [p](const QRect &r, const QColor &tl, const QColor &br) {
        p->setPen(tl);
        p->drawLine(r.topLeft(), r.topRight());
        p->drawLine(r.topLeft(), r.bottomLeft());
        p->setPen(br);
        p->drawLine(r.bottomLeft(), r.bottomRight());
        p->drawLine(r.topRight(), r.bottomRight());
    };
    border3d(QRect(0, 0, dw + 16, dh + 16), Qt::white, Qt::black);
    border3d(QRect(1, 1, dw + 14, dh + 14), QColor(146, 211, 234), Qt::white);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(QRect(8, 8, dw, dh), text);
    m_memoPreview.ReleaseDC();
    update();
}

void CMainMenuView2::FreeMemoPreview()
{
    // The painter has to be given back before its image is replaced. The empty image makes
    // IsEmpty() true, so the next hover builds the preview from the memo as it then is.
    m_memoPreview.ReleaseDC();
    m_memoPreview.Image() = QImage();
    update();
}

void CMainMenuView2::DrawMemoPreview(QPainter &p)
{
    if (!m_memoPane || m_memoPreview.IsEmpty())
        return;
    const QRect pane = m_memoPane->geometry();
    const int h0 = m_pageBack.Height() + m_banner.Height();
    // Stands to the left of the memo pane with a gap of 2: a pane at 859 and a preview 316 wide
    // give 541.
    const int x = pane.left() - m_memoPreview.Width() - 2;
    int y = pane.top();
    // A preview reaching below the page is moved up until its foot meets the page's: with top 33,
    // height 760 and h0 768, y becomes 8.
    if (y + m_memoPreview.Height() > h0)
        y = h0 - m_memoPreview.Height();
    p.drawImage(QPoint(x, y), m_memoPreview.Image());
}
