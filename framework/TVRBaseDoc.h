// SPDX-License-Identifier: GPL-3.0-or-later
// The document base of every screen: it never asks to be saved (every
// screen writes its data through its own commands) and carries the title
// the screen shows.
#pragma once

#include <QObject>
#include <QString>

class CTVRBaseDoc : public QObject {
    Q_OBJECT
public:
    explicit CTVRBaseDoc(QObject *parent = nullptr);
    ~CTVRBaseDoc() override;

    // Loads the screen's data; false stops the screen from opening.
    virtual bool OnNewDocument();
    // Closing a screen never offers to save.
    virtual bool SaveModified() { return true; }

    void SetTitle(const QString &title);
    const QString &GetTitle() const { return m_title; }

    // Tells the views to show the data again.
    void UpdateAllViews();

signals:
    void titleChanged(const QString &title);
    void viewsUpdateRequested();

private:
    QString m_title;
};
