// SPDX-License-Identifier: GPL-3.0-or-later
// 償却資産申告書 through its menu command: text put into the return form's
// cells every way it comes in, then 登録. A cell takes what typing the same
// characters could give within its width and lines: a copy dragged within
// a cell with Ctrl held too, text put in amid what the cell holds too (what
// is there stays, what goes in is cut where typing stops), and a one-line
// cell refuses a character the return's byte form lacks, as the cells of
// lines do; a character it holds only as another one goes in as that
// one. A drop or the middle button onto a cell that is not active is
// taken as on the active one. A one-line cell lets every character it
// holds be seen. What the cell shows is what is stored and printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "../entryedges/EntryText.h"
#include "../taxreturn/ReturnScreen.h"
#include "TextWays.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "forms/GraphicDrawInput.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "support/TextEntry.h"
#include "taxreturn/SZeiFormFields.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShinkokusyo.h"

namespace return_text_ways
{

constexpr int kTeisyutsusaki = 4; // 提出先: one line, 80 bytes
constexpr int kOwnerCode = 5;     // 所有者コード: one line of the line edit, 20 bytes
constexpr int kAddress = 9;       // 住所: one line, 160 bytes
constexpr int kTel1 = 10;         // 電話 (first part): 5 bytes
constexpr int kCapital = 20;      // 資本金
constexpr int kBikou = 54;        // 備考: seven lines, 140 bytes

// The started program with the return screen open on 千代田区's return
// (all assets).
struct OpenReturn {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();
    int muniId = -1;
    CTVRSZeiShinkokusyoFrm *frm = nullptr;
    CTVRSZeiShinkokusyoView *view = nullptr;
    CGraphicDrawInput *canvas = nullptr;
    CGraphicDrawInputSub *sub = nullptr;

    // Call it through ASSERT_NO_FATAL_FAILURE.
    void open()
    {
        ASSERT_NO_FATAL_FAILURE(OpenCompanyWithChiyoda(frame, dir.path(), QStringLiteral("申告"), &muniId));
        ASSERT_NO_FATAL_FAILURE(OpenReturnScreen(frame, &frm));
        view = frm->returnView();
        view->ClickOption(2484); // all assets
        canvas = view->Canvas(0);
        sub = canvas->Sub();
        QApplication::setActiveWindow(frame);
        ProcessPostedEvents(3);
    }

    ~OpenReturn()
    {
        if (!frm)
            return;
        ScriptedMessageBoxes yes({IDYES, IDYES});
        frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget *cell(int field) const { return canvas->GetFieldWnd(field); }

    // The field made active as a click makes it, its edit with the focus.
    void activate(int field)
    {
        sub->ActivateField(field);
        ProcessPostedEvents(3);
        if (QApplication::focusWidget() != cell(field)) {
            sub->ActivateField(field == kOwnerCode ? kTel1 : kOwnerCode);
            ProcessPostedEvents(3);
            sub->ActivateField(field);
            ProcessPostedEvents(3);
        }
    }

    // The text the field's edit shows.
    QString shown(int field) const
    {
        if (auto *multi = qobject_cast<QPlainTextEdit *>(cell(field)))
            return multi->toPlainText();
        if (auto *line = qobject_cast<QLineEdit *>(cell(field)))
            return line->text();
        return QString();
    }

    // The field active and all it holds replaced by text, pasted (by
    // Delete where the text is empty).
    void fill(int field, const QString &text)
    {
        activate(field);
        if (auto *multi = qobject_cast<QPlainTextEdit *>(cell(field)))
            multi->selectAll();
        else if (auto *line = qobject_cast<QLineEdit *>(cell(field)))
            line->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(cell(field), Qt::Key_Delete);
            ProcessPostedEvents(3);
        } else {
            EnterText(cell(field), TextEntry::CtrlV, text);
        }
    }

    // 登録 with the cell still active, every question answered yes.
    void registerReturn()
    {
        ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
        frm->SendCommand(32837);
        ProcessPostedEvents(5);
    }

    // The field's item as stored and as the printed form carries it.
    void storedAndPrinted(int field, QString *kept, QString *printed) const
    {
        CSZeiShinkokusyoList stored;
        ASSERT_TRUE(stored.Load());
        CShiTyouSonData entry;
        entry.id = muniId;
        const CSZeiShinkokusyoData *r = stored.FindReturn(&entry);
        ASSERT_NE(r, nullptr);
        const szeiform::ReturnFieldDef *def = szeiform::ReturnField(field);
        ASSERT_NE(def, nullptr);
        *kept = r->ItemText(def->item);
        const std::vector<QString> texts = szeiform::ReturnFormTexts(*r);
        ASSERT_LT(size_t(field), texts.size());
        *printed = texts[size_t(field)];
    }

    // 登録, then what the field shows stored and printed as it is (an
    // amount without its separators).
    void expectRegisteredAsShown(int field)
    {
        const QString before = shown(field);
        registerReturn();
        QString kept, printed;
        ASSERT_NO_FATAL_FAILURE(storedAndPrinted(field, &kept, &printed));
        const auto plain = [field](QString s) { return field == kCapital ? s.remove(u',') : s; };
        EXPECT_EQ(Escaped(shown(field)), Escaped(before)) << "登録 changed what the cell shows";
        EXPECT_EQ(Escaped(plain(kept)), Escaped(plain(before))) << "shown and stored differ";
        EXPECT_EQ(Escaped(plain(printed)), Escaped(plain(before))) << "shown and printed differ";
    }
};

int lineCount(const QString &s)
{
    return int(s.count(u'\n')) + 1;
}

// Text put onto a cell that is not active, at its middle, by a drop (from
// another program) or the middle button (X11's primary selection).
void PutOntoCell(OpenReturn &r, int field, TextEntry how, const QString &text)
{
    const QPoint at = r.sub->ScreenRect(*r.sub->Field(field)).center();
    if (how == TextEntry::MiddleButton) {
        QApplication::clipboard()->setText(text, QClipboard::Selection);
        QTest::mouseClick(r.sub, Qt::MiddleButton, Qt::NoModifier, at);
    } else {
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(r.sub, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(r.sub, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(r.sub, &drop);
        EXPECT_TRUE(drop.isAccepted()) << "the drop was refused";
    }
    ProcessPostedEvents(5);
}

// Onto each cell while another is active: the cell becomes active and
// holds the text, which 登録 stores as shown.
void PutOntoCellsThatAreNotActive(TextEntry how)
{
    struct Case {
        const char *name;
        int field;
        const char16_t *text;
        const char16_t *shown;
    } const cases[] = {
        {"住所, a cell of the form's own edit", kAddress, u"丸の内一丁目", u"丸の内一丁目"},
        {"電話, a one-line text cell", kTel1, u"03", u"03"},
        {"資本金, an amount cell", kCapital, u"5000000", u"5,000,000"},
    };
    OpenReturn r;
    ASSERT_NO_FATAL_FAILURE(r.open());
    if (how == TextEntry::MiddleButton) {
        ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        r.fill(c.field, QString());
        r.activate(kTeisyutsusaki);
        ASSERT_NE(r.sub->ActiveField(), c.field);
        PutOntoCell(r, c.field, how, QString::fromUtf16(c.text));
        EXPECT_EQ(r.sub->ActiveField(), c.field) << "the cell did not become active";
        EXPECT_EQ(Escaped(r.shown(c.field)), Escaped(QString::fromUtf16(c.shown)));
        ASSERT_NO_FATAL_FAILURE(r.expectRegisteredAsShown(c.field));
    }
    // What the cell refuses on the active cell, it refuses here: left as it
    // was.
    r.fill(kAddress, QStringLiteral("丸の内"));
    r.activate(kTeisyutsusaki);
    PutOntoCell(r, kAddress, how, QStringLiteral("𠮷野"));
    EXPECT_EQ(Escaped(r.shown(kAddress)), Escaped(QStringLiteral("丸の内")));
    ASSERT_NO_FATAL_FAILURE(r.expectRegisteredAsShown(kAddress));
}

} // namespace return_text_ways

using namespace return_text_ways;

// Within a cell of the form's own edit, a copy dragged with Ctrl held goes
// by the width and the lines; a move stays as it was (its old place goes).
TEST(ReturnTextWays, ACopyDraggedWithinACellKeepsItsWidthAndLinesOnX11)
{
    SKIP_UNLESS_ON_X11();
    OpenReturn r;
    ASSERT_NO_FATAL_FAILURE(r.open());
    const QString kana = QStringLiteral("あいうえおかきくけ"); // 18 bytes
    struct Case {
        const char *name;
        int field;
        QString text;
        int from, to, at; // the characters dragged, and where they are let go
        bool copy;
        QString shown; // what the cell then shows
    } const cases[] = {
        // Seven short lines: a copy holding a line break would make eight.
        {"a line break copied to the end of 備考", kBikou, QStringLiteral("ab\ncd\nef\ngh\nij\nkl\nmn"), 16, 19,
         20, true, QStringLiteral("ab\ncd\nef\ngh\nij\nkl\nmn")},
        // 132 of 140 bytes: of the ten bytes copied, eight go in.
        {"ten bytes copied into 備考 with eight left", kBikou, QStringList(7, kana).join(u'\n'), 60, 65, 69, true,
         QStringList(6, kana).join(u'\n') + u'\n' + kana + QStringLiteral("あいうえ")},
        // 76 of 80 bytes: of the four characters copied, two go in.
        {"four characters copied to the end of 提出先", kTeisyutsusaki, QString(38, u'区'), 34, 38, 38, true,
         QString(40, u'区')},
        {"two characters moved within a full 提出先", kTeisyutsusaki,
         QString(36, u'区') + QStringLiteral("千代区区"), 36, 38, 40, false, QString(38, u'区') + QStringLiteral("千代")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        r.fill(c.field, c.text);
        auto *edit = qobject_cast<QPlainTextEdit *>(r.cell(c.field));
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(Escaped(edit->toPlainText()), Escaped(c.text));
        ASSERT_TRUE(DragSelectionTo(edit, c.from, c.to, c.at, c.copy)) << "no drag ran";
        const QString shown = edit->toPlainText();
        EXPECT_EQ(Escaped(shown), Escaped(c.shown));
        const szeiform::ReturnFieldDef *def = szeiform::ReturnField(c.field);
        EXPECT_LE(sjis::byteLength(shown), def->width) << Escaped(shown);
        EXPECT_LE(lineCount(shown), c.field == kBikou ? szeiform::kBikouLines : 1) << Escaped(shown);
        ASSERT_NO_FATAL_FAILURE(r.expectRegisteredAsShown(c.field));
    }
}

// Text put into a one-line cell amid what it holds: what is there stays,
// what goes in is cut where typing stops at the width; a character the
// return's byte form lacks is refused, as a cell of lines refuses it.
TEST(ReturnTextWays, AOneLineCellTakesWhatTypingCouldGive)
{
    OpenReturn r;
    ASSERT_NO_FATAL_FAILURE(r.open());
    const QString held = QStringLiteral("あいうえおかきくけ"); // 18 of 20 bytes
    struct Case {
        const char *name;
        TextEntry how; // the keys typed one by one where it is InputMethod and keys is set
        bool keys;
        const char16_t *text;
        bool taken; // else refused: the cell stays as it was
    } const cases[] = {
        {"two characters by Ctrl+V", TextEntry::CtrlV, false, u"さし", true},
        {"two characters dropped", TextEntry::Drop, false, u"さし", true},
        {"two characters from an input method", TextEntry::InputMethod, false, u"さし", true},
        {"two characters typed", TextEntry::InputMethod, true, u"さし", true},
        {"𠮷 by Ctrl+V", TextEntry::CtrlV, false, u"𠮷", false},
        {"𠮷 dropped", TextEntry::Drop, false, u"𠮷", false},
        {"𠮷 from an input method", TextEntry::InputMethod, false, u"𠮷", false},
        {"an emoji typed", TextEntry::InputMethod, true, u"😀", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        r.fill(kOwnerCode, held);
        auto *edit = qobject_cast<QLineEdit *>(r.cell(kOwnerCode));
        ASSERT_NE(edit, nullptr);
        ASSERT_EQ(edit->text(), held);
        edit->setCursorPosition(1);
        if (c.keys)
            TypeKeys(edit, QString::fromUtf16(c.text));
        else
            ASSERT_NO_FATAL_FAILURE(EnterText(edit, c.how, QString::fromUtf16(c.text)));
        const QString shown = edit->text();
        if (c.taken) {
            // One of the two fits; the rest of what was there stays.
            EXPECT_EQ(sjis::byteLength(shown), 20) << Escaped(shown);
            EXPECT_EQ(Escaped(QString(shown).remove(u'さ')), Escaped(held));
        } else {
            EXPECT_EQ(Escaped(shown), Escaped(held));
        }
        ASSERT_NO_FATAL_FAILURE(r.expectRegisteredAsShown(kOwnerCode));
    }
}

// A way text comes into a cell: keys typed one by one where keys is set.
struct CellWay {
    const char *name;
    TextEntry how;
    bool keys;
};

// Characters an input method outside Windows gives in their JIS form,
// which the return's byte form holds only as another character (〜 as ～,
// ¥ as a backslash): every way in puts in at once the character of the
// same look that 登録 stores and the print shows.
void JisFormsGoInAsTheReturnKeepsThem(std::initializer_list<CellWay> ways)
{
    OpenReturn r;
    ASSERT_NO_FATAL_FAILURE(r.open());
    const struct {
        const char16_t *put, *kept;
    } texts[] = {{u"1〜3¥5−2", u"1～3￥5－2"}, {u"‖—¢£¬‾", u"∥―￠￡￢￣"}};
    for (int field : {kTeisyutsusaki, kAddress, kBikou})
        for (const auto &t : texts)
            for (const CellWay &way : ways) {
                const QString put = QString::fromUtf16(t.put);
                SCOPED_TRACE(QStringLiteral("field %1, 「%2」 %3").arg(field).arg(put).arg(QLatin1String(way.name)).toStdString());
                r.fill(field, QString());
                r.activate(field);
                if (way.keys)
                    TypeKeys(r.cell(field), put);
                else
                    ASSERT_NO_FATAL_FAILURE(EnterText(r.cell(field), way.how, put));
                ProcessPostedEvents(3);
                EXPECT_EQ(Escaped(r.shown(field)), Escaped(QString::fromUtf16(t.kept)));
                ASSERT_NO_FATAL_FAILURE(r.expectRegisteredAsShown(field));
            }
}

TEST(ReturnTextWays, AJisFormGoesInAsTheCharacterTheReturnKeeps)
{
    JisFormsGoInAsTheReturnKeepsThem({{"typed", TextEntry::InputMethod, true},
                                      {"by Ctrl+V", TextEntry::CtrlV, false},
                                      {"dropped", TextEntry::Drop, false},
                                      {"from an input method", TextEntry::InputMethod, false}});
}

TEST(ReturnTextWays, AJisFormFromTheMiddleButtonGoesInAsTheCharacterTheReturnKeepsOnX11)
{
    SKIP_UNLESS_ON_X11();
    JisFormsGoInAsTheReturnKeepsThem({{"the middle button", TextEntry::MiddleButton, false}});
}

TEST(ReturnTextWays, ADropOntoACellThatIsNotActiveIsTaken)
{
    PutOntoCellsThatAreNotActive(TextEntry::Drop);
}

TEST(ReturnTextWays, TheMiddleButtonOntoACellThatIsNotActiveIsTakenOnX11)
{
    SKIP_UNLESS_ON_X11();
    PutOntoCellsThatAreNotActive(TextEntry::MiddleButton);
}

// 住所 holds 80 characters on one printed line: in its edit, every one of
// them can be brought into view (the caret's place shows, wherever it is),
// and the print carries them all.
TEST(ReturnTextWays, EveryCharacterOfTheAddressCanBeSeen)
{
    OpenReturn r;
    ASSERT_NO_FATAL_FAILURE(r.open());
    QString address;
    for (int i = 0; address.size() < 80; ++i)
        address += QStringLiteral("東京都千代田区丸の内一丁目").at(i % 13);
    r.fill(kAddress, address);
    auto *edit = qobject_cast<QPlainTextEdit *>(r.cell(kAddress));
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->toPlainText(), address);
    const QRect seen = edit->viewport()->rect();
    // The caret put at each place and brought into view (as the arrow keys
    // bring it) shows inside the cell: every character is seen there.
    for (int pos : {0, 1, 26, 51, 52, 53, 54, 79, 80}) {
        QTextCursor c = edit->textCursor();
        c.setPosition(pos);
        edit->setTextCursor(c);
        edit->ensureCursorVisible();
        EXPECT_TRUE(seen.contains(edit->cursorRect().center())) << "the caret at " << pos << " is outside the cell";
    }
    if (!qEnvironmentVariableIsEmpty("TAVRO_SCREENSHOT_DIR"))
        edit->grab().save(QDir(qEnvironmentVariable("TAVRO_SCREENSHOT_DIR")).filePath(QStringLiteral("return-address-cell-end.png")));
    // End from the start goes to the last character and brings it into
    // view; Home back to the first.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_EQ(edit->textCursor().position(), 80);
    EXPECT_TRUE(seen.contains(edit->cursorRect().center()));
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->textCursor().position(), 0);
    EXPECT_TRUE(seen.contains(edit->cursorRect().center()));
    ASSERT_NO_FATAL_FAILURE(r.expectRegisteredAsShown(kAddress));
}
