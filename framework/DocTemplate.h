// SPDX-License-Identifier: GPL-3.0-or-later
// The template of one screen slot: how to make its document, frame and
// view, and which of its frames are open. A slot whose screen is not part
// of the program yet has no factory; its commands then show disabled.
#pragma once

#include <functional>
#include <vector>

#include <QPointer>

class CTVRBaseFrm;

class CTVRDocTemplate {
public:
    using Factory = std::function<CTVRBaseFrm *()>;

    CTVRDocTemplate(int slot, int commandId, int titleId, Factory factory = {});

    int slot() const { return m_slot; }
    int commandId() const { return m_commandId; }
    int titleId() const { return m_titleId; }
    bool canCreate() const { return bool(m_factory); }
    void setFactory(Factory factory) { m_factory = std::move(factory); }

    // A new frame with its document and view (document loaded); null when
    // the slot has no screen or the document refused to open.
    CTVRBaseFrm *CreateFrame();
    // The first open frame; null when none.
    CTVRBaseFrm *FindTemplateFrame() const;

private:
    int m_slot;
    int m_commandId;
    int m_titleId;
    Factory m_factory;
    std::vector<QPointer<CTVRBaseFrm>> m_frames;
};
