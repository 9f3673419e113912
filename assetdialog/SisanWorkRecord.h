// SPDX-License-Identifier: GPL-3.0-or-later
// The asset dialog's values without widgets: one display text per field
// (the form the field's cell shows), the manual-input marks of the fields
// the recalculation fills, and the work copy of the record that every
// committed edit is recalculated on through the asset engine. The dialog's
// cells mirror these texts; a change goes in through OnFieldChanged and the
// fields whose texts changed come back to be shown.
#pragma once

#include <array>

#include <QList>
#include <QString>

#include "assets/SisanFieldDefs.h"
#include "assets/SisanData.h"

class CKamokuAttributeList;
class CTaiyounensuuData;
class CSisanDataList;
namespace SisanEngine {
struct Context;
}

class CSisanWorkRecord {
public:
    CSisanWorkRecord(CKamokuAttributeList *attrs, CTaiyounensuuData *life, CSisanDataList *list = nullptr);

    // Shows a record: the work copy becomes a copy of it and every text and
    // manual mark follows it.
    void LoadRecord(const CSisanData &record);
    // A record that a command made from the one shown (a disposal, its
    // cancellation): shown like LoadRecord, after the dialog's own rules ran
    // on it as after a typed change of field (減少事由 from the 減少理由 a
    // disposal set, and the rest of the tax page).
    void LoadChangedRecord(const CSisanData &record, int field);
    // Reads the texts and marks back into a record; fields without a value
    // of their own (39, 57 and the display-only ones) keep its values.
    void StoreRecord(CSisanData &record) const;

    // A committed edit of one field: text as typed, manual whether the user
    // typed over a recalculated field (ignored for other fields). Returns
    // false and changes nothing when the edit would give the asset the code
    // of another asset of the register. changedFields gets every other field
    // whose shown text changed.
    bool OnFieldChanged(int field, const QString &text, bool manual, QList<int> *changedFields = nullptr);

    QString GetText(int field) const { return inRange(field) ? m_text[size_t(field)] : QString(); }
    // The second amount of 63, 67 and 68 (empty when none).
    QString GetSecondText(int field) const { return inRange(field) ? m_second[size_t(field)] : QString(); }
    bool IsManual(int field) const { return inRange(field) && m_manual[size_t(field)]; }
    // The field is filled by the recalculation and may be marked manual.
    static bool HasManualMark(int field);

    // Back to the computed value: the field's manual mark goes, its formula
    // runs again and the fields after it follow, as after an edit.
    // changedFields as for OnFieldChanged (the field itself included).
    void ResetToComputed(int field, QList<int> *changedFields = nullptr);

    const CSisanData &GetWorkRecord() const { return m_work; }
    void SetWesternCalendar(bool western) { m_bWestern = western; }
    // The 定率法 kind the method list's entry names (taken with field 13).
    void SetTeiritsuSyubetsu(int kind) { m_work.SetTeiritsuSyubetsu(kind); }
    // The tax page is filled only while a municipality is chosen for the
    // return; furigana: that municipality asks for the name's reading.
    void SetTaxPageState(bool municipalitySelected, bool furiganaWanted)
    {
        m_bTaxPage = municipalitySelected;
        m_bFurigana = furiganaWanted;
    }
    bool IsTaxPageFilled() const { return m_bTaxPage; }
    bool IsFuriganaWanted() const { return m_bFurigana; }

private:
    static bool inRange(int field) { return field >= 0 && field < kSisanFieldCount; }
    QString render(const CSisanData &r, int field) const;
    void readField(CSisanData &r, int field, const QString &text) const;
    void showAll();
    // The dialog's own rules after the engine (see SisanDialogRules.h).
    void applyRecordRules(int changedField);
    void applyShownRules();
    void recalc(int field);
    // Before an entry's recalculation: the values the engine derived from
    // that entry's earlier value, and the user has not set, made empty so
    // that they are derived again. entered: the field's value before the
    // edit (an amount, or a date or other int).
    void releaseDerived(int field, double entered);
    void dropStaleLifeCodes();
    double othersSyougaku(const SisanEngine::Context &ctx) const;
    void usedAssetLife();

    CKamokuAttributeList *m_pAttrs;
    CTaiyounensuuData *m_pLife;
    CSisanDataList *m_pList;
    CSisanData m_work;
    int m_nLoadedCode = -1;
    // 圧縮前取得価額 typed in this dialog to other than its default.
    bool m_bAssyukumaeTyped = false;
    bool m_bWestern = false;
    bool m_bTaxPage = false;
    bool m_bFurigana = false;
    std::array<QString, kSisanFieldCount> m_text;
    std::array<QString, kSisanFieldCount> m_second;
    std::array<bool, kSisanFieldCount> m_manual{};
    // A negative put into an entry that holds no sign, as it was put in:
    // shown in place of the field's value (which stays the last one taken)
    // until the field gets another entry, so that the field shows what
    // was put in and 登録 names it instead of taking something else.
    std::array<QString, kSisanFieldCount> m_refused;
};
