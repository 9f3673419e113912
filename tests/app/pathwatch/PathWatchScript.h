// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted session the path watch runs in a child process: what the
// child and the watching test agree on (the sandbox's layout, the files
// the script chooses as a user does, the marks it leaves between steps).
#pragma once

#include <QString>
#include <QStringList>

namespace pathwatch {

// Environment of the child: its role ("prepare" or "session") and the
// sandbox folder it works in.
inline constexpr char kRoleVariable[] = "TAVRO_PATHWATCH_ROLE";
inline constexpr char kSandboxVariable[] = "TAVRO_PATHWATCH_SANDBOX";
// Seconds each step may take before the alarm ends the child.
inline constexpr char kStepSecondsVariable[] = "TAVRO_PATHWATCH_STEP_SECONDS";

// Folders of the sandbox, made by the test before the program starts: a
// user's home with its usual folders, the runtime and temporary folders,
// the company's folder and the folder the outputs are saved in.
inline const QStringList &SandboxFolders()
{
    static const QStringList folders = {
        QStringLiteral("home"),       QStringLiteral("home/.config"), QStringLiteral("home/.cache"),
        QStringLiteral("home/.local"), QStringLiteral("home/.local/share"), QStringLiteral("run"),
        QStringLiteral("tmp"),        QStringLiteral("data"),         QStringLiteral("out"),
    };
    return folders;
}

// The company file's base path (no ".ma1") in the sandbox.
inline QString CompanyBase(const QString &sandbox)
{
    return sandbox + QStringLiteral("/data/監視");
}

// The files the script chooses as a user does: the company file and the
// outputs named in the program's dialogs. They are the user's; every other
// path is the program's own.
inline QStringList ChosenFiles(const QString &sandbox)
{
    return {CompanyBase(sandbox) + QStringLiteral(".ma1"), sandbox + QStringLiteral("/out/一覧.csv"),
            sandbox + QStringLiteral("/out/予定.pdf"), sandbox + QStringLiteral("/out/予定.xlsx")};
}

// A step begins with a look-up of this name followed by the step's name,
// which never exists: the trace shows it between the calls of two steps.
inline constexpr char kStepMark[] = "/nonexistent-pathwatch-step/";

// The child's record of its steps, one line each: name, "ok" or "failed",
// seconds, then the texts of the message boxes shown, tab-separated. A
// step begun and not recorded is the one the alarm ended.
inline QString StepsFile(const QString &sandbox)
{
    return sandbox + QStringLiteral("/steps.txt");
}

} // namespace pathwatch
