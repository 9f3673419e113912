// SPDX-License-Identifier: GPL-3.0-or-later
// 設定 > 勘定科目 (32780): the account items editor, modal over the main
// frame, on masters read again from the company file. The masters are read
// as the editor opens (it does not open without them) and again as it
// closes; a screen that follows the accounts reads its own rows again only
// when both reads were whole (SessionCachesReadCount moved on by two).
#pragma once

class QWidget;

void RunAccountItemsCommand(QWidget *frame);
