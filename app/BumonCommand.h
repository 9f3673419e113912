// SPDX-License-Identifier: GPL-3.0-or-later
// 設定 > 部門 (32779): the shared library's department dialog on the open
// company; the session's departments and the masters that copy from them
// are read again when it saved.
#pragma once

class CMainFrame;

void RunBumonCommand(CMainFrame *frame);
