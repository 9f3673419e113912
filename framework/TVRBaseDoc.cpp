// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/TVRBaseDoc.h"

CTVRBaseDoc::CTVRBaseDoc(QObject *parent) : QObject(parent) {}

CTVRBaseDoc::~CTVRBaseDoc() = default;

bool CTVRBaseDoc::OnNewDocument()
{
    return true;
}

void CTVRBaseDoc::SetTitle(const QString &title)
{
    m_title = title;
    emit titleChanged(title);
}

void CTVRBaseDoc::UpdateAllViews()
{
    emit viewsUpdateRequested();
}
