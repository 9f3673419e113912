// SPDX-License-Identifier: GPL-3.0-or-later
// A command chosen from the main frame's menu while something may stand at
// the company's companions: for 基本情報, its dialog confirmed with OK with
// another address (so that OK writes the company's record); the messages
// it gave. A command that waits on a pipe is let go and fails the test.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "platform/prompt/MessageBox.h"
#include "support/PipeWatchdog.h"

inline QStringList ChooseWatchingPipes(CMainFrame *frame, int command, const QStringList &pipes, int &edits)
{
    ScriptedMessageBoxes boxes;
    {
        PipeWatchdog watchdog(pipes);
        DialogAnswerer answer([&edits](QDialog *d) {
            if (auto *address = d->findChild<QLineEdit *>(QStringLiteral("1323")))
                address->setText(QStringLiteral("東京都千代田区%1").arg(++edits));
            if (auto *ok = d->findChild<QPushButton *>(QStringLiteral("1")))
                ok->click();
            Settle();
            if (d->isVisible()) {
                ScriptedMessageBoxes yes({IDYES});
                d->reject();
            }
        });
        frame->CommandAction(command)->trigger();
        Settle();
        EXPECT_FALSE(watchdog.stop()) << "the command waited on a pipe";
    }
    QStringList texts;
    for (const auto &b : boxes.shown())
        texts << b.text;
    return texts;
}
