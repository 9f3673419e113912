// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/ShellSettings.h"

namespace {

CShellSettings *g_settings = nullptr;

} // namespace

// The shell's settings are made once, with the application object.
CShellSettings::CShellSettings()
{
    g_settings = this;
}

CShellSettings::~CShellSettings()
{
    if (g_settings == this)
        g_settings = nullptr;
}

CShellSettings *ShellSettings()
{
    return g_settings;
}
