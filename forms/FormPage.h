// SPDX-License-Identifier: GPL-3.0-or-later
// One loaded form page for printing: its faces and items and the draw
// context it draws with (the caller's, shared by the pages of one view, or
// one of its own).
#pragma once

#include <memory>

#include "forms/GraphicDrawContext.h"

class QPainter;

class CGraphicFormPage {
public:
    CGraphicFormPage() = default;
    ~CGraphicFormPage() { Free(); }
    CGraphicFormPage(const CGraphicFormPage &) = delete;
    CGraphicFormPage &operator=(const CGraphicFormPage &) = delete;

    // Frees the page, reads the file and keeps the given context (or makes
    // one) with the file's PFE version. False when the file could not be
    // opened or was refused; the page is then empty.
    bool Load(CGraphicDrawContext *context, const QString &path);
    void Free();
    // Draws every layer with the callback; false, drawing nothing, when
    // nothing is loaded.
    bool Draw(QPainter *dc, void *callbackArg);

    // The cell-text callback Draw hands to the renderer (none by default).
    void SetCallback(FormItemCallback callback) { m_callback = callback; }
    CGraphicDrawContext *Context() const { return m_context; }
    int FaceCount() const { return int(m_form.faces.size()); }
    int ItemCount() const { return int(m_form.items.size()); }
    const FormLayoutData &Form() const { return m_form; }
    // The loaded copy, for callers that adapt fixed texts before drawing.
    FormLayoutData &Form() { return m_form; }
    const QString &LastError() const { return m_error; }

private:
    CGraphicDrawContext *m_context = nullptr;
    std::unique_ptr<CGraphicDrawContext> m_own;
    FormLayoutData m_form;
    FormItemCallback m_callback = nullptr;
    QString m_error;
};
