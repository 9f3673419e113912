// SPDX-License-Identifier: GPL-3.0-or-later
// The account list printouts' tests: the editor's small test master as a
// tree, a private profile with the PDF printer, and the print options.
#pragma once

#include <initializer_list>
#include <utility>

#include <QRect>
#include <QString>

#include "EditorTestMaster.h"
#include "PrintingTestSupport.h"
#include "accounts/TATreeNode.h"

struct AccountPrintFixture {
    AccountPrintFixture();
    ~AccountPrintFixture();
    // Sets options (TAPrintOption, value); the others stay as they are.
    void options(std::initializer_list<std::pair<int, int>> values);
    // The node of that text (first in pre-order).
    CTATreeNode *node(const QString &text);

    PrintingFixtureState state;
    EditorTestMaster fx;
    CTATreeNode root;
};

// A body 1500 wide (rows 50 high) and `perPage` + 2 rows high: `perPage` rows
// per page (5 or more).
QRect BodyWithRows(int perPage);
// The pages of a PDF file.
int PdfPageCount(const QString &file);
