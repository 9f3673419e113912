// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/DateCtrl.h"

#include <algorithm>
#include <vector>
#include <limits>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDate>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStyleOption>
#include <QTimer>

#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "controls/EditEx.h"
#include "controls/PasteMenu.h"
#include "controls/TVREditEx.h"
#include "controls/UiScale.h"

namespace
{

enum Part { Era, Year, Month, Day, PartCount };

// Days of a month for the spins: months outside 1-12 count 30.
int spinDaysInMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 30;
    return GetDaysInMonth(year, month);
}

// Up and down arrows at the right edge of a part edit: one widget drawing
// both halves (a dialog has many date fields; two tool buttons and a
// layout each made it slow to open). A click steps once when released; a
// held half steps again and again, like an auto-repeating button.
class SpinButtons : public QWidget
{
public:
    SpinButtons(QWidget *parent, std::function<void(int)> onStep) : QWidget(parent), m_onStep(std::move(onStep))
    {
        setFocusPolicy(Qt::NoFocus);
        m_repeat.setSingleShot(false);
        connect(&m_repeat, &QTimer::timeout, this, [this] {
            m_repeat.setInterval(kRepeatInterval);
            if (m_pressed != 0 && halfAt(m_cursor) == m_pressed)
                m_onStep(m_pressed);
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        for (const int delta : {1, -1}) {
            QStyleOption opt;
            opt.initFrom(this);
            opt.rect = halfRect(delta);
            opt.state |= QStyle::State_Raised;
            if (m_pressed == delta && halfAt(m_cursor) == delta)
                opt.state = (opt.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
            style()->drawPrimitive(delta > 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &opt, &p,
                                   this);
        }
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        m_cursor = e->position().toPoint();
        m_pressed = halfAt(m_cursor);
        m_repeat.start(kRepeatDelay);
        update();
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        m_cursor = e->position().toPoint();
        update();
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton || m_pressed == 0)
            return;
        m_repeat.stop();
        const int delta = m_pressed;
        m_pressed = 0;
        update();
        if (halfAt(e->position().toPoint()) == delta)
            m_onStep(delta);
    }

private:
    static constexpr int kRepeatDelay = 300;
    static constexpr int kRepeatInterval = 100;

    QRect halfRect(int delta) const
    {
        const int top = height() / 2;
        return delta > 0 ? QRect(0, 0, width(), top) : QRect(0, top, width(), height() - top);
    }
    int halfAt(const QPoint &pos) const
    {
        if (!rect().contains(pos))
            return 0;
        return pos.y() < height() / 2 ? 1 : -1;
    }

    std::function<void(int)> m_onStep;
    QTimer m_repeat;
    QPoint m_cursor;
    int m_pressed = 0; // +1 the upper half is held, -1 the lower, 0 none
};

// Digits of a part: an era year has two (令和 ends with its 82nd year, the
// era table with it), a Western year four; a part typed to its width moves
// on to the next.
int partWidth(Part p, bool western)
{
    if (p == Era)
        return 1;
    return p == Year && western ? 4 : 2;
}

} // namespace

struct CDateCtrl::Private {
    bool western = false;
    QColor background = Qt::white;
    CTVREditEx *parts[PartCount] = {};
    SpinButtons *spins[PartCount] = {};
    QLabel *guide = nullptr;
    int today = 0;

    int Number(Part p) const { return parts[p]->text().isEmpty() ? 0 : parts[p]->GetInt(); }
    int TodayDate() const
    {
        if (today > 0)
            return today;
        const QDate t = QDate::currentDate();
        return t.year() * 10000 + t.month() * 100 + t.day();
    }
    int Offset(int x) const { return ScaleX(x); }
    // A year shown whole even where it has more digits than are typed (a
    // stored date before 明治 shows its Western year in era mode).
    void ShowYear(int year)
    {
        CTVREditEx *edit = parts[Year];
        const int width = partWidth(Year, western);
        const int digits = int(QString::number(year).size());
        if (digits > width)
            edit->SetFormat(EF_NUMBER, digits, 0);
        edit->SetInt(year);
        if (digits > width)
            edit->SetFormat(EF_NUMBER, width, 0);
    }
};

CDateCtrl::CDateCtrl(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>()) {}

CDateCtrl::~CDateCtrl()
{
    delete d->guide;
}

bool CDateCtrl::Create(QWidget *pParent, int nID, const QColor &background, int x, int y)
{
    return Create(pParent, nID, background, x, y, IsWesternCalendar());
}

bool CDateCtrl::Create(QWidget *pParent, int nID, const QColor &background, int x, int y, bool western)
{
    setParent(pParent);
    setObjectName(QString::number(nID));
    d->western = western;
    d->background = background;
    setFocusPolicy(Qt::TabFocus);
    setGeometry(x, y + 1, ScaleX(240), ScaleY(18));
    setFont(ScaledControlFont(12));

    struct Layout {
        int id, eraX, westX, width;
    } layout[PartCount] = {{1000, 0, 0, 16}, {1100, 48, 0, 44}, {1200, 112, 64, 44}, {1300, 176, 128, 44}};
    const int spinW = ScaleX(11);
    for (int p = Era; p < PartCount; ++p) {
        auto *edit = new CTVREditEx(this, EF_NUMBER, partWidth(Part(p), western), 0);
        d->parts[p] = edit;
        edit->setObjectName(QString::number(layout[p].id));
        const int left = ScaleX(western ? layout[p].westX : layout[p].eraX);
        const int w = ScaleX(layout[p].width);
        const int h = ScaleY(18);
        edit->setAlignment(p == Era ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
        edit->ApplyChar(EDIT_KEY_DELETE);
        edit->SetBackColor(Qt::white, false);
        edit->m_crNormal = edit->m_crChanged = Qt::white;
        edit->m_bHighlightChanges = true;
        edit->m_bUserChanged = false;
        edit->m_bKeepTab = p != Day;
        // A part holds digits only; a paste (a drop too) fills the whole
        // date, or the part as typing the same digits would, or nothing.
        edit->m_bDigitsOnly = true;
        edit->m_pfnPaste = [this, edit](const QString &text) { PasteDate(edit, text); };
        if (p == Era) {
            edit->setGeometry(left, 0, w, h);
            if (western)
                edit->hide();
        } else {
            edit->setGeometry(left, 0, w - spinW, h);
            d->spins[p] = new SpinButtons(this, [this, edit](int delta) { Spin(edit, delta); });
            d->spins[p]->setObjectName(QString::number(layout[p].id + 1));
            d->spins[p]->setGeometry(left + w - spinW, 0, spinW, h);
        }
        edit->installEventFilter(this);
        connect(edit, &CTVREditEx::editKillFocus, this, [this, edit] {
            update();
            emit dateKillFocus(edit);
        });
        connect(edit, &CTVREditEx::editChange, this, qOverload<>(&QWidget::update));
    }
    // A part that has received its width in digits moves on by itself; Tab
    // moves on as well (eventFilter).
    for (int p = Era; p < Day; ++p)
        d->parts[p]->m_pNextPart = d->parts[p + 1];
    setFocusProxy(nullptr);
    return true;
}

QWidget *CDateCtrl::GuideWindow() const
{
    // Made when first needed: a dialog has many date fields and shows the
    // guide of at most one.
    if (!d->guide && d->parts[Era]) {
        d->guide = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        d->guide->setFrameShape(QFrame::Box);
        d->guide->setAutoFillBackground(true);
        QPalette gp = d->guide->palette();
        gp.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xE0));
        d->guide->setPalette(gp);
        d->guide->setFont(ScaledControlFont(12, 700));
        QStringList lines;
        for (int era = 5; era >= 1; --era)
            lines << QStringLiteral("%1 %2").arg(era).arg(GetEraName(unsigned(era - 1)));
        lines << QStringLiteral("0 なし");
        d->guide->setText(lines.join(u'\n'));
        d->guide->setObjectName(QStringLiteral("eraGuide"));
    }
    return d->guide;
}

bool CDateCtrl::IsWesternMode() const
{
    return d->western;
}

void CDateCtrl::SetToday(int yyyymmdd)
{
    d->today = yyyymmdd;
}

CTVREditEx *CDateCtrl::GetPart(int nPart) const
{
    if (d->western)
        return (nPart >= 0 && nPart < 3) ? d->parts[nPart + 1] : nullptr;
    return (nPart >= 0 && nPart < 4) ? d->parts[nPart] : nullptr;
}

void CDateCtrl::SetDate(int date)
{
    if (!d->parts[Era])
        return;
    if (date < 0) {
        for (CTVREditEx *p : d->parts)
            p->Clear();
        update();
        return;
    }
    const int year = date / 10000;
    if (year != 0) {
        if (d->western) {
            d->parts[Era]->Clear();
            d->ShowYear(year);
        } else {
            const int era = GetEraIndexOfDate(date);
            const int eraYear = era > 0 ? year - EraStartTable[era - 1] / 10000 + 1 : year;
            d->parts[Era]->SetInt(era);
            d->ShowYear(eraYear);
        }
    }
    const int month = date % 10000 / 100;
    if (month != 0)
        d->parts[Month]->SetInt(month);
    const int day = date % 100;
    if (day != 0)
        d->parts[Day]->SetInt(day);
    update();
}

int CDateCtrl::GetDate() const
{
    if (IsEmpty())
        return -1;
    qint64 year = d->Number(Year);
    if (!d->western) {
        const int era = d->Number(Era);
        if (era < 1 || era > 5)
            return kNoDay;
        year = EraYearToWesternYear(era, int(year));
    }
    const qint64 date = year * 10000 + qint64(d->Number(Month)) * 100 + d->Number(Day);
    return date >= 0 && date <= std::numeric_limits<int>::max() ? int(date) : kNoDay;
}

bool CDateCtrl::IsEmpty() const
{
    if (!d->parts[Era])
        return true;
    for (int p = d->western ? Year : Era; p < PartCount; ++p)
        if (!d->parts[p]->text().isEmpty())
            return false;
    return true;
}

bool CDateCtrl::IsValid() const
{
    if (!d->parts[Era])
        return false;
    const auto typed = [this](Part p) { return d->parts[p]->text().isEmpty() ? -1 : d->Number(p); };
    return TypedDate(d->western, typed(Era), typed(Year), typed(Month), typed(Day)) != -1;
}

bool CDateCtrl::HoldsNoDay() const
{
    return !IsEmpty() && !IsValid();
}

namespace
{

// The whole date as the shown parts' digits in a row, each part's digits
// as a number (no leading zeros); empty when the text is anything else.
QStringList wholeDateDigits(const QString &text, const std::vector<int> &widths)
{
    QString digits = sjis::toHalfWidth(text).trimmed();
    qsizetype needed = 0;
    for (const int w : widths)
        needed += w;
    const bool allDigits =
        std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!allDigits || digits.isEmpty() || digits.size() != needed)
        return {};
    QStringList out;
    for (const int w : widths) {
        out << QString::number(digits.left(w).toInt());
        digits.remove(0, w);
    }
    return out;
}

// The digits of a part's paste (full-width ones as digits, surrounding
// spaces and a trailing line end dropped); empty when it holds anything
// else.
QString partDigits(const QString &text)
{
    QString t = sjis::toHalfWidth(text);
    const qsizetype nl = t.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (nl >= 0)
        t.truncate(nl);
    t = t.trimmed();
    const bool allDigits = std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return allDigits ? t : QString();
}

} // namespace

void CDateCtrl::PasteDate(CTVREditEx *into, const QString &text)
{
    // The whole date as its parts' digits in a row: era number, year, month
    // and day (7 digits), or a Western year, month and day (8). Anything
    // else is refused and the parts stay as they are.
    const int first = d->western ? Year : Era;
    std::vector<int> widths;
    for (int p = first; p < PartCount; ++p)
        widths.push_back(partWidth(Part(p), d->western));
    const QStringList digits = wholeDateDigits(text, widths);
    if (!digits.isEmpty()) {
        for (int p = first; p < PartCount; ++p) {
            // As typed: a user change, shown as one.
            d->parts[p]->SetValue(digits[p - first], true);
        }
        into->selectAll();
    } else if (!into->PasteAsTyped(text)) {
        // Not what typing into this part could give either (it has beeped).
        return;
    }
    update();
    QMetaObject::invokeMethod(
        this, [this, into] { emit dateKillFocus(into); }, Qt::QueuedConnection);
}

QString CDateCtrl::GetDateText() const
{
    if (!d->parts[Era])
        return QString();
    QString out;
    if (!d->western) {
        const int era = d->Number(Era);
        if (era >= 1 && era <= 5)
            out = GetEraName(unsigned(era - 1));
    }
    return out + d->parts[Year]->text() + u'年' + d->parts[Month]->text() + u'月' + d->parts[Day]->text() +
           u'日';
}

void CDateCtrl::Spin(CTVREditEx *part, int delta)
{
    const auto notify = [this, part] {
        update();
        QMetaObject::invokeMethod(
            this, [this, part] { emit dateKillFocus(part); }, Qt::QueuedConnection);
    };
    if (part->text().isEmpty()) {
        SetDate(d->TodayDate());
        notify();
        return;
    }
    const int today = d->TodayDate();
    const auto read = [this, today](Part p) {
        if (!d->parts[p]->text().isEmpty())
            return d->Number(p);
        if (p == Year)
            return d->western ? today / 10000 : GetEraYearOfDate(today);
        return p == Month ? today / 100 % 100 : today % 100;
    };
    const auto clampDay = [this, &read](int day, bool force) {
        const int western = GetDate() / 10000;
        const int last = spinDaysInMonth(western, read(Month));
        const int clamped = day <= 0 ? 1 : std::min(day, last);
        if (force || clamped != read(Day))
            d->parts[Day]->SetInt(clamped);
    };
    if (part == d->parts[Year]) {
        const int year = read(Year);
        const int next = std::clamp(year + delta, 0, d->western ? 9999 : 99);
        if (next == year)
            return;
        d->parts[Year]->SetDouble(next);
        const int month = read(Month);
        if (month < 1 || month > 12)
            d->parts[Month]->SetInt(month < 1 ? 1 : 12);
        clampDay(read(Day), false);
    } else if (part == d->parts[Month]) {
        const int month = read(Month);
        const int next = std::clamp(month + delta, 1, 12);
        if (next == month)
            return;
        d->parts[Month]->SetInt(next);
        clampDay(read(Day), false);
    } else if (part == d->parts[Day]) {
        const int day = read(Day);
        const int western = GetDate() / 10000;
        const int next = std::clamp(day + delta, 1, spinDaysInMonth(western, read(Month)));
        if (next == day)
            return;
        d->parts[Day]->SetInt(next);
    } else {
        return;
    }
    notify();
}

void CDateCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), d->background);
    if (!d->parts[Era])
        return;
    p.setPen(Qt::black);
    const int h = ScaleY(18);
    if (!d->western) {
        const int era = d->Number(Era);
        const QString name = (era >= 1 && era <= 5 && !d->parts[Era]->text().isEmpty())
                                 ? GetEraName(unsigned(era - 1))
                                 : QString();
        p.drawText(QRect(0, 0, ScaleX(43), h), Qt::AlignRight | Qt::AlignVCenter, name);
    }
    const int base = d->western ? 44 : 92;
    const QString labels[] = {QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")};
    for (int i = 0; i < 3; ++i)
        p.drawText(QRect(ScaleX(base + 64 * i), 0, ScaleX(20), h), Qt::AlignCenter, labels[i]);
}

void CDateCtrl::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    for (CTVREditEx *part : d->parts) {
        if (part && part->isVisible()) {
            part->setFocus(e->reason());
            return;
        }
    }
}

bool CDateCtrl::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab ||
                                          static_cast<QKeyEvent *>(e)->key() == Qt::Key_Backtab)) {
        // Tab (also with Shift) steps to the next part at once, so that the
        // keys typed after it reach that part however fast they follow; the
        // part then keeps the key from the dialog's own navigation. The day
        // part lets the dialog move the focus out of the control. A Tab
        // that ends a part the focus has already left by its width is
        // taken where it lands.
        const int p = int(std::find(std::begin(d->parts), std::end(d->parts), watched) - std::begin(d->parts));
        if (p < PartCount && d->parts[p]->TakeTabAfterAdvance())
            return true;
        if (p < Day && !d->parts[p]->isReadOnly() && d->parts[p + 1]->isVisible())
            d->parts[p + 1]->setFocus(Qt::TabFocusReason);
    }
    if (d->parts[Era] && watched == d->parts[Era]) {
        if (e->type() == QEvent::FocusIn) {
            GuideWindow();
            const QPoint at = d->parts[Era]->mapToGlobal(QPoint(0, d->parts[Era]->height() - 1));
            d->guide->move(at);
            d->guide->resize(ScaleX(45), ScaleY(88));
            d->guide->show();
        } else if ((e->type() == QEvent::FocusOut || e->type() == QEvent::Hide) && d->guide) {
            d->guide->hide();
        }
    }
    return QWidget::eventFilter(watched, e);
}

namespace
{

// The shown parts of a chain, in order.
template <typename Part> std::vector<Part *> shownParts(const std::vector<QPointer<Part>> &parts)
{
    std::vector<Part *> shown;
    for (const QPointer<Part> &p : parts)
        if (p && !p->isHidden())
            shown.push_back(p);
    return shown;
}

// What enters a chain of plain date parts other than a key typed at a time:
// a paste of any kind (Ctrl+V, Shift+Insert, the context menu, the middle
// button, a drop) fills the whole date, or the part as its digits typed
// there would, or is refused; what an input method commits is typed a
// digit at a time, moving on as the keys do.
class PlainDatePartChain : public QObject
{
public:
    PlainDatePartChain(std::vector<QPointer<QLineEdit>> parts, QObject *owner)
        : QObject(owner), m_parts(std::move(parts))
    {
        for (const QPointer<QLineEdit> &p : m_parts)
            p->installEventFilter(this);
    }

    // True while a paste fills the parts or a part: no part moves the
    // focus on.
    bool Filling() const { return m_filling; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *part = qobject_cast<QLineEdit *>(watched);
        if (!part || part->isReadOnly())
            return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto *k = static_cast<QKeyEvent *>(e);
            const bool shiftInsert = k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier;
            if (!k->matches(QKeySequence::Paste) && !shiftInsert)
                return false;
            Paste(part, QApplication::clipboard() ? QApplication::clipboard()->text() : QString());
            return true;
        }
        case QEvent::ContextMenu: {
            QMenu *menu = MenuPastingThrough(part, this, [this, into = QPointer<QLineEdit>(part)] {
                if (into)
                    Paste(into, QApplication::clipboard()->text());
            });
            menu->popup(static_cast<QContextMenuEvent *>(e)->globalPos());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (static_cast<QMouseEvent *>(e)->button() != Qt::MiddleButton)
                return false;
            const QClipboard *clip = QApplication::clipboard();
            if (clip && clip->supportsSelection()) {
                // A part is taken whole by the mouse, as a click selects it.
                part->selectAll();
                Paste(part, clip->text(QClipboard::Selection));
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(e);
            if (drop->mimeData() && drop->mimeData()->hasText()) {
                drop->acceptProposedAction();
                // The drag has moved the caret: the part is taken whole.
                part->selectAll();
                Paste(part, drop->mimeData()->text());
            } else {
                drop->ignore();
            }
            return true;
        }
        case QEvent::InputMethod: {
            auto *im = static_cast<QInputMethodEvent *>(e);
            if (im->commitString().isEmpty())
                return false;
            // The composition is ended without its text, then what was
            // committed typed into whichever part has the focus by then.
            QInputMethodEvent cleared;
            QApplication::sendEvent(part, &cleared);
            Type(part, sjis::toHalfWidth(im->commitString()));
            im->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    void Paste(QLineEdit *into, const QString &text)
    {
        const std::vector<QLineEdit *> shown = shownParts(m_parts);
        std::vector<int> widths;
        for (const QLineEdit *p : shown)
            widths.push_back(p->maxLength());
        const QStringList digits = wholeDateDigits(text, widths);
        const QScopedValueRollback filling(m_filling, true);
        if (!digits.isEmpty()) {
            for (size_t i = 0; i < shown.size(); ++i) {
                // As typed: the dialog hears of each part's change.
                shown[i]->setText(digits[qsizetype(i)]);
                Q_EMIT shown[i]->textEdited(shown[i]->text());
            }
            into->selectAll();
            return;
        }
        // Else what typing the same characters into this part gives: its
        // digits (full-width ones as digits) in place of the selection,
        // within its width; anything else is refused.
        const QString typed = partDigits(text);
        const int at = into->hasSelectedText() ? into->selectionStart() : into->cursorPosition();
        const int cut = into->hasSelectedText() ? int(into->selectedText().size()) : 0;
        const QString value = into->text().left(at) + typed + into->text().mid(at + cut);
        if (typed.isEmpty() || (into->maxLength() > 0 && value.size() > into->maxLength())) {
            QApplication::beep();
            return;
        }
        into->setText(value);
        into->setCursorPosition(at + int(typed.size()));
        Q_EMIT into->textEdited(into->text());
    }

    void Type(QLineEdit *into, const QString &text)
    {
        for (const QChar c : text) {
            if (c < u'0' || c > u'9')
                continue;
            // Each digit goes where the focus is when it comes, as a key.
            QLineEdit *at = into;
            for (const QPointer<QLineEdit> &p : m_parts)
                if (p && p->hasFocus())
                    at = p;
            at->insert(QString(c));
        }
    }

    std::vector<QPointer<QLineEdit>> m_parts;
    bool m_filling = false;
};

} // namespace

void ChainDateParts(std::initializer_list<QLineEdit *> parts)
{
    std::vector<QPointer<QLineEdit>> chain;
    for (QLineEdit *part : parts)
        if (part)
            chain.emplace_back(part);
    if (chain.empty())
        return;
    auto *rule = new PlainDatePartChain(chain, chain.front());
    QLineEdit *previous = nullptr;
    for (QLineEdit *part : parts) {
        if (!part)
            continue;
        if (previous)
            QObject::connect(previous, &QLineEdit::textEdited, part, [from = previous, part, chainRule = QPointer<PlainDatePartChain>(rule)] {
                if (chainRule && chainRule->Filling())
                    return;
                if (from->hasFocus() && from->text().size() >= from->maxLength() &&
                    from->cursorPosition() == from->text().size() && part->isVisible() && part->isEnabled()) {
                    part->setFocus(Qt::TabFocusReason);
                    part->selectAll();
                }
            });
        previous = part;
    }
}

void PasteWholeDateIntoParts(std::initializer_list<CEditEx *> parts, std::function<void()> filled)
{
    std::vector<QPointer<CEditEx>> chain;
    for (CEditEx *part : parts)
        if (part)
            chain.emplace_back(part);
    for (const QPointer<CEditEx> &part : chain) {
        // A date's part holds digits alone, typed or pasted: no sign or point.
        part->m_bDigitsOnly = true;
        part->m_pfnPaste = [chain, filled, into = part.data()](const QString &text) {
            std::vector<int> widths;
            for (const QPointer<CEditEx> &p : chain)
                widths.push_back(p ? p->Model().Width() : 0);
            const QStringList digits = wholeDateDigits(text, widths);
            if (!digits.isEmpty()) {
                for (size_t i = 0; i < chain.size(); ++i)
                    if (chain[i])
                        chain[i]->SetValue(digits[qsizetype(i)], true); // as typed: a user change
                into->selectAll();
            } else if (!into->PasteAsTyped(text)) {
                // Not what typing into this part could give either (it has beeped).
                return;
            }
            if (filled)
                filled();
        };
    }
}
