// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OpenDialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include "framework/ProgramFileDialog.h"
#include "platform/profile/Profile.h"

namespace {
// Extends Qt's file dialog with a drop-down of recent folders. The constructor fills the drop-down
// from the profile, and picking an entry moves the dialog to that folder. On acceptance the chosen
// file's folder goes back to the profile, where the next dialog finds it.
const QString kSettings = QStringLiteral("Settings");

QString openWithSlash(QString f)
{
    if (!f.isEmpty() && !f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}
} // namespace

COpenDialog::COpenDialog(const QString &initialFolder, QWidget *parent) : QFileDialog(parent)
{
    UseProgramFileDialog(*this);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setDefaultSuffix(QStringLiteral("ma1"));
    setNameFilters({QStringLiteral("Velnor (*.ma1 *.MA1)"), QStringLiteral("全ファイル (*)")});
    if (!initialFolder.isEmpty())
        setDirectory(initialFolder);
    // Without a grid layout the cast gives null: m_recent stays null and the dialog works without
    // the drop-down.
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        const int row = grid->rowCount();
        auto *label = new QLabel(QStringLiteral("最近のフォルダ(&S):"), this);
        label->setObjectName(QStringLiteral("1549"));
        m_recent = new QComboBox(this);
        m_recent->setObjectName(QStringLiteral("1284"));
        label->setBuddy(m_recent);
        grid->addWidget(label, row, 0);
        grid->addWidget(m_recent, row, 1, 1, grid->columnCount() - 1);
        m_recent->addItems(RecentFolders());
        m_recent->setCurrentIndex(-1);
        connect(m_recent, &QComboBox::activated, this, [this](int i) { setDirectory(m_recent->itemText(i)); });
    }
}

QString COpenDialog::selectedPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QStringList COpenDialog::RecentFolders()
{
    CProfile profile;
    QStringList list;
    for (int i = 1; i <= 6; ++i) {
        const QString f = profile.GetProfileString(kSettings, QStringLiteral("MRU_DIR%1").arg(i));
        if (!f.isEmpty())
            list.append(f);
    }
    return list;
}

void COpenDialog::AddRecentFolder(const QString &folder)
{
    CProfile profile;
    QStringList all;
    // Empty entries are kept here, unlike in RecentFolders(), so the list has exactly six items
    // and the indexes below stay valid.
    for (int i = 1; i <= 6; ++i)
        all.append(profile.GetProfileString(kSettings, QStringLiteral("MRU_DIR%1").arg(i)));
    // absolutePath() gives "/a/b" while the profile holds "/a/b/"; without the slash the same
    // folder would not match itself.
    const QString f = openWithSlash(folder);
    int pos = -1;
    for (int i = 0; i < 6 && pos < 0; ++i)
        if (all[i].compare(f, Qt::CaseInsensitive) == 0)
            pos = i;
    if (pos < 0)
        pos = 5; // all move down; the oldest falls out
    // With A to F stored, adding C (pos 2) gives C A B D E F; adding G (pos 5) drops F and gives G
    // A B C D E.
    all.removeAt(pos);
    all.prepend(f);
    for (int i = 0; i < 6; ++i)
        profile.WriteProfileString(kSettings, QStringLiteral("MRU_DIR%1").arg(i + 1), all[i]);
}

void COpenDialog::accept()
{
    // A typed name that is no existing file is not recorded; the base class still decides whether
    // the dialog closes.
    const QString path = selectedPath();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        AddRecentFolder(QFileInfo(path).absolutePath());
    QFileDialog::accept();
}
