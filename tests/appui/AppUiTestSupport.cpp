// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppUiTestSupport.h"

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include "support/CompanyFixture.h"
#include "app/MainFrame.h"
#include "app/MainMenu.h"
#include "app/SingleInstance.h"
#include "app/TavroApp.h"
#include "framework/TVRBaseFrm.h"
#include "printing/ExcelFileDialog.h"
#include "platform/profile/Profile.h"

CTavroApp &TestApp()
{
    static int argc = 1;
    static char name[] = "appui_tests";
    static char *argv[] = {name, nullptr};
    static CTavroApp *app = new CTavroApp(argc, argv);
    return *app;
}

StartedProgram::StartedProgram(const TestDir &dir)
{
    CTavroApp &app = TestApp();
    ResetSession();
    CProfile::SetProfileFile(dir.file(QStringLiteral("profile.ini")));
    CProfile profile;
    profile.WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataDirKaikei"), dir.path());
    app.options().programDir = QDir(TestDataDir()).absoluteFilePath(QStringLiteral(".."));
    app.options().instanceName = QStringLiteral("tavro-test-") + QDir(dir.path()).dirName();
    app.options().showMainWindow = true;
    app.options().runUpdater = false;
    app.InitInstance({QStringLiteral("appui_tests")});
}

StartedProgram::~StartedProgram()
{
    CTavroApp &app = TestApp();
    if (app.mainFrame())
        app.mainFrame()->close();
    app.ExitInstance();
    CProfile::SetProfileFile(QString());
}

struct DialogAnswerer::Private {
    // The answerers alive, oldest first. Only the newest answers: one made
    // for a single command (as ExportWorkbookWithF6 makes) inside a
    // session-long one would otherwise race it for the same dialog, and
    // the older one, given no handler for that dialog, would reject it.
    // Whose timer fires first depends only on when each was started, so
    // the command would now and then silently not run.
    static QList<const Private *> &alive()
    {
        static QList<const Private *> list;
        return list;
    }
    Private() { alive().append(this); }
    ~Private() { alive().removeOne(this); }
    bool answers() const { return alive().last() == this; }
    QTimer timer;
};

DialogAnswerer::DialogAnswerer(std::function<void(QDialog *)> handler)
    : d(std::make_unique<Private>()), m_count(std::make_shared<int>(0))
{
    auto count = m_count;
    auto busy = std::make_shared<QSet<QDialog *>>();
    const Private *self = d.get();
    // The timer is the Private's own: it never fires after self is gone.
    QObject::connect(&d->timer, &QTimer::timeout, [self, handler, count, busy] {
        if (!self->answers())
            return;
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A dialog whose handler opened another one is still being answered.
        if (!dlg || !dlg->isVisible() || busy->contains(dlg))
            return;
        ++*count;
        busy->insert(dlg);
        // Answered from a timer of its own: a handler may open further
        // dialogs, which this (non-reentrant) timer then answers.
        QPointer<QDialog> guard(dlg);
        QTimer::singleShot(0, [handler, busy, guard, dlg] {
            if (guard)
                handler(guard);
            if (guard && guard->isVisible())
                guard->reject();
            busy->remove(dlg);
        });
    });
    d->timer.start(10);
}

DialogAnswerer::~DialogAnswerer() = default;

struct ClaimReleasedAsTheWindowCloses::Filter : QObject {
    QPointer<CMainFrame> frame;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Once the close has been carried out: a close the window refused
        // leaves the claim where it is.
        if (e->type() == QEvent::Close)
            QTimer::singleShot(0, [f = frame] {
                if (f && !f->isVisible())
                    TestApp().singleInstance()->Release();
            });
        return false;
    }
};

ClaimReleasedAsTheWindowCloses::ClaimReleasedAsTheWindowCloses(CMainFrame *frame) : m_filter(std::make_unique<Filter>())
{
    m_filter->frame = frame;
    frame->installEventFilter(m_filter.get());
}

ClaimReleasedAsTheWindowCloses::~ClaimReleasedAsTheWindowCloses()
{
    if (m_filter->frame)
        m_filter->frame->removeEventFilter(m_filter.get());
}

int pushButtonNeed(const QPushButton *b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.features = QStyleOptionButton::None;
    if (b->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    if (b->autoDefault())
        opt.features |= QStyleOptionButton::AutoDefaultButton;
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QSize contents = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
    if (!b->icon().isNull())
        contents.rwidth() += b->iconSize().width() + 4;
    return b->style()->sizeFromContents(QStyle::CT_PushButton, &opt, contents, b).width();
}

void SettleAndDeleteClosed()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CTVRBaseFrm *OpenCommandScreen(CMainFrame *frame, int id)
{
    frame->CommandAction(id)->trigger();
    SettleAndDeleteClosed();
    auto *screen = qobject_cast<CTVRBaseFrm *>(frame->mdiArea()->activeSubWindow());
    if (screen) {
        screen->showMaximized();
        SettleAndDeleteClosed();
    }
    return screen;
}

int ExportWorkbookWithF6(CTVRBaseFrm *frm, int modeButton, const QString &file)
{
    DialogAnswerer answer([&](QDialog *dlg) {
        auto *excelDialog = qobject_cast<CExcelFileDialog *>(dlg);
        if (!excelDialog)
            return;
        excelDialog->Control<QRadioButton>(modeButton)->click();
        excelDialog->Control<QLineEdit>(1300)->setText(file);
        dlg->accept();
    });
    frm->SendCommand(35001);
    return answer.count();
}

QAction *MenuBarItem(CMainFrame *frame, const QString &name)
{
    QAction *found = nullptr;
    std::function<void(const QList<QAction *> &)> look = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (a->menu())
                look(a->menu()->actions());
            else if (!a->isSeparator() && CMainMenu::DisplayName(a->text()) == name)
                found = a;
        }
    };
    look(frame->menuBar()->actions());
    return found;
}
