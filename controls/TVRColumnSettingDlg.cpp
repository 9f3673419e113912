// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TVRColumnSettingDlg.h"

#include <QListWidget>
#include <QPushButton>

#include "controls/AssetListColumns.h"
#include "platform/profile/Profile.h"
#include "session/AppData.h"

// Shows a check list of asset list columns and carries their on/off states between the user's
// profile and the list. The constructor lays out the controls and then fills the list from the
// profile; accept writes the states back in one go and closes the dialog. Each list item carries
// its column number, which ties reading and writing together, since row and column numbers part
// once a column is left out.
CTVRColumnSettingDlg::CTVRColumnSettingDlg(QWidget *parent)
    : CTVRColumnSettingDlg(parent, AppData().m_companyInfo.isKojin())
{
}

CTVRColumnSettingDlg::CTVRColumnSettingDlg(QWidget *parent, bool bKojin) : QDialog(parent)
{
    setObjectName(QStringLiteral("505"));
    setWindowTitle(QStringLiteral("表示項目設定"));
    QFont f(QStringLiteral("MS Shell Dlg"));
    f.setFamilies({QStringLiteral("MS Shell Dlg"), QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPointSize(8);
    setFont(f);
    // Dialog units of the template font: a quarter of the average character
    // width across, an eighth of the line height down.
    const QFontMetrics fm(f);
    const double ux = fm.averageCharWidth() / 4.0;
    const double uy = fm.height() / 8.0;
    // Positions and sizes come in dialog units and are cut to whole pixels: with an average
    // character width of 6, ux is 1.5 and a width of 51 units becomes 76 pixels.
    const auto place = [&](QWidget *w, int id, int x, int y, int cx, int cy) {
        w->setObjectName(QString::number(id));
        w->setGeometry(int(x * ux), int(y * uy), int(cx * ux), int(cy * uy));
    };
    setFixedSize(int(212 * ux), int(180 * uy));
    m_list = new QListWidget(this);
    place(m_list, 1495, 4, 8, 204, 148);
    auto *all = new QPushButton(QStringLiteral("全チェック"), this);
    // Each button one unit wider than the template's, so that its caption
    // fits at the installed fonts.
    place(all, 7069, 4, 160, 51, 14);
    auto *none = new QPushButton(QStringLiteral("全解除"), this);
    place(none, 7070, 56, 160, 51, 14);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    place(ok, 1, 108, 160, 51, 14);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    place(cancel, 2, 160, 160, 51, 14);
    connect(all, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(ok, &QPushButton::clicked, this, &CTVRColumnSettingDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CTVRColumnSettingDlg::reject);
    fill(bKojin);
}

bool CTVRColumnSettingDlg::IsOffered(int column, bool bKojin)
{
    return column != 38 && !(bKojin && column == 5);
}

void CTVRColumnSettingDlg::fill(bool bKojin)
{
    const CProfile profile;
    for (int j = 0; j < kAssetListColumnCount; ++j) {
        if (!IsOffered(j, bKojin))
            continue;
        auto *item = new QListWidgetItem(AssetListColumnTitle(j), m_list);
        // The row does not give the column: with bKojin column 5 is skipped, so column 6 sits in
        // row 5. accept reads the number back from here to build the profile key.
        item->setData(Qt::UserRole, j);
        const QString v = profile.GetProfileString(kProfileWindowSection, AssetListColumnKey(j, m_strKeyPrefix, m_nKeyOffset),
                                                   QStringLiteral("1"));
        // Only an exact "0" unchecks the column; the default "1" lets a column without a stored
        // value start checked.
        item->setCheckState(v == QStringLiteral("0") ? Qt::Unchecked : Qt::Checked);
    }
}

void CTVRColumnSettingDlg::CheckAll(bool check)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
}

// A column that was not offered has no item and so is not part of the write.
void CTVRColumnSettingDlg::accept()
{
    // One write of the profile for all the columns, not one per column.
    std::vector<std::pair<QString, QString>> values;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem *item = m_list->item(i);
        values.emplace_back(AssetListColumnKey(item->data(Qt::UserRole).toInt(), m_strKeyPrefix, m_nKeyOffset),
                            item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    }
    CProfile().WriteProfileStrings(kProfileWindowSection, values);
    QDialog::accept();
}
