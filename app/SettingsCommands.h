// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame's commands around the new-company dialog and the
// settings dialogs: new company file (32935), company information (32813)
// and the environment options (337). The main frame's one command path
// logs and checks rights before any of them runs.
#pragma once

#include <functional>
#include <map>

class CMainFrame;

// The handlers, by command id, as the main frame registers them.
std::map<int, std::function<void()>> BuiltInSettingsCommandHandlers();

void RunNewCompanyCommand(CMainFrame *frame);
void RunCompanyInfoCommand(CMainFrame *frame);
void RunOptionsCommand(CMainFrame *frame);
