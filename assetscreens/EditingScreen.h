// SPDX-License-Identifier: GPL-3.0-or-later
// The screens of this folder that edit and register (account attributes,
// bulk correction): document, frame and view made together, the screen's
// own title, the function keys following the document's modified mode and
// the view shown again when the document asks.
#pragma once

#include <QString>

#include "framework/ScreenFactory.h"

template <class Frm, class Doc, class View>
Frm *CreateEditingScreen(const QString &title)
{
    Doc *doc = nullptr;
    View *view = nullptr;
    auto *frm = NewScreenFrame<Frm>(doc, view);
    if (!frm)
        return nullptr;
    if (!view->Create()) {
        delete frm;
        return nullptr;
    }
    QObject::disconnect(doc, &CTVRBaseDoc::titleChanged, frm, nullptr);
    frm->setWindowTitle(title);
    QObject::connect(doc, &Doc::modifiedModeChanged, frm,
                     [frm](bool modified) { frm->SetFunctionKeyMode(modified ? 1 : 0); });
    QObject::connect(doc, &CTVRBaseDoc::viewsUpdateRequested, view, &View::OnUpdate);
    frm->SetFunctionKeyMode(doc->IsModified() ? 1 : 0);
    frm->UpdateFunctionKeys();
    return frm;
}
