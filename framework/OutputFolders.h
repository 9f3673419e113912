// SPDX-License-Identifier: GPL-3.0-or-later
// Where the choosers of output files start: in the folder the user last
// chose for that kind of output while the same company was open, else in
// the open company's data folder (else the data folder of the settings),
// never in the program's working folder. Each kind remembers its own folder
// and the company it was chosen for in the profile (section "OutputDir").
// The choosers are the program's own Japanese file dialogs, the same
// whatever the desktop.
#pragma once

#include <QString>

class QWidget;

enum class OutputKind { Csv, Pdf, Excel, Eltax, Memo, Text, LogPrint };

// The folder a chooser of the kind starts in (an existing folder, with no
// trailing separator, or empty when none of the candidates exists).
QString OutputStartFolder(OutputKind kind);
// Remembers the folder of a chosen file (or a chosen folder) for the kind
// and the open company.
void RememberOutputFolder(OutputKind kind, const QString &chosenFolder);

// Asks for the file to write: starts in OutputStartFolder with the proposed
// name; the chosen file's folder is remembered. Empty when cancelled. A
// name typed without extension gets defaultSuffix.
QString ChooseOutputFile(QWidget *parent, OutputKind kind, const QString &title, const QString &proposedName,
                         const QString &filter, const QString &defaultSuffix = QString());
// Asks for a folder: starts in current when it exists, else in
// OutputStartFolder; the choice is remembered. Empty when cancelled.
QString ChooseOutputFolder(QWidget *parent, OutputKind kind, const QString &title, const QString &current);
