// SPDX-License-Identifier: GPL-3.0-or-later
// The code picker of the program's screens: a small edit in which the user
// types a numeric code or the first letters of a search key, a drop-down
// button, and the chosen item's name in the face. Typing narrows the
// drop-down list to the items whose code (digits typed) or search key
// (anything else typed, compared in one width and kana) begins with the
// text, or whose name holds it. Tab or Enter commits the
// choice and emits committed() once the key has been handled; leaving the
// picker without a commit drops the typed choice.
#pragma once

#include <memory>

#include <QColor>
#include <QString>
#include <QWidget>

class CTVREditEx;
class QListWidget;

struct TVRCodeItem {
    int code = -1; // -1: the empty item (shown blank)
    QString searchKey;
    QString name;
    quintptr data = 0;
};

class CTVRCCB2 : public QWidget
{
    Q_OBJECT
public:
    explicit CTVRCCB2(QWidget *parent = nullptr);
    ~CTVRCCB2() override;

    bool Create(int nID, QWidget *pParent, const QRect &rect);
    int AddItem(int nCode, const QString &name, const QString &searchKey, quintptr data = 0);
    void RemoveAllItems();
    // Ascending code.
    void SortItems();
    // index -1 .. count-1; bSetCode writes the item's code into the edit.
    int SetCurSel(int index, bool bSetCode);
    QString GetItemName(int index) const;
    QString GetItemSearchKey(int index) const;
    int GetItemCode(int index) const;
    quintptr GetItemData(int index) const;
    int GetCount() const;
    CTVREditEx *CodeEdit() const;
    // The drop-down and its list (rows in the list's order).
    QWidget *DropDown() const;
    QListWidget *List() const;
    bool IsDroppedDown() const;
    // Refills the list from the edit's text and opens the drop-down.
    void RefillAndOpen();
    void CloseDropDown();

    int m_nCurSel = -1;
    int m_nSelOnEntry = -1;
    bool m_bCommitted = false;
    // Fill of the face (white; Create sets it back to white).
    QColor m_crFace = Qt::white;

signals:
    // The user committed a choice with Tab or Enter.
    void committed();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    void makeDropDown() const;
    void layoutColumns();
    bool HandleEditKey(QKeyEvent *k);
    void TakeRow(bool firstWhenNone);
    void Commit();
    void OnEditFocusOut(QWidget *newFocus);

    struct Private;
    std::unique_ptr<Private> d;
};
