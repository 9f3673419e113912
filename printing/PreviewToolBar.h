// SPDX-License-Identifier: GPL-3.0-or-later
// The tool bar both print previews show: the framework's preview bar
// without its print button (bar 30723; close, two pages, next, previous,
// zoom in, zoom out with their command ids).
#pragma once

#include <functional>

class QToolBar;
class QWidget;

QToolBar *CreatePreviewToolBar(QWidget *owner, std::function<void(int)> onCommand);
