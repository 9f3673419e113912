// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog and screen of the program, opened offscreen at the installed
// fonts the way a user reaches it (each menu item and each screen key, with
// no company, a corporation and a sole proprietor; the asset record dialog
// on both pages, in detailed and simple input, for several methods, and
// the sub-dialogs its buttons open): the text of every label, button, check
// box, radio button, group title, tab, the asset dialog's drawn captions
// and every read-only field fits the room it is drawn in, an amount field
// has room for its largest value, no label shows a raw "&" and no two
// texts of one window overlap. Every failure is listed.
// TAVRO_SCREENSHOT_DIR names a folder that receives a picture of each
// window looked at.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include "../../appui/AppUiTestSupport.h"
#include "../assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetdialog/TVRSisanPropertySubDialogs.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "controls/EditEx.h"
#include "controls/ImageButton.h"
#include "framework/FunctionBar.h"
#include "framework/TVRBaseFrm.h"
#include "navigator/MainMenuView2.h"
#include "navigator/NaviButtonTables.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"

namespace
{

QString plain(const QString &text)
{
    QString out = text;
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    out.remove(mnemonic);
    return out.replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// A text as drawn in its window: where, and whose.
struct TextArea {
    QRect rect; // window coordinates
    QString who;
    const QWidget *owner;
};

// The failures of the whole run, each line once (the same window is met
// through several paths).
class FitLog {
public:
    void add(const QString &line)
    {
        if (!m_seen.contains(line)) {
            m_seen.insert(line);
            m_lines << line;
        }
    }
    const QStringList &lines() const { return m_lines; }

private:
    QSet<QString> m_seen;
    QStringList m_lines;
};

QString describe(const QWidget *w, const QString &text)
{
    return QStringLiteral("%1 #%2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// True when w belongs to a list, a combo box, a text editor or a spin box
// (whose texts scroll or are the view's business).
bool insideView(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QTextEdit *>(p) || qobject_cast<const QPlainTextEdit *>(p) ||
            qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QMenuBar *>(p))
            return true;
    return false;
}

// The room a line edit gives its text.
QRect lineEditRoom(const QLineEdit *e)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    r = r.marginsRemoved(m);
    constexpr int kHorizontalMargin = 2; // QLineEdit's own margin beside the text
    return r.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

// The largest value an amount or number edit takes, as it shows it.
QString largestValueText(const CEditEx *e)
{
    const CEditExModel &m = e->Model();
    if (m.Width() <= 0)
        return {};
    const int whole = std::max(1, m.Width() - (m.Decimals() > 0 ? m.Decimals() + 1 : 0));
    QString value(whole, QLatin1Char('9'));
    if (m.Decimals() > 0)
        value += QLatin1Char('.') + QString(m.Decimals(), QLatin1Char('9'));
    return m.ValueToText(value);
}

class WindowCheck {
public:
    WindowCheck(QWidget *window, const QString &name, FitLog &log) : m_window(window), m_name(name), m_log(log) {}

    void run()
    {
        for (QWidget *w : m_window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(m_window) || w->isWindow() || insideView(w, m_window))
                continue;
            widget(w);
        }
        if (auto *dlg = qobject_cast<CTVRSisanPropertyDlg *>(m_window))
            captions(dlg);
        for (CMainMenuView2 *view : m_window->findChildren<CMainMenuView2 *>())
            startScreen(view);
        overlaps();
    }

private:
    void fail(const QString &what) { m_log.add(m_name + QStringLiteral(": ") + what); }

    // A text of need pixels drawn in room (widget coordinates) of w.
    void fits(const QWidget *w, const QString &text, const QSize &need, const QRect &room, int alignment,
              bool overlapArea = true)
    {
        if (need.width() > room.width() || need.height() > room.height())
            fail(describe(w, text) + QStringLiteral(" needs %1 x %2, has %3 x %4")
                                         .arg(need.width())
                                         .arg(need.height())
                                         .arg(room.width())
                                         .arg(room.height()));
        const QRect drawn = QStyle::alignedRect(w->layoutDirection(), Qt::Alignment(alignment), need, room);
        // Cut by the widget or any widget around it.
        QRect r(w->mapTo(m_window, drawn.topLeft()), drawn.size());
        for (const QWidget *p = w; p; p = p->parentWidget()) {
            const QRect shown(p == m_window ? QPoint(0, 0) : p->mapTo(m_window, QPoint(0, 0)), p->size());
            if (!shown.contains(r)) {
                fail(describe(w, text) + QStringLiteral(" is cut by ") +
                     (p == w ? QStringLiteral("its own edge")
                             : QString::fromLatin1(p->metaObject()->className()) + QLatin1Char(' ') + p->objectName()));
                break;
            }
            if (p == m_window)
                break;
        }
        if (overlapArea)
            m_areas.push_back({r, describe(w, text), w});
    }

    void widget(QWidget *w)
    {
        if (auto *l = qobject_cast<QLabel *>(w))
            return label(l);
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            return button(b);
        if (auto *g = qobject_cast<QGroupBox *>(w))
            return group(g);
        if (auto *t = qobject_cast<QTabBar *>(w))
            return tabs(t);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            return lineEdit(e);
    }

    void label(QLabel *l)
    {
        const QString text = l->text();
        if (text.isEmpty() || l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        static const QRegularExpression raw(QStringLiteral("&[^&\\s]"));
        if (!l->buddy() && text.contains(raw))
            fail(describe(l, text) + QStringLiteral(" shows a raw \"&\""));
        const int margin = l->margin();
        QRect room = l->contentsRect().adjusted(margin, margin, -margin, -margin);
        const QFontMetrics fm = l->fontMetrics();
        if (l->wordWrap()) {
            const QRect need = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                               int(l->alignment()) | Qt::TextWordWrap, plain(text));
            fits(l, text, QSize(std::min(need.width(), room.width()), need.height()), room, int(l->alignment()));
            return;
        }
        const int indent = l->indent() > 0 ? l->indent() : 0;
        if (indent > 0) {
            if (l->alignment() & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            else if (l->alignment() & Qt::AlignRight)
                room.setRight(room.right() - indent);
        }
        QSize need = fm.size(l->buddy() ? Qt::TextShowMnemonic : 0, text);
        // Qt lays a line out in the height the label itself asks for, which
        // for some fonts is a pixel under the font's height.
        need.setHeight(std::min(need.height(), l->minimumSizeHint().height() - 2 * margin));
        fits(l, text, need, room, int(l->alignment()));
    }

    void button(QAbstractButton *b)
    {
        const QString text = b->text();
        if (text.isEmpty())
            return;
        const QFontMetrics fm = b->fontMetrics();
        if (auto *tool = qobject_cast<QToolButton *>(b)) {
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return;
            fits(b, text, QSize(tool->sizeHint().width(), fm.height()), b->rect(), Qt::AlignCenter);
            return;
        }
        if (auto *push = qobject_cast<QPushButton *>(b)) {
            const int iconHeight = b->icon().isNull() ? 0 : b->iconSize().height();
            fits(b, text, QSize(pushButtonNeed(push), std::max(iconHeight, fm.height())), b->rect(),
                 Qt::AlignCenter);
            return;
        }
        // Check boxes and radio buttons: indicator, spacing and text.
        const QSize hint = b->sizeHint();
        fits(b, text, QSize(hint.width(), fm.height()), b->rect(), Qt::AlignLeft | Qt::AlignVCenter);
    }

    void group(QGroupBox *g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        fits(g, g->title(), label.size(), QRect(label.topLeft(), QSize(g->width() - label.left() - 2, label.height())),
             Qt::AlignLeft | Qt::AlignTop);
    }

    void tabs(QTabBar *t)
    {
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabVisible(i))
                continue;
            const QRect r = t->tabRect(i);
            // The text and the style's room beside it; a narrower tab
            // elides or cuts the text.
            const QSize text = t->fontMetrics().size(Qt::TextShowMnemonic, t->tabText(i));
            const int frame = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
            const int icon = t->tabIcon(i).isNull() ? 0 : t->iconSize().width() + 4;
            fits(t, t->tabText(i), QSize(text.width() + frame + icon, std::min(text.height(), r.height())), r,
                 Qt::AlignCenter);
        }
    }

    void lineEdit(QLineEdit *e)
    {
        auto *ex = qobject_cast<CEditEx *>(e);
        const bool number = ex && ex->Model().IsNumberKind();
        if (!e->isReadOnly() && !number)
            return;
        const QRect room = lineEditRoom(e);
        const QFontMetrics fm = e->fontMetrics();
        const Qt::Alignment align = e->alignment();
        if (!e->text().isEmpty())
            fits(e, e->text(), QSize(fm.horizontalAdvance(e->text()), fm.height()), room, int(align), false);
        if (ex && ex->Model().Kind() == EF_AMOUNT) {
            const QString largest = largestValueText(ex);
            if (!largest.isEmpty() && fm.horizontalAdvance(largest) > room.width())
                fail(describe(e, e->text()) + QStringLiteral(" cannot show its largest value \"%1\" (needs %2, has %3)")
                                                  .arg(largest)
                                                  .arg(fm.horizontalAdvance(largest))
                                                  .arg(room.width()));
        }
    }

    // The texts the asset dialog draws itself: labels, units and captions.
    void captions(CTVRSisanPropertyDlg *dlg)
    {
        const QFontMetrics fm(dlg->font());
        for (int f = 0; f < kSisanFieldCount; ++f) {
            const CSisanPropertyCell &cell = dlg->Cell(f);
            if (!cell.IsVisible())
                continue;
            for (const CSisanPropertyCaption *c : {&cell.label, &cell.unit, cell.EditorCaption()}) {
                if (!c || !c->shown || c->text.isEmpty() || c->rect.isEmpty())
                    continue;
                const QSize need(fm.horizontalAdvance(c->text), fm.height());
                const QString who = QStringLiteral("caption of field %1 \"%2\"").arg(f).arg(c->text);
                if (need.width() > c->rect.width() || need.height() > c->rect.height())
                    fail(who + QStringLiteral(" needs %1 x %2, has %3 x %4")
                                   .arg(need.width())
                                   .arg(need.height())
                                   .arg(c->rect.width())
                                   .arg(c->rect.height()));
                if (!dlg->rect().contains(c->rect))
                    fail(who + QStringLiteral(" lies outside the dialog"));
                const int align = int(c->flags & 0xFFFF) & int(Qt::AlignHorizontal_Mask);
                m_areas.push_back({QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(align | Qt::AlignVCenter),
                                                       need.boundedTo(c->rect.size()), c->rect),
                                   who, dlg});
            }
            // A cell's editor lying over a caption hides it.
            if (QWidget *editor = cell.Window(); editor && editor->isVisibleTo(dlg))
                m_editors.push_back({QRect(editor->mapTo(dlg, QPoint(0, 0)), editor->size()),
                                     QStringLiteral("editor of field %1").arg(f), editor});
        }
        for (const TextArea &e : m_editors)
            for (const TextArea &t : m_areas)
                if (t.owner == dlg && e.rect.intersects(t.rect))
                    fail(e.who + QStringLiteral(" covers ") + t.who);
    }

    // The start screen's page picture writes each button's caption; the
    // previous/next-year buttons are drawn over the picture (both in the
    // screen's design units).
    void startScreen(CMainMenuView2 *)
    {
        for (int page = 0; page < 4; ++page) {
            QFont font;
            font.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
            font.setBold(true);
            std::vector<std::pair<QRect, QString>> texts;
            for (const NaviButtonRow &row : NaviButtonTable(page)) {
                font.setPixelSize(NaviCaptionPixels(row));
                const QRect r = NaviCaptionRect(row).translated(0, kNaviBannerHeight);
                const QString who = QStringLiteral("start screen page %1 caption of command %2").arg(page).arg(row.command);
                const QFontMetrics fm(font);
                texts.push_back({r, who});
                if (fm.height() > r.height())
                    fail(who + QStringLiteral(" needs height %1, has %2").arg(fm.height()).arg(r.height()));
            }
            // Drawn whenever the company has a neighbouring year.
            const QSize size(kNaviYearButtonWidth, kNaviYearButtonHeight);
            for (const auto &[at, name] : {std::pair{kNaviPrevYearAt, "◀ 前年度"}, std::pair{kNaviNextYearAt, "翌年度 ▶"}})
                for (const auto &[r, who] : texts)
                    if (QRect(at, size).intersects(r))
                        fail(QStringLiteral("start screen button %1 covers ").arg(QString::fromUtf8(name)) + who);
        }
    }

    void overlaps()
    {
        for (size_t i = 0; i < m_areas.size(); ++i)
            for (size_t j = i + 1; j < m_areas.size(); ++j) {
                const TextArea &a = m_areas[i], &b = m_areas[j];
                if (a.owner == b.owner && a.owner != m_window)
                    continue; // the tabs of one bar
                if (a.rect.intersects(b.rect))
                    fail(a.who + QStringLiteral(" overlaps ") + b.who);
            }
    }

    QWidget *m_window;
    QString m_name;
    FitLog &m_log;
    std::vector<TextArea> m_areas;
    std::vector<TextArea> m_editors;
};

QString fileName(QString name)
{
    static const QRegularExpression bad(QStringLiteral("[/\\\\:*?\"<>| ]"));
    return name.replace(bad, QStringLiteral("_"));
}

// Looks at a window and keeps its picture when asked to.
void look(QWidget *window, const QString &name, FitLog &log)
{
    WindowCheck(window, name, log).run();
    if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        window->grab().save(QDir(shots).filePath(fileName(name) + QStringLiteral(".png")));
    }
}

QString windowName(const QWidget *w, const QString &stage)
{
    return QStringLiteral("%1 %2 (%3)").arg(stage, w->windowTitle(), QString::fromLatin1(w->metaObject()->className()));
}

// Items left out: they end the program or start a program of the system.
bool skipped(int id)
{
    switch (id) {
    case 57665: // Velnorの終了
    case 34017: // help index
    case 57670: // help topics
    case 34018: // web pages
    case 34019:
    case 34021:
    case 32937: // closing the company
        return true;
    default:
        return false;
    }
}

// The cautious answer to a box: OK where it is the only button, else No
// or Cancel.
int cautiousReply(unsigned flags)
{
    switch (flags & 0xF) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

// Every modal dialog that opens is looked at (and the asset dialog walked
// through); every box gets the cautious answer.
class Watcher {
public:
    Watcher(const QString &stage, FitLog &log, std::function<void(QDialog *)> extra = {})
        : m_answerer([this, stage, &log, extra](QDialog *dlg) {
              ++m_shown;
              look(dlg, windowName(dlg, stage), log);
              if (extra)
                  extra(dlg);
          }),
          m_previous(SetMessageBoxHandler([this](const QString &, const QString &, unsigned flags) {
              ++m_shown;
              return cautiousReply(flags);
          }))
    {
    }
    ~Watcher() { SetMessageBoxHandler(m_previous); }
    // The dialogs and boxes answered so far.
    int shown() const { return m_shown; }

private:
    int m_shown = 0;
    DialogAnswerer m_answerer;
    MessageBoxHandler m_previous;
};

// A company with two depreciable accounts (a sole proprietor's when kojin).
QString companyFile(const TestDir &dir, const QString &title, bool kojin)
{
    const QString base = MakeCurrentCompanyFile(dir.path(), title);
    {
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        AddAccount(db, 160, QStringLiteral("工具器具備品"));
        AddAccount(db, 170, QStringLiteral("ソフトウェア"));
    }
    if (kojin) {
        CompanyInfo rec;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&rec);
        rec.kojinFlag = 1;
        WriteCompanyInfoH(&rec);
    }
    return base;
}

// Assets of the methods whose layouts differ: 定額法, 定率法, リース期間定額法,
// 一括償却 and 均等償却, with amounts near the largest the register takes.
void addAssets()
{
    SaveAttributesAndAssets({
        {1, 160, 20240501, u"応接セット", 1234567, 1, 5},
        {2, 160, 20230401, u"陳列棚（本社２階）", 987654321098, 2, 8},
        {3, 160, 20220401, u"複合機", 300000, 5, 5},
        {4, 170, 20240601, u"会計ソフト", 150000, 6, 3},
        {5, 160, 20240701, u"看板", 180000, 10, 5},
    });
}

// The asset dialog on each page, in both input modes, and the dialogs its
// buttons open.
void walkAssetDialog(CTVRSisanPropertyDlg *dlg, const QString &stage, FitLog &log)
{
    const QString base = QStringLiteral("%1 資産登録修正 %2").arg(stage).arg(dlg->Work().GetWorkRecord().GetInt(SF_SISAN_CODE));
    for (int mode = 0; mode < 2; ++mode) {
        for (int page = 0; page < 2; ++page) {
            dlg->SelectPage(page);
            SettleAndDeleteClosed();
            look(dlg, QStringLiteral("%1 %2 page%3").arg(base, dlg->IsSimpleMode() ? QStringLiteral("simple")
                                                                                    : QStringLiteral("detailed"))
                          .arg(page),
                 log);
        }
        dlg->SelectPage(0);
        dlg->OnToggleSimpleMode();
        SettleAndDeleteClosed();
    }
    // The sub-dialogs of the buttons inside the cells (looked at by the
    // watcher as they open).
    for (int field : {int(SF_TAIYOUNENSUU_MITSUMORI_BUTTON), int(SF_TEIRITSU_HANTEI_BUTTON), 64})
        if (QAbstractButton *b = dlg->Cell(field).Button(); b && b->isVisible() && b->isEnabled())
            b->click();
    for (int key : {5, 6}) // 相続等取得, 除売却
        if (CImageButton *b = dlg->FunctionButton(key); b && b->isVisible() && b->isEnabled())
            b->click();
    SettleAndDeleteClosed();
}

// The command items of the menu on the bar.
std::vector<int> menuItems(const CMainFrame *frame)
{
    std::vector<int> items;
    frame->CurrentMenu().Walk([&](const MenuItemDef &def, const QString &) { items.push_back(def.id); });
    return items;
}

// What an open screen shows: its key bar, and each visible widget's class,
// place, state and text (the rows of its lists included), with a picture of
// the whole (focus and selection included). A screen that shows the same as
// when it opened is as good as opened again.
struct ScreenState {
    QStringList widgets;
    QImage picture;
};

QString widgetState(const QWidget *w)
{
    const QRect g = w->geometry();
    QString s = QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                    .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                    .arg(g.x())
                    .arg(g.y())
                    .arg(g.width())
                    .arg(g.height())
                    .arg(w->isEnabled());
    if (auto *l = qobject_cast<const QLabel *>(w))
        s += QLatin1Char(' ') + l->text();
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        s += QStringLiteral(" %1 %2").arg(b->text()).arg(b->isChecked());
    else if (auto *e = qobject_cast<const QLineEdit *>(w))
        s += QStringLiteral(" %1 %2").arg(e->text()).arg(e->isReadOnly());
    else if (auto *c = qobject_cast<const QComboBox *>(w))
        s += QStringLiteral(" %1/%2 %3").arg(c->currentIndex()).arg(c->count()).arg(c->currentText());
    else if (auto *t = qobject_cast<const QTabBar *>(w))
        s += QStringLiteral(" tab %1").arg(t->currentIndex());
    else if (auto *a = qobject_cast<const QAbstractSlider *>(w))
        s += QStringLiteral(" at %1").arg(a->value());
    if (auto *v = qobject_cast<const QAbstractItemView *>(w); v && v->model()) {
        const QAbstractItemModel *m = v->model();
        const QModelIndex current = v->currentIndex();
        s += QStringLiteral(" rows %1 current %2,%3").arg(m->rowCount()).arg(current.row()).arg(current.column());
        if (v->selectionModel())
            for (const QModelIndex &i : v->selectionModel()->selectedIndexes())
                s += QStringLiteral(" sel %1,%2").arg(i.row()).arg(i.column());
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                s += QLatin1Char('|') + m->data(m->index(r, c)).toString();
    }
    return s;
}

QStringList widgetStates(CTVRBaseFrm *screen)
{
    QStringList states{QString::number(screen->GetFunctionKeyMode())};
    if (CFunctionBar *bar = screen->functionBar())
        for (int key = 0; key < 12; ++key)
            states << QStringLiteral("F%1 %2 %3")
                          .arg(key + 1)
                          .arg(bar->GetKeyCommand(key))
                          .arg(bar->IsKeyEnabled(key));
    for (const QWidget *w : screen->findChildren<QWidget *>())
        if (w->isVisibleTo(screen))
            states << widgetState(w);
    return states;
}

ScreenState screenState(CTVRBaseFrm *screen)
{
    return {widgetStates(screen), screen->grab().toImage()};
}

// The picture is drawn only when the widgets agree.
bool showsAsOpened(CTVRBaseFrm *screen, const ScreenState &opened)
{
    return widgetStates(screen) == opened.widgets && screen->grab().toImage() == opened.picture;
}

// The keys of a screen worth pressing: print keys open their dialog, which
// is cancelled; help is left out.
std::vector<int> screenKeys(CTVRBaseFrm *screen)
{
    std::vector<int> keys;
    if (CFunctionBar *bar = screen->functionBar())
        for (int key = 1; key <= 10; ++key) {
            const QString caption = CFunctionBar::CommandCaption(bar->GetKeyCommand(key));
            if (bar->GetKeyCommand(key) > 0 && bar->IsKeyEnabled(key) && !caption.isEmpty() &&
                !caption.contains(QStringLiteral("ヘルプ")))
                keys.push_back(key);
        }
    return keys;
}

// Closes the windows the menu or a key opened, all but keep.
void closeScreens(CMainFrame *frame, const QMdiSubWindow *keep = nullptr)
{
    ScriptedMessageBoxes quiet;
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        if (w != keep && !w->inherits("CMainMenuFrm2"))
            w->close();
    SettleAndDeleteClosed();
}

// Every key of a screen the menu opened (and that was looked at): what it
// opens is looked at and cancelled. Each key is pressed on the screen as it
// opens with its boxes given their default answer and its dialogs
// cancelled: the menu's screen serves when it asked nothing on the way, and
// after a key that left it showing something else the screen is closed and
// opened again for the next key.
void walkScreenKeys(CMainFrame *frame, int id, CTVRBaseFrm *opened, bool asked, const QString &stage, FitLog &log)
{
    auto reopen = [&]() -> CTVRBaseFrm * {
        closeScreens(frame);
        ScriptedMessageBoxes quiet;
        DialogAnswerer cancel([](QDialog *) {});
        return OpenCommandScreen(frame, id);
    };
    QPointer<CTVRBaseFrm> screen = opened;
    if (asked)
        screen = reopen();
    else
        closeScreens(frame, screen); // whatever else the menu item opened
    if (!screen || !screen->functionBar())
        return;
    const std::vector<int> keys = screenKeys(screen);
    ScreenState fresh = screenState(screen);
    bool asOpened = true;
    for (size_t k = 0; k < keys.size(); ++k) {
        const int key = keys[k];
        SCOPED_TRACE(QStringLiteral("%1 F%2").arg(id).arg(key + 1).toStdString());
        if (!asOpened) {
            screen = reopen();
            if (!screen || !screen->functionBar())
                continue;
            fresh = screenState(screen);
        }
        {
            Watcher watcher(stage, log, [&](QDialog *dlg) {
                if (auto *asset = qobject_cast<CTVRSisanPropertyDlg *>(dlg))
                    walkAssetDialog(asset, stage, log);
            });
            screen->functionBar()->keyButton(key)->click();
            SettleAndDeleteClosed();
        }
        closeScreens(frame, screen);
        asOpened = k + 1 < keys.size() && screen && !screen->isClosed() &&
                   frame->mdiArea()->activeSubWindow() == screen && showsAsOpened(screen, fresh);
    }
}

// Every item of the menu on the bar: what it opens is looked at, and the
// keys of each screen it opens are walked.
void walkMenu(CMainFrame *frame, const QString &stage, FitLog &log, bool keys)
{
    for (int id : menuItems(frame)) {
        if (skipped(id))
            continue;
        QAction *action = frame->CommandAction(id);
        if (!action || !action->isEnabled())
            continue;
        SCOPED_TRACE(id);
        const auto before = frame->mdiArea()->subWindowList();
        QPointer<CTVRBaseFrm> screen;
        bool asked = false;
        {
            Watcher watcher(stage, log, [&](QDialog *dlg) {
                if (auto *asset = qobject_cast<CTVRSisanPropertyDlg *>(dlg))
                    walkAssetDialog(asset, stage, log);
            });
            action->trigger();
            SettleAndDeleteClosed();
            for (QMdiSubWindow *w : frame->mdiArea()->subWindowList()) {
                if (before.contains(w))
                    continue;
                QPointer<QMdiSubWindow> guard(w);
                if (auto *frm = qobject_cast<CTVRBaseFrm *>(w))
                    screen = frm;
                w->showMaximized();
                SettleAndDeleteClosed();
                if (guard)
                    look(w, windowName(w, stage), log);
            }
            asked = watcher.shown() > 0;
        }
        if (keys && screen && screen->functionBar())
            walkScreenKeys(frame, id, screen, asked, stage, log);
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            if (!before.contains(w))
                w->close();
        SettleAndDeleteClosed();
    }
}

// The asset dialog on every asset of the register and on a new one.
void walkAssets(const QString &stage, FitLog &log)
{
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    LoadCompanyEngine(&attrs, &life);
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load());
    for (int code : {1, 2, 3, 4, 5, -1}) {
        SCOPED_TRACE(code);
        Watcher watcher(stage, log, [&](QDialog *dlg) {
            if (auto *asset = qobject_cast<CTVRSisanPropertyDlg *>(dlg))
                walkAssetDialog(asset, stage, log);
        });
        CTVRSisanPropertyDlg::OpenAsset(TestApp().mainFrame(), &list, &attrs, code);
        SettleAndDeleteClosed();
    }
    // The used-asset life estimate opens only on a used asset of a kind
    // with a legal life: here with the longest life and elapsed period.
    Watcher watcher(stage, log);
    CTVRSisanProperty_TyuukosisanTaiyounensuuMitsumoriDlg estimate(TestApp().mainFrame());
    estimate.m_dKeisanmaeTaiyounensuu = 100;
    estimate.m_dKeikaTsukisuu = 1199;
    estimate.exec();
    SettleAndDeleteClosed();
}

} // namespace

TEST(TextFit, EveryDialogAndScreen)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    ASSERT_NE(frame, nullptr);
    frame->resize(1024, 768);
    SettleAndDeleteClosed();
    FitLog log;
    look(frame, QStringLiteral("none main frame"), log);
    walkMenu(frame, QStringLiteral("none"), log, false);
    for (const bool kojin : {false, true}) {
        const QString stage = kojin ? QStringLiteral("kojin") : QStringLiteral("corporation");
        SCOPED_TRACE(stage.toStdString());
        frame->OpenCompanyPath(companyFile(dir, stage, kojin));
        ASSERT_TRUE(AppData().isCompanyOpen());
        addAssets();
        SettleAndDeleteClosed();
        // The start screen the program opens with the company.
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList()) {
            w->showMaximized();
            SettleAndDeleteClosed();
            look(w, windowName(w, stage), log);
        }
        walkAssets(stage, log);
        walkMenu(frame, stage, log, true);
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        SettleAndDeleteClosed();
        ScriptedMessageBoxes boxes({IDYES});
        frame->CommandAction(32937)->trigger();
        SettleAndDeleteClosed();
        ASSERT_FALSE(AppData().isCompanyOpen());
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().size() << " texts do not fit:\n"
                                       << log.lines().join(QLatin1Char('\n')).toStdString();
}
