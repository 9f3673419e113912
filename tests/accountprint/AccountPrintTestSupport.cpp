// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountPrintTestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include "accountscreens/TAPrint.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"

// Sets up shared application data and an account tree for the printout tests, and measures what
// they print. The company name goes into its fixed buffer as Shift-JIS, and the destructor empties
// the tree before fx, its source, goes away.
AccountPrintFixture::AccountPrintFixture()
{
    AppData().m_strFontFace = QStringLiteral("ＭＳ ゴシック");
    const QByteArray name = sjis::encode(QStringLiteral("テスト商事"));
    qstrncpy(AppData().m_companyInfo.companyName, name.constData(), sizeof AppData().m_companyInfo.companyName);
    root.Build(&fx.master, &fx.cashFlow, &fx.breakEven);
}

AccountPrintFixture::~AccountPrintFixture()
{
    root.Destroy();
    AppData().m_companyInfo = CompanyInfo();
}

void AccountPrintFixture::options(std::initializer_list<std::pair<int, int>> values)
{
    for (const auto &[option, value] : values)
        SetTAPrintOption(option, value);
}

CTATreeNode *AccountPrintFixture::node(const QString &text)
{
    std::vector<CTATreeNode *> nodes;
    root.Collect(&nodes, 0xFF, true, -1);
    for (CTATreeNode *n : nodes)
        if (n->GetText() == text)
            return n;
    return nullptr;
}

QRect BodyWithRows(int perPage)
{
    // A row is a thirtieth of the width, 1500 / 30 = 50; for 18 rows, 1010 / 50 = 20, less 2.
    return QRect(100, 200, 1500, (perPage + 2) * 50 + 10);
}

int PdfPageCount(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The last class keeps the /Pages tree node out of the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}
