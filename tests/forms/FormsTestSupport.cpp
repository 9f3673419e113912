// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormsTestSupport.h"

// Hands the form tests one QApplication, created on first use unless the process already has one,
// and builds layout items.
QApplication *FormsTestApp()
{
    static int argc = 1;
    static char name[] = "forms_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    return app ? app : qobject_cast<QApplication *>(QApplication::instance());
}

FormItem MakeItem(int type, int l, int t, int r, int b, int size, const QString &text, int medium, int layer)
{
    FormItem item;
    // Three values share one word: type 3, medium 1, layer 2 give 0x02010003.
    item.typeWord = type | (medium << 16) | (layer << 24);
    item.left = l;
    item.top = t;
    item.right = r;
    item.bottom = b;
    item.size = size;
    item.text = text;
    return item;
}
