// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormCanvasPage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "forms/GraphicDrawInput.h"

namespace {
// A kind per field of the return form, roughly as the return screen will
// choose them: checks for the choices, lists for the eras, amounts for the
// grid, numbers for dates, multi-line text for names and addresses.
int KindOf(int n)
{
    // The first match wins, so the order of these tests matters.
    if ((n >= 32 && n <= 45) || n == 49 || n == 50 || n == 52 || n == 53)
        return kFieldCircle;
    // Taken before the amounts, whose range 55 to 105 also spans 84.
    if (n == 21 || n == 84)
        return kFieldList;
    // 83 is left out and falls through to plain text, as it shows an era name.
    if (n >= 55 && n <= 105 && n != 83 && n != 84)
        return kFieldAmount;
    if ((n >= 1 && n <= 3) || n == 22 || n == 23)
        return kFieldInt;
    if (n == 9 || n == 14 || n == 16 || n == 54)
        return kFieldKanji;
    return kFieldText;
}

bool ReadOnly(int n)
{
    // 84 is the one field from 76 upwards that stays editable.
    return n == 0 || n == 18 || n == 61 || n == 68 || n == 75 || (n >= 76 && n <= 83) || n >= 85;
}

// The gallery's painter: the value in the cell, numbers to the right.
void PaintValue(FieldPaintInfo &info)
{
    if (!info.text || info.text->isEmpty())
        return;
    const bool number = info.kind == kFieldAmount || info.kind == kFieldInt;
    info.dc->setPen(Qt::black);
    // The value keeps 2 units from the left and right edges. Without clipping, a text too long for
    // its cell runs over the edge instead of being cut.
    info.dc->drawText(info.Rect().adjusted(2, 0, -2, 0),
                      (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip, *info.text);
}
} // namespace

// Builds the window, fills the form and returns the exit code of the event loop. With a screenshot
// path it saves a picture and quits; with an empty one it runs until the user closes it.
int RunFormCanvasPage(const QString &dataDir, const QString &screenshot)
{
    QWidget page;
    page.setWindowTitle(QStringLiteral("フォーム入力キャンバス"));
    auto *layout = new QVBoxLayout(&page);
    layout->addWidget(new QLabel(QStringLiteral("CGraphicDrawInput: tvrssz0v2.bin (A4 横)")));
    auto *placeholder = new QLabel(&page);
    // The same number is passed to CreateFromPlaceholder below; change both together.
    placeholder->setObjectName(QStringLiteral("3501"));
    placeholder->setMinimumSize(1000, 640);
    layout->addWidget(placeholder, 1);
    page.resize(1040, 720);
    page.show();
    // Lets the show and layout events run, so the placeholder has its real size before the canvas
    // is made from it.
    QApplication::processEvents();

    auto *canvas = new CGraphicDrawInput;
    canvas->CreateFromPlaceholder(3501, &page);
    layout->replaceWidget(placeholder, canvas);
    // A layout that cannot be loaded only gives a warning, and the page still opens.
    if (!canvas->LoadForm(QDir(dataDir).filePath(QStringLiteral("tvrssz0v2.bin"))))
        qWarning("%s", qPrintable(canvas->LastError()));
    CGraphicDrawInputSub *sub = canvas->Sub();
    // Set before the fields are drawn below, so their values appear in the first rendering.
    sub->FieldValuePainter = PaintValue;
    canvas->SetPageMode(1);
    for (const FormItem &item : canvas->Form().items) {
        if (item.type() != kFormField)
            continue;
        // The item's text is its cell number, which selects kind and read-only state. The values
        // further down go by field index, so the two agree only while the layout lists its fields
        // in number order from 0.
        const int n = item.text.toInt();
        QWidget *control = sub->AddField(item.face, item.size, KindOf(n), 13, 0, item.left, item.top, item.right, item.bottom);
        // The cast gives null for controls that are not lists. Counted from 0, 平成 is 3 and 令和 is
        // 4, the values set for fields 21 and 84.
        if (auto *list = qobject_cast<QComboBox *>(control))
            list->addItems({QStringLiteral("明治"), QStringLiteral("大正"), QStringLiteral("昭和"), QStringLiteral("平成"),
                            QStringLiteral("令和")});
        // The field just added is the last one, hence FieldCount() - 1.
        sub->SetFieldReadOnly(sub->FieldCount() - 1, ReadOnly(n));
    }
    const std::pair<int, QVariant> values[] = {
        {0, QStringLiteral("8")},     {83, QStringLiteral("令和")}, {84, 4},  {1, 8},  {2, 1},  {3, 20},
        {4, QStringLiteral("山川市長")}, {6, QStringLiteral("100")}, {7, QStringLiteral("0001")},
        {9, QStringLiteral("山川市中央一丁目2番3号")}, {14, QStringLiteral("株式会社タブロ工業")},
        {16, QStringLiteral("代表取締役　田中一郎")}, {19, QStringLiteral("金属加工")}, {21, 3}, {22, 5}, {23, 4},
        {32, 0}, {33, 1}, {42, 1}, {44, 1}, {55, 1200000}, {56, 8450000}, {60, 985000}, {69, 320000},
    };
    for (const auto &[index, value] : values)
        canvas->SetFieldValue(index, value);
    sub->RenderForm();
    sub->RefreshAllFields();
    canvas->RecalcLayout();
    canvas->ScrollTo(0, 0);
    sub->ActivateField(14);

    if (screenshot.isEmpty())
        return QApplication::exec();
    // The timer fires inside the event loop, which gives the window 200 ms to paint first.
    // Capturing by reference works because exec runs before this function returns.
    QTimer::singleShot(200, [&] {
        page.grab().save(screenshot);
        QApplication::quit();
    });
    return QApplication::exec();
}
