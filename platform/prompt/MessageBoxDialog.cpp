// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/prompt/MessageBoxDialog.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextOption>

#include "platform/prompt/MessageBox.h"

namespace {

struct Button {
    QMessageBox::StandardButton button;
    int reply;
    const char16_t *label;
};

QList<Button> buttonsOf(unsigned flags)
{
    const Button ok{QMessageBox::Ok, IDOK, u"OK"};
    const Button cancel{QMessageBox::Cancel, IDCANCEL, u"キャンセル"};
    const Button yes{QMessageBox::Yes, IDYES, u"はい"};
    const Button no{QMessageBox::No, IDNO, u"いいえ"};
    const Button abort{QMessageBox::Abort, IDABORT, u"中止"};
    const Button retry{QMessageBox::Retry, IDRETRY, u"再試行"};
    const Button ignore{QMessageBox::Ignore, IDIGNORE, u"無視"};
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
    }
}

// The screen the box comes up on: that of the window it opens over.
const QScreen *BoxScreen()
{
    if (const QWidget *active = QApplication::activeWindow())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

// The width of the label's text wrapped at width as the label wraps it: a
// run with no place to break (a long file name) stays wider.
int WrappedTextWidth(const QLabel *label, int width)
{
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    doc.setDefaultTextOption(option);
    doc.setPlainText(label->text());
    doc.setTextWidth(width);
    return int(std::ceil(doc.idealWidth()));
}

// A text taller than the screen leaves room for (a long list, one line per
// entry), or with a run wider than the screen that cannot be wrapped, goes
// into an area of its own that scrolls, so that the box, its buttons with
// it, stays on the screen and every character can be read. A text that
// fits is left as the box shows it.
void FitTextToScreen(QMessageBox &box)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    const QScreen *screen = BoxScreen();
    if (!label || !grid || !screen)
        return;
    if (grid->indexOf(label) < 0)
        return;
    const QRect available = screen->availableGeometry();
    // The box's title bar and frame, which the window system adds.
    const int frame = 2 * box.fontMetrics().height() + 16;
    // What the box needs besides its text: the buttons and the margins.
    grid->activate();
    const QSize unwrapped = label->sizeHint();
    const QSize total = grid->totalMinimumSize();
    const int rest = std::max(0, total.height() - unwrapped.height());
    const int room = available.height() - frame - rest;
    // Beside the text: the icon and the margins (and the frame).
    const int roomWidth = available.width() - frame - std::max(0, total.width() - unwrapped.width());
    // The widest the box lets its text be; narrower only wraps more.
    const int widest = std::max(200, std::min(available.width() / 2, 500));
    label->setWordWrap(true);
    const int textHeight = label->heightForWidth(std::min(unwrapped.width(), widest));
    label->setWordWrap(false);
    // Only a line wider than the room can hold a run too wide for it.
    const bool tooWide =
        unwrapped.width() > roomWidth && WrappedTextWidth(label, std::min(unwrapped.width(), widest)) > roomWidth;
    if (textHeight <= room && !tooWide)
        return;
    auto *area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("messageScroll"));
    area->setFrameShape(QFrame::NoFrame);
    // A run that cannot be wrapped is read by scrolling sideways.
    area->setHorizontalScrollBarPolicy(tooWide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area->setFocusPolicy(Qt::NoFocus);
    // The label's place in the box goes to the area; its old item is ours.
    delete grid->replaceWidget(label, area);
    area->setWidget(label);
    area->setWidgetResizable(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int scrollBar = area->verticalScrollBar()->sizeHint().width();
    const int width = std::min(unwrapped.width(), std::max(widest, available.width() - 480));
    area->setMinimumWidth(std::min(width, roomWidth - scrollBar) + scrollBar);
    const int sideways = tooWide ? area->horizontalScrollBar()->sizeHint().height() : 0;
    area->setFixedHeight(std::max(std::min(room, textHeight + sideways), 3 * box.fontMetrics().height()));
    grid->invalidate();
}

} // namespace

int ShowMessageBoxDialog(const QString &text, const QString &caption, unsigned flags)
{
    QMessageBox box;
    box.setWindowTitle(caption);
    // The program's texts are plain, whatever a name or a path put in them
    // looks like: never read as markup, which would drop a tag and the
    // line breaks.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    const QList<Button> buttons = buttonsOf(flags);
    QMessageBox::StandardButtons all;
    for (const Button &b : buttons)
        all |= b.button;
    box.setStandardButtons(all);
    for (const Button &b : buttons)
        box.button(b.button)->setText(QString::fromUtf16(b.label));
    const int def = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    FitTextToScreen(box);
    const auto clicked = QMessageBox::StandardButton(box.exec());
    for (const Button &b : buttons)
        if (b.button == clicked)
            return b.reply;
    return buttons.size() > 1 ? IDCANCEL : IDOK;
}
