// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/OutputFolders.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "framework/ProgramFileDialog.h"
#include "platform/profile/Profile.h"
#include "session/AppData.h"

namespace {
// Picks the starting folder for output file choosers and remembers the user's choice in the
// profile. Each kind has two entries, the folder and the company file it was chosen for, and the
// folder counts only while that company is open. Both choosers find a start folder, run the dialog
// and, unless it was cancelled, store the folder through RememberOutputFolder.
const QString kSection = QStringLiteral("OutputDir");

QString kindKey(OutputKind kind)
{
    switch (kind) {
    case OutputKind::Csv: return QStringLiteral("Csv");
    case OutputKind::Pdf: return QStringLiteral("Pdf");
    case OutputKind::Excel: return QStringLiteral("Excel");
    case OutputKind::Eltax: return QStringLiteral("Eltax");
    case OutputKind::Memo: return QStringLiteral("Memo");
    case OutputKind::Text: return QStringLiteral("Text");
    case OutputKind::LogPrint: return QStringLiteral("LogPrint");
    }
    // Reached only by a value outside the enumerators, since the switch covers each of them.
    return QStringLiteral("Other");
}

// The company a remembered folder was chosen for: the open company's file,
// empty with none open.
QString companyKey(OutputKind kind)
{
    return kindKey(kind) + QStringLiteral("Company");
}

QString openCompany()
{
    // The path is made absolute and cleaned because it is compared as text with the stored one.
    return AppData().isCompanyOpen() ? QDir::cleanPath(QFileInfo(AppData().companyDbFile()).absoluteFilePath()) : QString();
}

QString existingFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    const QFileInfo info(folder);
    // A folder that has since been removed or renamed yields an empty string, which sends the
    // caller on to its next candidate.
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

// Runs a non-native dialog: it speaks the program's language and keeps the
// keyboard rules of the program's other dialogs.
QString runDialog(QFileDialog &dlg)
{
    UseProgramFileDialog(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}
} // namespace

QString OutputStartFolder(OutputKind kind)
{
    CProfile profile;
    // A folder chosen for another company is that company's: this one's
    // output starts in its own folder.
    QString folder;
    if (profile.GetProfileString(kSection, companyKey(kind)) == openCompany())
        folder = existingFolder(profile.GetProfileString(kSection, kindKey(kind)));
    // The folder of the open company's file comes next, when nothing was remembered for it or the
    // remembered folder is gone.
    if (folder.isEmpty() && AppData().isCompanyOpen())
        folder = existingFolder(QFileInfo(AppData().companyDbFile()).absolutePath());
    // The last candidate is the data folder from the settings; if that does not exist either, the
    // result is empty.
    if (folder.isEmpty())
        folder = existingFolder(profile.GetProfileString(kProfileDataSection, QStringLiteral("DataDirKaikei")));
    return folder;
}

void RememberOutputFolder(OutputKind kind, const QString &chosenFolder)
{
    const QString folder = existingFolder(chosenFolder);
    // Folder and company are written in one call because OutputStartFolder reads them as a pair. A
    // folder that does not exist leaves the earlier entries untouched.
    if (!folder.isEmpty())
        CProfile().WriteProfileStrings(kSection, {{kindKey(kind), folder}, {companyKey(kind), openCompany()}});
}

QString ChooseOutputFile(QWidget *parent, OutputKind kind, const QString &title, const QString &proposedName,
                         const QString &filter, const QString &defaultSuffix)
{
    // A proposal with a folder of its own (a path the user typed earlier)
    // starts there.
    const QFileInfo proposed(QDir::fromNativeSeparators(proposedName));
    // Only an absolute proposal names a folder of its own; a bare file name would otherwise
    // resolve against the working folder.
    QString start = proposed.isAbsolute() ? existingFolder(proposed.absolutePath()) : QString();
    if (start.isEmpty())
        start = OutputStartFolder(kind);
    const QString name = proposed.fileName();
    // Only the file name of the proposal is kept and joined to the start folder, so a proposal
    // whose folder is gone still offers its name.
    QFileDialog dlg(parent, title, start.isEmpty() ? name : QDir(start).filePath(name), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(defaultSuffix);
    const QString chosen = runDialog(dlg);
    // A cancelled dialog returns an empty string and leaves the remembered folder as it was.
    if (!chosen.isEmpty())
        RememberOutputFolder(kind, QFileInfo(chosen).absolutePath());
    return chosen;
}

QString ChooseOutputFolder(QWidget *parent, OutputKind kind, const QString &title, const QString &current)
{
    // An empty or vanished current folder falls back to the remembered one.
    QString start = existingFolder(QDir::fromNativeSeparators(current));
    if (start.isEmpty())
        start = OutputStartFolder(kind);
    QFileDialog dlg(parent, title, start);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    const QString chosen = runDialog(dlg);
    // The choice is itself a folder, so it is stored whole, without stripping a last part as for a
    // file.
    if (!chosen.isEmpty())
        RememberOutputFolder(kind, chosen);
    return chosen;
}
