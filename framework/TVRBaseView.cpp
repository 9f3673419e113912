// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/TVRBaseView.h"

#include <QMetaObject>

#include "framework/TVRBaseFrm.h"

CTVRBaseView::CTVRBaseView(QWidget *parent) : QWidget(parent) {}

CTVRBaseView::~CTVRBaseView() = default;

CTVRBaseFrm *CTVRBaseView::GetParentFrame() const
{
    // The view sits in the frame's body widget, so its direct parent is not the frame.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *frm = qobject_cast<CTVRBaseFrm *>(w))
            return frm;
    return nullptr;
}

bool CTVRBaseView::RouteFunctionKey(int qtKey)
{
    if (qtKey < Qt::Key_F1 || qtKey > Qt::Key_F12)
        return false;
    CTVRBaseFrm *frm = GetParentFrame();
    // The key still counts as handled when no frame is there to run it.
    if (!frm)
        return true;
    // Looked up now, so a mode change before the posted call runs does not alter it.
    const int command = frm->GetFunctionKeyCommand(qtKey);
    // Posted, as a key must not close the frame while its own event runs.
    QMetaObject::invokeMethod(frm, [frm, command] { frm->SendCommand(command); }, Qt::QueuedConnection);
    return true;
}
