// SPDX-License-Identifier: GPL-3.0-or-later
// The bar of twelve function-key buttons along the bottom of every screen
// frame and of several dialogs: F1-F4, F5-F8, F9-F12 in three groups, each
// key showing the picture of its command, the key names above. A command
// can appear on a key only when it is in the bar's command table; clicking
// a key sends its command to the owner (commandTriggered).
#pragma once

#include <array>
#include <functional>

#include <QWidget>

class QToolButton;

class CFunctionBar : public QWidget {
    Q_OBJECT
public:
    explicit CFunctionBar(QWidget *parent = nullptr);
    ~CFunctionBar() override;

    // Creates the bar in a screen frame or along the bottom of a dialog.
    bool CreateInFrame(QWidget *frame);
    bool CreateInDialog(QWidget *dialog);
    bool isInDialog() const { return m_bInDialog; }

    // Puts command c and its picture on key k (0 = F1 … 11 = F12); a
    // command that is not in the table leaves the key unchanged.
    void SetKeyCommand(int key, int command);
    int GetKeyCommand(int key) const;
    // Command of toolbar button n + 3 (F1-F4 = 0-3, F5-F8 = 5-8, F9-F12 =
    // 10-13; the separator positions give 0).
    int GetItemID(int n) const;
    // Toolbar button index of key k.
    static int ButtonIndexOfKey(int key) { return key + 3 + (key > 3 ? 1 : 0) + (key > 7 ? 1 : 0); }

    // Position of a command in the picture table; -1 when it is not there.
    static int FindCommand(int command);
    // Caption of the picture of a command ("" for the blank key).
    static QString CommandCaption(int command);

    // Asked every 200 ms (and before a key is sent) whether a command is
    // enabled; without a provider every key with a command is enabled.
    void SetStateProvider(std::function<bool(int)> provider) { m_state = std::move(provider); }
    void UpdateKeyStates();
    bool IsKeyEnabled(int key) const;

    // The button of a key, for tests and the screenshot.
    QToolButton *keyButton(int key) const { return m_buttons[size_t(key)]; }
    // Sends the command of key k as a click would (keyboard routing).
    bool PressKey(int key);

    QSize sizeHint() const override;

signals:
    void commandTriggered(int command);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void timerEvent(QTimerEvent *e) override;

private:
    void layoutButtons();
    QPixmap keyPicture(int tableIndex) const;
    int imageWidth() const;
    int imageHeight() const;
    int labelHeight() const;

    std::array<QToolButton *, 12> m_buttons{};
    std::array<int, 12> m_commands{};
    std::function<bool(int)> m_state;
    bool m_bInDialog = false;
    int m_timerId = 0;
};
