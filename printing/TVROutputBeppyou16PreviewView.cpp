// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/TVROutputBeppyou16PreviewView.h"

#include <algorithm>

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "printing/PageImageSource.h"
#include "printing/PreviewSub.h"
#include "printing/PreviewToolBar.h"

namespace {
// Shows a report's page images in a pane below a tool bar and keeps the current page and zoom
// level. Tool bar buttons arrive as numeric ids in OnCommand, which changes that state, refreshes
// the pane and then works out again which buttons are enabled. The report behind it may be null,
// in which case the view stays on page 1. This table turns the levels 0 to 4 into percentages.
constexpr int kZoom[5] = {25, 40, 55, 70, 85};
}

CTVROutputBeppyou16PreviewView::CTVROutputBeppyou16PreviewView(CPageImageSource *source, QWidget *parent)
    : QWidget(parent), m_source(source)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = CreatePreviewToolBar(this, [this](int id) { OnCommand(id); });
    layout->addWidget(m_toolBar);
    m_pane = new CPreviewSub(this);
    m_pane->setObjectName(QStringLiteral("1000"));
    layout->addWidget(m_pane, 1);
    updateActions();
}

CTVROutputBeppyou16PreviewView::~CTVROutputBeppyou16PreviewView() = default;

int CTVROutputBeppyou16PreviewView::ZoomPercent(int level)
{
    return kZoom[std::clamp(level, 0, 4)];
}

void CTVROutputBeppyou16PreviewView::SetZoom(int nLevel)
{
    // Clamped before the comparison, so asking for level 9 while at level 4 changes nothing and
    // repaints nothing.
    nLevel = std::clamp(nLevel, 0, 4);
    if (nLevel == m_nLevel)
        return;
    m_nLevel = nLevel;
    m_pane->UpdateScrollBars();
    m_pane->viewport()->update();
    updateActions();
}

int CTVROutputBeppyou16PreviewView::SourcePage() const
{
    if (!m_source)
        return 1;
    // Never fewer than one distinct page, even when the copies outnumber
    // the pages.
    const int copies = std::max(1, m_source->PreviewCopies());
    const int n = std::max(1, m_source->PreviewMaxPage() / copies);
    // With 6 preview pages in 2 copies n is 3, so preview page 5 shows page (5 - 1) % 3 + 1 = 2.
    return (m_nPage - 1) % n + 1;
}

bool CTVROutputBeppyou16PreviewView::IsCommandEnabled(int id) const
{
    const int maxPage = m_source ? m_source->PreviewMaxPage() : 0;
    switch (id) {
    case 58113:
        return false;
    case 58114:
        return m_source && m_nPage < maxPage;
    case 58115:
        return m_source && m_nPage > 1;
    case 58117:
        return m_nLevel < 4;
    case 58118:
        return m_nLevel > 0;
    default:
        return true;
    }
}

void CTVROutputBeppyou16PreviewView::zoomChanged()
{
    m_pane->UpdateScrollBars();
    m_pane->viewport()->update();
    // The source hears of zoom commands but not of SetZoom, which does not come through here.
    if (m_source)
        m_source->PreviewZoomChanged(m_nLevel);
    setFocus();
}

void CTVROutputBeppyou16PreviewView::OnCommand(int id)
{
    switch (id) {
    case 58112:
        emit closed();
        return;
    case 58114:
        // The inner max keeps the view on page 1 when the source reports no pages.
        m_nPage = m_source ? std::min(m_nPage + 1, std::max(1, m_source->PreviewMaxPage())) : 1;
        break;
    case 58115:
        m_nPage = m_source ? std::max(m_nPage - 1, 1) : 1;
        break;
    case 58117:
        m_nLevel = std::min(m_nLevel + 1, 4);
        zoomChanged();
        break;
    case 58118:
        m_nLevel = std::max(m_nLevel - 1, 0);
        zoomChanged();
        break;
    default:
        return;
    }
    m_pane->UpdateScrollBars();
    m_pane->viewport()->update();
    updateActions();
}

void CTVROutputBeppyou16PreviewView::updateActions()
{
    // An action's object name carries its command id; a name that is no number reads as 0, which
    // IsCommandEnabled leaves enabled.
    for (QAction *a : m_toolBar->actions())
        a->setEnabled(IsCommandEnabled(a->objectName().toInt()));
}
