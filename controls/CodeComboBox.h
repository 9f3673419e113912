// SPDX-License-Identifier: GPL-3.0-or-later
// Picks one numbered item (an account, a category) by its code: an
// editable drop-down on the left into which the user types a code or the
// beginning of a search key (a reading), whose list shows the matching
// items in three columns (code, name, search key), and the chosen item's
// name on the right. The owner hears of every choice through the signals,
// as from an ordinary combo box.
#pragma once

#include <memory>

#include <QComboBox>
#include <QWidget>

class CStaticEx;
class CCodeComboBox;

struct CodeComboItem {
    int nCode = 0;
    QString name;      // at most 255 CP932 bytes
    QString searchKey; // at most 29 CP932 bytes
    quintptr data = 0;
};

// The drop-down part; owners call its operations through m_pCombo.
class CCodeComboSub : public QComboBox
{
    Q_OBJECT
public:
    explicit CCodeComboSub(CCodeComboBox *host);

    void FilterItems();
    int SelectTypedText();
    int FindTypedText() const;
    int SetCurSel(int index);
    int GetCurCode() const;
    QString GetCurName() const;
    // Tab or Enter with the list open (what the host does before the key
    // goes on to the dialog).
    void TakeListChoice();

    QList<CodeComboItem> m_items;
    bool m_bSuppressNotify = false;
    QString m_strSaved;
    int m_nNameColumn = 43;
    int m_nKeyColumn = 227;
    // The list's width as set up (the dropped width).
    int m_nListWidth = 0;
    // Where the open list draws its second and third columns: at
    // m_nNameColumn and m_nKeyColumn, or further right where the longest
    // code or name needs the room.
    int ShownNameColumn() const { return m_nShownNameColumn; }
    int ShownKeyColumn() const { return m_nShownKeyColumn; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

public:
    void showPopup() override;
    void hidePopup() override;

private:
    void OnListSelection(int row);
    void SetFieldAndName(int item);
    void layoutColumns();

    CCodeComboBox *m_pHost;
    // The list is open: focus moves to and from it are not the field's.
    bool m_bInPopup = false;
    int m_nShownNameColumn = 43;
    int m_nShownKeyColumn = 227;
};

class CCodeComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit CCodeComboBox(QWidget *parent = nullptr);
    ~CCodeComboBox() override;

    bool Initialize(int nID, QWidget *pOwner);
    void RecalcLayout();
    int AddItem(int nCode, const QString &name, const QString &searchKey, quintptr data = 0);
    void ResetContent();
    int GetItemCode(int index) const;
    int GetCount() const;
    int SetCurSel(int index);
    int SetCodeText(const QString &text, bool bSelect);
    CStaticEx *NameStatic() const { return m_pNameStatic; }

    CCodeComboSub *m_pCombo = nullptr;
    CStaticEx *m_pNameStatic = nullptr;
    QWidget *m_pOwner = nullptr;
    int m_nNotifyID = 0;
    int m_nItemHeight = 14;

signals:
    void selChange();
    void dblClk();
    void setFocusNotify();
    void killFocusNotify();
    void dropDown();
    void closeUp();
    void selEndOk();
    void selEndCancel();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
};
