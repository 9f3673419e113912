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
// The steps to run, comma-separated; when set, every other step is left
// out (a planted run needs only the steps that reach its plants).
inline constexpr char kOnlyStepsVariable[] = "TAVRO_PATHWATCH_ONLY_STEPS";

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

// The old product's register the session imports (the user's file).
inline QString OldRegisterFile(const QString &sandbox)
{
    return sandbox + QStringLiteral("/out/旧会社G.MDB");
}

// The files the script chooses as a user does: the company file, the old
// register and the outputs named in the program's dialogs. They are the
// user's; every other path is the program's own.
inline QStringList ChosenFiles(const QString &sandbox)
{
    return {CompanyBase(sandbox) + QStringLiteral(".ma1"), sandbox + QStringLiteral("/out/一覧.csv"),
            sandbox + QStringLiteral("/out/予定.pdf"), sandbox + QStringLiteral("/out/予定.xlsx"),
            sandbox + QStringLiteral("/out/メモ.txt"), OldRegisterFile(sandbox)};
}

// A step begins with a look-up of this name followed by the step's name,
// which never exists: the trace shows it between the calls of two steps.
inline constexpr char kStepMark[] = "/nonexistent-pathwatch-step/";

// The child's record of its steps, one line each, tab-separated: name,
// "ok" or "failed", seconds, the commands of the main frame the step gave
// (ids, comma-separated), the classes of the dialogs that opened
// (comma-separated), then the texts of the message boxes shown. A step
// begun and not recorded is the one the alarm ended.
inline QString StepsFile(const QString &sandbox)
{
    return sandbox + QStringLiteral("/steps.txt");
}

// The commands of the program's menus as the child found them, one line
// each: id, the menu path, the menu's resource id, tab-separated.
inline QString CommandsFile(const QString &sandbox)
{
    return sandbox + QStringLiteral("/commands.txt");
}

// A command the session gives without a scripted step of its own is given
// once by a step of this prefix and its id, every dialog it opens
// cancelled: the trace of that step tells whether the command touches
// files.
inline constexpr char kSurveyPrefix[] = "cmd-";

} // namespace pathwatch
