// SPDX-License-Identifier: GPL-3.0-or-later
// 設定 > 勘定科目 (32780): the account items editor, modal over the main
// frame, on masters read again from the company file.
#pragma once

class QWidget;

void RunAccountItemsCommand(QWidget *frame);
