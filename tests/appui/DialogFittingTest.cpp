// SPDX-License-Identifier: GPL-3.0-or-later
// Every dialog of the program, opened as it is shown to the user: each
// caption of a label, button or group fits the room it was given at the
// installed fonts, no control lies outside the dialog, and the dialog fits
// a 1024 × 768 screen. TAVRO_SCREENSHOT_DIR names a folder that receives a
// picture of each dialog.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include "AppUiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/FilePasswordDialog.h"
#include "app/FilePasswordGroupDialog.h"
#include "app/FilePasswordUserDialog.h"
#include "app/LogDialog.h"
#include "app/MainFrame.h"
#include "app/OpenDialog.h"
#include "newcompany/OptDialog.h"
#include "app/OptionDialog.h"
#include "newcompany/SinkiDialog.h"
#include "app/TavroApp.h"
#include "assets/BaseSettingData.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"
#include "controls/WaitDialog.h"
#include "printing/DllPrintDialog.h"
#include "printing/ExcelFileDialog.h"
#include "printing/ExcelFileSubDialog.h"
#include "printing/PrinterDefaults.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"

namespace
{

// Why a widget does not fit; empty when it does.
QString misfit(const QWidget *w)
{
    if (const auto *l = qobject_cast<const QLabel *>(w)) {
        if (l->text().isEmpty())
            return {};
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            return need > l->height() ? QStringLiteral("height %1 < %2").arg(l->height()).arg(need)
                                      : QString();
        }
        const QSize hint = l->sizeHint();
        if (l->width() < hint.width())
            return QStringLiteral("width %1 < %2").arg(l->width()).arg(hint.width());
        if (l->height() < l->fontMetrics().height())
            return QStringLiteral("height %1 < %2").arg(l->height()).arg(l->fontMetrics().height());
        return {};
    }
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        if (b->text().isEmpty())
            return {};
        const auto *push = qobject_cast<const QPushButton *>(b);
        const int need = push ? pushButtonNeed(push) : b->sizeHint().width();
        if (b->width() < need)
            return QStringLiteral("width %1 < %2").arg(b->width()).arg(need);
        const int iconHeight = b->icon().isNull() ? 0 : b->iconSize().height();
        const int textHeight = b->fontMetrics().height();
        if (b->height() < std::max(iconHeight, textHeight))
            return QStringLiteral("height %1 < %2").arg(b->height()).arg(std::max(iconHeight, textHeight));
        return {};
    }
    if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
        const int need = g->minimumSizeHint().width();
        return g->width() < need ? QStringLiteral("width %1 < %2").arg(g->width()).arg(need) : QString();
    }
    return {};
}

// True when w is drawn inside a scrolled view or a list of its own (its
// room is the view's business, not the dialog's).
bool insideView(const QWidget *w, const QWidget *dlg)
{
    for (const QWidget *p = w->parentWidget(); p && p != dlg; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) || qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

QString describe(const QWidget *w)
{
    QString text;
    if (const auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    else if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (const auto *g = qobject_cast<const QGroupBox *>(w))
        text = g->title();
    return QStringLiteral("%1 #%2 \"%3\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// Every fault of a shown dialog, one line each.
QStringList checkDialog(QDialog *dlg)
{
    QStringList faults;
    // The caption bar and borders of a desktop window besides the client area.
    const QSize frame(2 * 8, 40);
    const QSize outer = dlg->size() + frame;
    if (outer.width() > 1024 || outer.height() > 768)
        faults << QStringLiteral("dialog %1 x %2 with its frame is larger than 1024 x 768")
                      .arg(outer.width())
                      .arg(outer.height());
    const QRect room = dlg->rect();
    for (QWidget *w : dlg->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(dlg) || w->isWindow() || insideView(w, dlg))
            continue;
        const QRect at(w->mapTo(dlg, QPoint(0, 0)), w->size());
        if (!room.contains(at))
            faults << describe(w) + QStringLiteral(" lies outside the dialog");
        const QString why = misfit(w);
        if (!why.isEmpty())
            faults << describe(w) + QLatin1Char(' ') + why;
    }
    return faults;
}

struct DialogCase {
    const char *name;
    // Opens the dialog modally the way the program does; the test looks at
    // it while it is shown and then closes it.
    std::function<void()> open;
};

// Runs the dialog modally (exec, so that dialogs that fill themselves on
// showing are seen as the user sees them).
template <class D> void execOwned(std::unique_ptr<D> dlg)
{
    dlg->exec();
}

} // namespace

class DialogFitting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = std::make_unique<StartedProgram>(dir);
        base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("寸法"));
        TestApp().mainFrame()->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
    }
    void TearDown() override { program.reset(); }

    // Opens each case, checks the dialog that shows, and writes its
    // picture when asked to.
    void checkAll(const std::vector<DialogCase> &cases)
    {
        const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
        for (const DialogCase &c : cases) {
            SCOPED_TRACE(c.name);
            int seen = 0;
            {
                DialogAnswerer answer([&](QDialog *dlg) {
                    ++seen;
                    const QStringList faults = checkDialog(dlg);
                    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
                    if (!shots.isEmpty())
                        dlg->grab().save(QDir(shots).filePath(QString::fromLatin1(c.name) +
                                                              QStringLiteral("-dialog.png")));
                    dlg->reject();
                });
                c.open();
            }
            EXPECT_EQ(seen, 1);
        }
    }

    TestDir dir;
    std::unique_ptr<StartedProgram> program;
    QString base;
};

TEST_F(DialogFitting, EveryCaptionFitsAndEveryDialogFitsTheScreen)
{
    QWidget *frame = TestApp().mainFrame();
    CompanyInfo record = AppData().m_companyInfo;
    std::vector<DialogCase> cases = {
        {"about", [&] { execOwned(std::make_unique<CAboutDlg>(frame)); }},
        {"rights", [&] { execOwned(std::make_unique<CFilePasswordDialog>(frame)); }},
        {"group-add", [&] { execOwned(std::make_unique<CFilePasswordGroupDialog>(1, frame)); }},
        {"group-edit", [&] { execOwned(std::make_unique<CFilePasswordGroupDialog>(0, frame)); }},
        {"user-edit",
         [&] {
             execOwned(std::make_unique<CFilePasswordUserDialog>(CFilePasswordUserDialog::ModeEdit, frame));
         }},
        {"user-add",
         [&] {
             execOwned(std::make_unique<CFilePasswordUserDialog>(CFilePasswordUserDialog::ModeAdd, frame));
         }},
        {"administrator",
         [&] {
             execOwned(std::make_unique<CFilePasswordUserDialog>(CFilePasswordUserDialog::ModeAdmin, frame));
         }},
        {"login",
         [&] {
             execOwned(std::make_unique<CFilePasswordUserDialog>(CFilePasswordUserDialog::ModeLogin, frame));
         }},
        {"log", [&] { execOwned(std::make_unique<CLogDialog>(frame)); }},
        {"open", [&] { execOwned(std::make_unique<COpenDialog>(dir.path(), frame)); }},
        {"print-font", [&] { execOwned(std::make_unique<COptDialog>(frame)); }},
        {"options", [&] { execOwned(std::make_unique<COptionDialog>(frame)); }},
        {"new-company-opened",
         [&] {
             CompanyInfo fresh = record;
             QString path;
             RunNewCompanyDialog(frame, &fresh, &path, nullptr);
         }},
        {"company-information",
         [&] {
             CompanyInfo edited = record;
             QString path = base;
             RunNewCompanyDialog(frame, &edited, &path, nullptr);
         }},
        {"basic-settings",
         [&] {
             CBaseSettingData settings = AppData().kihonSettei();
             execOwned(std::make_unique<CTVRBaseSettingDlg>(settings, frame));
         }},
        {"recalculation", [&] { execOwned(std::make_unique<CTVRAlertDlg>(frame)); }},
        {"excel-file",
         [&] {
             CExcelFileDialog dlg(frame);
             dlg.DoModal();
         }},
        {"excel-overwrite",
         [&] {
             CExcelFileSubDialog dlg(frame);
             dlg.DoModal();
         }},
    };
    // The print set-up in each of its forms.
    for (const auto &[name, mode] : {std::pair{"print-setup", 0}, std::pair{"print-setup-printer", 1},
                                     std::pair{"print-setup-form", 2}, std::pair{"print-setup-paper", 3}}) {
        cases.push_back({name, [&frame, mode] {
                             CDllPrintDialog dlg(frame);
                             dlg.m_nMode = mode;
                             dlg.m_devMode = *GetAppDevMode();
                             dlg.DoModal();
                         }});
    }
    checkAll(cases);
}

// The forms that change with the company: a sole proprietor's labels and
// settings, and dates in Western years.
TEST_F(DialogFitting, SoleProprietorAndWesternForms)
{
    QWidget *frame = TestApp().mainFrame();
    AppData().m_companyInfo.kojinFlag = 1;
    AppData().m_companyInfo.westernCalendar = 1;
    CompanyInfo record = AppData().m_companyInfo;
    checkAll({
        {"company-information-kojin",
         [&] {
             CompanyInfo edited = record;
             QString path = base;
             RunNewCompanyDialog(frame, &edited, &path, nullptr);
         }},
        {"basic-settings-kojin",
         [&] {
             CBaseSettingData settings = AppData().kihonSettei();
             execOwned(std::make_unique<CTVRBaseSettingDlg>(settings, frame));
         }},
    });
}

// The wait window is shown, not run: it is looked at as it stands.
TEST_F(DialogFitting, WaitWindow)
{
    CWaitDialog wait(TestApp().mainFrame());
    wait.SetDlgItemText(3434, QStringLiteral("集計中です"));
    wait.show();
    const QStringList faults = checkDialog(&wait);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
