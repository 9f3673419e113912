// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/SZeiShiTyouSonTexts.h"

#include "session/DateHelpers.h"
#include "taxreturn/SZeiRecords.h"

namespace {

// Turns registered municipalities into the texts the screens show. An entry holds only the id of
// its tax-office node, so the names are looked up in the master tree on each call, and pick turns
// the stored option numbers into phrases. A list row is made even when the node is not found, with
// empty names, while the column texts and the choices leave such an entry out.
QString pick(int value, std::initializer_list<const char *> texts)
{
    // With two texts, 0 and 1 are found, while -1 and 2 give an empty text instead of a read
    // outside the list.
    if (value < 0 || value >= int(texts.size()))
        return QString();
    return QString::fromUtf8(texts.begin()[value]);
}

} // namespace

QString ShiTyouSonAssetCodeText(int mode)
{
    return pick(mode, {"償却資産コードを出力する", "償却資産コードはブランクにする"});
}

QString ShiTyouSonCancelCodeText(int mode)
{
    return pick(mode, {"抹消コードを出力", "償却資産コードを出力", "抹消コードはブランクにする"});
}

QString ShiTyouSonPartialText(int mode)
{
    return pick(mode, {"減少した資産を計上する", "減少した後の残っている資産を計上する"});
}

QString ShiTyouSonNameModeText(int mode)
{
    return pick(mode, {"漢字で出力する", "カナで出力する"});
}

CScsNode *ShiTyouSonOfficeNode(const CShiTyouSonData &entry, const CScsNodeArray *roots)
{
    // A missing tree gives null as well, so a caller needs only the one null test.
    return entry.officeNodeId >= 0 && roots ? ScsTreeFind(roots, entry.officeNodeId) : nullptr;
}

std::array<QString, 8> ShiTyouSonRowTexts(const CShiTyouSonData &entry, const CScsNodeArray *roots)
{
    std::array<QString, 8> t;
    t[0] = FormatIntText(entry.code);
    if (const CScsNode *office = roots ? ScsTreeFind(roots, entry.officeNodeId) : nullptr) {
        t[1] = office->GetStringAt(CScsNode::Prefecture);
        t[2] = office->GetStringAt(CScsNode::Municipality);
        t[3] = office->GetStringAt(CScsNode::Office);
    }
    t[4] = ShiTyouSonAssetCodeText(entry.assetCodeMode);
    t[5] = ShiTyouSonCancelCodeText(entry.cancelCodeMode);
    t[6] = ShiTyouSonPartialText(entry.partialMode);
    t[7] = ShiTyouSonNameModeText(entry.nameMode);
    return t;
}

QHash<int, QString> ShiTyouSonColumnTexts(const CShiTyouSonList &list, const CScsNodeArray *roots)
{
    QHash<int, QString> texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CShiTyouSonData *e = list.GetAt(i);
        // Assets find their municipality as the first entry with the id.
        if (texts.contains(e->id) || list.Find(e->id) != e)
            continue;
        // The code is padded to two places, so 5 begins the text with " 5". The three names go in
        // with one call, which keeps a "%" sequence inside a name from being replaced.
        if (const CScsNode *office = ShiTyouSonOfficeNode(*e, roots))
            texts.insert(e->id, QStringLiteral("%1 %2 %3 %4")
                                    .arg(e->code, 2)
                                    .arg(office->GetStringAt(CScsNode::Prefecture),
                                         office->GetStringAt(CScsNode::Municipality),
                                         office->GetStringAt(CScsNode::Office)));
    }
    return texts;
}

std::vector<ShiTyouSonChoice> ShiTyouSonChoices(const CShiTyouSonList &list, const CScsNodeArray *roots)
{
    std::vector<ShiTyouSonChoice> choices;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CShiTyouSonData *e = list.GetAt(i);
        const CScsNode *office = ShiTyouSonOfficeNode(*e, roots);
        if (!office)
            continue;
        const QString code = QString::number(e->code);
        const QString &pref = office->GetStringAt(CScsNode::Prefecture);
        const QString &city = office->GetStringAt(CScsNode::Municipality);
        // The code is not padded here, unlike in the column texts. nameMode 1 is the カナ option,
        // hence the reading flag.
        choices.push_back({e->id, QStringLiteral("%1 %2 %3 %4").arg(code, pref, city, office->GetStringAt(CScsNode::Office)),
                           QStringLiteral("%1 %2 %3").arg(code, pref, city), e->nameMode == 1});
    }
    return choices;
}
