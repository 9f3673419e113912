// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "PrintingTestSupport.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "printing/DllPrintDialog.h"
#include "printing/PrinterDefaults.h"

namespace {

// Checks the print settings dialog from three sides: which controls each mode shows and where they
// sit, how input is checked, and what OK or Cancel leaves behind. Layout and input tests build the
// dialog with open() and call its handlers directly. The OK and Cancel tests go through
// RunPrintSettingsDialog instead, with a run hook clicking in place of a user. Controls are
// addressed by numeric id, and results are read back through CProfile and GetAppDevMode().
class DllPrintDialogTest : public testing::Test {
protected:
    // A dialog opened as RunPrintSettingsDialog opens it.
    std::unique_ptr<CDllPrintDialog> open(int mode, int helpTopic = 0)
    {
        auto dlg = std::make_unique<CDllPrintDialog>();
        dlg->m_nMode = mode;
        dlg->m_nHelpTopic = helpTopic;
        dlg->m_nReqPaperSize = 9;
        dlg->m_nReqOrientation = 1;
        // Takes the values the defaults hold at this moment, before OnInitDialog uses them. A test
        // that wants other defaults has to change GetAppDevMode() before it calls open().
        dlg->m_devMode = *GetAppDevMode();
        dlg->OnInitDialog();
        return dlg;
    }
    // Uses isHidden() because open() never shows the dialog, and isVisible() is false for every
    // child of an unshown window. An id without a control counts as not shown.
    static bool shown(CDllPrintDialog &dlg, int id) { return dlg.Control(id) && !dlg.Control(id)->isHidden(); }
    static QString key(const char *suffix) { return QStringLiteral("0") + QLatin1String(suffix); }
    static bool hasPrintInitKeys()
    {
        // The default -99 comes back when the key is missing, so any other value means that
        // something was stored. This one key stands for the whole group.
        return CProfile().GetProfileInt(QStringLiteral("PrintInit"), QStringLiteral("0_PaperSize"), -99) != -99;
    }

    PrintingFixtureState m_state;
};

TEST_F(DllPrintDialogTest, EachModeShowsItsBands)
{
    struct Case {
        int mode;
        std::vector<int> visible, hidden;
    };
    // Ids in neither list are not checked for that mode, such as 2892 in mode 2. Mode 0 hides
    // nothing listed here and shows a sample of what the other three modes show.
    const Case cases[] = {
        {1, {1075, 1136, 1137, 1138, 1056, 1057, 5381, 2892, 5398, 5400, 5406, 1, 2}, {2891, 5382, 5384, 5387, 5393, 5395, 2907, 5409}},
        {2, {2891, 5382, 5383, 5384, 5387, 5390, 5393, 5394, 5395, 5396, 2907, 5409, 5410, 5398, 5400, 1, 2},
         {1075, 1136, 1137, 1138, 1056, 1057, 5381}},
        {3, {1075, 1136, 1137, 1056, 1057, 1, 2}, {2891, 5382, 5393, 2907, 5409, 2892, 5398, 5400}},
        {0, {1075, 1136, 2891, 5382, 2907, 2892, 5398, 1, 2}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        auto dlg = open(c.mode);
        for (int id : c.visible)
            EXPECT_TRUE(shown(*dlg, id)) << id;
        for (int id : c.hidden)
            EXPECT_FALSE(shown(*dlg, id)) << id;
        // The date source radios are never shown.
        EXPECT_FALSE(shown(*dlg, 5385));
        EXPECT_FALSE(shown(*dlg, 5386));
    }
}

TEST_F(DllPrintDialogTest, RemovingABandMovesTheRestUpAndShrinksTheDialog)
{
    auto full = open(0);
    auto printerOnly = open(3);
    const int ok = full->Control(1)->y();
    // The removed height is measured from the full layout, not fixed in pixels. With 2891 at y 200
    // and OK at y 500 the band would be 300, so mode 3 must be 300 lower in height and have OK at
    // 200.
    const int band = full->Control(1)->y() - full->Control(2891)->y();
    EXPECT_EQ(printerOnly->height(), full->height() - band);
    EXPECT_EQ(printerOnly->Control(1)->y(), ok - band);
    // OK sits right under the orientation group.
    const QRect orientation = printerOnly->Control(1072)->geometry();
    EXPECT_GT(printerOnly->Control(1)->y(), orientation.bottom());
    // Together with the check above, OK must start below the group's last pixel row but less than
    // one button height away, so neither an overlap nor a leftover gap passes.
    EXPECT_LT(printerOnly->Control(1)->y() - orientation.bottom(), printerOnly->Control(1)->height());
}

TEST_F(DllPrintDialogTest, WithoutKeysTheOptionsShowTheirDefaultsAndEnabledStatesFollowTheChecks)
{
    auto dlg = open(2, 30260);
    EXPECT_TRUE(dlg->Control<QCheckBox>(5382)->isChecked());
    EXPECT_TRUE(dlg->Control<QCheckBox>(5383)->isChecked());
    EXPECT_TRUE(dlg->Control<QCheckBox>(5384)->isChecked());
    EXPECT_TRUE(dlg->Control<QRadioButton>(5387)->isChecked());
    EXPECT_FALSE(dlg->Control<QCheckBox>(5390)->isChecked());
    EXPECT_FALSE(dlg->Control<QCheckBox>(5393)->isChecked());
    for (int id : {5400, 5402, 5404, 5406})
        EXPECT_EQ(dlg->Control<QSpinBox>(id)->value(), 10) << id;
    EXPECT_EQ(dlg->Control<QSpinBox>(5398)->value(), 1);
    EXPECT_EQ(dlg->Control<QComboBox>(5396)->count(), 5);
    // Mode 2 hides 5381, yet its text is filled in. Reading the text as a named property keeps the
    // check independent of the widget's class.
    EXPECT_EQ(dlg->Control(5381)->property("text").toString(), QStringLiteral("A4 縦"));
    EXPECT_TRUE(shown(*dlg, 6041)) << "help shown with a help topic";

    // Page number off: position, style and first number cannot change.
    EXPECT_FALSE(dlg->Control(5395)->isEnabled());
    EXPECT_FALSE(dlg->Control(5396)->isEnabled());
    // This spin box is made read-only, not disabled, so isEnabled() would not tell the two states
    // apart.
    EXPECT_TRUE(dlg->Control<QSpinBox>(5394)->isReadOnly());
    // click() emits the signals of a real click, so the dialog's own handler updates the dependent
    // controls.
    dlg->Control<QCheckBox>(5393)->click();
    EXPECT_TRUE(dlg->Control(5395)->isEnabled());
    EXPECT_FALSE(dlg->Control<QSpinBox>(5394)->isReadOnly());

    // Date off: style and time parts disabled.
    dlg->Control<QCheckBox>(5384)->click();
    for (int id = 5387; id <= 5392; ++id)
        EXPECT_FALSE(dlg->Control(id)->isEnabled()) << id;
    dlg->Control<QCheckBox>(5384)->click();
    EXPECT_TRUE(dlg->Control(5388)->isEnabled());
}

TEST_F(DllPrintDialogTest, OutOfRangeMarginsAndCopiesAreRefusedAndNothingIsStored)
{
    struct Case {
        int id, value;
    };
    // Copies (5398) are tried on both sides of their range, margins once below and once above. The
    // upper limits are 50 copies and 100 for a margin, as the stepping check below shows.
    const Case cases[] = {{5400, 2}, {5406, 101}, {5398, 51}, {5398, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        auto dlg = open(1);
        ScriptedMessageBoxes boxes;
        // The spin box has to accept such a value. If it clamped 101 to 100, OnOK() would find
        // nothing to refuse.
        dlg->Control<QSpinBox>(c.id)->setValue(c.value);
        EXPECT_FALSE(dlg->OnOK());
        // Has to be an ASSERT, since the next line reads the first box and would index an empty
        // list.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("までの整数を入力してください。")));
        EXPECT_FALSE(hasPrintInitKeys());
        // The spin buttons never leave the range.
        auto *spin = dlg->Control<QSpinBox>(c.id);
        // One step up from the limit must change nothing. As setValue() can go beyond it, the stop
        // has to come from the stepping.
        spin->setValue(c.id == 5398 ? 50 : 100);
        spin->stepBy(1);
        EXPECT_EQ(spin->value(), c.id == 5398 ? 50 : 100);
    }
}

TEST_F(DllPrintDialogTest, CancelWritesNothing)
{
    CDllPrintDialog::SetRunHook([](CDllPrintDialog &dlg) {
        // Changes an option first, so that Cancel has something to discard.
        dlg.Control<QCheckBox>(5393)->click();
        dlg.Control<QPushButton>(2)->click();
        return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    GetAppDevMode()->copies = 1;
    EXPECT_EQ(RunPrintSettingsDialog(2, 0, 9, 1, 0), IDCANCEL);
    // The hook is static and outlives the test, so it is cleared before another dialog can run
    // through it.
    CDllPrintDialog::SetRunHook({});
    EXPECT_FALSE(hasPrintInitKeys());
    EXPECT_EQ(CProfile().GetProfileInt(QStringLiteral("DATA"), QStringLiteral("OcrMainasu"), -1), -1);
}

TEST_F(DllPrintDialogTest, OkWritesTheEighteenKeysAndThePrinterChoice)
{
    CDllPrintDialog::SetRunHook([](CDllPrintDialog &dlg) {
        dlg.Control<QCheckBox>(5383)->click();               // company code off
        dlg.Control<QRadioButton>(5389)->click();            // digits
        dlg.Control<QCheckBox>(5391)->click();               // minute
        dlg.Control<QCheckBox>(5393)->click();               // page number
        dlg.Control<QComboBox>(5395)->setCurrentIndex(1);    // right
        dlg.Control<QComboBox>(5396)->setCurrentIndex(3);    // No.1
        dlg.Control<QSpinBox>(5394)->setValue(5);
        dlg.Control<QSpinBox>(5398)->setValue(3);
        // Four different margins, so that swapped keys would show: 11 to 14 must arrive under
        // _MaginL, _MaginR, _MaginT and _MaginB in this order.
        dlg.Control<QSpinBox>(5400)->setValue(11);
        dlg.Control<QSpinBox>(5402)->setValue(12);
        dlg.Control<QSpinBox>(5404)->setValue(13);
        dlg.Control<QSpinBox>(5406)->setValue(14);
        dlg.Control<QRadioButton>(5410)->click();            // OCR △
        auto *paper = dlg.Control<QComboBox>(1137);
        // Selects by item data, so the paper's position in the list does not matter.
        paper->setCurrentIndex(paper->findData(8));          // A3
        dlg.Control<QRadioButton>(1057)->click();            // landscape
        dlg.Control<QPushButton>(1)->click();
        return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    EXPECT_EQ(RunPrintSettingsDialog(0, 0, 9, 2, 0), IDOK);
    CDllPrintDialog::SetRunHook({});

    // Paired by index with expected below. For example, _Date2 is 2 because 5389 is the third
    // radio counted from 5387, and _PageY is 3 from the index chosen in 5396.
    const char *const suffixes[18] = {"_PaperSize", "_Orientation", "_Date",   "_Date1",     "_Date2", "_Time1",
                                      "_Time2",     "_Time3",       "_CanpName", "_CanpNo",  "_PageCheck", "_PageX",
                                      "_PageY",     "_PageNo",      "_MaginL", "_MaginR",    "_MaginT", "_MaginB"};
    // Paper: the printer settings' paper when the dialog opened; orientation:
    // the one the report asked for.
    const int expected[18] = {9, 2, 1, 0, 2, 0, 1, 0, 1, 0, 1, 1, 3, 5, 11, 12, 13, 14};
    CProfile profile;
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(suffixes[i]);
        EXPECT_EQ(profile.GetProfileInt(QStringLiteral("PrintInit"), key(suffixes[i]), -99), expected[i]);
    }
    EXPECT_EQ(profile.GetProfileInt(QStringLiteral("DATA"), QStringLiteral("OcrMainasu"), -1), 1);
    const CPrinterDefaults *d = GetAppDevMode();
    // The A3 picked in the dialog arrives here as 8, while _PaperSize above keeps 9.
    EXPECT_EQ(d->paperSize, 8);
    EXPECT_EQ(d->orientation, 2);
    EXPECT_EQ(d->copies, 3);
    EXPECT_EQ(d->printerName, CPrinterDefaults::PdfPrinterName());
}

TEST_F(DllPrintDialogTest, PrinterListEndsWithThePdfPrinter)
{
    auto dlg = open(1);
    auto *printers = dlg->Control<QComboBox>(1136);
    ASSERT_GT(printers->count(), 0);
    // Other printers may come first depending on the machine, so only the last place is fixed.
    EXPECT_EQ(printers->itemText(printers->count() - 1), QStringLiteral("PDF"));
    EXPECT_EQ(printers->currentText(), QStringLiteral("PDF"));
    EXPECT_GE(dlg->Control<QComboBox>(1137)->findData(9), 0);
}

} // namespace
