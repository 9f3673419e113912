// SPDX-License-Identifier: GPL-3.0-or-later
// Every editable field of a screen, taken from the screen's own field
// list, fed each way text gets into a field (keys, the paste keys, the
// context menu, the middle button, a drop, an input method's commit) with
// a valid value, an invalid one and one longer than the field, then saved
// through the screen's own save and read back: what the screen shows, what
// is stored and (where the screen prints) what prints agree, or the entry
// was refused and nothing changed. The results make a table (field × way →
// result) written to a file and printed.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <QUrl>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>

#include "controls/EditEx.h"
#include "support/TextEntry.h"
#include "platform/prompt/MessageBox.h"
#include "support/TestSupport.h"

namespace fieldsweep {

enum class Way { Keys, CtrlV, ShiftInsert, ContextMenu, MiddleButton, Drop, InputMethod };
inline constexpr Way kWays[] = {Way::Keys,         Way::CtrlV, Way::ShiftInsert, Way::ContextMenu,
                                Way::MiddleButton, Way::Drop,  Way::InputMethod};

inline QString WayName(Way way)
{
    switch (way) {
    case Way::Keys: return QStringLiteral("keys");
    case Way::CtrlV: return QStringLiteral("Ctrl+V");
    case Way::ShiftInsert: return QStringLiteral("Shift+Insert");
    case Way::ContextMenu: return QStringLiteral("menu");
    case Way::MiddleButton: return QStringLiteral("middle");
    case Way::Drop: return QStringLiteral("drop");
    case Way::InputMethod: return QStringLiteral("IME");
    }
    return {};
}

// The ways swept: those TAVRO_FIELD_SWEEP_WAYS names (their table names,
// comma-separated), else every way.
inline bool WayPicked(Way way)
{
    const QString picked = qEnvironmentVariable("TAVRO_FIELD_SWEEP_WAYS");
    return picked.isEmpty() || picked.split(u',').contains(WayName(way));
}

enum class Kind { Valid, Invalid, PastWidth };
inline constexpr Kind kKinds[] = {Kind::Valid, Kind::Invalid, Kind::PastWidth};

// What a field holds, as the values put into it are chosen: digits (a
// number, a date's part, a code, a one-line text), or a text of kanji or
// of katakana (a multi-line cell of a form).
enum class Holds { Digits, Kanji, Kana };

// One field as the screen lists it: a name for the table, its edit (a
// line edit or a multi-line text edit) and how much it holds (characters,
// for a kanji or kana text bytes; 0: not known, the value past the width
// is then 40 digits).
struct Field {
    QString name;
    QWidget *widget = nullptr;
    int width = 0;
    int index = -1; // the screen's own number for it
    Holds holds = Holds::Digits;
};

// How many characters an edit holds: the program's own edit by its format
// (its line edit's limit also counts the separators and the point), a plain
// line edit by its limit; 0 where neither says.
inline int WidthOf(const QLineEdit *edit)
{
    if (const auto *ex = qobject_cast<const CEditEx *>(edit); ex && ex->Model().Width() > 0)
        return ex->Model().Width();
    return edit->maxLength() < 32767 ? edit->maxLength() : 0;
}


// The text an edit holds, whichever kind of edit it is.
inline QString TextOf(const QWidget *w)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return line->text();
    if (const auto *multi = qobject_cast<const QPlainTextEdit *>(w))
        return multi->toPlainText();
    return QStringLiteral("(no edit)");
}

// Whether the edit has the focus (a multi-line edit's or its viewport).
inline bool HasFocus(const QWidget *w)
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus || !w)
        return false;
    if (focus == w)
        return true;
    const auto *multi = qobject_cast<const QPlainTextEdit *>(w);
    return multi && focus == multi->viewport();
}

// Characters of the kanji and kana values, taken in turn for a value of
// a given length.
inline QString Repeated(const QString &chars, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += chars[i % chars.size()];
    return out;
}

// The value of each kind for a field: digits fit every kind of field (a
// number, a date's part, a code, a text); 「1e5」 is no number; the last
// is longer than the field holds. The valid value differs from what the
// field holds before (before, as Normalised gives it), so that a value
// refused never reads as taken; a field of one character gets one digit
// (a value past its width is the third kind's).
//
// A kanji or kana text gets 「東京」 or 「トウキョウ」 (「大阪」, 「オオサカ」
// where it holds that), a tab inside it as the invalid one, and as the
// long one full-width characters (two bytes each) past its width in bytes.
inline QString ValueFor(Kind kind, const Field &f, const QString &before = QString())
{
    if (f.holds != Holds::Digits) {
        const bool kanji = f.holds == Holds::Kanji;
        const QString valid = kanji ? QStringLiteral("東京") : QStringLiteral("トウキョウ");
        const QString other = kanji ? QStringLiteral("大阪") : QStringLiteral("オオサカ");
        switch (kind) {
        case Kind::Valid: return before == valid ? other : valid;
        case Kind::Invalid: return kanji ? QStringLiteral("東\t京") : QStringLiteral("トウ\tキョウ");
        case Kind::PastWidth:
            return Repeated(kanji ? QStringLiteral("東京大阪名古屋") : QStringLiteral("トウキョウオオサカ"),
                            (f.width > 0 ? f.width : 80) / 2 + 2);
        }
        return {};
    }
    switch (kind) {
    case Kind::Valid:
        if (f.width == 1)
            return before == QLatin1String("5") ? QStringLiteral("4") : QStringLiteral("5");
        return before == QLatin1String("12") ? QStringLiteral("11") : QStringLiteral("12");
    case Kind::Invalid: return QStringLiteral("1e5");
    case Kind::PastWidth: {
        QString digits;
        const int n = f.width > 0 ? f.width + 3 : 40;
        for (int i = 0; i < n; ++i)
            digits += QChar(u'1' + i % 9);
        return digits;
    }
    }
    return {};
}

// A value as a screen shows, stores and prints it, compared: blanks and
// thousands separators left out, a number without leading zeros.
inline QString Normalised(QString text)
{
    text = text.trimmed();
    text.remove(QLatin1Char(','));
    text.remove(QChar(0x3000));
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok && text.size() < 19)
        return QString::number(n);
    return text;
}

// What a screen is asked for by the sweep.
struct Screen {
    QString name;
    // The fields to sweep, from the screen's own list.
    std::function<std::vector<Field>()> fields;
    // The field made the one being typed into (as a click into it).
    std::function<void(const Field &)> enter;
    // The field left (as Tab), so that the screen takes what it holds.
    std::function<void(const Field &)> leave;
    // The screen's own save; false with the message when it refused.
    std::function<bool(QString *message)> save;
    // After a refused save: the screen back to what is stored.
    std::function<void()> discard;
    // The field's value as stored in the company file, shown on the
    // screen, and printed ("" where the screen prints nothing cheaply: not
    // compared then).
    std::function<QString(const Field &)> stored, shown, printed;
    // Where the screen makes its edits afresh on reading back: the field's
    // edit as it is now.
    std::function<QWidget *(const Field &)> locate;
    // Whether the screen derives the field's value from others (it may
    // change with them): where the fields put in after it changed what it
    // took, its result is marked "derived" in the table.
    std::function<bool(const Field &)> derived;
};

struct Row {
    QString screen, field;
    std::map<std::pair<int, int>, QString> results; // (way, kind) → result
};

// The table of every screen swept so far, in the order swept.
inline std::vector<Row> &Table()
{
    static std::vector<Row> rows;
    return rows;
}

// The first line of a message (a line may end with CR LF).
inline QString FirstLine(const QString &message)
{
    return message.left(message.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]"))));
}

inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// How a refused group is tried again: a screen that refuses a save puts
// the focus back on the field it names, so that field gets a save of its
// own and the rest stay together; where the focus names none of the
// group, the group is halved.
inline std::vector<std::vector<size_t>> SplitRefused(const std::vector<size_t> &group, size_t named)
{
    const auto it = std::find(group.begin(), group.end(), named);
    if (it != group.end()) {
        std::vector<size_t> rest(group.begin(), it);
        rest.insert(rest.end(), it + 1, group.end());
        return {{named}, rest};
    }
    const auto half = group.begin() + qsizetype(group.size() / 2);
    return {std::vector<size_t>(group.begin(), half), std::vector<size_t>(half, group.end())};
}

// The field whose edit has the focus, else SIZE_MAX.
inline size_t FocusedField(const std::vector<QWidget *> &edits)
{
    const auto it = std::find_if(edits.begin(), edits.end(), [](const QWidget *w) { return HasFocus(w); });
    return it == edits.end() ? SIZE_MAX : size_t(it - edits.begin());
}

// One character typed into whatever has the focus when it comes (else
// into w): a character outside ASCII as a key that carries it as its text,
// as a keyboard of its script sends it.
inline void TypeChar(QWidget *w, QChar c)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *to = focus ? focus : w;
    if (c.unicode() < 0x80)
        QTest::keyClicks(to, QString(c));
    else
        QTest::sendKeyEvent(QTest::Click, to, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// The context menu's paste of a multi-line edit: the menu is asked for
// over its viewport (where the mouse is) and its paste chosen, whether the
// edit runs the menu on its own or leaves it shown.
inline void PasteByMenu(QPlainTextEdit *edit, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QWidget *port = edit->viewport();
    const QPoint at(3, port->height() / 2);
    bool chosen = false;
    QString problem;
    QTimer::singleShot(0, edit, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            problem = QStringLiteral("no context menu");
            return;
        }
        QAction *paste = nullptr;
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QCoreApplication::translate("QWidgetTextControl", "&Paste")))
                paste = action;
        menu->close();
        if (!paste || !paste->isEnabled()) {
            problem = QStringLiteral("no paste in the context menu");
            for (QAction *action : menu->actions())
                problem += u' ' + action->text() + (action->isEnabled() ? u'+' : u'-');
            return;
        }
        QApplication::setActiveWindow(edit->window());
        edit->setFocus(Qt::PopupFocusReason);
        paste->trigger();
        chosen = true;
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
    QApplication::sendEvent(port, &menuEvent);
    for (int i = 0; i < 20 && !chosen && problem.isEmpty(); ++i)
        QApplication::processEvents();
    EXPECT_TRUE(chosen) << problem.toStdString();
}

// The text put into the focused multi-line edit by way, over what it
// holds: the keys to the edit, the mouse's ways to its viewport.
inline void Put(QPlainTextEdit *edit, Way way, const QString &text)
{
    edit->selectAll();
    QWidget *port = edit->viewport();
    switch (way) {
    case Way::Keys:
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text)
            TypeChar(edit, c);
        break;
    // The entry of the text at once settles what it set going itself.
    case Way::CtrlV: EnterText(edit, TextEntry::CtrlV, text); return;
    case Way::ShiftInsert: EnterText(edit, TextEntry::ShiftInsert, text); return;
    case Way::ContextMenu: PasteByMenu(edit, text); break;
    case Way::MiddleButton: EnterText(port, TextEntry::MiddleButton, text); return;
    case Way::Drop: EnterText(port, TextEntry::Drop, text); return;
    case Way::InputMethod: EnterText(edit, TextEntry::InputMethod, text); return;
    }
    Settle();
}

// The text put into the focused edit by way, over what it holds.
inline void Put(QLineEdit *edit, Way way, const QString &text)
{
    edit->selectAll();
    switch (way) {
    case Way::Keys:
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Each key into whatever has the focus when it comes.
        for (const QChar c : text)
            TypeChar(edit, c);
        break;
    // The entry of the text at once settles what it set going itself.
    case Way::CtrlV: EnterText(edit, TextEntry::CtrlV, text); return;
    case Way::ShiftInsert: EnterText(edit, TextEntry::ShiftInsert, text); return;
    case Way::ContextMenu: EnterText(edit, TextEntry::ContextMenu, text); return;
    case Way::MiddleButton: EnterText(edit, TextEntry::MiddleButton, text); return;
    case Way::Drop: EnterText(edit, TextEntry::Drop, text); return;
    case Way::InputMethod: EnterText(edit, TextEntry::InputMethod, text); return;
    }
    Settle();
}

// The text put into the focused edit by way, whichever kind it is.
inline void Put(QWidget *w, Way way, const QString &text)
{
    // A field an earlier round disabled or made read-only (the asset's
    // dates decide which fields the dialog offers) has no focus, menu or
    // drop for the user: nothing is put in, and the round finds it as it
    // was.
    const auto *line0 = qobject_cast<QLineEdit *>(w);
    const auto *multi0 = qobject_cast<QPlainTextEdit *>(w);
    if (w && (!w->isEnabled() || (line0 && line0->isReadOnly()) || (multi0 && multi0->isReadOnly())))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(w))
        Put(line, way, text);
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(w))
        Put(multi, way, text);
    else
        ADD_FAILURE() << "no edit to put into";
}

// The field's edit: where the screen makes its edits again (a screen read
// back by opening it afresh), found again by the screen.
inline QWidget *EditOf(const Screen &s, const Field &f)
{
    return s.locate ? s.locate(f) : f.widget;
}

// The result of one field after a saved round, shown being what the
// screen showed as it was saved: "ok" (taken as entered; shown, stored and
// printed agree), "ok「x」" (taken as x), "refused" (nothing changed), else
// what disagrees.
inline QString Judge(const Screen &s, const Field &f, const QString &before, const QString &entered,
                     const QString &shownAtSave)
{
    const QString stored = Normalised(s.stored(f)), shown = Normalised(shownAtSave);
    const QString printed = s.printed ? Normalised(s.printed(f)) : stored;
    if (stored != shown || stored != printed)
        return QStringLiteral("FAIL shown「%1」stored「%2」printed「%3」").arg(shown, stored, printed);
    if (stored == Normalised(entered))
        return QStringLiteral("ok");
    if (stored == before)
        return QStringLiteral("refused");
    return QStringLiteral("ok「%1」").arg(stored);
}

// Sweeps every field of the screen each way with each value. A round puts
// one way's value of one kind into every field and saves once; when the
// screen refuses that save, the round is done again in parts (the field
// the screen names by the focus on its own, else halves), down to a field
// at a time.
inline void Sweep(const Screen &s)
{
    const std::vector<Field> fields = s.fields();
    ASSERT_FALSE(fields.empty()) << s.name.toStdString();
    std::vector<Row> rows(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        rows[i].screen = s.name;
        rows[i].field = fields[i].name;
    }
    const bool selection = QApplication::clipboard()->supportsSelection();
    for (const Way way : kWays) {
        if (!WayPicked(way))
            continue;
        for (const Kind kind : kKinds) {
            const std::pair<int, int> key{int(way), int(kind)};
            if (way == Way::MiddleButton && !selection) {
                for (Row &r : rows)
                    r.results[key] = QStringLiteral("n/a");
                continue;
            }
            auto putInto = [&](const Field &f, const QString &value) {
                SCOPED_TRACE((s.name + u' ' + f.name + u' ' + WayName(way)).toStdString());
                s.enter(f);
                Put(EditOf(s, f), way, value);
                s.leave(f);
            };
            // A group of fields put in and saved together; a group the
            // screen refuses is split (the field it names by the focus on
            // its own, else halved) until each field refused has had a
            // save of its own.
            std::function<void(const std::vector<size_t> &)> tryGroup = [&](const std::vector<size_t> &group) {
                std::vector<QString> before, entered, taken, shown;
                for (const size_t i : group) {
                    before.push_back(Normalised(s.stored(fields[i])));
                    entered.push_back(ValueFor(kind, fields[i], before.back()));
                }
                for (size_t k = 0; k < group.size(); ++k) {
                    putInto(fields[group[k]], entered[k]);
                    taken.push_back(Normalised(s.shown(fields[group[k]])));
                }
                for (const size_t i : group)
                    shown.push_back(s.shown(fields[i]));
                QString message;
                if (s.save(&message)) {
                    for (size_t k = 0; k < group.size(); ++k) {
                        const Field &f = fields[group[k]];
                        QString result = Judge(s, f, before[k], entered[k], shown[k]);
                        // Changed by the fields put in after it.
                        if (s.derived && s.derived(f) && result.startsWith(QStringLiteral("ok「")) &&
                            Normalised(shown[k]) != taken[k])
                            result += QStringLiteral(" derived");
                        rows[group[k]].results[key] = result;
                    }
                    return;
                }
                std::vector<QWidget *> edits;
                for (const Field &f : fields)
                    edits.push_back(EditOf(s, f));
                const size_t named = FocusedField(edits);
                s.discard();
                if (group.size() > 1) {
                    for (const std::vector<size_t> &part : SplitRefused(group, named))
                        if (!part.empty())
                            tryGroup(part);
                    return;
                }
                // Refused at the save: nothing may have changed.
                const size_t i = group.front();
                const QString stored = Normalised(s.stored(fields[i]));
                const QString back = Normalised(s.shown(fields[i]));
                rows[i].results[key] =
                    stored == before.front() && back == before.front()
                        ? QStringLiteral("refused「%1」").arg(FirstLine(message))
                        : QStringLiteral("FAIL refused yet shown「%1」stored「%2」").arg(back, stored);
            };
            std::vector<size_t> all(fields.size());
            for (size_t i = 0; i < all.size(); ++i)
                all[i] = i;
            tryGroup(all);
        }
    }
    for (const Row &r : rows) {
        for (const auto &[key, result] : r.results)
            EXPECT_FALSE(result.startsWith(QLatin1String("FAIL")))
                << r.screen.toStdString() << " " << r.field.toStdString() << " "
                << WayName(Way(key.first)).toStdString() << " "
                << (key.second == 0 ? "valid" : key.second == 1 ? "invalid" : "past width") << ": "
                << result.toStdString();
        Table().push_back(r);
    }
}

// The editable edits of a dialog, walked from its widget tree: every line
// or multi-line edit shown, enabled and writable that the dialog numbers (its object
// name), the edit of a combo box or spin box left to its owner.
inline std::vector<Field> DialogFields(QWidget *dialog)
{
    std::vector<Field> fields;
    for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
        bool number = false;
        const int id = edit->objectName().toInt(&number);
        if (!number || !edit->isVisibleTo(dialog) || !edit->isEnabled() || edit->isReadOnly())
            continue;
        if (edit->parentWidget() && (edit->parentWidget()->inherits("QComboBox") ||
                                     edit->parentWidget()->inherits("QAbstractSpinBox")))
            continue;
        fields.push_back({edit->objectName(), edit, WidthOf(edit), id,
                          Holds::Digits});
    }
    // A multi-line edit the dialog numbers: a text, of no width known.
    for (QPlainTextEdit *edit : dialog->findChildren<QPlainTextEdit *>()) {
        bool number = false;
        const int id = edit->objectName().toInt(&number);
        if (number && edit->isVisibleTo(dialog) && edit->isEnabled() && !edit->isReadOnly())
            fields.push_back({edit->objectName(), edit, 0, id, Holds::Kanji});
    }
    std::sort(fields.begin(), fields.end(), [](const Field &a, const Field &b) { return a.index < b.index; });
    return fields;
}

// A modal dialog saved by its OK button and read back by opening it again.
struct Dialog {
    QString name;
    // Opens the dialog as the user does; the body is run on it once shown
    // (the dialog is rejected if the body leaves it open).
    std::function<void(const std::function<void(QDialog *)> &body)> run;
    // The button that saves and closes.
    int okId = 1;
};

// Sweeps a modal dialog: each round opens it (reading back what the round
// before saved), puts one way's value of one kind into every field and
// saves with OK; a save refused (the dialog stays open) is done again in
// parts down to the field refused, and what is read back then must be what
// was there.
inline void SweepDialog(const Dialog &d)
{
    std::vector<Field> fields;
    std::vector<QString> names;
    std::map<QString, QString> readBack; // object name → text at the last opening
    auto open = [&](const std::function<void(QDialog *)> &body) {
        bool ran = false;
        d.run([&](QDialog *dlg) {
            ran = true;
            dlg->activateWindow();
            Settle();
            readBack.clear();
            for (const Field &f : DialogFields(dlg))
                readBack[f.name] = TextOf(f.widget);
            body(dlg);
        });
        EXPECT_TRUE(ran) << d.name.toStdString() << " did not open";
    };
    open([&](QDialog *dlg) {
        fields = DialogFields(dlg);
        for (const Field &f : fields)
            names.push_back(f.name);
    });
    ASSERT_FALSE(fields.empty()) << d.name.toStdString();
    std::vector<Row> rows(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        rows[i].screen = d.name;
        rows[i].field = fields[i].name;
    }
    auto edit = [](QDialog *dlg, const Field &f) -> QWidget * {
        if (auto *line = dlg->findChild<QLineEdit *>(f.name))
            return line;
        return dlg->findChild<QPlainTextEdit *>(f.name);
    };
    auto putInto = [&](QDialog *dlg, const Field &f, Way way, const QString &value) {
        QWidget *e = edit(dlg, f);
        if (!e)
            return;
        e->setFocus(Qt::MouseFocusReason);
        Settle();
        Put(e, way, value);
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : e, Qt::Key_Tab);
        Settle();
    };
    // OK clicked; false with the message when the dialog stayed open.
    auto save = [&](QDialog *dlg, QString *message) {
        ScriptedMessageBoxes boxes;
        auto *ok = dlg->findChild<QPushButton *>(QString::number(d.okId));
        if (!ok)
            return false;
        ok->click();
        Settle();
        for (const auto &b : boxes.shown())
            *message = b.text;
        return !dlg->isVisible();
    };
    // A try waits for the dialog's next opening to be judged: that opening
    // reads back what it saved (or, refused, that nothing changed), so a
    // round costs one opening and no more where nothing is refused.
    struct Pending {
        std::pair<int, int> key;
        std::vector<size_t> group;
        std::vector<QString> before, entered, shown;
        bool saved = false;
        QString message;
    };
    std::optional<Pending> pending;
    auto judge = [&] {
        if (!pending)
            return;
        const Pending &p = *pending;
        for (size_t k = 0; k < p.group.size(); ++k) {
            const size_t i = p.group[k];
            const QString stored = Normalised(readBack[fields[i].name]);
            const QString entered = Normalised(p.entered[k]);
            QString &result = rows[i].results[p.key];
            if (!p.saved)
                result = stored == p.before[k]
                             ? QStringLiteral("refused「%1」").arg(FirstLine(p.message))
                             : QStringLiteral("FAIL refused yet stored「%1」").arg(stored);
            else
                result = stored != Normalised(p.shown[k])
                             ? QStringLiteral("FAIL shown「%1」stored「%2」").arg(Normalised(p.shown[k]), stored)
                         : stored == entered   ? QStringLiteral("ok")
                         : stored == p.before[k] ? QStringLiteral("refused")
                                                 : QStringLiteral("ok「%1」").arg(stored);
        }
        pending.reset();
    };
    // A group of fields put in and saved together; a group refused is
    // split (the field the dialog names on its own) until each field
    // refused has had a save of its own.
    std::function<void(const std::pair<int, int> &, Way, Kind, const std::vector<size_t> &)> tryGroup =
        [&](const std::pair<int, int> &key, Way way, Kind kind, const std::vector<size_t> &group) {
            Pending p;
            p.key = key;
            p.group = group;
            size_t named = SIZE_MAX;
            open([&](QDialog *dlg) {
                judge();
                for (const size_t i : group) {
                    p.before.push_back(Normalised(readBack[fields[i].name]));
                    p.entered.push_back(ValueFor(kind, fields[i], p.before.back()));
                }
                for (size_t k = 0; k < group.size(); ++k)
                    putInto(dlg, fields[group[k]], way, p.entered[k]);
                for (const size_t i : group) {
                    QWidget *e = edit(dlg, fields[i]);
                    p.shown.push_back(e ? TextOf(e) : QString());
                }
                p.saved = save(dlg, &p.message);
                if (!p.saved) {
                    std::vector<QWidget *> edits;
                    for (const Field &f : fields)
                        edits.push_back(edit(dlg, f));
                    named = FocusedField(edits);
                }
            });
            if (p.saved || group.size() == 1) {
                pending = std::move(p);
                return;
            }
            for (const std::vector<size_t> &part : SplitRefused(group, named))
                if (!part.empty())
                    tryGroup(key, way, kind, part);
        };
    const bool selection = QApplication::clipboard()->supportsSelection();
    std::vector<size_t> all(fields.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    for (const Way way : kWays) {
        if (!WayPicked(way))
            continue;
        for (const Kind kind : kKinds) {
            const std::pair<int, int> key{int(way), int(kind)};
            if (way == Way::MiddleButton && !selection) {
                for (Row &r : rows)
                    r.results[key] = QStringLiteral("n/a");
                continue;
            }
            tryGroup(key, way, kind, all);
        }
    }
    open([&](QDialog *) { judge(); });
    for (const Row &r : rows) {
        for (const auto &[key, result] : r.results)
            EXPECT_FALSE(result.startsWith(QLatin1String("FAIL")))
                << r.screen.toStdString() << " " << r.field.toStdString() << " "
                << WayName(Way(key.first)).toStdString() << " "
                << (key.second == 0 ? "valid" : key.second == 1 ? "invalid" : "past width") << ": "
                << result.toStdString();
        Table().push_back(r);
    }
}

// The table as text: a column per way and value, a line per field; the
// neighbouring fields of a screen with the same results share a line.
inline QString TableText()
{
    QString out;
    QTextStream t(&out);
    t << "screen\tfield";
    for (const Way way : kWays)
        for (const char *kind : {"valid", "invalid", "long"})
            t << '\t' << WayName(way) << ' ' << kind;
    t << '\n';
    const std::vector<Row> &rows = Table();
    for (size_t i = 0; i < rows.size();) {
        size_t j = i + 1;
        while (j < rows.size() && rows[j].screen == rows[i].screen && rows[j].results == rows[i].results)
            ++j;
        QStringList names;
        for (size_t k = i; k < j; ++k)
            names << rows[k].field;
        t << rows[i].screen << '\t' << names.join(u',');
        for (const Way way : kWays)
            for (const Kind kind : kKinds) {
                const auto it = rows[i].results.find({int(way), int(kind)});
                // A tab or a line break taken into a field shown as \t, \n:
                // the table keeps one line per row and one column per result.
                QString cell = it == rows[i].results.end() ? QStringLiteral("-") : it->second;
                cell.replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n"));
                t << '\t' << cell;
            }
        t << '\n';
        i = j;
    }
    return out;
}

// A text of the rows file, its tabs and line breaks kept out of its lines.
inline QString RowsEscaped(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Every result of the table, one a line (screen, field, way, kind,
// result), for a parent run to take into its table.
inline void WriteRows(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    QTextStream t(&file);
    for (const Row &r : Table())
        for (const auto &[key, result] : r.results)
            t << RowsEscaped(r.screen) << '\t' << RowsEscaped(r.field) << '\t' << key.first << '\t' << key.second
              << '\t' << RowsEscaped(result) << '\n';
}

// The results of a rows file put into the table, over what it holds for
// the same field, way and kind (a field the table lacks added at the end);
// the number of results taken.
inline int MergeRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int taken = 0;
    std::vector<Row> &rows = Table();
    while (!file.atEnd()) {
        const QList<QByteArray> parts = file.readLine().trimmed().split('\t');
        if (parts.size() != 5)
            continue;
        const QString screen = QUrl::fromPercentEncoding(parts[0]), field = QUrl::fromPercentEncoding(parts[1]);
        auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const Row &r) { return r.screen == screen && r.field == field; });
        if (it == rows.end()) {
            rows.push_back({screen, field, {}});
            it = rows.end() - 1;
        }
        it->results[{parts[2].toInt(), parts[3].toInt()}] = QUrl::fromPercentEncoding(parts[4]);
        ++taken;
    }
    return taken;
}

// Writes the table to TAVRO_FIELD_SWEEP_TABLE (else field-sweep.tsv in the
// working folder) and prints it; its results also to TAVRO_FIELD_SWEEP_ROWS
// where that is set (a child run's for its parent).
inline void WriteTable()
{
    const QString rows = qEnvironmentVariable("TAVRO_FIELD_SWEEP_ROWS");
    if (!rows.isEmpty())
        WriteRows(rows);
    const QString text = TableText();
    QString path = qEnvironmentVariable("TAVRO_FIELD_SWEEP_TABLE");
    if (path.isEmpty())
        path = QDir::current().filePath(QStringLiteral("field-sweep.tsv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
    std::printf("%s", text.toUtf8().constData());
}

} // namespace fieldsweep
