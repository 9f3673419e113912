// SPDX-License-Identifier: GPL-3.0-or-later
// The date field of the asset dialogs: era number, year, month and day
// edits with spin buttons on year, month and day and the labels 年, 月, 日
// between them. Shows a Japanese era (era number 1-5 and era year) or a
// Western year, as the company's calendar setting says when the control is
// created; the value is always exchanged as a Western date yyyymmdd.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>

#include <QColor>
#include <QWidget>

class CEditEx;
class CTVREditEx;
class QLineEdit;

class CDateCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CDateCtrl(QWidget *parent = nullptr);
    ~CDateCtrl() override;

    // Builds the parts at (x, y + 1); Western mode from the company setting
    // unless given.
    bool Create(QWidget *pParent, int nID, const QColor &background, int x, int y);
    bool Create(QWidget *pParent, int nID, const QColor &background, int x, int y, bool western);
    // A negative date empties every part.
    void SetDate(int yyyymmdd);
    // What GetDate gives for parts that make no number of a date (an era
    // number outside 1-5): never -1 nor a day.
    static constexpr int kNoDay = -2;
    // -1 when nothing is typed (IsEmpty); else the parts as yyyymmdd, a day
    // or not (IsValid says), or kNoDay.
    int GetDate() const;
    // No shown part holds anything: the field has no date. A part holding
    // anything is read, and is no day unless the parts make one.
    bool IsEmpty() const;
    // The parts name a day a user may enter (TypedDate's one rule).
    bool IsValid() const;
    // Something is typed and it is no day (13月, 2月30日, era year 0, a day
    // outside its era or past the era table, a part left empty): a field
    // holding it is refused, never read as no date.
    bool HoldsNoDay() const;
    // A paste into a part (the clipboard's text, a drop): the whole date
    // typed as its parts' digits in a row (era mode: era number, two-digit
    // year, month, day; Western: four-digit year, month, day) fills every
    // part as typed; else what typing the same characters into that part
    // gives (its digits, full-width ones too, within its width) goes into
    // it as typed; anything else is refused and changes nothing. Either
    // way the part then tells dateKillFocus, as one typed and left.
    void PasteDate(CTVREditEx *into, const QString &text);
    QString GetDateText() const;
    // Era mode: 0 era, 1 year, 2 month, 3 day; Western: 0 year, 1 month,
    // 2 day; null otherwise.
    CTVREditEx *GetPart(int nPart) const;
    bool IsWesternMode() const;
    // One step of the spin of a part edit: +1 up, -1 down.
    void Spin(CTVREditEx *part, int delta);
    // Today's date used by a spin on an empty part (tests fix it).
    void SetToday(int yyyymmdd);
    QWidget *GuideWindow() const;

signals:
    // A part lost the focus or a spin changed it: read the date again.
    void dateKillFocus(CTVREditEx *part);

protected:
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Plain edits that make up a date on a form of their own (era number, year,
// month, day; null for a part the form has not): each typed to its width
// (its maximum length) moves the focus on to the next shown part at once,
// as the date control's parts do, so that a date typed in one go fills
// every part.
// A paste of any kind into one of them (Ctrl+V, Shift+Insert, the context
// menu, the middle button, a drop) fills the whole date, the shown parts'
// digits in a row, or goes into that part as typing its digits there would
// (full-width ones too, within the part's width), or is refused and changes
// nothing; what an input method commits is typed into them a digit at a
// time.
void ChainDateParts(std::initializer_list<QLineEdit *> parts);
// The same paste rule for date parts that are the program's own edits
// (their widths from their formats, every part counted, shown or not):
// each part's paste fills all of them, or that part alone, as typed, then
// filled runs so that the owner takes the date in.
void PasteWholeDateIntoParts(std::initializer_list<CEditEx *> parts, std::function<void()> filled = {});
