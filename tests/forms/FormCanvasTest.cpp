// SPDX-License-Identifier: GPL-3.0-or-later
// The form input canvas and its fields in a test window: zoom limits,
// moving between fields with the keyboard and the mouse, the order of the
// notices, values by kind (bad indexes doing nothing), cell colours and
// printing with the field values.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "FormsTestSupport.h"
#include "controls/ColorRef.h"
#include "controls/EditEx.h"
#include "forms/GraphicDrawInput.h"

namespace {
struct Notice {
    unsigned message;
    int index;
    QVariant value;
};

// A small landscape form: a frame and a label, and the field places.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FormsTestApp();
        FormLayoutData form;
        form.faces << QStringLiteral("ＭＳ 明朝");
        form.items.push_back(MakeItem(kFormRect, 50, 50, 2900, 2000, 2));
        FormItem label = MakeItem(kFormText, 100, 100, 800, 160, 9, QStringLiteral("住所"));
        form.items.push_back(label);
        form.items.push_back(MakeItem(kFormLine, 100, 330, 900, 330, 1)); // crosses field 0 only
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("form.bin"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeFormFile(form, 1));
        f.close();

        host.resize(700, 500);
        ASSERT_TRUE(host.LoadForm(path));
        host.SetPageMode(1);
        QObject::connect(&host, &CGraphicDrawInput::formFieldNotify,
                         [this](const FormFieldNotice &n) { notices.push_back({n.message, n.index, n.value}); });
    }

    // Fields in page order, 100 units (60 picture pixels) high.
    QWidget *Add(int kind, int top, int p1 = 20, int p2 = 0)
    {
        return host.Sub()->AddField(0, 9, kind, p1, p2, 100, top, 900, top + 100);
    }

    void Show()
    {
        host.Sub()->RenderForm();
        host.RecalcLayout();
        host.show();
        QApplication::processEvents();
        notices.clear();
    }

    std::vector<Notice> Take()
    {
        QApplication::processEvents();
        std::vector<Notice> out;
        out.swap(notices);
        return out;
    }

    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : host.Sub();
        QTest::keyClick(target, Qt::Key(key), mods);
    }

    QApplication *app = FormsTestApp(); // before the first widget
    QTemporaryDir dir;
    QString path;
    CGraphicDrawInput host;
    std::vector<Notice> notices;
};

std::string Describe(const std::vector<Notice> &ns)
{
    std::string s;
    for (const Notice &n : ns)
        s += QStringLiteral("%1:%2 ").arg(n.message, 0, 16).arg(n.index).toStdString();
    return s;
}
} // namespace

TEST_F(CanvasTest, ZoomStepsStopAtTheirLimits)
{
    int in = 0;
    for (float before = -1; before != host.ZoomFactor(); ++in) {
        before = host.ZoomFactor();
        host.Zoom(true);
    }
    EXPECT_EQ(in - 1, 21);
    EXPECT_NEAR(host.ZoomFactor(), 1.7167, 0.001);
    while (host.ZoomFactor() > 0.7f)
        host.Zoom(false);
    EXPECT_NEAR(host.ZoomFactor(), 2.0 / 3.0, 0.001);
    int out = 0;
    for (float before = -1; before != host.ZoomFactor(); ++out) {
        before = host.ZoomFactor();
        host.Zoom(false);
    }
    EXPECT_EQ(out - 1, 9);
    EXPECT_NEAR(host.ZoomFactor(), 0.2167, 0.001);
}

TEST_F(CanvasTest, LoadUnloadPictureAndItemLists)
{
    Add(kFieldText, 300);
    Add(kFieldText, 600);
    EXPECT_EQ(host.m_nLayerMask, 7);
    Show();
    EXPECT_EQ(host.Sub()->Picture().size(), QSize(1782, 1260));
    EXPECT_EQ(host.Sub()->Picture().format(), QImage::Format_RGB16);
    // Field 0 is crossed by the frame and the line; field 1 by the frame only.
    EXPECT_EQ(host.Sub()->Field(0)->items, (std::vector<int>{0, 2}));
    EXPECT_EQ(host.Sub()->Field(1)->items, (std::vector<int>{0}));
    host.Sub()->RenderForm(); // a second render does not add the items again
    EXPECT_EQ(host.Sub()->Field(0)->items, (std::vector<int>{0, 2}));
    EXPECT_EQ(host.GetFieldWnd(0)->objectName(), QStringLiteral("32868"));

    // A refused file leaves the canvas without form and fields.
    QFile bad(dir.filePath(QStringLiteral("bad.bin")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("PFE1\x05\x00\x00\x00", 8);
    bad.close();
    EXPECT_FALSE(host.LoadForm(bad.fileName()));
    EXPECT_FALSE(host.IsLoaded());
    EXPECT_EQ(host.GetFieldCount(), 0);

    ASSERT_TRUE(host.LoadForm(path));
    Add(kFieldText, 300);
    host.UnloadForm();
    EXPECT_EQ(host.GetFieldCount(), 0);
    EXPECT_EQ(host.m_nLayerMask, 31);
}

TEST_F(CanvasTest, ValuesByKindAndBadIndexes)
{
    struct Case {
        int kind, p1, p2;
        QVariant in, out;
    };
    const std::vector<Case> cases = {
        {kFieldInt, 9, 0, 42, 42},
        {kFieldLong, 9, 0, -7, -7},
        {kFieldAmount, 13, 2, 1234.5, 1234.5},
        {kFieldText, 4, 0, QStringLiteral("abcdef"), QStringLiteral("abcd")},    // at most parameter 1 bytes
        {kFieldText, 5, 0, QStringLiteral("日本語"), QStringLiteral("日本")},     // whole characters only
        {kFieldShort, 9, 0, 70000, int(qint16(70000))},
        {kFieldList, 0, 0, 1, 1},
        {kFieldCircle, 0, 0, 1, 1},
        {kFieldButton, 0, 0, 1, QVariant()},
        {kFieldPainted, 0, 0, 1, QVariant()},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        QWidget *control = Add(cases[i].kind, 100 + 100 * int(i), cases[i].p1, cases[i].p2);
        if (auto *box = qobject_cast<QComboBox *>(control))
            box->addItems({QStringLiteral("平成"), QStringLiteral("令和")});
    }
    Show();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        host.SetFieldValue(int(i), cases[i].in);
        const QVariant got = host.GetFieldValue(int(i));
        if (cases[i].out.isValid()) {
            if (cases[i].kind == kFieldAmount)
                EXPECT_DOUBLE_EQ(got.toDouble(), cases[i].out.toDouble());
            else
                EXPECT_EQ(got.toString(), cases[i].out.toString());
        } else {
            EXPECT_FALSE(got.isValid());
        }
    }
    // The amount edit shows the value with parameter 2 decimals.
    EXPECT_EQ(static_cast<CEditEx *>(host.GetFieldWnd(2))->GetValue(), QStringLiteral("1234.50"));
    EXPECT_EQ(host.GetFieldWnd(9), nullptr); // kind 30 has no control
    const int n = host.GetFieldCount();
    EXPECT_EQ(host.GetFieldWnd(n), nullptr);
    EXPECT_EQ(host.GetFieldWnd(-1), nullptr);
    host.SetFieldValue(-1, 5);
    host.SetFieldValue(n, 5);
    EXPECT_FALSE(host.GetFieldValue(-1).isValid());
    EXPECT_FALSE(host.GetFieldValue(n).isValid());
}

TEST_F(CanvasTest, TabEnterAndCtrlEnterWithNoticesInOrder)
{
    Add(kFieldText, 100);          // 0
    Add(kFieldText, 200);          // 1, read-only
    Add(kFieldPainted, 300);       // 2, takes no focus
    Add(kFieldKanji, 400);         // 3, multi-line
    Add(kFieldTick, 500);          // 4, the last
    host.Sub()->SetFieldReadOnly(1, true);
    Show();

    host.Sub()->ActivateField(0);
    QTest::keyClicks(host.GetFieldWnd(0), QStringLiteral("ab"));
    Key(Qt::Key_Tab);
    std::vector<Notice> got = Take();
    ASSERT_EQ(got.size(), 4u) << Describe(got);
    EXPECT_EQ(got[0].message, WM_FORMFIELD_SETFOCUS);
    EXPECT_EQ(got[1].message, WM_FORMFIELD_CHANGED); // the commit comes before the kill-focus
    EXPECT_EQ(got[1].index, 0);
    EXPECT_EQ(got[1].value.toString(), QStringLiteral("ab"));
    EXPECT_EQ(got[2].message, WM_FORMFIELD_KILLFOCUS);
    EXPECT_EQ(got[3].message, WM_FORMFIELD_SETFOCUS);
    EXPECT_EQ(got[3].index, 3); // read-only and painted fields skipped
    EXPECT_EQ(host.Sub()->ActiveField(), 3);

    // Ctrl+Enter is a line break in the multi-line field; Enter moves on.
    auto *multi = static_cast<QPlainTextEdit *>(host.GetFieldWnd(3));
    QTest::keyClicks(multi, QStringLiteral("x"));
    Key(Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(multi, QStringLiteral("y"));
    EXPECT_EQ(multi->toPlainText(), QStringLiteral("x\ny"));
    EXPECT_EQ(host.Sub()->ActiveField(), 3);
    Key(Qt::Key_Return);
    got = Take();
    ASSERT_EQ(got.size(), 3u) << Describe(got);
    EXPECT_EQ(got[0].message, WM_FORMFIELD_CHANGED);
    EXPECT_EQ(got[0].value.toString(), QStringLiteral("x\ny"));
    EXPECT_EQ(got[1].message, WM_FORMFIELD_KILLFOCUS);
    EXPECT_EQ(got[2].message, WM_FORMFIELD_SETFOCUS);
    EXPECT_EQ(got[2].index, 4);

    // Space toggles the check at once; leaving reports the change again.
    Key(Qt::Key_Space);
    got = Take();
    ASSERT_EQ(got.size(), 1u) << Describe(got);
    EXPECT_EQ(got[0].message, WM_FORMFIELD_CHANGED);
    EXPECT_EQ(got[0].value.toInt(), 1);
    // Tab on the last field commits it and keeps it active.
    Key(Qt::Key_Tab);
    got = Take();
    ASSERT_EQ(got.size(), 3u) << Describe(got);
    EXPECT_EQ(got[0].message, WM_FORMFIELD_CHANGED);
    EXPECT_EQ(got[1].message, WM_FORMFIELD_KILLFOCUS);
    EXPECT_EQ(got[2].message, WM_FORMFIELD_SETFOCUS);
    EXPECT_EQ(got[2].index, 4);
    EXPECT_EQ(host.Sub()->ActiveField(), 4);

    // A value set by the owner counts as a change when the field is left.
    host.SetFieldValue(4, 0);
    Key(Qt::Key_Tab);
    got = Take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].message, WM_FORMFIELD_CHANGED);
    EXPECT_EQ(got[0].value.toInt(), 0);
}

TEST_F(CanvasTest, UpOnTheFirstFieldScrollsUp)
{
    Add(kFieldText, 100);
    Add(kFieldText, 200);
    Show();
    host.ScrollTo(0, 50);
    host.Sub()->ActivateField(0);
    const int v = host.VPos();
    Take();
    Key(Qt::Key_Up);
    const std::vector<Notice> got = Take();
    ASSERT_EQ(got.size(), 1u) << Describe(got);
    EXPECT_EQ(got[0].message, WM_FORMFIELD_KILLFOCUS);
    EXPECT_EQ(host.Sub()->CurrentField(), -1);
    EXPECT_EQ(host.Sub()->ActiveField(), -1);
    EXPECT_EQ(host.VPos(), v - 10);
}

TEST_F(CanvasTest, ClickZoomsInOrActivatesAndSmallMovesStillClick)
{
    Add(kFieldText, 100);
    Add(kFieldCircle, 300);
    Show();
    QWidget *canvas = host.Sub();
    const QPoint empty(500, 400);
    struct Move {
        QPoint release;
        bool click;
    };
    for (const Move &m : {Move{{0, 0}, true}, Move{{2, 0}, false}, Move{{0, 2}, false}, Move{{-2, -2}, true}}) {
        const float before = host.ZoomFactor();
        QTest::mousePress(canvas, Qt::LeftButton, {}, empty);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, empty + m.release);
        EXPECT_NEAR(host.ZoomFactor(), before + (m.click ? 0.05f : 0.0f), 1e-4) << m.release.x() << "," << m.release.y();
        while (host.ZoomFactor() > 0.7f)
            host.Zoom(false);
        host.ScrollTo(0, 0);
    }
    // A click on a check field makes it current and toggles it.
    const QRect r = host.Sub()->ScreenRect(*host.Sub()->Field(1));
    Take();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, r.center());
    EXPECT_EQ(host.Sub()->ActiveField(), 1);
    EXPECT_EQ(host.GetFieldValue(1).toInt(), 1);
    // Right button zooms out.
    const float before = host.ZoomFactor();
    QTest::mouseClick(canvas, Qt::RightButton, {}, empty);
    EXPECT_NEAR(host.ZoomFactor(), before - 0.05f, 1e-4);
}

TEST_F(CanvasTest, CellColoursAndPaintedFields)
{
    Add(kFieldText, 100);
    Add(kFieldText, 300);
    Add(kFieldPainted, 500);
    host.Sub()->SetFieldReadOnly(1, true);
    std::vector<std::pair<int, QString>> painted;
    host.Sub()->FieldValuePainter = [&](FieldPaintInfo &info) { painted.push_back({info.index, *info.text}); };
    Show();
    // The text label of field 0's area is outside it; its middle shows the cell colour.
    host.Sub()->RefreshAllFields();
    const QImage &pic = host.Sub()->Picture();
    EXPECT_EQ(RefFromColor(pic.pixelColor(300, 80)) & 0xF8FCF8, CGraphicDrawInput::kInputCell & 0xF8FCF8);
    EXPECT_EQ(RefFromColor(pic.pixelColor(300, 200)) & 0xF8FCF8, CGraphicDrawInput::kReadOnlyCell & 0xF8FCF8);
    // With the cell painter flag a kind-30 field keeps the picture and is painted with an empty text.
    host.Sub()->m_bUseCellPainter = 1;
    host.Sub()->RenderForm();
    painted.clear();
    host.Sub()->RefreshAllFields();
    EXPECT_EQ(RefFromColor(host.Sub()->Picture().pixelColor(300, 320)), 0xFFFFFFu);
    ASSERT_EQ(painted.size(), 3u);
    EXPECT_EQ(painted[2], std::make_pair(2, QString()));
}

TEST_F(CanvasTest, PrintFormDrawsItemsThenValues)
{
    Add(kFieldText, 300);
    Add(kFieldCircle, 600);
    Add(kFieldChoice, 800);
    Show();
    host.SetFieldValue(0, QStringLiteral("東京都"));
    host.SetFieldValue(1, 1);
    std::vector<std::pair<int, QString>> painted;
    QRect printedRect;
    host.Sub()->FieldValuePainter = [&](FieldPaintInfo &info) {
        painted.push_back({info.index, *info.text});
        printedRect = info.Rect();
    };
    QImage paper(2970, 2100, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter p(&paper);
        host.PrintForm(&p, 7);
    }
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].second, QStringLiteral("東京都"));
    EXPECT_EQ(printedRect, QRect(QPoint(100, 300), QPoint(899, 399))); // page units
    EXPECT_EQ(paper.pixelColor(50, 1000), QColor(Qt::black));          // the frame
    // The set circle is printed round its field; the unset choice prints nothing.
    int dark = 0, darkChoice = 0;
    for (int x = 100; x < 900; ++x) {
        dark += paper.pixelColor(x, 602).value() < 128;
        darkChoice += paper.pixelColor(x, 850).value() < 128;
    }
    EXPECT_GT(dark, 0);
    EXPECT_EQ(darkChoice, 0);
}

TEST_F(CanvasTest, ButtonAndScrollBarFieldsReport)
{
    Add(kFieldButton, 100);
    auto *bar = static_cast<QScrollBar *>(Add(kFieldScrollBar, 300, 10, 4));
    Show();
    EXPECT_TRUE(bar->isVisible()); // visible from the start, never the active field
    EXPECT_EQ(bar->geometry(), host.Sub()->ScreenRect(*host.Sub()->Field(1)));
    host.Sub()->ActivateField(0);
    Take();
    Key(Qt::Key_Space);
    std::vector<Notice> got = Take();
    ASSERT_EQ(got.size(), 1u) << Describe(got);
    EXPECT_EQ(got[0].message, WM_FORMFIELD_BUTTON);
    EXPECT_EQ(got[0].index, 0);

    // Moving the bar first deactivates the active field, then reports the position.
    struct Step {
        QAbstractSlider::SliderAction action;
        int position;
    };
    const Step steps[] = {{QAbstractSlider::SliderSingleStepAdd, 1}, {QAbstractSlider::SliderPageStepAdd, 5},
                          {QAbstractSlider::SliderPageStepAdd, 9}, {QAbstractSlider::SliderPageStepAdd, 10},
                          {QAbstractSlider::SliderToMinimum, 0}};
    for (const Step &s : steps) {
        bar->triggerAction(s.action);
        got = Take();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().message, WM_FORMFIELD_SCROLL);
        EXPECT_EQ(got.back().value.toInt(), s.position);
        EXPECT_EQ(bar->value(), s.position);
    }
    EXPECT_EQ(host.Sub()->ActiveField(), -1);
    // The bar follows its field when the page scrolls.
    host.ScrollTo(0, 30);
    EXPECT_EQ(bar->geometry(), host.Sub()->ScreenRect(*host.Sub()->Field(1)));
}

// Canvases that share their layout show the pixels a canvas of its own
// draws, for every cell colour, and follow the file when it changes.
TEST_F(CanvasTest, SharedLayoutsDrawWhatAnOwnCanvasDraws)
{
    auto draw = [this](bool shared, bool readOnly) {
        CGraphicDrawInput canvas;
        canvas.resize(700, 500);
        canvas.m_bShareLayouts = shared;
        EXPECT_TRUE(canvas.LoadForm(path));
        canvas.SetPageMode(1);
        CGraphicDrawInputSub *sub = canvas.Sub();
        sub->AddField(0, 9, kFieldText, 20, 0, 100, 300, 900, 400);
        sub->AddField(0, 9, kFieldText, 20, 0, 100, 500, 900, 600);
        sub->AddField(0, 9, kFieldPainted, 20, 0, 1000, 300, 1900, 400);
        sub->FieldValuePainter = [](FieldPaintInfo &info) {
            info.dc->drawText(info.Rect(), Qt::AlignCenter, QStringLiteral("値%1").arg(info.index));
        };
        sub->SetFieldReadOnly(0, readOnly);
        sub->RenderForm();
        sub->RefreshAllFields();
        return sub->Picture().copy();
    };
    const QImage own = draw(false, false);
    EXPECT_EQ(draw(true, false), own); // drawn and kept
    EXPECT_EQ(draw(true, false), own); // from what was kept
    const QImage ownReadOnly = draw(false, true);
    EXPECT_NE(ownReadOnly, own);
    EXPECT_EQ(draw(true, true), ownReadOnly);
    EXPECT_EQ(draw(true, true), ownReadOnly);

    // The same file with a line through the first field and across the page.
    FormLayoutData form;
    ASSERT_TRUE(ReadFormFile(path, &form));
    form.items.push_back(MakeItem(kFormLine, 100, 350, 2800, 350, 1));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(EncodeFormFile(form, 1));
    f.close();
    const QImage changed = draw(false, false);
    EXPECT_NE(changed, own);
    EXPECT_EQ(draw(true, false), changed);
}
