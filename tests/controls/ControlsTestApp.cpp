// SPDX-License-Identifier: GPL-3.0-or-later
#include "ControlsTestApp.h"

#include <gtest/gtest.h>

namespace
{

// The application object exists before any fixture builds its widgets.
class ApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override { ControlsTestApp(); }
};

testing::Environment *const g_environment = testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
