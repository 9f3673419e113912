// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AboutDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "framework/HelpLinks.h"
#include "app/TavroApp.h"
#include "controls/LinkStatic.h"

// Builds the About box from fixed template positions and draws the program icon in code, so no
// image file is needed for it. ProgramIcon() is static and can be used without opening the box.
CAboutDlg::CAboutDlg(QWidget *parent) : CMDialog(parent)
{
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    SetTemplateSize(235, 120);
    auto *icon = Place(new QLabel, 128, 10, 10, 24, 24);
    // Must follow Place, because the picture is requested at the label's final size.
    icon->setPixmap(ProgramIcon().pixmap(icon->size()));
    Place(new QLabel(QStringLiteral("Velnor  Version ")), 0, 42, 12, 70, 10);
    Place(new QLabel(TavroVersionText()), 3433, 112, 12, 60, 10);
    Place(new QLabel(QStringLiteral("ホームページ")), 0, 42, 28, 50, 10);
    auto *link = Place(new CLinkStatic, 1494, 94, 28, 130, 10);
    link->setText(MakerWebSite());
    // The click opens a fixed path and ignores the signal's argument; the label's text is not
    // read.
    connect(link, &CLinkStatic::linkClicked, this, [](int) { OpenWebPage(QStringLiteral("/")); });
    Place(new QLabel(QStringLiteral("対応帳票：")), 0, 42, 44, 60, 10);
    Place(new QListWidget, 1495, 42, 56, 130, 56);
    auto *ok = Place(new QPushButton(QStringLiteral("OK")), 1, 180, 98, 48, 14);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QIcon CAboutDlg::ProgramIcon()
{
    QPixmap pm(64, 64);
    // A new pixmap has undefined content, so it is cleared first to keep the area outside the
    // rounded corners transparent.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 137, 196));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    QFont f;
    // Tried in order: the second family serves when the first is not installed.
    f.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 64, 64), Qt::AlignCenter, QStringLiteral("償"));
    return QIcon(pm);
}
