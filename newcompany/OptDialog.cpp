// SPDX-License-Identifier: GPL-3.0-or-later
#include "newcompany/OptDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"

#include "framework/StringTable.h"

namespace
{
// Offers two exclusive fonts for printed reports and keeps the chosen one as a profile string. The
// constructor checks the button that matches the stored value, and onOK writes back what
// SelectedFace returns. The two names serve as button labels, stored values and comparison key at
// once, so changing one also changes what is recognised in existing profiles.
const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kMincho = QStringLiteral("ＭＳ 明朝");
} // namespace

COptDialog::COptDialog(QWidget *parent) : CMDialog(parent)
{
    SetTemplateSize(160, 80);
    setWindowTitle(QStringLiteral("オプション"));
    Place(new QGroupBox(QStringLiteral("帳票の印刷用フォント")), 0, 7, 7, 146, 40)->lower();
    m_gothic = Place(new QRadioButton(kGothic), 3023, 16, 20, 64, 10);
    m_mincho = Place(new QRadioButton(kMincho), 3024, 84, 20, 64, 10);
    auto *group = new QButtonGroup(this);
    group->addButton(m_gothic);
    group->addButton(m_mincho);
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), 1, 40, 56, 50, 16);
    auto *cancel = Place(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ")), 2, 96, 56, 50, 16);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { onOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    CProfile profile;
    // Only an exact match with the Mincho name selects that button; a missing or unknown value
    // falls back to Gothic.
    const QString face =
        profile.GetProfileString(kProfileDataSection, QStringLiteral("Settings")).left(256);
    (face == kMincho ? m_mincho : m_gothic)->setChecked(true);
}

COptDialog::~COptDialog() = default;

QString COptDialog::SelectedFace() const
{
    return m_mincho->isChecked() ? kMincho : kGothic;
}

void COptDialog::onOK()
{
    CProfile profile;
    // A failed write is reported, but the dialog still closes as accepted.
    if (!profile.WriteProfileString(kProfileDataSection, QStringLiteral("Settings"), SelectedFace()))
        TvrMessageBox(QStringLiteral("設定を保存できませんでした。(%1)").arg(CProfile::ProfileFile()),
                      LoadString(128), MB_OK | MB_ICONERROR);
    accept();
}
