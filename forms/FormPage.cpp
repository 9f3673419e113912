// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/FormPage.h"

bool CGraphicFormPage::Load(CGraphicDrawContext *context, const QString &path)
{
    // Freed first, so a refused file does not leave the previous page loaded.
    Free();
    if (!ReadFormFile(path, &m_form, &m_error))
        return false;
    if (context) {
        m_context = context;
    } else {
        m_own = std::make_unique<CGraphicDrawContext>();
        m_context = m_own.get();
    }
    // A shared context follows the page loaded last.
    m_context->m_nPfeVersion = m_form.version;
    return true;
}

void CGraphicFormPage::Free()
{
    m_own.reset();
    m_context = nullptr;
    m_form = FormLayoutData();
}

bool CGraphicFormPage::Draw(QPainter *dc, void *callbackArg)
{
    if (!m_context)
        return false;
    // 31 sets bits 0 to 4, one for each layer drawOne can show.
    m_context->DrawItems(dc, m_form.items, m_form.faces, m_callback, callbackArg, 31);
    return true;
}
