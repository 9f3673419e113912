// SPDX-License-Identifier: GPL-3.0-or-later
// The message box: its buttons, their labels and the replies they give.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>

#include "platform/prompt/MessageBox.h"
#include "platform/prompt/MessageBoxDialog.h"

namespace {

QApplication &app()
{
    static int argc = 1;
    static char name[] = "prompt_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *a = new QApplication(argc, argv);
    return *a;
}

// Shows a box through the installed handler and gives it, once open, to
// the handler of the test, which must close it.
int showAndAnswer(const QString &text, unsigned flags, const std::function<void(QMessageBox *)> &answer)
{
    app();
    QTimer::singleShot(0, [answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        answer(box);
    });
    return TvrMessageBox(text, QStringLiteral("題"), flags);
}

struct Handler {
    Handler() { previous = SetMessageBoxHandler(ShowMessageBoxDialog); }
    ~Handler() { SetMessageBoxHandler(std::move(previous)); }
    MessageBoxHandler previous;
};

// A catalog that would turn Qt's own labels into something else.
class OtherLabels : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QStringLiteral("[%1]").arg(QString::fromUtf8(source));
    }
};

} // namespace

TEST(MessageBox, ButtonsCarryJapaneseLabelsAndGiveTheirReplies)
{
    Handler handler;
    const struct Case {
        unsigned flags;
        QList<QPair<QString, int>> buttons; // label, reply
        QString defaultLabel;
    } cases[] = {
        {MB_OK | MB_ICONINFORMATION, {{"OK", IDOK}}, "OK"},
        {MB_OKCANCEL | MB_ICONWARNING, {{"OK", IDOK}, {"キャンセル", IDCANCEL}}, "OK"},
        {MB_YESNO | MB_ICONQUESTION, {{"はい", IDYES}, {"いいえ", IDNO}}, "はい"},
        {MB_YESNO | MB_DEFBUTTON2, {{"はい", IDYES}, {"いいえ", IDNO}}, "いいえ"},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {{"はい", IDYES}, {"いいえ", IDNO}, {"キャンセル", IDCANCEL}}, "キャンセル"},
        {MB_RETRYCANCEL | MB_ICONERROR, {{"再試行", IDRETRY}, {"キャンセル", IDCANCEL}}, "再試行"},
        {MB_ABORTRETRYIGNORE, {{"中止", IDABORT}, {"再試行", IDRETRY}, {"無視", IDIGNORE}}, "中止"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        QStringList expected;
        for (const auto &b : c.buttons)
            expected << b.first;
        expected.sort();
        for (const auto &[label, reply] : c.buttons) {
            const int got = showAndAnswer(QStringLiteral("「%1」を押してください").arg(label), c.flags, [&](QMessageBox *box) {
                QStringList labels;
                for (QAbstractButton *b : box->buttons())
                    labels << b->text();
                labels.sort();
                EXPECT_EQ(labels, expected);
                ASSERT_NE(box->defaultButton(), nullptr);
                EXPECT_EQ(box->defaultButton()->text(), c.defaultLabel);
                EXPECT_EQ(box->windowTitle(), QStringLiteral("題"));
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == label)
                        b->click();
                if (box->isVisible())
                    box->reject();
            });
            EXPECT_EQ(got, reply) << label.toStdString();
        }
    }
}

TEST(MessageBox, LabelsDoNotFollowQtsCatalog)
{
    Handler handler;
    app();
    OtherLabels catalog;
    QApplication::installTranslator(&catalog);
    QStringList labels;
    showAndAnswer(QStringLiteral("質問"), MB_YESNOCANCEL, [&](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            labels << b->text();
        box->button(QMessageBox::Cancel)->click();
    });
    QApplication::removeTranslator(&catalog);
    labels.sort();
    EXPECT_EQ(labels, QStringList({"いいえ", "はい", "キャンセル"}));
}

// A question whose text lists one line per entry, hundreds of them: the
// box, its buttons with it, stays within the screen, and the whole text is
// there to scroll through. A text that fits is shown as it always was.
TEST(MessageBox, ALongListStaysOnTheScreenWithItsButtons)
{
    Handler handler;
    app();
    QStringList lines;
    for (int i = 1; i <= 400; ++i)
        lines << QStringLiteral("資産コード：%1 の種類が選択されていません").arg(i);
    const QString longText = QStringLiteral("別表十六に名前を印刷できない欄が有ります。\r\n%1\r\n"
                                            "これらの欄は空欄で印刷されます。\r\n"
                                            "このまま作業を続けますか？")
                                 .arg(lines.join(QStringLiteral("\r\n")));
    // A path of a deep folder: one run of letters with no place to break.
    QString path = QStringLiteral("/home/user/");
    path += QString(6000, QLatin1Char('x'));
    const QString pathText = QStringLiteral("ファイル「%1」を開けません。").arg(path);
    QStringList withOneLong = lines;
    withOneLong[200] = pathText;
    const struct Case {
        const char *name;
        QString text;
        bool scrolls;
    } cases[] = {
        {"a list of 400 lines", longText, true},
        {"a short question", QStringLiteral("このまま作業を続けますか？"), false},
        {"one line of 6,000 characters without a break", pathText, true},
        {"a list of 400 lines, one of them 6,000 characters without a break",
         withOneLong.join(QStringLiteral("\r\n")), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int got = showAndAnswer(c.text, MB_YESNO | MB_ICONQUESTION, [&](QMessageBox *box) {
            const QRect available = box->screen()->availableGeometry();
            EXPECT_LE(box->frameGeometry().height(), available.height());
            EXPECT_LE(box->frameGeometry().width(), available.width());
            for (QAbstractButton *b : box->buttons()) {
                const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
                EXPECT_TRUE(available.contains(onScreen))
                    << b->text().toStdString() << " at " << onScreen.y() << ".." << onScreen.bottom();
                EXPECT_TRUE(b->isVisible());
            }
            auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), c.text);
            auto *area = box->findChild<QScrollArea *>();
            EXPECT_EQ(area != nullptr, c.scrolls);
            if (area) {
                // Scrolled to its end, the area shows the question's last
                // line and the end of its widest.
                QScrollBar *down = area->verticalScrollBar();
                QScrollBar *across = area->horizontalScrollBar();
                EXPECT_GT(std::max(down->maximum(), across->maximum()), 0);
                // A part out of sight has a bar the user can move.
                for (QScrollBar *bar : {down, across})
                    if (bar->maximum() > 0) {
                        EXPECT_TRUE(bar->isVisible()) << bar->orientation();
                    }
                down->setValue(down->maximum());
                across->setValue(across->maximum());
                const QPoint end = label->mapTo(area->viewport(), QPoint(label->width(), label->height()));
                EXPECT_LE(end.y(), area->viewport()->height());
                EXPECT_LE(end.x(), area->viewport()->width());
                const int wrapped = QFontMetrics(label->font())
                                        .boundingRect(QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap, c.text)
                                        .width();
                EXPECT_LE(wrapped, label->width());
            }
            if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty() && c.scrolls)
                box->grab().save(shots + QStringLiteral("/long-question.png"));
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(got, IDNO);
    }
}

// A text naming what the user named (a company whose name holds 「<B>」, a
// file of it) is shown as written, its lines kept, not read as markup.
TEST(MessageBox, TheTextIsShownAsWritten)
{
    Handler handler;
    const QString text = QStringLiteral("「<B>商事.ma1」を開けません。\nありません。");
    showAndAnswer(text, MB_OK, [&](QMessageBox *box) {
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        // Both lines, each on its own, the tag among the characters.
        const QFontMetrics fm(label->font());
        EXPECT_GE(label->height(), 2 * fm.lineSpacing());
        EXPECT_GE(label->width(), fm.horizontalAdvance(text.section(u'\n', 0, 0)));
        box->button(QMessageBox::Ok)->click();
    });
}
