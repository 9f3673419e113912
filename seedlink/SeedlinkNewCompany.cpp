// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/SeedlinkNewCompany.h"

#include <cstring>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include "company/NewCompanyFile.h"
#include "newcompany/SinkiDialog.h"
#include "newcompany/SinkiDialogPrivate.h"
#include "controls/EditEx.h"
#include "controls/ImageButton.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "seedlink/DBAccessDlg.h"
#include "platform/sjis/Sjis.h"
#include "session/CompanyInfo.h"

namespace {

constexpr int kHelpNew = 10020;
constexpr int kHelpEdit = 10190;
// Must match the cases in prepareRecord and the number of texts DllCreateCompany copies from the
// link block.
constexpr int kPresetCount = 15;
// Ids of the link group and the key labels.
constexpr int kLinkGroup = 3030, kLinkLabel = 3033, kLinkUid = 3031, kLinkPick = 1025, kLinkNew = 3040;
constexpr int kKeyLabels[4] = {3034, 3035, 3036, 3037};
const QString kCaption = QStringLiteral("Omnital");

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"),
                                       QStringLiteral("Omnital-会計"));
}

int ask(const QString &text, unsigned flags)
{
    return TvrMessageBox(text, kCaption, flags);
}

// Adapts the shared new-company dialog to a library caller: it adds the link group, fills the
// record from presets and stores the company through the functions in m_files. It keeps a
// reference to the caller's arguments and writes results through their pointers, so the arguments
// must outlive the dialog.
class CSeedlinkSinkiMode : public CSinkiDialogMode
{
public:
    CSeedlinkSinkiMode(SeedlinkCompanyDialogArgs &args, const SeedlinkCompanyFiles &files)
        : m_programKind(args.programKind), m_args(args), m_files(files)
    {
    }

    const SinkiIds &ids() const override { return kSinkiLibraryIds; }
    std::array<unsigned, 5> icons() const override { return {3013, 387, 3012, 3010, 3011}; }
    int helpContext(bool editForm) const override { return editForm ? kHelpEdit : kHelpNew; }
    // No help viewer is reachable from the library; the host shows its own.
    void showHelp(int) override {}
    QString folderTitle() const override { return QStringLiteral("Omnitalの保存フォルダを選んで下さい"); }
    QString dataFolder() const override
    {
        // Program kind 1 reads back the folder that confirmNew remembers under the same key; other
        // kinds read a key that confirmNew leaves alone.
        return SeedlinkDataValue(m_programKind == 1 ? QStringLiteral("DataDirKaikei") : QStringLiteral("DataDir"));
    }
    QString copySourceFilter() const override { return QStringLiteral("Omnital (*.mk1);;全ファイル (*.*)"); }
    QString copySourcePath(const QString &chosenFile) const override
    {
        // Without its extension, keeping the dot.
        const QFileInfo fi(chosenFile);
        // Only the last extension goes: "/data/a.b.mk1" gives "/data/a.b.". The kept dot is why
        // readCopySource appends "mk1" without one.
        return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('.');
    }
    void readCopySource(const QString &chosenFile, CompanyInfo *other) override
    {
        if (m_files.readRecord)
            m_files.readRecord(copySourcePath(chosenFile) + QStringLiteral("mk1"), other);
    }

    void build(SinkiDialogPrivate &d) override;
    void prepareRecord(SinkiDialogPrivate &d) override;
    // A new company with presets counts as well, because prepareRecord puts those values into the
    // record.
    bool fieldsFromRecord(const SinkiDialogPrivate &d) const override { return d.editForm || !m_args.presets.isEmpty(); }
    void initialized(SinkiDialogPrivate &d) override;
    bool mayConfirm(SinkiDialogPrivate &d) override;
    void confirm(SinkiDialogPrivate &d) override;

private:
    bool linkShown() const;
    void placeBottom(SinkiDialogPrivate &d, int top);
    bool registerTicked() const { return m_new && m_new->isChecked(); }
    // The caller chooses what an empty field means: 0 when results are handed back, -1 when
    // confirmEdit compares with the UID that came in. Text that is no number gives 0.
    int uidTyped(int empty) const
    {
        const QString t = m_uid ? m_uid->GetValue().trimmed() : QString();
        return t.isEmpty() ? empty : t.toInt();
    }
    void storeLinkResults(bool uidAlways);
    void confirmNew(SinkiDialogPrivate &d);
    void confirmEdit(SinkiDialogPrivate &d);

    int m_programKind;
    SeedlinkCompanyDialogArgs &m_args;
    SeedlinkCompanyFiles m_files;
    CEditEx *m_uid = nullptr;
    QCheckBox *m_new = nullptr;
    QPushButton *m_pick = nullptr;
    QWidget *m_linkWidgets[4] = {};
};

bool CSeedlinkSinkiMode::linkShown() const
{
    // The group appears only for a caller that passed link values and when
    // the settings name the suite's database tool (which is never run).
    if (!m_args.hasLink)
        return false;
    auto s = settings();
    const QString tool = s->value(QStringLiteral("DbLink/Tool")).toString().trimmed();
    // Only the file name counts, in any case: "/opt/tools/DVCMD.EXE" shows the group, an empty
    // setting does not.
    const QString name = QFileInfo(tool).fileName().toLower();
    return name == QStringLiteral("dvcmd.exe") || name == QStringLiteral("dvcmd");
}

// Stacks key labels, buttons and hint below top and ends the dialog just under them. A top of 330
// puts the buttons at 340 and the hint at 368 with a height of 386; a top of 294 gives a height of
// 350.
void CSeedlinkSinkiMode::placeBottom(SinkiDialogPrivate &d, int top)
{
    CSinkiDialog *q = d.q;
    const int x[4] = {7, 69, 226, 296};
    const int cx[4] = {58, 58, 66, 68};
    const char *const keys[4] = {"F1", "F8", "F11", "F12"};
    const int buttons[4] = {d.id(R_Help), d.id(R_Option), d.id(R_Cancel), d.id(R_Ok)};
    for (int i = 0; i < 4; ++i) {
        // A label the dialog already has under this id is moved instead of being created a second
        // time.
        auto *label = q->Control<QLabel>(kKeyLabels[i]);
        if (!label)
            label = new QLabel(QString::fromLatin1(keys[i]));
        q->Place(label, kKeyLabels[i], x[i], top, cx[i], 8);
        label->setAlignment(Qt::AlignCenter);
        q->Place(q->Control(buttons[i]), buttons[i], x[i], top + 10, cx[i], 24);
    }
    q->Place(d.hint, d.id(R_Hint), 7, top + 38, 357, 14);
    q->SetTemplateSize(371, top + 56);
}

void CSeedlinkSinkiMode::build(SinkiDialogPrivate &d)
{
    CSinkiDialog *q = d.q;
    auto *group = q->Place(new QGroupBox(QStringLiteral("データベース連携")), kLinkGroup, 7, 294, 357, 32);
    // The frame covers the area of the link controls placed after it, so it goes to the bottom of
    // the stack.
    group->lower();
    auto *label = q->Place(new QLabel(QStringLiteral("連携対象UID")), kLinkLabel, 18, 309, 52, 8);
    m_uid = q->Place(new CEditEx, kLinkUid, 72, 307, 60, 12);
    m_uid->SetFormat(EF_NUMBER, 10, 0);
    auto *pick = q->Place(new CImageButton, kLinkPick, 138, 306, 40, 14);
    pick->setText(QStringLiteral("参照"));
    // Push buttons in a QDialog are auto-default, so without this Enter could open the company
    // picker.
    pick->setAutoDefault(false);
    m_pick = pick;
    m_new = q->Place(new QCheckBox(QStringLiteral("新規登録")), kLinkNew, 188, 308, 60, 10);
    m_linkWidgets[0] = group;
    m_linkWidgets[1] = label;
    m_linkWidgets[2] = m_uid;
    m_linkWidgets[3] = pick;
    // A company to be newly registered takes no existing UID, so the field and the picker are
    // locked while the box is ticked.
    QObject::connect(m_new, &QCheckBox::toggled, q, [this](bool on) {
        m_uid->setEnabled(!on);
        m_pick->setEnabled(!on);
    });
    QObject::connect(pick, &QPushButton::clicked, q, [this, q] {
        int uid = 0;
        // A cancelled pick, or a missing picker function, leaves the field as it was.
        if (m_files.pickLinkedCompany && m_files.pickLinkedCompany(q, &uid))
            m_uid->SetValue(QString::number(uid), true);
    });
    // The controls are hidden, not left out: initialized and the confirm steps use m_uid and m_new
    // either way, so a hidden field still carries the caller's UID.
    const bool shown = linkShown();
    for (QWidget *w : m_linkWidgets)
        w->setVisible(shown);
    m_new->setVisible(shown);
    // Without the group the keys and buttons move up into its place.
    placeBottom(d, shown ? 330 : 294);
    // Each call places its second widget after its first, so the chain has to be built in this
    // order.
    QWidget::setTabOrder(d.companyFolder, m_uid);
    QWidget::setTabOrder(m_uid, pick);
    QWidget::setTabOrder(pick, m_new);
    QWidget::setTabOrder(m_new, q->Control(d.id(R_Help)));
}

// Presets are matched by position. An empty text keeps what the record holds, and a list shorter
// than fifteen leaves the remaining fields alone.
void CSeedlinkSinkiMode::prepareRecord(SinkiDialogPrivate &d)
{
    CompanyInfo &rec = *d.rec;
    for (int i = 0; i < kPresetCount && i < m_args.presets.size(); ++i) {
        const QString &text = m_args.presets[i];
        if (text.isEmpty())
            continue;
        // Used by the numeric cases only; text that is no number stores 0 there.
        const int n = text.trimmed().toInt();
        switch (i) {
        case 0: rec.kojinFlag = uint8_t(n); break;
        case 1: rec.companyCode = n; break;
        // Text is cut to one byte less than its field: 40 of 41 here and below, 8 of 9 for the
        // postal code.
        case 2: sjis::toFixedField(sjis::truncate(text, 40), rec.companyName, 41); break;
        case 3: sjis::toFixedField(sjis::truncate(text, 40), rec.reading, 41); break;
        case 4: rec.westernCalendar = uint8_t(n); break;
        case 5: rec.periodStart = n; break;
        case 6: rec.periodEnd = n; break;
        case 7: rec.termNumber = uint8_t(n); break;
        case 8: rec.fourDigitCodes = uint8_t(n); break;
        case 9: rec.accountSystem = uint8_t(n); break;
        case 10: rec.departments = uint8_t(n); break;
        case 11: rec.costReport = uint8_t(n); break;
        case 12: rec.searchKeyKana = uint8_t(n); break;
        case 13: sjis::toFixedField(sjis::truncate(text, 8), rec.postalCode, 9); break;
        case 14: sjis::toFixedField(sjis::truncate(text, 40), rec.address, 41); break;
        }
    }
}

void CSeedlinkSinkiMode::initialized(SinkiDialogPrivate &d)
{
    // 0 and -1 both stand for no UID and leave the field empty.
    if (m_args.uid && *m_args.uid != 0 && *m_args.uid != -1)
        m_uid->SetValue(QString::number(*m_args.uid), false);
    if (m_args.registerNew && d.editForm) {
        // Blocked so that setting the box does not run the toggle handler, which would change the
        // enabled state of the field and the picker.
        const QSignalBlocker block(m_new);
        m_new->setChecked(*m_args.registerNew == 1);
    }
    if (m_args.linkMode && *m_args.linkMode == 2) {
        m_uid->setReadOnly(true);
        m_uid->setEnabled(false);
        m_pick->setEnabled(false);
        // The box is locked too, since unticking it would enable the field and the picker again.
        m_new->setEnabled(false);
    }
}

// Asks only when registration is ticked; any answer but Yes returns false.
bool CSeedlinkSinkiMode::mayConfirm(SinkiDialogPrivate &)
{
    return !registerTicked() ||
           ask(QStringLiteral("データベースに追加登録します。\r\nよろしいですか？"), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// With uidAlways the typed UID is written even when registration is ticked; without it a ticked
// box leaves the caller's UID alone. An empty field is written as 0.
void CSeedlinkSinkiMode::storeLinkResults(bool uidAlways)
{
    if (m_args.uid && (uidAlways || !registerTicked()))
        *m_args.uid = uidTyped(0);
    if (m_args.registerNew)
        *m_args.registerNew = registerTicked() ? 1 : 0;
}

void CSeedlinkSinkiMode::confirm(SinkiDialogPrivate &d)
{
    if (d.editForm)
        confirmEdit(d);
    else
        confirmNew(d);
}

// Only the last line accepts the dialog; each earlier return leaves it open with the entries in
// place, so the user can correct them and confirm again.
void CSeedlinkSinkiMode::confirmNew(SinkiDialogPrivate &d)
{
    CompanyInfo &rec = *d.rec;
    const QString folder = d.folder->text().left(255);
    // A settings file that cannot be written is told; the company is made all the same.
    if (m_programKind == 1)
        SetSeedlinkDataValue(QStringLiteral("DataDirKaikei"), folder);
    const NewCompanyTarget target =
        ResolveNewCompanyTarget(folder, d.fileName->text(), d.companyFolder->isChecked(), d.name->text());
    // A warning only: creation goes on with the base path the resolver returned.
    if (target.folderFailed)
        ask(d.numbered(QStringLiteral("フォルダの作成に失敗しました。\n保存フォルダに作成します。"), 2),
            MB_OK | MB_ICONWARNING);
    // The length check below counts UTF-8 bytes, not characters: a hundred kanji take 300 bytes
    // and exceed a limit of 259.
    const QString base = target.basePath;
    // The path goes back to the caller in a half of its buffer.
    if (base.toUtf8().size() > m_args.pathLimit) {
        ask(d.numbered(QStringLiteral("保存先のパスが長すぎます。"), 6), MB_OK | MB_ICONWARNING);
        return;
    }
    // Written before the files are made, so the caller has the link values even if creation then
    // stops.
    storeLinkResults(true);
    // Asks before another company's files are replaced, and stops with a
    // message when the template cannot be copied.
    if (!m_files.create || m_files.create(base, &rec, d.copySource) != seedlink::SuiteStoreResult::Stored)
        return;
    // Set only after the files are stored, so a failed attempt does not change the dialog's path.
    d.basePath = base;
    if (m_programKind == 1)
        SetSeedlinkDataValue(QStringLiteral("DataOldFile"), base.left(255));
    storeLinkResults(false);
    d.q->accept();
}

// Stores only when something differs. An untouched company ends as a cancel, so its files are not
// rewritten.
void CSeedlinkSinkiMode::confirmEdit(SinkiDialogPrivate &d)
{
    CompanyInfo &rec = *d.rec;
    // An empty field counts as -1 here, so a caller that passed -1 and a user who typed nothing
    // compare as equal.
    const bool uidSame = !m_args.uid || uidTyped(-1) == *m_args.uid;
    const bool registerSame = !m_args.registerNew || *m_args.registerNew == (registerTicked() ? 1 : 0);
    if (rec.toBytes() == d.incoming.toBytes() && uidSame && registerSame) {
        d.q->reject();
        return;
    }
    if (m_args.uid && !uidSame)
        *m_args.uid = uidTyped(-1);
    if (m_args.registerNew)
        *m_args.registerNew = registerTicked() ? 1 : 0;
    // No keeps the company as it was, and the caller is told so.
    const seedlink::SuiteStoreResult stored =
        m_files.storeEdited ? m_files.storeEdited(d.basePath, &rec, d.incoming) : seedlink::SuiteStoreResult::Failed;
    if (stored == seedlink::SuiteStoreResult::Declined) {
        // The record may already hold the edits, so the state it came in with is put back before
        // the dialog ends.
        rec = d.incoming;
        d.q->reject();
        return;
    }
    // After a failure the dialog stays open and the record keeps the edits for another try.
    if (stored != seedlink::SuiteStoreResult::Stored)
        return;
    if (m_programKind == 1)
        SetSeedlinkDataValue(QStringLiteral("DataOldFile"), d.basePath.left(255));
    // An empty UID field, -1 in the comparison above, goes back as 0 here unless registration is
    // ticked.
    storeLinkResults(false);
    d.q->accept();
}

} // namespace

QString SeedlinkSettingsFile()
{
    return settings()->fileName();
}

QString SeedlinkDataValue(const QString &name)
{
    // The "Data/" prefix is QSettings' form of the [Data] section that SetSeedlinkDataValue
    // writes; the two must stay in step. A missing key gives an empty text.
    return settings()->value(QStringLiteral("Data/") + name).toString();
}

bool SetSeedlinkDataValue(const QString &name, const QString &value)
{
    // Written through the profile, which replaces the file whole: QSettings'
    // own save can report success after a failed write.
    CProfile profile(SeedlinkSettingsFile());
    if (profile.WriteProfileString(QStringLiteral("Data"), name, value))
        return true;
    // The failure is shown here, so callers may ignore the result, as the confirm steps do.
    TvrMessageBox(profile.ErrorMessage(), kCaption, MB_OK | MB_ICONERROR);
    return false;
}

// Binds the dialog's file operations to the suite's real functions. The dialog reaches them only
// through this struct, so a different set can be passed to the two-argument
// RunSeedlinkCompanyDialog.
SeedlinkCompanyFiles SuiteCompanyFiles()
{
    SeedlinkCompanyFiles files;
    files.readRecord = [](const QString &mk1, CompanyInfo *rec) { seedlink::ReadCompanyRecord(mk1, rec); };
    files.create = seedlink::CreateSuiteCompany;
    files.storeEdited = seedlink::StoreEditedSuiteCompany;
    files.pickLinkedCompany = [](QWidget *parent, int *uid) {
        CDBAsignDlg pick(parent);
        if (pick.exec() != QDialog::Accepted)
            return false;
        *uid = pick.m_nUid;
        return true;
    };
    return files;
}

int RunSeedlinkCompanyDialog(SeedlinkCompanyDialogArgs &args, const SeedlinkCompanyFiles &files)
{
    // A caller's buffer holds two paths of up to 259 bytes; a smaller one
    // (fewer than 520 bytes) runs nothing.
    if (!args.record || args.pathLimit < seedlink::kHostPathMax)
        return IDCANCEL;
    // The dialog takes ownership of the mode, which refers to args; both end with this function,
    // before the caller's arguments do.
    CSinkiDialog dlg(QApplication::activeWindow(), std::make_unique<CSeedlinkSinkiMode>(args, files));
    dlg.setObjectName(QStringLiteral("130"));
    dlg.SetCompanyInfo(args.record);
    dlg.SetBasePath(args.path);
    dlg.SetShowSeizouGenka(args.programKind == 1 ? 1 : 0);
    const int result = dlg.exec();
    // The path changes only on acceptance, whereas the model path below is handed back after a
    // cancel as well.
    if (result == QDialog::Accepted)
        args.path = dlg.BasePath();
    args.modelPath = dlg.CopySourcePath();
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

int RunSeedlinkCompanyDialog(SeedlinkCompanyDialogArgs &args)
{
    return RunSeedlinkCompanyDialog(args, SuiteCompanyFiles());
}
