// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/MPropertySheet.h"

#include <cmath>

#include "session/AppData.h"
#include "framework/MPropertyPage.h"

// Gives a wizard the program's font at a size that follows the UI scale, and passes that font to
// each page as it is added.
CMPropertySheet::CMPropertySheet(const QString &caption, QWidget *parent) : QWizard(parent)
{
    setWindowTitle(caption);
    QFont f = font();
    f.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPointSize(SheetPointSize(9));
    setFont(f);
}

int CMPropertySheet::AddPage(CMPropertyPage *page)
{
    page->setFont(font());
    return addPage(page);
}

int CMPropertySheet::SheetPointSize(int basePoints)
{
    // Fractions are dropped: 9 points at scale 1.25 give 11.25, so 11.
    return int(std::trunc(float(basePoints) * float(AppData().m_fUiScale)));
}
