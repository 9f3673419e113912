// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetlist/TVRSisanPropertyDoc.h"

#include <memory>

#include "assets/MethodFamily.h"
#include "assets/SisanLog.h"
#include "assets/SisanPipeList.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTransaction.h"
#include "printing/PrintDCEX.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "platform/dao/DaoLoadCheck.h"

CTVRSisanPropertyDoc::CTVRSisanPropertyDoc(QObject *parent) : CTVRBaseDoc(parent) {}

CTVRSisanPropertyDoc::~CTVRSisanPropertyDoc() = default;

bool CTVRSisanPropertyDoc::OnNewDocument()
{
    if (!printContext().SetPaper(9, 1) || !CTVRBaseDoc::OnNewDocument() || !printContext().SetPaper(9, 2))
        return false;
    DaoScreenLoad screenLoad(CompanyFileName(QString()));
    ReloadAssets();
    return screenLoad.TellScreen(QStringLiteral("資産登録修正"));
}

bool CTVRSisanPropertyDoc::ReloadAssets()
{
    m_readVersion = CurrentRegisterVersion();
    m_bReadWhole = false;
    emit listsAboutToBeFreed();
    m_listSisan.RemoveAll();
    m_listSisan.SetTableName(CSisanDataList::kTableSisan);
    const bool current = m_listSisan.Load();
    m_listKakoSisan.RemoveAll();
    m_listKakoSisan.SetTableName(CSisanDataList::kTableKakoSisan);
    const bool past = m_listKakoSisan.Load();
    const bool attributes = m_kamokuAttrs.Load(nullptr);
    m_bUnsaved[0] = m_bUnsaved[1] = false;
    if (current && past)
        SetModifiedMode(false);
    m_bReadWhole = current && past && attributes;
    return m_bReadWhole;
}

CTVRSisanPropertyDoc::FileState CTVRSisanPropertyDoc::CompareWithFile() const
{
    bool unsettled = false;
    const RegisterVersion now = CurrentRegisterVersion(&unsettled);
    if (unsettled)
        return FileState::Unsettled;
    if (!now.SameAs(m_readVersion))
        return FileState::Changed;
    return m_bReadWhole ? FileState::AsRead : FileState::FailedRead;
}

bool CTVRSisanPropertyDoc::FileOpensForReading(bool tell) const
{
    try {
        DaoDatabase db;
        db.Open(AppData().companyDbFile(), false, true, CompanyConnectString(), DaoPath::Chosen);
        // The connection may be open already: only a statement meets what
        // stands beside the file now (its journal).
        db.QueryValue(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return true;
    } catch (const DaoException &e) {
        if (tell)
            ShowDaoErrorCode(e);
        return false;
    }
}

void CTVRSisanPropertyDoc::SetModifiedMode(bool modified)
{
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    emit modifiedModeChanged(modified);
}

bool CTVRSisanPropertyDoc::writeInTransaction(const std::function<bool()> &steps)
{
    try {
        // The log, the links and the lists all write through this
        // connection of the file (one per file and process).
        DaoDatabase db;
        db.Open(AppData().m_strDataPath + QStringLiteral(".ma1"), false, false, CompanyConnectString(), DaoPath::Chosen);
        DaoTransaction transaction(db);
        if (!steps())
            return false;
        transaction.commit();
        return true;
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
}

bool CTVRSisanPropertyDoc::runInTransaction(const std::function<bool()> &steps)
{
    // What refused the write refuses the read that follows it too: each
    // part of both would say the same refusal on its own. Gathered, the
    // first failure is told once, as the cause.
    DaoScreenLoad gathered(AppData().companyDbFile());
    const bool ok = writeInTransaction(steps);
    if (!ok) {
        // The file kept its rows; the lists follow it again.
        const bool read = ReloadAssets();
        emit listsReloaded();
        gathered.Tell(read ? QStringLiteral("会社のデータに書き込めなかったため、変更しませんでした。会社のデータはそのままです。")
                           : QStringLiteral("会社のデータを読み書きできなかったため、変更しませんでした。会社のデータはそのままです。"
                                            "一覧は読み込めるようになってから表示します。"));
    }
    return ok;
}

bool CTVRSisanPropertyDoc::saveBoth()
{
    // Both tables are rewritten, the past one too.
    return m_listSisan.Save() && m_listKakoSisan.Save();
}

bool CTVRSisanPropertyDoc::DeleteAsset(CSisanData *asset)
{
    CSisanDataList &list = CurrentList();
    const int index = list.IndexOf(asset);
    if (index < 0)
        return false;
    const int code = asset->GetInt(SF_SISAN_CODE);
    const bool ok = runInTransaction([&] {
        // A first deletion stores the asset as it was, then the deletion.
        if (!CSisanLog::CountEntries(*asset) && !CSisanLog::Write(5, *asset))
            return false;
        if (!CSisanLog::Write(2, *asset))
            return false;
        emit assetAboutToBeFreed(asset);
        list.RemoveAt(index);
        CSisanPipeList links;
        if (!links.Load())
            return false;
        if (CSisanPipeData *link = links.FindByNewCode(code))
            link->newCode = -1;
        return links.Save() && saveBoth();
    });
    if (ok) {
        SetModifiedMode(false);
        m_bUnsaved[0] = m_bUnsaved[1] = false;
    }
    return ok;
}

bool CTVRSisanPropertyDoc::SaveShownFigures()
{
    // Unlike the commands' changes, a failure keeps the lists: the figures
    // shown are the user's work, and stay to be saved or output later.
    const bool ok = writeInTransaction([this] { return saveBoth(); });
    if (ok)
        m_bUnsaved[0] = m_bUnsaved[1] = false;
    return ok;
}

CSisanData *CTVRSisanPropertyDoc::SplitAsset(CSisanData *asset, const SisanSplitRequest &r, CTaiyounensuuData *life,
                                             bool *ok)
{
    *ok = false;
    CSisanDataList &list = CurrentList();
    if (list.IndexOf(asset) < 0 || r.genshouRiyuu == 4)
        return nullptr;
    CSisanData before;
    before.CopyFrom(*asset);
    CSisanData *part = nullptr;
    *ok = runInTransaction([&] {
        part = asset->SplitByQuantity(&m_kamokuAttrs, life, r.yuushiZumi, r.ichibu, r.genshouDate, r.genshouRiyuu,
                                      r.syoukyakuKeisan != 0, r.zentaiSuuryou, r.suuryou, r.kingaku);
        // Register and log together or not at all: a log row that cannot
        // be written undoes the split (its own message is the one shown).
        if (!CSisanLog::WriteChange(*asset, before))
            return false;
        if (part && !CSisanLog::Write(0, *part))
            return false;
        return list.Save();
    });
    if (*ok)
        CurrentListSaved();
    return *ok ? (part ? part : asset) : nullptr;
}

bool CTVRSisanPropertyDoc::CancelDisposal(CSisanData *asset, CTaiyounensuuData *life)
{
    CSisanDataList &list = CurrentList();
    if (list.IndexOf(asset) < 0)
        return false;
    CSisanData before;
    before.CopyFrom(*asset);
    const bool ok = runInTransaction([&] {
        asset->ApplyDisposal(&m_kamokuAttrs, life);
        return list.Save() && CSisanLog::WriteChange(*asset, before);
    });
    if (ok)
        CurrentListSaved();
    return ok;
}

void CTVRSisanPropertyDoc::RecalcAll(CTaiyounensuuData *life)
{
    const std::vector<MethodFamilyChange> changes = FindMethodFamilyChanges(CurrentList(), &m_kamokuAttrs, life);
    CurrentList().RecalcAll(&m_kamokuAttrs, life, SF_TAIYOUNENSUU);
    RecalcMethodFamilyChanges(CurrentList(), changes, &m_kamokuAttrs, life);
    m_bUnsaved[m_bKakoMode ? 1 : 0] = true;
    ::TellMethodFamilyChanges(changes, true);
}

void CTVRSisanPropertyDoc::TellMethodFamilyChanges(CTaiyounensuuData *life)
{
    ::TellMethodFamilyChanges(FindMethodFamilyChanges(CurrentList(), &m_kamokuAttrs, life), false);
}

bool CTVRSisanPropertyDoc::IsEarlierYuushi(const CSisanData &a, int fiscalStart)
{
    return a.GetInt(SF_GENSYOU_RIYUU) == 4 && a.GetInt(SF_GENSYOU_DATE) != -1 &&
           a.GetInt(SF_GENSYOU_DATE) < fiscalStart;
}

bool CTVRSisanPropertyDoc::CanSplit(const CSisanData &a, int fiscalStart)
{
    if (a.GetInt(SF_GENSYOU_RIYUU) != 0 && !IsEarlierYuushi(a, fiscalStart))
        return false;
    return a.GetInt(SF_SYOUKYAKU_HOUHOU) != 6;
}

bool CTVRSisanPropertyDoc::CanCancelInPeriod(const CSisanData &a, int fiscalStart, int fiscalEnd)
{
    const int date = a.GetInt(SF_GENSYOU_DATE);
    return a.GetInt(SF_GENSYOU_RIYUU) != 0 && fiscalStart <= date && date <= fiscalEnd;
}
