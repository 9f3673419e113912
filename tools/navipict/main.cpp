// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the start screen's pictures from the icon drawings in
// resources/navigator/ and writes them as Windows bitmaps (".sg_") into the
// picture folder: the banner, the tab strip, the page backgrounds with every
// button's resting look at its table rectangle, the icon sheets with the
// hover looks, the previous/next-year buttons and the panes' frames and
// titles. Pure green marks transparent pixels where the screen asks for it.
//
//   navipict <icon folder> <picture folder>
#include <cstdio>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSvgRenderer>

#include "navigator/NaviButtonTables.h"

namespace {

QString g_iconDir;
QString g_outDir;
bool g_failed = false;

const QColor kGreen(0, 255, 0);
const QColor kBack(255, 206, 144);

struct Caption {
    int command;
    const char *icon;
    const char *text;
};
// Each command's drawing and caption.
const Caption kCaptions[] = {
    {32935, "new", "新規作成"},
    {32812, "open", "データを開く"},
    {32937, "close", "データを閉じる"},
    {32813, "company", "基本情報"},
    {32779, "departments", "部門設定"},
    {35008, "accounts", "科目別償却設定"},
    {32771, "nextyear", "次年度更新"},
    {32772, "backup", "バックアップ"},
    {337, "options", "オプション"},
    {57606, "printer", "プリンタ設定"},
    {32819, "rights", "権限設定"},
    {35007, "basicsettings", "償却基本設定"},
    {35013, "lifetable", "耐用年数表"},
    {35083, "municipality", "市町村登録"},
    {35009, "register", "資産台帳"},
    {35010, "correction", "当期償却一括修正"},
    {35011, "statement", "償却明細表"},
    {35017, "forecast", "償却予測表"},
    {35016, "monthly", "月別償却表"},
    {33010, "incdec", "増減明細表"},
    {35015, "schedule", "別表十六"},
    {35084, "taxreturn", "償却資産申告書"},
    {35085, "eltax", "eLTAXデータ"},
    {34017, "help", "ヘルプ"},
    {34018, "faq", "よくある質問"},
    {34021, "download", "最新版の入手"},
    {34019, "contact", "お問い合わせ"},
};

const Caption *captionOf(int command)
{
    for (const Caption &c : kCaptions)
        if (c.command == command)
            return &c;
    return nullptr;
}

QFont gothic(int pixels, bool bold = false)
{
    QFont f;
    f.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QImage canvas(int w, int h, const QColor &fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

void save(const QImage &img, const QString &name)
{
    // 24 bits per pixel: the key colour stays exactly pure green.
    // Written aside and renamed: a start screen running while the pictures
    // are redrawn reads the old picture or the new one, never a half one.
    const QString path = g_outDir + QLatin1Char('/') + name;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || !img.convertToFormat(QImage::Format_RGB888).save(&file, "BMP") || !file.commit()) {
        std::fprintf(stderr, "navipict: cannot write %s\n", qPrintable(path));
        g_failed = true;
    }
}

void drawIcon(QPainter &p, const char *icon, const QRectF &box)
{
    QSvgRenderer svg(g_iconDir + QLatin1Char('/') + QLatin1String(icon) + QStringLiteral(".svg"));
    if (!svg.isValid()) {
        std::fprintf(stderr, "navipict: bad drawing %s\n", icon);
        g_failed = true;
        return;
    }
    svg.render(&p, box);
}

// A button face: a rounded tile with the drawing; hovered tiles glow.
void drawTile(QPainter &p, const QRect &r, const char *icon, bool hovered)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(r).adjusted(2, 2, -2, -2);
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0, hovered ? QColor(255, 236, 160) : QColor(255, 255, 255));
    g.setColorAt(1, hovered ? QColor(255, 170, 60) : QColor(236, 226, 210));
    p.setBrush(g);
    p.setPen(QPen(hovered ? QColor(200, 80, 0) : QColor(170, 140, 110), hovered ? 3 : 1.5));
    const qreal radius = std::min(tile.width(), tile.height()) / 6;
    p.drawRoundedRect(tile, radius, radius);
    const qreal side = std::min(tile.width(), tile.height()) * 0.72;
    drawIcon(p, icon, QRectF(tile.center().x() - side / 2, tile.center().y() - side / 2, side, side));
}

// The page's resting look: a cream panel, each button's tile and caption.
void pageBackground(int index)
{
    const int height = 768 - kNaviBannerHeight;
    QImage img = canvas(1024, height, kBack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(255, 248, 236));
    g.setColorAt(1, QColor(252, 232, 200));
    p.setBrush(g);
    p.setPen(QPen(QColor(214, 160, 100), 2));
    p.drawRoundedRect(QRectF(14, 8, 826, height - 110), 14, 14);
    for (const NaviButtonRow &row : NaviButtonTable(index)) {
        const Caption *c = captionOf(row.command);
        if (!c)
            continue;
        const QRect r(QPoint(row.left, row.top), QPoint(row.right - 1, row.bottom - 1));
        drawTile(p, r, c->icon, false);
        p.setPen(QColor(70, 40, 10));
        p.setFont(gothic(NaviCaptionPixels(row), true));
        p.drawText(NaviCaptionRect(row), Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(c->text));
    }
    p.end();
    save(img, QStringLiteral("gmainback%1.sg_").arg(index, 2, 10, QLatin1Char('0')));
}

// The hover looks: one cell of the buttons' width per icon index.
void iconSheet(int index, int kind)
{
    int cellW = 0, cellH = 0, cells = 0;
    for (const NaviButtonRow &row : NaviButtonTable(index))
        if (row.kind == kind || (kind == 11 && row.kind != 10)) {
            cellW = std::max(cellW, row.right - row.left);
            cellH = std::max(cellH, row.bottom - row.top);
            cells = std::max(cells, row.icon + 1);
        }
    if (cells == 0)
        cellW = cellH = cells = 1;
    QImage img = canvas(cellW * cells, cellH, kBack);
    QPainter p(&img);
    for (const NaviButtonRow &row : NaviButtonTable(index)) {
        if (!(row.kind == kind || (kind == 11 && row.kind != 10)))
            continue;
        if (const Caption *c = captionOf(row.command)) {
            const int w = row.right - row.left, h = row.bottom - row.top;
            // The cell shows what lies under the button on the page, lit.
            p.fillRect(QRect(w * row.icon, 0, w, h), QColor(255, 248, 236));
            drawTile(p, QRect(w * row.icon, 0, w, h), c->icon, true);
        }
    }
    p.end();
    save(img, QStringLiteral("gmainicon%1%2.sg_").arg(index, 2, 10, QLatin1Char('0')).arg(kind == 10 ? 0 : 1));
}

void banner()
{
    QImage img = canvas(1024, kNaviBannerHeight, kBack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kNaviBannerHeight);
    g.setColorAt(0, QColor(150, 70, 20));
    g.setColorAt(0.55, QColor(214, 110, 30));
    g.setColorAt(1, QColor(255, 206, 144));
    p.fillRect(img.rect(), g);
    p.setPen(Qt::white);
    p.setFont(gothic(20, true));
    p.drawText(QRect(16, 2, 190, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("減価償却"));
    p.setFont(gothic(11));
    p.drawText(QRect(18, 38, 190, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ナビゲーター"));
    // The band the company name and period are written on.
    p.setPen(QPen(QColor(255, 225, 190), 1));
    p.setBrush(QColor(110, 45, 10));
    p.drawRoundedRect(QRectF(205, 24, 502, 24), 6, 6);
    p.end();
    save(img, QStringLiteral("gtopback00.sg_"));
}

void tabStrip()
{
    const char *names[3] = {"スタート・更新", "減価償却", "ヘルプ・サポート"};
    QImage img = canvas(kNaviTabWidth * 6, kNaviTabHeight, QColor(214, 110, 30));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int cell = 0; cell < 6; ++cell) {
        const bool current = cell >= 3;
        const QRectF r(cell * kNaviTabWidth + 3, current ? 4 : 10, kNaviTabWidth - 6, kNaviTabHeight + 10);
        // Under the tab: the banner's colour where the tab is not.
        p.fillRect(QRect(cell * kNaviTabWidth, 0, kNaviTabWidth, kNaviTabHeight), QColor(236, 150, 70));
        p.setBrush(current ? QColor(255, 248, 236) : QColor(246, 196, 140));
        p.setPen(QPen(current ? QColor(200, 90, 10) : QColor(170, 100, 40), 1.5));
        p.drawRoundedRect(r, 8, 8);
        p.setPen(current ? QColor(140, 50, 0) : QColor(90, 50, 20));
        p.setFont(gothic(13, true));
        p.drawText(QRectF(r.left(), r.top(), r.width(), kNaviTabHeight - r.top()), Qt::AlignCenter,
                   QString::fromUtf8(names[cell % 3]));
    }
    p.end();
    save(img, QStringLiteral("gtopicon00.sg_"));
}

// Left half resting, right half hovered; the corners are transparent.
void yearButton(bool next)
{
    const int w = kNaviYearButtonWidth, h = kNaviYearButtonHeight;
    QImage img = canvas(2 * w, h, kGreen);
    QPainter p(&img);
    for (int half = 0; half < 2; ++half) {
        const QRectF r(half * w + 1, 1, w - 2, h - 2);
        QPainterPath path;
        path.addRoundedRect(r, 8, 8);
        p.fillPath(path, half ? QColor(255, 150, 40) : QColor(190, 90, 20));
        p.setPen(Qt::white);
        p.setFont(gothic(13, true));
        p.drawText(r, Qt::AlignCenter, next ? QStringLiteral("翌年度 ▶") : QStringLiteral("◀ 前年度"));
    }
    p.end();
    save(img, next ? QStringLiteral("gnextbtn00.sg_") : QStringLiteral("gprevbtn00.sg_"));
}

// A 3 × 3 grid of tiles of the given column widths and row heights:
// rounded corners, border and an inside colour.
void frameTiles(const QString &name, const int cols[3], const int rows[3], const QColor &inside,
                const QColor &border)
{
    const int w = cols[0] + cols[1] + cols[2], h = rows[0] + rows[1] + rows[2];
    QImage img = canvas(w, h, kBack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border, 2));
    p.setBrush(inside);
    p.drawRoundedRect(QRectF(1.5, 1.5, w - 3, h - 3), 7, 7);
    p.end();
    // The middle tiles repeat: make them plain inside and border.
    for (int y = rows[0]; y < rows[0] + rows[1]; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, img.pixelColor(x, rows[0] - 1));
    for (int x = cols[0]; x < cols[0] + cols[1]; ++x)
        for (int y = 0; y < h; ++y)
            img.setPixelColor(x, y, img.pixelColor(cols[0] - 1, y));
    save(img, name);
}

void titleImage(const QString &name, const QString &text, int w, int h, const QColor &back, const QColor &ink)
{
    QImage img = canvas(w, h, back);
    QPainter p(&img);
    p.setPen(ink);
    p.setFont(gothic(h - 3, true));
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    save(img, name);
}

void warnIcon()
{
    QImage img = canvas(28, 28, kGreen);
    QPainter p(&img);
    drawIcon(p, "warning", QRectF(1, 1, 26, 26));
    p.end();
    // Keep the key exact where the drawing left the background.
    save(img, QStringLiteral("gwarnIcon00.sg_"));
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: navipict <icon folder> <picture folder>\n");
        return 2;
    }
    g_iconDir = QString::fromLocal8Bit(argv[1]);
    g_outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(g_outDir);

    banner();
    tabStrip();
    for (int index = 0; index < 4; ++index) {
        pageBackground(index);
        iconSheet(index, 10);
        iconSheet(index, 11);
    }
    yearButton(false);
    yearButton(true);
    const int sixteen[3] = {16, 16, 16};
    frameTiles(QStringLiteral("gmemofrm00.sg_"), sixteen, sixteen, QColor(255, 255, 255), QColor(200, 140, 80));
    frameTiles(QStringLiteral("gmemofrm01.sg_"), sixteen, sixteen, QColor(250, 238, 203), QColor(230, 100, 10));
    const int warnCols[3] = {13, 12, 20}, warnRows[3] = {15, 12, 17};
    frameTiles(QStringLiteral("gwarnfrm00.sg_"), warnCols, warnRows, QColor(247, 235, 187), QColor(200, 140, 80));
    frameTiles(QStringLiteral("ginfofrm00.sg_"), sixteen, sixteen, QColor(120, 60, 20), QColor(90, 40, 10));
    warnIcon();
    titleImage(QStringLiteral("gwarnText00.sg_"), QStringLiteral("警告"), 100, 14, QColor(247, 235, 187),
               QColor(150, 60, 0));
    titleImage(QStringLiteral("ginfoText00.sg_"), QStringLiteral("お知らせ"), 100, 14, QColor(120, 60, 20),
               QColor(255, 255, 255));
    return g_failed ? 1 : 0;
}
