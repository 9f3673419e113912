// SPDX-License-Identifier: GPL-3.0-or-later
#include "nextyear/KousinSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/HelpLinks.h"
#include "framework/StringTable.h"
#include "nextyear/NextYearRules.h"
#include "session/AppData.h"

namespace {

// The wizard shows no page titles: each page says what it does, and the
// window carries the caption.
QString caption()
{
    // The resource text may hold several parts split by line breaks and the last one is the
    // caption: "A\nB" gives "B", and a text without a break is used whole.
    const QString text = LoadString(32771);
    return text.isEmpty() ? QStringLiteral("次年度更新") : text.section(QLatin1Char('\n'), -1);
}

// Gives the page its one layout, so call it once per page; CKousinPage1 appends its hint to that
// same layout. An id of 0 leaves the label without an object name.
QLabel *addText(CMPropertyPage *page, int id, const QString &text, Qt::Alignment align)
{
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(text, page);
    if (id)
        label->setObjectName(QString::number(id));
    label->setAlignment(align);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    return label;
}

void setUpPage(CMPropertyPage *page, int templateId)
{
    page->setObjectName(QString::number(templateId));
}

} // namespace

CKousinSheet::CKousinSheet(QWidget *parent) : CMPropertySheet(caption(), parent)
{
    setWizardStyle(QWizard::ClassicStyle);
    setOptions(QWizard::NoCancelButtonOnLastPage | QWizard::NoBackButtonOnLastPage | QWizard::HaveHelpButton |
               QWizard::NoDefaultButton);
    setButtonText(QWizard::BackButton, QStringLiteral("< 戻る(&B)"));
    setButtonText(QWizard::NextButton, QStringLiteral("次へ(&N) >"));
    // QWizard shows the commit button in place of Next on a commit page, so both carry the same
    // text and object name and look like one button.
    setButtonText(QWizard::CommitButton, QStringLiteral("次へ(&N) >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("完了"));
    setButtonText(QWizard::CancelButton, QStringLiteral("キャンセル"));
    setButtonText(QWizard::HelpButton, QStringLiteral("ヘルプ"));
    button(QWizard::BackButton)->setObjectName(QStringLiteral("12323"));
    button(QWizard::NextButton)->setObjectName(QStringLiteral("12324"));
    button(QWizard::CommitButton)->setObjectName(QStringLiteral("12324"));
    button(QWizard::FinishButton)->setObjectName(QStringLiteral("12325"));
    button(QWizard::CancelButton)->setObjectName(QStringLiteral("2"));
    button(QWizard::HelpButton)->setObjectName(QStringLiteral("9"));
    connect(this, &QWizard::helpRequested, this, [] { OpenHelpTopic(kHelpContext); });
    m_nextRecord.clear();
    m_session = nextyear::SharedSessionConnection();
    setPage(Start, new CKousinPage1(this));
    setPage(Existing, new CKousinPage2(this));
    setPage(Running, new CKousinPage4(this));
    setPage(End, new CKousinPage5(this));
    setStartId(Start);
    setMinimumSize(520, 340);
}

// The dialog code from exec() is ignored: after a failed update the user still leaves through the
// finish button, which accepts. The outcome is what Update() or reject() stored, and closing
// without either leaves Cancelled.
CKousinSheet::Result CKousinSheet::Run()
{
    m_result = Cancelled;
    exec();
    return m_result;
}

bool CKousinSheet::Prepare()
{
    if (m_bPrepared)
        return true;
    m_bPrepared = true;
    const CTavroAppData &app = AppData();
    m_strGreeting = nextyear::Greeting(app.m_companyInfo);
    nextyear::Plan plan;
    if (nextyear::PreparePlan(app.m_companyInfo, app.m_strDataPath, &plan) != nextyear::PlanResult::Ready)
        return false;
    // The plan is taken over only when it is ready; until then the mode stays 0 and the next
    // file's path stays empty.
    m_strNextFile = plan.nextBase;
    m_nMode = plan.mode;
    m_nextRecord = plan.nextRecord;
    return true;
}

// The update runs at most once per sheet; a repeated call returns the first outcome without
// touching the files again.
bool CKousinSheet::Update()
{
    if (m_bRan)
        return m_bUpdated;
    m_bRan = true;
    const CTavroAppData &app = AppData();
    nextyear::Plan plan{m_strNextFile, m_nMode, m_nextRecord};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_bUpdated = nextyear::RunUpdate(plan, app.m_companyInfo, app.m_strDataPath, m_session);
    QApplication::restoreOverrideCursor();
    // RunUpdate changes the plan it is given: the record gets its new period and term, or those of
    // the existing file in mode 1, so it is copied back.
    m_nextRecord = plan.nextRecord;
    m_bSessionLost = plan.sessionLost;
    m_result = m_bUpdated ? Finished : Failed;
    return m_bUpdated;
}

// Mode 0 goes Start, Running, End; mode 1 puts Existing after Start. The mode is read on each
// call, so what Prepare() found while the start page was shown takes effect.
int CKousinSheet::nextId() const
{
    switch (currentId()) {
    case Start:
        return m_nMode == 1 ? Existing : Running;
    case Existing:
        return Running;
    case Running:
        return End;
    default:
        return -1;
    }
}

void CKousinSheet::reject()
{
    // Once the update ran, closing the window ends the wizard as the
    // update ended: the session's connection may be closed already.
    if (m_bRan) {
        done(m_bUpdated ? QDialog::Accepted : QDialog::Rejected);
        return;
    }
    m_result = Cancelled;
    QWizard::reject();
}

void CKousinSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        OpenHelpTopic(kHelpContext);
        return;
    }
    CMPropertySheet::keyPressEvent(event);
}

CKousinPage1::CKousinPage1(CKousinSheet *sheet) : m_pSheet(sheet)
{
    setUpPage(this, 107);
    m_greeting = addText(this, 1549, QString(), Qt::AlignLeft | Qt::AlignVCenter);
    auto *hint = new QLabel(QStringLiteral("次へを押すと、更新情報を取得します。"), this);
    layout()->addWidget(hint);
}

void CKousinPage1::initializePage()
{
    // Once per run: going back to this page does not probe again.
    const bool first = !m_pSheet->m_bPrepared;
    if (first && !m_pSheet->Prepare()) {
        // The first page is initialised while exec() is still showing the window, before its event
        // loop runs. The zero timer delays done() until that loop can be ended by it.
        QTimer::singleShot(0, m_pSheet, [s = m_pSheet] { s->done(QDialog::Rejected); });
        return;
    }
    m_greeting->setText(m_pSheet->m_strGreeting);
}

CKousinPage2::CKousinPage2(CKousinSheet *sheet) : m_pSheet(sheet)
{
    setUpPage(this, 362);
    addText(this, 0,
            QStringLiteral("次年度のデータファイルが存在します。\n\n  繰越残高及び過年度データを更新します。 \n\n"
                           "よろしければ次へ進んでください。"),
            Qt::AlignCenter);
}

bool CKousinPage2::validatePage()
{
    m_pSheet->m_nMode = 1;
    return true;
}

CKousinPage4::CKousinPage4(CKousinSheet *sheet) : m_pSheet(sheet)
{
    setUpPage(this, 364);
    m_text = addText(this, 2894, QString(), Qt::AlignCenter);
    // After the update there is no way back.
    setCommitPage(true);
}

// Set on each entry, so the prompt is there again after going back and forward.
void CKousinPage4::initializePage()
{
    m_text->setText(QStringLiteral("更新処理\n\n次へを押すと更新処理が始まります。"));
}

bool CKousinPage4::validatePage()
{
    m_text->setText(QStringLiteral("只今、更新処理を行なっています。\n\nしばらくお待ちください・・・"));
    // The update blocks the event loop, so a merely scheduled paint would not appear until it was
    // over.
    m_text->repaint();
    m_pSheet->Update();
    // True after a failure too: the wizard moves on to the end page, which tells the outcome.
    return true;
}

CKousinPage5::CKousinPage5(CKousinSheet *sheet) : m_pSheet(sheet)
{
    setUpPage(this, 367);
    setFinalPage(true);
    m_text = addText(this, 2894, QStringLiteral("更新処理が終了しました。"), Qt::AlignCenter);
}

void CKousinPage5::initializePage()
{
    // Chosen on entry, because the pages are built before the update has an outcome.
    m_text->setText(m_pSheet->updated()
                        ? QStringLiteral("更新処理が終了しました。")
                        : QStringLiteral("更新処理を中止しました。\n\n次年度のファイルは作成されていません。"));
}
