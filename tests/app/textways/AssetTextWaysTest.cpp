// SPDX-License-Identifier: GPL-3.0-or-later
// The asset dialog as the asset list opens it (F8), text put into its code
// and filed text fields every way it comes in, then 登録 (F12). A code
// (償却資産コード, 抹消コード: digit strings) takes from a paste, a drop or
// the middle button exactly what typing the same keys gives it. The texts
// that go onto the filed forms (単位, 資産名, the 償却資産税 page's 資産名,
// フリガナ and 摘要) refuse, every way, a character the forms' byte form
// lacks, as the return's own cells do, and take a character it holds only
// as another one as that one. What the field shows is stored,
// shown on the return's sheet and written to the eLTAX file.
#include <gtest/gtest.h>

#include <functional>
#include <span>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "../entryedges/EntryText.h"
#include "../taxreturn/FiledAssets.h"
#include "../taxreturn/ReturnScreen.h"
#include "ListCompany.h"
#include "TextWays.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assets/SisanDataList.h"
#include "controls/CheckTreeCtrlEx.h"
#include "controls/TVREditEx.h"
#include "eltax/TVRSZeiEltaxDlg.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "support/TextEntry.h"
#include "taxreturn/SZeiFormFields.h"
#include "taxreturn/SZeiRecords.h"

namespace asset_text_ways
{

// A way text comes into a field: a key per character, or at once.
struct Way {
    const char *name;
    bool keys;
    TextEntry how;
};

const Way kKeys{"typed", true, TextEntry::CtrlV};
const Way kAtOnce[] = {
    {"Ctrl+V", false, TextEntry::CtrlV},
    {"Shift+Insert", false, TextEntry::ShiftInsert},
    {"the context menu's paste", false, TextEntry::ContextMenu},
    {"a drop", false, TextEntry::Drop},
    {"an input method", false, TextEntry::InputMethod},
};
const Way kMiddle{"the middle button", false, TextEntry::MiddleButton};

// text put into the field's edit by way, as a user puts it there: clicked
// into first (a drop and the middle button come without the click).
void PutIn(CTVREditEx *edit, const Way &way, const QString &text)
{
    if (way.how != TextEntry::Drop && way.how != TextEntry::MiddleButton) {
        QTest::mouseClick(edit, Qt::LeftButton);
        settle();
    }
    if (way.keys)
        TypeKeys(edit, text);
    else
        EnterText(edit, way.how, text);
    settle();
}

const CSisanData *storedAsset(const CSisanDataList &list)
{
    return list.FindByCode(1);
}

// The open company's eLTAX file for 千代田区, as 資産税 > el－Taxデータ作成
// writes it into folder; empty when none was written. A sole proprietor
// is asked whether to show the personal numbers first: no.
QByteArray WriteEltaxFile(CMainFrame *frame, const QString &folder, bool sole = false)
{
    QDir().mkpath(folder);
    QAction *item = frame->findChild<QAction *>(QStringLiteral("35085"));
    EXPECT_NE(item, nullptr);
    if (!item)
        return {};
    ScriptedMessageBoxes boxes(sole ? QList<int>{IDNO} : QList<int>{});
    DialogAnswerer answer([&](QDialog *d) {
        auto *dlg = qobject_cast<CTVRSZeiEltaxDlg *>(d);
        if (!dlg)
            return;
        // The root's check box clicked: every municipality ticked.
        auto *tree = d->findChild<CCheckTreeCtrlEx *>(QStringLiteral("3521"));
        QTreeWidgetItem *root = tree->topLevelItem(0);
        const QPoint at = tree->ImageRect(root).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &press);
        QCoreApplication::sendEvent(tree->viewport(), &release);
        EXPECT_TRUE(tree->IsChecked(root));
        d->findChild<QLineEdit *>(QStringLiteral("3507"))->setText(QStringLiteral("12345678901"));
        d->findChild<QLineEdit *>(QStringLiteral("3523"))->setText(folder);
        d->findChild<QPushButton *>(QStringLiteral("6056"))->click();
    });
    item->trigger();
    settle();
    for (const auto &b : boxes.shown())
        if (b.text != QStringLiteral("ファイルを出力しました。") && !(sole && b.text.contains(QStringLiteral("個人番号"))))
            ADD_FAILURE() << "the eLTAX file: " << b.text.toStdString();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files);
    if (files.size() != 1) {
        ADD_FAILURE() << files.size() << " eLTAX files";
        return {};
    }
    QFile file(QDir(folder).filePath(files.first()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The line of the open return screen's increase and all-assets sheet that
// shows the asset of name: its code, name and 摘要 as printed.
struct SheetLine {
    QString code, name, tekiyou;
};

SheetLine ReturnSheetLine(CMainFrame *frame, const QString &name)
{
    SheetLine line;
    CTVRSZeiShinkokusyoFrm *frm = nullptr;
    OpenReturnScreen(frame, &frm);
    if (!frm)
        return line;
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    view->ClickOption(2484); // all assets
    view->SelectTab(szeiform::kZoukaSheet);
    ProcessPostedEvents(5);
    for (int i = 0; i < szeiform::kLinesPerPage; ++i) {
        const int first = 4 + i * szeiform::kZoukaLineValues;
        if (view->SheetText(szeiform::kZoukaSheet, first + 2) == name) {
            line = {view->SheetText(szeiform::kZoukaSheet, first + 1), name,
                    view->SheetText(szeiform::kZoukaSheet, first + 14)};
            break;
        }
    }
    ScriptedMessageBoxes yes({IDYES, IDYES});
    frm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return line;
}

// The company of the list tests (a corporation's, or a sole proprietor's)
// with 千代田区 registered and its return of all assets.
struct FilingCompany : ListCompany {
    int muni = -1;
    FilingCompany() { addReturn(0); }
    // The return's asset names in kana (フリガナ filed and shown).
    explicit FilingCompany(SoleProprietor sole) : ListCompany(sole) { addReturn(1); }
    void addReturn(int nameMode)
    {
        RegisterChiyoda(&muni);
        CShiTyouSonList munis;
        EXPECT_TRUE(munis.Load());
        CSZeiShinkokusyoList returns;
        EXPECT_TRUE(returns.Load());
        CShiTyouSonData *entry = munis.GetAt(0);
        ASSERT_NE(entry, nullptr);
        entry->nameMode = nameMode;
        EXPECT_TRUE(munis.Save());
        CSZeiShinkokusyoData *r = returns.AddReturn(entry);
        ASSERT_NE(r, nullptr);
        r->shinkokuKubun = 0;
        EXPECT_TRUE(returns.Save());
    }
};

// What typing the keys gives each code field, against each way of putting
// them in at once; then codes put in at once registered.
void CodesTakeWhatTypingGives(const std::vector<Way> &ways)
{
    struct Value {
        const char16_t *keys;
        const char16_t *typed; // what typing them gives a digit string
    } const values[] = {{u"-5", u"0-5"}, {u"－５", u"0-5"}, {u"007", u"7"}, {u"0,000", u"0"}, {u"12", u"12"}};
    const int fields[] = {SF_SZEI_SISAN_CODE_1, SF_MASSYOU_CODE_1};
    FilingCompany company;
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    QString registered[2];
    const bool seen = OnFirstAssetDialog(frm, [&](CTVRSisanPropertyDlg *record) {
        ASSERT_NO_FATAL_FAILURE(FileOnTaxPage(record));
        for (int field : fields) {
            CTVREditEx *edit = record->Cell(field).Edit();
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->isVisible() && edit->isEnabled()) << "field " << field;
            for (const Value &v : values) {
                const QString keys = QString::fromUtf16(v.keys);
                SCOPED_TRACE(QStringLiteral("field %1, 「%2」").arg(field).arg(keys).toStdString());
                PutIn(edit, kKeys, keys);
                const QString typed = edit->text();
                EXPECT_EQ(typed, QString::fromUtf16(v.typed)) << "typing the keys";
                for (const Way &way : ways) {
                    SCOPED_TRACE(way.name);
                    // A value of its own first, so that a refusal shows.
                    edit->SetText(QStringLiteral("9"));
                    PutIn(edit, way, keys);
                    EXPECT_EQ(edit->text(), typed);
                }
            }
        }
        // Put in at once and registered: stored as shown.
        PutIn(record->Cell(SF_SZEI_SISAN_CODE_1).Edit(), ways.front(), QStringLiteral("007"));
        PutIn(record->Cell(SF_MASSYOU_CODE_1).Edit(), ways.front(), QStringLiteral("－５"));
        registered[0] = record->Cell(SF_SZEI_SISAN_CODE_1).Edit()->text();
        registered[1] = record->Cell(SF_MASSYOU_CODE_1).Edit()->text();
        const QStringList messages = RegisterWithF12(record);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    });
    ASSERT_TRUE(seen);
    EXPECT_EQ(registered[0], QStringLiteral("7"));
    EXPECT_EQ(registered[1], QStringLiteral("0-5"));
    const auto stored = StoredAssets();
    const CSisanData *a = storedAsset(*stored);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetText(SF_SZEI_SISAN_CODE_1), registered[0]);
    EXPECT_EQ(a->GetText(SF_MASSYOU_CODE_1), registered[1]);
    company.closeScreens();
    // The return's sheet prints the code as stored; the eLTAX file carries it.
    const SheetLine line = ReturnSheetLine(company.frame, a->GetText(SF_SZEI_SISAN_MEI));
    EXPECT_EQ(line.code, registered[0]);
    const QByteArray xml = WriteEltaxFile(company.frame, company.dir.file(QStringLiteral("eltax")));
    EXPECT_FALSE(xml.isEmpty());
    // The asset's line: its code, then its name (in full width).
    const QString asset = u',' + registered[0] + u',' + sjis::toFullWidth(a->GetText(SF_SZEI_SISAN_MEI)) + u',';
    EXPECT_TRUE(QString::fromUtf8(xml).contains(asset)) << "no 「" << asset.toStdString() << "」 in the eLTAX file";
}

// A filed text field of the asset dialog, on its page (the 償却資産税 page
// or the first).
struct FiledField {
    const char *name;
    int field;
    bool taxPage;
};

// The field's edit, its page shown.
CTVREditEx *ShownEdit(CTVRSisanPropertyDlg *record, const FiledField &f)
{
    record->SelectPage(f.taxPage ? 1 : 0);
    settle();
    return record->Cell(f.field).Edit();
}

// What the stored asset holds in each field, in order.
QStringList StoredTexts(std::span<const FiledField> fields)
{
    const auto stored = StoredAssets();
    const CSisanData *a = storedAsset(*stored);
    EXPECT_NE(a, nullptr);
    QStringList texts;
    for (const FiledField &f : fields)
        texts << (a ? a->GetText(f.field) : QString());
    return texts;
}

// Each filed text field given a character the forms cannot carry, each
// way: refused, the field and the stored asset as they were; then a text
// they can carry is registered, printed and written to the eLTAX file. A
// sole proprietor's company, whose assets have 単位.
void FiledTextsRefuseWhatTheFormsCannotCarry(const std::vector<Way> &ways)
{
    const FiledField fields[] = {
        {"資産名", SF_SISAN_MEI, false},
        {"単位", SF_TANI, false},
        {"フリガナ", SF_SISAN_MEI_FURIGANA, true},
        {"資産名 of the return", SF_SZEI_SISAN_MEI, true},
        {"摘要(増加資産)", SF_TEKIYOU_ZOUKA, true},
        {"摘要(減少資産)", SF_TEKIYOU_GENSYOU, true},
    };
    // A key brings one character; text put in at once is refused whole.
    const QStringList refusedKeys = {QStringLiteral("𠮷"), QStringLiteral("😀")};
    const QStringList refusedAtOnce = {QStringLiteral("𠮷野"), QStringLiteral("机😀")};
    FilingCompany company{SoleProprietor{}};
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    QString before[std::size(fields)];
    const bool seen = OnFirstAssetDialog(frm, [&](CTVRSisanPropertyDlg *record) {
        ASSERT_NO_FATAL_FAILURE(FileOnTaxPage(record));
        for (size_t i = 0; i < std::size(fields); ++i) {
            const FiledField &f = fields[i];
            CTVREditEx *edit = ShownEdit(record, f);
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->isVisible() && edit->isEnabled()) << f.name;
            before[i] = edit->text();
            for (const Way &way : ways)
                for (const QString &text : way.keys ? refusedKeys : refusedAtOnce) {
                    SCOPED_TRACE(std::string(f.name) + ", 「" + text.toStdString() + "」 " + way.name);
                    PutIn(edit, way, text);
                    EXPECT_EQ(Escaped(edit->text()), Escaped(before[i]));
                }
        }
        const QStringList messages = RegisterWithF12(record);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    });
    ASSERT_TRUE(seen);
    {
        const QStringList stored = StoredTexts(fields);
        for (size_t i = 0; i < std::size(fields); ++i)
            EXPECT_EQ(Escaped(stored.value(qsizetype(i))), Escaped(before[i])) << fields[i].name;
    }
    // What the forms carry is taken, and goes on as shown: the return
    // names this municipality's assets by their フリガナ.
    const QString kana = QStringLiteral("センバンイッシキ");
    const QString tekiyou = QStringLiteral("高橋製作所より購入");
    const bool again = OnFirstAssetDialog(frm, [&](CTVRSisanPropertyDlg *record) {
        record->SelectPage(1);
        settle();
        CTVREditEx *furigana = record->Cell(SF_SISAN_MEI_FURIGANA).Edit();
        CTVREditEx *zouka = record->Cell(SF_TEKIYOU_ZOUKA).Edit();
        for (CTVREditEx *edit : {furigana, zouka}) {
            // What the field holds selected (Ctrl+A) and typed over.
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            TypeKeys(edit, edit == furigana ? kana : tekiyou);
        }
        EXPECT_EQ(furigana->text(), kana);
        EXPECT_EQ(zouka->text(), tekiyou);
        const QStringList messages = RegisterWithF12(record);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    });
    ASSERT_TRUE(again);
    {
        const auto stored = StoredAssets();
        const CSisanData *a = storedAsset(*stored);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetText(SF_SISAN_MEI_FURIGANA), kana);
        EXPECT_EQ(a->GetText(SF_TEKIYOU_ZOUKA), tekiyou);
    }
    company.closeScreens();
    const SheetLine line = ReturnSheetLine(company.frame, kana);
    EXPECT_EQ(line.name, kana);
    EXPECT_EQ(line.tekiyou, tekiyou);
    const QByteArray xml = WriteEltaxFile(company.frame, company.dir.file(QStringLiteral("eltax")), true);
    EXPECT_FALSE(xml.isEmpty());
    const QString written = QString::fromUtf8(xml);
    EXPECT_TRUE(written.contains(u',' + kana + u',')) << "no フリガナ in the eLTAX file";
    EXPECT_TRUE(written.contains(u',' + tekiyou + u',')) << "no 摘要 in the eLTAX file";
    EXPECT_FALSE(written.contains(QStringLiteral("𠮷"))) << "𠮷 in the eLTAX file";
    EXPECT_FALSE(written.contains(QStringLiteral("😀"))) << "an emoji in the eLTAX file";
}

// A character an input method outside Windows gives in its JIS form goes
// into a filed text, every way, as the character of the same look that the
// forms' byte form keeps (〜 as ～, ¥ as ￥); registered, it is stored and
// written to the eLTAX file as shown.
void FiledTextsTakeAJisFormAsTheFormsKeepIt(const std::vector<Way> &ways)
{
    const FiledField fields[] = {
        {"単位", SF_TANI, false},
        {"摘要(増加資産)", SF_TEKIYOU_ZOUKA, true},
        {"摘要(減少資産)", SF_TEKIYOU_GENSYOU, true},
    };
    const QString put = QStringLiteral("〜¥−‖"), kept = QStringLiteral("～￥－∥");
    FilingCompany company{SoleProprietor{}};
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    const bool seen = OnFirstAssetDialog(frm, [&](CTVRSisanPropertyDlg *record) {
        ASSERT_NO_FATAL_FAILURE(FileOnTaxPage(record));
        for (const FiledField &f : fields) {
            CTVREditEx *edit = ShownEdit(record, f);
            ASSERT_NE(edit, nullptr);
            for (const Way &way : ways) {
                SCOPED_TRACE(std::string(f.name) + ", " + way.name);
                // What the field holds selected (Ctrl+A) and deleted.
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(edit, Qt::Key_Delete);
                PutIn(edit, way, put);
                EXPECT_EQ(Escaped(edit->text()), Escaped(kept));
            }
        }
        const QStringList messages = RegisterWithF12(record);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    });
    ASSERT_TRUE(seen);
    {
        const QStringList stored = StoredTexts(fields);
        for (size_t i = 0; i < std::size(fields); ++i)
            EXPECT_EQ(Escaped(stored.value(qsizetype(i))), Escaped(kept)) << fields[i].name;
    }
    company.closeScreens();
    const QString written = QString::fromUtf8(WriteEltaxFile(company.frame, company.dir.file(QStringLiteral("eltax")), true));
    EXPECT_TRUE(written.contains(u',' + kept + u',')) << "the 摘要 not in the eLTAX file as shown";
    for (const QChar c : put)
        EXPECT_FALSE(written.contains(c)) << "a JIS form in the eLTAX file";
}

} // namespace asset_text_ways

using namespace asset_text_ways;

TEST(AssetTextWays, ACodeTakesWhatTypingTheSameKeysGives)
{
    CodesTakeWhatTypingGives({std::begin(kAtOnce), std::end(kAtOnce)});
}

TEST(AssetTextWays, ACodeTakesFromTheMiddleButtonWhatTypingGivesOnX11)
{
    SKIP_UNLESS_ON_X11();
    CodesTakeWhatTypingGives({kMiddle});
}

TEST(AssetTextWays, FiledTextsRefuseWhatTheFormsCannotCarry)
{
    std::vector<Way> ways{kKeys};
    ways.insert(ways.end(), std::begin(kAtOnce), std::end(kAtOnce));
    FiledTextsRefuseWhatTheFormsCannotCarry(ways);
}

TEST(AssetTextWays, FiledTextsRefuseFromTheMiddleButtonWhatTheFormsCannotCarryOnX11)
{
    SKIP_UNLESS_ON_X11();
    FiledTextsRefuseWhatTheFormsCannotCarry({kMiddle});
}

TEST(AssetTextWays, FiledTextsTakeAJisFormAsTheFormsKeepIt)
{
    std::vector<Way> ways{kKeys};
    ways.insert(ways.end(), std::begin(kAtOnce), std::end(kAtOnce));
    FiledTextsTakeAJisFormAsTheFormsKeepIt(ways);
}

TEST(AssetTextWays, FiledTextsTakeAJisFormFromTheMiddleButtonOnX11)
{
    SKIP_UNLESS_ON_X11();
    FiledTextsTakeAJisFormAsTheFormsKeepIt({kMiddle});
}
