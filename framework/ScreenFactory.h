// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes a screen's document, frame and view: the document is set up first,
// then the frame is built over it with the view. On failure nothing is left
// behind (a frame that could not be built owns the document and the view,
// so deleting it frees all three) and nullptr comes back.
template <class Frm, class Doc, class View>
Frm *NewScreenFrame(Doc *&doc, View *&view)
{
    doc = new Doc;
    if (!doc->OnNewDocument()) {
        delete doc;
        doc = nullptr;
        return nullptr;
    }
    auto *frm = new Frm;
    view = new View;
    if (!frm->Create(doc, view)) {
        delete frm;
        doc = nullptr;
        view = nullptr;
        return nullptr;
    }
    return frm;
}
