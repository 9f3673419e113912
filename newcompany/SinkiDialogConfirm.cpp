// SPDX-License-Identifier: GPL-3.0-or-later
// Confirming the new-company dialog: the checks, the record filled from
// the form and, for a new file, the company file made from its template;
// in the editing form the changed first part of the record written back.
#include <cerrno>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/file/OwnedPath.h"
#include "platform/oserror/OsErrorText.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "company/NewCompanyFile.h"
#include "newcompany/SinkiDialog.h"
#include "newcompany/SinkiDialogPrivate.h"
#include "framework/HelpLinks.h"
#include "framework/StringTable.h"
#include "assets/BaseSettingData.h"
#include "controls/EditEx.h"

namespace
{

void warn(const QString &text)
{
    TvrMessageBox(text, LoadString(128), MB_OK | MB_ICONWARNING);
}

// Writes a folder or file value of section DATA; a profile that cannot be
// written is reported and the work goes on.
void writeDataValue(const QString &entry, const QString &value)
{
    CProfile profile;
    if (!profile.WriteProfileString(kProfileDataSection, entry, value))
        TvrMessageBox(QStringLiteral("設定を保存できませんでした。(%1)").arg(CProfile::ProfileFile()),
                      LoadString(128), MB_OK | MB_ICONERROR);
}

// True when file is the company file of the open session.
bool isOpenCompanyFile(const QString &file)
{
    const CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return false;
    const QFileInfo target(file), open(app.companyDbFile());
    const QString a = target.canonicalFilePath(), b = open.canonicalFilePath();
    return !a.isEmpty() ? a == b : target.absoluteFilePath() == open.absoluteFilePath();
}

} // namespace

// The program's own form: its ids, its help, the profile's folders and the
// program's company file (.ma1).
class CSinkiProgramMode : public CSinkiDialogMode
{
public:
    const SinkiIds &ids() const override { return kSinkiProgramIds; }
    std::array<unsigned, 5> icons() const override { return {3467, 387, 3470, 3464, 3469}; }
    int helpContext(bool editForm) const override { return editForm ? kSinkiHelpEdit : kSinkiHelpNew; }
    void showHelp(int context) override { OpenHelpTopic(context); }
    QString folderTitle() const override { return QStringLiteral("Velnorの保存フォルダを選んで下さい"); }
    QString dataFolder() const override
    {
        return CProfile().GetProfileString(kProfileDataSection, QStringLiteral("DataDirKaikei"));
    }
    QString copySourceFilter() const override { return QStringLiteral("Velnor (*.ma1);;全ファイル (*)"); }
    QString copySourcePath(const QString &chosenFile) const override
    {
        const QFileInfo fi(chosenFile);
        return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName();
    }
    void readCopySource(const QString &chosenFile, CompanyInfo *other) override
    {
        ReadCompanyInfo(chosenFile, other);
    }
    void confirm(SinkiDialogPrivate &d) override
    {
        if (d.editForm)
            d.q->confirmEdit();
        else
            d.q->confirmNew();
    }
};

CSinkiDialog::CSinkiDialog(QWidget *parent) : CSinkiDialog(parent, std::make_unique<CSinkiProgramMode>())
{
}

void CSinkiDialog::confirmEdit()
{
    CompanyInfo &rec = *d->rec;
    if (rec.toBytes() == d->incoming.toBytes()) {
        reject();
        return;
    }
    // The record goes back into the file it was read from without a
    // question; only another file that exists is asked about first.
    const QString file = d->basePath + QStringLiteral(".ma1");
    if (QFileInfo::exists(file) && !isOpenCompanyFile(file) &&
        TvrMessageBox(QStringLiteral("ファイルが存在します。上書きしますか？"), LoadString(128),
                      MB_YESNO | MB_ICONQUESTION) != IDYES) {
        rec = d->incoming;
        accept();
        return;
    }
    // A record the file did not take is not the session's either: memory
    // stays as the file is, and the dialog stays open with the entry.
    QString cause;
    if (!WriteCompanyPart(file, &rec, 0, &cause)) {
        rec = d->incoming;
        warn(QStringLiteral("基本情報をファイル '%1' に保存できませんでした。ファイルはそのままです。\n%2")
                 .arg(QDir::toNativeSeparators(file), cause));
        return;
    }
    writeDataValue(QStringLiteral("DataOldFile"), d->basePath);
    accept();
}

void CSinkiDialog::confirmNew()
{
    CompanyInfo &rec = *d->rec;
    const QString folder = sjis::truncate(d->folder->text(), 255);
    writeDataValue(QStringLiteral("DataDirKaikei"), folder);
    const NewCompanyTarget target = ResolveNewCompanyTarget(
        folder, d->fileName->text(), d->companyFolder->isChecked(), sjis::decode(rec.companyName, 41));
    if (target.folderFailed)
        warn(d->numbered(QStringLiteral("フォルダの作成に失敗しました。\n保存フォルダに作成します。"), 2));
    const QString base = target.basePath;
    // Only a plain file of this user's is ever replaced by the new company:
    // a link (whose target would be left behind with the old data), a
    // folder, a pipe or another user's file is refused as it is, with
    // nothing to ask.
    const QString file = base + QStringLiteral(".ma1");
    struct stat found {};
    if (::lstat(QFile::encodeName(file).constData(), &found) == 0 && !IsPlainFileOf(found, OwnedBy::Me)) {
        const QString what = S_ISDIR(found.st_mode)
                                 ? OsErrorText(EISDIR)
                                 : QStringLiteral("この場所には%1があるため、置き換えられません。").arg(OwnedFoundText(file, found));
        warn(d->numbered(QStringLiteral("データファイルを作成できませんでした。\n%1\n%2").arg(QDir::toNativeSeparators(file), what), 5));
        return;
    }
    if (QFileInfo::exists(file) &&
        TvrMessageBox(QStringLiteral("ファイルが存在します。上書きしますか？"), LoadString(128),
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;

    // The template follows the choices; with another company's accounts,
    // that company's kind, code length and search keys.
    CompanyInfo choices = rec;
    if (!d->copySource.isEmpty()) {
        rec.accountSystem = 0;
        CompanyInfo other;
        other.clear();
        ReadCompanyInfo(d->copySource + QStringLiteral(".ma1"), &other);
        choices.kojinFlag = other.kojinFlag;
        choices.fourDigitCodes = other.fourDigitCodes;
        choices.searchKeyKana = other.searchKeyKana;
        choices.accountSystem = 0;
    } else {
        choices.kojinFlag = uint8_t(d->kind);
        choices.fourDigitCodes = uint8_t(d->fourDigits);
        choices.searchKeyKana = uint8_t(d->searchKana);
    }

    // The creation works on the session's record.
    CTavroAppData &app = AppData();
    const CompanyInfo session = app.m_companyInfo;
    app.m_companyInfo = rec;
    QString error;
    const NewCompanyResult result =
        CreateNewCompanyFile(NewCompanyTemplatePath(choices), base, d->copySource, &error);
    if (d->rec != &app.m_companyInfo)
        app.m_companyInfo = session;
    switch (result) {
    case NewCompanyResult::Ok:
        break;
    case NewCompanyResult::TemplateMissing:
        warn(d->numbered(QStringLiteral("雛形ファイル %1 が見つかりません。").arg(error), 4));
        return;
    case NewCompanyResult::NotWritable:
    case NewCompanyResult::Failed:
        warn(d->numbered(QStringLiteral("データファイルを作成できませんでした。\n%1").arg(error), 5));
        return;
    }
    // The new company starts with the default basic settings.
    app.kihonSettei().SetDefaults();
    d->basePath = base;
    writeDataValue(QStringLiteral("DataOldFile"), base);
    accept();
}
