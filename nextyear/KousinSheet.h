// SPDX-License-Identifier: GPL-3.0-or-later
// The next-year update wizard: a greeting with the closing period, a page
// for an existing next-year file, the page that runs the update and the end
// page. The main frame's command and the "/update" start run it modally.
#pragma once

#include <QString>

#include "framework/MPropertyPage.h"
#include "framework/MPropertySheet.h"
#include "nextyear/NextYearJob.h"

class QLabel;

class CKousinSheet : public CMPropertySheet {
    Q_OBJECT
public:
    enum Page { Start = 0, Existing = 1, Running = 2, End = 3 };
    enum Result { Cancelled, Failed, Finished };
    static constexpr int kHelpContext = 30050;

    explicit CKousinSheet(QWidget *parent = nullptr);

    // Runs the wizard modally for the open company.
    Result Run();
    Result result() const { return m_result; }

    // The next year's file (base path, no extension), the mode and record.
    QString m_strNextFile;
    int m_nMode = 0;
    CompanyInfo m_nextRecord;

    // Start page: the greeting and the plan; false closes as cancelled.
    bool Prepare();
    // Run page: the update; true when the next year's file is in place.
    bool Update();
    bool updated() const { return m_bUpdated; }
    // The failed update could not give the session its file back.
    bool sessionLost() const { return m_bSessionLost; }

    int nextId() const override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_bPrepared = false;
    bool m_bRan = false;
    bool m_bUpdated = false;
    bool m_bSessionLost = false;
    Result m_result = Cancelled;
    QString m_strGreeting;
    nextyear::SessionConnection m_session;

    friend class CKousinPage1;
    friend class CKousinPage4;
};

class CKousinPage1 : public CMPropertyPage {
    Q_OBJECT
public:
    explicit CKousinPage1(CKousinSheet *sheet);
    void initializePage() override;

private:
    CKousinSheet *m_pSheet;
    QLabel *m_greeting;
};

class CKousinPage2 : public CMPropertyPage {
    Q_OBJECT
public:
    explicit CKousinPage2(CKousinSheet *sheet);
    bool validatePage() override;

private:
    CKousinSheet *m_pSheet;
};

class CKousinPage4 : public CMPropertyPage {
    Q_OBJECT
public:
    explicit CKousinPage4(CKousinSheet *sheet);
    void initializePage() override;
    bool validatePage() override;

private:
    CKousinSheet *m_pSheet;
    QLabel *m_text;
};

class CKousinPage5 : public CMPropertyPage {
    Q_OBJECT
public:
    explicit CKousinPage5(CKousinSheet *sheet);
    void initializePage() override;

private:
    CKousinSheet *m_pSheet;
    QLabel *m_text;
};
