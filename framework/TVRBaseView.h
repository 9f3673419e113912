// SPDX-License-Identifier: GPL-3.0-or-later
// The view base of every screen: F1..F12 pressed anywhere in the view run
// the command now on that key of the frame's function-key bar (F10 too,
// which therefore never opens the menu bar).
#pragma once

#include <QWidget>

class CTVRBaseDoc;
class CTVRBaseFrm;

class CTVRBaseView : public QWidget {
    Q_OBJECT
public:
    explicit CTVRBaseView(QWidget *parent = nullptr);
    ~CTVRBaseView() override;

    CTVRBaseDoc *GetDocument() const { return m_doc; }
    void SetDocument(CTVRBaseDoc *doc) { m_doc = doc; }
    CTVRBaseFrm *GetParentFrame() const;

    // Shows the document's data again.
    virtual void OnUpdate() {}
    // A function key of the view: posts the key's command to the frame;
    // true when the key was one of F1..F12.
    bool RouteFunctionKey(int qtKey);

private:
    CTVRBaseDoc *m_doc = nullptr;
};
