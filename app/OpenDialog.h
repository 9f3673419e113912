// SPDX-License-Identifier: GPL-3.0-or-later
// The open dialog for company files, with a drop-down of the six folders
// company files were opened from most recently (profile "Settings",
// MRU_DIR1 newest … MRU_DIR6).
#pragma once

#include <QFileDialog>
#include <QStringList>

class QComboBox;

class COpenDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit COpenDialog(const QString &initialFolder, QWidget *parent = nullptr);

    QString selectedPath() const;
    // The recent folders, newest first (empty entries dropped).
    static QStringList RecentFolders();
    // Puts a folder at the top of the list (a folder already listed,
    // letter case ignored, moves up) and writes all six values.
    static void AddRecentFolder(const QString &folder);

    void accept() override;

private:
    QComboBox *m_recent = nullptr;
};
