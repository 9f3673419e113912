// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/DocTemplate.h"

#include "framework/TVRBaseFrm.h"

CTVRDocTemplate::CTVRDocTemplate(int slot, int commandId, int titleId, Factory factory)
    : m_slot(slot), m_commandId(commandId), m_titleId(titleId), m_factory(std::move(factory))
{
}

CTVRBaseFrm *CTVRDocTemplate::CreateFrame()
{
    if (!m_factory)
        return nullptr;
    CTVRBaseFrm *frm = m_factory();
    if (frm)
        m_frames.emplace_back(frm);
    return frm;
}

CTVRBaseFrm *CTVRDocTemplate::FindTemplateFrame() const
{
    // A frame closed but not yet deleted (its deletion waits for the event
    // loop) is no longer open: the screen asked for again is a new one.
    for (const QPointer<CTVRBaseFrm> &f : m_frames)
        if (f && !f->isClosed())
            return f.data();
    return nullptr;
}
