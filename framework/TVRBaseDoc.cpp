// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/TVRBaseDoc.h"

#include "printing/PrintDCEX.h"

CTVRBaseDoc::CTVRBaseDoc(QObject *parent) : QObject(parent), m_printDC(std::make_unique<CPrintDCEX>()) {}

// Defined here because unique_ptr needs the complete CPrintDCEX to delete it.
CTVRBaseDoc::~CTVRBaseDoc() = default;

bool CTVRBaseDoc::OnNewDocument()
{
    m_printDC->SetPaper(9, 1);
    return true;
}

void CTVRBaseDoc::SetTitle(const QString &title)
{
    // Stored before the signal, so a slot that calls GetTitle() reads the new title.
    m_title = title;
    emit titleChanged(title);
}

void CTVRBaseDoc::UpdateAllViews()
{
    emit viewsUpdateRequested();
}
