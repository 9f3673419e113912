// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/ExcelFileSubDialog.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Asks how to go on when the chosen export file already exists, and leaves the answer in
// m_nResult. A hook, when set, supplies that answer and no box is run.
CExcelFileSubDialog::AnswerHook &answerHook()
{
    static CExcelFileSubDialog::AnswerHook hook;
    return hook;
}
} // namespace

CExcelFileSubDialog::CExcelFileSubDialog(QWidget *parent) : CMDialog(parent)
{
    setWindowTitle(QStringLiteral("エクセル出力"));
    SetTemplateSize(200, 62);
    Place(new QLabel(QStringLiteral("同一ファイルが存在します。処理を選択してください。")), 0, 10, 12, 180, 10);
    auto *overwrite = Place(new QPushButton(QStringLiteral("上書き保存")), 1095, 40, 38, 56, 14);
    auto *cancel = Place(new QPushButton(QStringLiteral("取り消し")), 6061, 104, 38, 56, 14);
    // Both buttons close the box through accept, so the dialog result cannot tell them apart;
    // m_nResult is set beforehand and is what the caller has to read.
    connect(overwrite, &QPushButton::clicked, this, [this] {
        m_nResult = 0;
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_nResult = 1;
        accept();
    });
}

CExcelFileSubDialog::~CExcelFileSubDialog() = default;

void CExcelFileSubDialog::DoModal()
{
    if (answerHook()) {
        m_nResult = answerHook()();
        return;
    }
    exec();
}

CExcelFileSubDialog::AnswerHook CExcelFileSubDialog::SetAnswerHook(AnswerHook hook)
{
    AnswerHook previous = answerHook();
    answerHook() = std::move(hook);
    return previous;
}
