// SPDX-License-Identifier: GPL-3.0-or-later
// The document base of every screen: it never asks to be saved (every
// screen writes its data through its own commands) and carries the title
// the screen shows. Each document holds the printing context its report
// prints with, A4 portrait unless the screen's document asks otherwise.
#pragma once

#include <memory>

#include <QObject>
#include <QString>

class CPrintDCEX;

class CTVRBaseDoc : public QObject {
    Q_OBJECT
public:
    explicit CTVRBaseDoc(QObject *parent = nullptr);
    ~CTVRBaseDoc() override;

    // Loads the screen's data; false stops the screen from opening. The
    // base sets the printing context to A4 portrait.
    virtual bool OnNewDocument();
    // Asked as the screen is closed, by whatever way the close comes; false
    // keeps the screen open. bTyped: a field of the screen holds text typed
    // and not yet read (the screen reads a field as it is left),
    // which a screen that asks before dropping its changes asks about too.
    // The base never asks.
    virtual bool SaveModified(bool /*bTyped*/) { return true; }

    void SetTitle(const QString &title);
    const QString &GetTitle() const { return m_title; }

    // Tells the views to show the data again.
    void UpdateAllViews();

    // The document's printing context (never null).
    CPrintDCEX &printContext() const { return *m_printDC; }

signals:
    void titleChanged(const QString &title);
    void viewsUpdateRequested();

private:
    QString m_title;
    std::unique_ptr<CPrintDCEX> m_printDC;
};
