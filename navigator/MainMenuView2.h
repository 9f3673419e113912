// SPDX-License-Identifier: GPL-3.0-or-later
// The start screen (ナビゲーター): up to three tabbed pages of pictured
// buttons that send the main frame's commands, the company's name and
// period in the title band, previous/next-year buttons, and the memo,
// warning and news panes. Everything is painted from the picture folder
// into a grow-only back buffer; the view keeps no company data and reads
// the session afresh at every reload.
#pragma once

#include "platform/dao/DaoLoadCheck.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QFont>
#include <QRect>

#include "controls/Dib.h"
#include "framework/TVRBaseDoc.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"
#include "navigator/NaviButton.h"
#include "navigator/NaviFeed.h"

class CNaviMemoWnd;
class CNaviWarnWnd;
class CNaviInfoWnd;
struct NaviFeedChannel;

class CMainMenuDoc2 : public CTVRBaseDoc {
    Q_OBJECT
public:
    using CTVRBaseDoc::CTVRBaseDoc;
};

class CMainMenuFrm2 : public CTVRBaseFrm {
    Q_OBJECT
public:
    explicit CMainMenuFrm2(QWidget *parent = nullptr);
    bool OnCommand(int command) override;
    // The template's factory.
    static CTVRBaseFrm *CreateScreen();

protected:
    void closeEvent(QCloseEvent *e) override;
};

// The notice the title area shows over a company file the sibling program
// does not work on: by the sibling's link kind (1 while it runs; 2 names a
// second kind this program never sets), empty when there is none.
QString NaviLocalDataNotice(int siblingMode, int localData);

// The open company's name and fiscal period in the title band: the name
// left in nameRoom, the period right-aligned in periodRoom, both in font.
struct NaviBannerText {
    QString name;
    QString period;
    QRect nameRoom;
    QRect periodRoom;
    QFont font;
};

class CMainMenuView2 : public CTVRBaseView {
    Q_OBJECT
public:
    explicit CMainMenuView2(QWidget *parent = nullptr);
    ~CMainMenuView2() override;

    // The full reload.
    void OnUpdate() override;
    void BuildTabs();
    void LoadPage();
    void PaintScreen();
    // WM_NAVI_REFRESH: wParam 0 also clears the panes' hover and highlight.
    void OnRefresh(int wParam);
    void OnMemoHover(bool entered);
    void OnMemoEdit();
    void EvaluateWarnings();
    // Reads the memo, saying once, naming the file, when it cannot.
    void LoadMemo();
    // False when the memo could not be stored (and the user was told).
    bool SaveMemo();

    // State read by the panes and tests.
    int currentPage() const { return m_curPage; }
    int tabCount() const { return m_tabCount; }
    int tabSlot(int i) const { return m_tabSlots[size_t(i)]; }
    QRect tabRect(int i) const { return m_tabRects[size_t(i)]; }
    int pageImageIndex() const;
    NaviButtonSet &buttons() { return m_buttons; }
    const QString &memoText() const { return m_memoText; }
    void setMemoText(const QString &t) { m_memoText = t; }
    const std::vector<int> &warnings() const { return m_warnings; }
    const NaviFeedList &feed() const { return m_feed; }
    const CDib &backBuffer() const { return m_back; }
    const CDib &memoPreview() const { return m_memoPreview; }
    CNaviMemoWnd *memoPane() const { return m_memoPane; }
    CNaviWarnWnd *warnPane() const { return m_warnPane; }
    CNaviInfoWnd *infoPane() const { return m_infoPane; }
    QColor backColor() const { return m_backColor; }
    // The company name as the title band shows it: whole when it and the
    // period fit in room, else cut from the end and ended with "…" so that
    // the two never run into each other.
    QString TitleName(const QString &name, const QString &period, int room, const QFontMetrics &fm) const;
    // What the title band shows for the open company (empty texts when
    // none is open).
    NaviBannerText BannerText() const;
    // The feed reading of the last reload has ended (tests wait for it).
    bool feedPending() const { return m_feedPending; }

    // The clock of the warnings and the news marks; tests fix it.
    static void SetClock(std::function<QDateTime()> clock);
    static QDateTime Now();
    // The memo dialog's run; tests replace it. Returns true on OK with the
    // new text in *text.
    static void SetMemoDialogRunner(std::function<bool(QWidget *, QString *)> runner);

signals:
    void feedRead();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void growBackBuffer();
    void placePanes();
    void startFeed();
    void feedArrived(quint64 generation, NaviFeedList list);
    bool readMemo();
    void BuildMemoPreview();
    void FreeMemoPreview();
    void DrawMemoPreview(QPainter &p);
    void postCommand(int id);

    CDib m_back, m_banner, m_pageBack, m_tabStrip;
    int m_pageBackIndex = -1;
    QColor m_backColor{255, 206, 144};
    int m_showMemo = 1, m_showInfo = 1, m_showWarn = 1;
    std::array<int, 3> m_tabSlots{-1, -1, -1};
    int m_tabCount = 0;
    int m_curPage = 0;
    std::array<QRect, 3> m_tabRects;
    CNaviMemoWnd *m_memoPane = nullptr;
    CNaviWarnWnd *m_warnPane = nullptr;
    CNaviInfoWnd *m_infoPane = nullptr;
    QString m_memoText;
    // A memo that could not be read is not saved over.
    DaoLoadCheck m_memoLoad;
    CDib m_memoPreview;
    std::vector<int> m_warnings;
    NaviFeedList m_feed;
    NaviButtonSet m_buttons;
    std::shared_ptr<NaviFeedChannel> m_channel;
    quint64 m_feedGeneration = 0;
    bool m_feedPending = false;
};
