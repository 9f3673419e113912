// SPDX-License-Identifier: GPL-3.0-or-later
// The form of the new-company dialog and its behaviour while it is open;
// the confirmation is in SinkiDialogConfirm.cpp.
#include "newcompany/SinkiDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"

#include "framework/DialogUnits.h"
#include "framework/ProgramFileDialog.h"
#include "company/NewCompanyFile.h"
#include "newcompany/OptDialog.h"
#include "newcompany/SinkiDialogPrivate.h"
#include "framework/StringTable.h"
#include "controls/DateNumberFunctions.h"
#include "session/DateHelpers.h"
#include "controls/EditEx.h"
#include "controls/ImageButton.h"
#include "controls/KanaConversions.h"

namespace
{

// First days of the eras, then the end of the table.
const int kEraStart[6] = {18680908, 19120730, 19261225, 19890108, 20190501, 21001231};

// One line of the account system list: its UTF-8 label and the number stored as item data, which
// onOK hands on as the account system. The arrays' order is the display order, not the numeric
// one.
struct SystemEntry {
    const char *name;
    int data;
};
// onHiddenKeyword selects index 3, the item right after these three, so an entry added here must
// be matched there.
const SystemEntry kCorporateSystems[] = {{"一般", 10}, {"建設", 11}, {"医療", 12}};
const SystemEntry kKojinSystems[] = {{"営業・不動産・農業", 19},
                                     {"営業・不動産", 15},
                                     {"営業・農業", 17},
                                     {"不動産・農業", 18},
                                     {"営業", 13},
                                     {"不動産", 14},
                                     {"農業", 16}};

// The hint line's texts, by control id.
QString hintText(int id)
{
    static const QHash<int, QString> hints = {
        {1325, QStringLiteral("法人か個人を選択します")},
        {1326, QStringLiteral("法人か個人を選択します")},
        {1328, QStringLiteral("ｺｰﾄﾞを入力します")},
        {1327, QStringLiteral("名前を入力します")},
        {1323, QStringLiteral("住所を入力します")},
        {2547, QStringLiteral("年月日を入力します")},
        {2546, QStringLiteral("決算期を入力します")},
        {2543, QStringLiteral("勘定科目体系を選択します")},
        {1320, QStringLiteral("部門管理をするかどうか選択します")},
        {1322, QStringLiteral("ファイル名を入力してください")},
        {1321, QStringLiteral("登録するﾃﾞｨﾚｸﾄﾘを選択、又は新規作成してください")},
        {337, QStringLiteral("オプションの設定")},
    };
    // The texts above win over the string table, which answers for the remaining ids.
    const QString own = hints.value(id);
    return own.isEmpty() ? LoadString(id) : own;
}

// Returns the zero-based era, or -1 for a date outside the table: 20190430 gives 3, 20190501 gives
// 4, and 0 gives -1.
int eraOf(int date)
{
    if (date < 18680000)
        return -1;
    // Each era runs up to the day before the next start. The sixth entry only closes the last era,
    // so 21001231 itself belongs to none.
    for (int i = 0; i < 5; ++i)
        if (kEraStart[i] <= date && date < kEraStart[i + 1])
            return i;
    return -1;
}

// Empty or non-numeric text counts as 0, the result of a failed toInt.
int valueOf(const CEditEx *e)
{
    return e->GetValue().toInt();
}

void setValue(CEditEx *e, int v)
{
    e->SetValue(QString::number(v), false);
}

} // namespace

// This table and the next are parallel: the same position names the same part in both forms, and
// hintFor translates by position. An id inserted or moved in one table needs the same change in
// the other.
const SinkiIds kSinkiProgramIds = {
    1325, 1326, 1328, 1327, 1323, 2541, 2542, 1234, 1245, 2547, 2548, 2549, 2550, 2551, 2552,
    1272, 1273, 1274, 1275, 1276, 1277, 2546, 2544, 2545, 2543, 1320, 1135, 3020, 3021,
    1322, 1321, 1329, 1175, 1544, 57670, 337,  2,    1};
const SinkiIds kSinkiLibraryIds = {
    1133, 1134, 1000, 1001, 1002, 1115, 1116, 3028, 3029, 1117, 1118, 1119, 1120, 1121, 1123,
    3001, 3002, 3003, 3004, 3005, 3006, 1124, 1125, 1126, 1127, 1129, 1135, 3020, 3021,
    1130, 1023, 1024, 3026, 1155, 57670, 3022, 2,    1};

// Tells initialize whether to fill the form from the record or from defaults; this answer is yes
// for the edit form only.
bool CSinkiDialogMode::fieldsFromRecord(const SinkiDialogPrivate &d) const
{
    return d.editForm;
}

QString SinkiDialogPrivate::hintFor(int controlId) const
{
    // Both forms give a part the same hint.
    const SinkiIds &ids = mode->ids();
    const auto at = std::find(ids.begin(), ids.end(), controlId);
    // Library id 1000 sits at index 2, where the program table holds 1328, so it gets the hint of
    // 1328. An id in neither role, such as 0 for no focus, is looked up as it is.
    return hintText(at == ids.end() ? controlId : kSinkiProgramIds[size_t(at - ids.begin())]);
}

// Appends the help context and message number: context 3003 and n 6 add the line (3003-6).
QString SinkiDialogPrivate::numbered(const QString &text, int n) const
{
    return QStringLiteral("%1\n(%2-%3)").arg(text).arg(helpContext()).arg(n);
}

int SinkiDialogPrivate::selectedEra(int side) const
{
    return era[side]->currentIndex();
}

void SinkiDialogPrivate::selectEra(int side, int date)
{
    era[side]->setCurrentIndex(eraOf(date));
}

// The date as a checked value, negative when the fields form no day. The era list counts from 0
// but TypedDate counts from 1, hence the added one; -1 stands for no era.
int SinkiDialogPrivate::typedDate(int side) const
{
    const int era = selectedEra(side);
    return TypedDate(western, era < 0 ? -1 : era + 1, valueOf(date[side][0]), valueOf(date[side][1]),
                     valueOf(date[side][2]));
}

// Unlike typedDate this does not check a Western date: 2024, 13 and 1 simply give 20241301. That
// lets onDisplay carry over a date that is still incomplete.
int SinkiDialogPrivate::readDate(int side) const
{
    const int y = valueOf(date[side][0]);
    const int m = valueOf(date[side][1]);
    const int dd = valueOf(date[side][2]);
    if (western)
        return y * 10000 + m * 100 + dd;
    return MakeDateFromEra(selectedEra(side), y, m, dd);
}

// Splits yyyymmdd into the three fields and selects the matching era. With a year offset of 2018,
// 20240401 shows as 6, 4, 1 in the era calendar and as 2024, 4, 1 in the Western one.
void SinkiDialogPrivate::showDate(int side, int value)
{
    selectEra(side, value);
    int year = value / 10000;
    // Zero and dates without an era offset keep the year as it is.
    if (!western && value != 0 && GetEraYearOffset(value) >= 0)
        year -= GetEraYearOffset(value);
    setValue(date[side][0], year);
    setValue(date[side][1], value / 100 % 100);
    setValue(date[side][2], value % 100);
}

void SinkiDialogPrivate::setYearRanges()
{
    for (int side = 0; side < 2; ++side) {
        // An era year has two digits, a Western year four: typed to its
        // width, the year moves on to the month.
        date[side][0]->SetFormat(EF_NUMBER, western ? 4 : 2, 0);
        spin[side][0]->setProperty("minimum", western ? 1980 : 1);
        spin[side][0]->setProperty("maximum", western ? 2099 : 99);
        spin[side][1]->setProperty("minimum", 1);
        spin[side][1]->setProperty("maximum", 12);
        spin[side][2]->setProperty("minimum", 1);
        spin[side][2]->setProperty("maximum", 31);
    }
}

bool SinkiDialogPrivate::periodModified(int side) const
{
    return date[side][0]->IsModified() || date[side][1]->IsModified() || date[side][2]->IsModified();
}

// Writing each value back with false drops its modified mark without changing the text. Otherwise
// the next loss of focus would confirm the same date again.
void SinkiDialogPrivate::markPeriodUnchanged(int side)
{
    for (CEditEx *e : date[side])
        e->SetValue(e->GetValue(), false);
}

// Takes over an edited period date. A new start also replaces the end, while a new end leaves the
// start alone. The result is true only when the year was cut to 2998, which makes onOK stop; force
// runs the check without an edit.
bool SinkiDialogPrivate::confirmPeriod(int side, bool force)
{
    // Without this test, merely tabbing through the start fields would overwrite an end date the
    // user had set by hand.
    if (!force && !periodModified(side))
        return false;
    int y = valueOf(date[side][0]);
    // The limit is a Western year, so an era year is converted through its 1 January: Reiwa 6
    // becomes 20240101 and then 2024.
    if (!western && y != 0)
        y = MakeDateFromEra(selectedEra(side), y, 1, 1) / 10000;
    bool corrected = false;
    if (y >= 2998) {
        TvrMessageBox(numbered(QStringLiteral("西暦2998年以上は入力できません"), 3), LoadString(128),
                      MB_OK | MB_ICONWARNING);
        // Only a Western year reaches it: an era year has two digits.
        setValue(date[side][0], 2998);
        corrected = true;
    }
    // A date that is no day (month 13, 2月30日, era year 0, past the era
    // table) stays as typed for the user to mend, and OK names it; the end
    // is not worked out from it.
    const int value = typedDate(side);
    // The modified marks stay set here, so leaving the field again or pressing OK looks at the
    // date once more.
    if (value < 0)
        return corrected;
    if (side == 0) {
        showDate(0, value);
        // A start of 20240401 sets the end to 20250331.
        showDate(1, OneYearPeriodEnd(value));
    } else {
        showDate(1, value);
    }
    markPeriodUnchanged(side);
    // The end was just rewritten from the start, so an older edit of it must not be confirmed
    // later.
    if (side == 0)
        markPeriodUnchanged(1);
    // The generated name contains the period end, so it follows each accepted date.
    regenerateFileName();
    return corrected;
}

void SinkiDialogPrivate::fillSystems()
{
    // Clearing and refilling change the current index; blocked, the list emits nothing while it is
    // half built.
    const QSignalBlocker block(system);
    system->clear();
    if (kind == 0) {
        for (const SystemEntry &e : kCorporateSystems)
            system->addItem(QString::fromUtf8(e.name), e.data);
        // This item becomes the fourth, index 3, which onHiddenKeyword relies on.
        if (hiddenKeyword)
            system->addItem(QStringLiteral("旧"), 1);
    } else {
        for (const SystemEntry &e : kKojinSystems)
            system->addItem(QString::fromUtf8(e.name), e.data);
    }
    // Offered only for a new company. chooseCopySource finds this item by its data and inserts the
    // chosen file in front of it.
    if (!editForm)
        system->addItem(QStringLiteral("参照･･･"), kSystemBrowse);
    system->setCurrentIndex(0);
}

// Switches the form between corporation (0) and sole proprietor (1): the system list, the labels
// and the rules for the period. It reads the start fields, so the dates have to be shown before it
// is called.
void SinkiDialogPrivate::onKind(int newKind)
{
    kind = newKind;
    fillSystems();
    // The refill has removed the item of a chosen file, so its path goes too; otherwise
    // CopySourcePath would return a source the list no longer shows.
    copySource.clear();
    codeLabel->setText(kind == 0 ? QStringLiteral("会社コード") : QStringLiteral("個人コード"));
    nameLabel->setText(kind == 0 ? QStringLiteral("会社名") : QStringLiteral("個人名"));
    if (kind == 0) {
        date[1][0]->setReadOnly(false);
        return;
    }
    // A sole proprietor's end year follows the start year and is not typed.
    date[1][0]->setReadOnly(true);
    if (editForm) {
        // An existing company keeps its recorded months and days; only the end year is aligned
        // with the start.
        date[1][0]->SetValue(date[0][0]->GetValue(), false);
        return;
    }
    // A sole proprietor's year is the calendar year (所得税法).
    int y = valueOf(date[0][0]);
    if (!western && y != 0)
        y = MakeDateFromEra(selectedEra(0), y, 1, 1) / 10000;
    // Whatever month and day were shown, a start year of 2024 gives 20240101 to 20241231.
    showDate(0, y * 10000 + 101);
    showDate(1, y * 10000 + 1231);
    markPeriodUnchanged(0);
    markPeriodUnchanged(1);
    regenerateFileName();
}

void SinkiDialogPrivate::onDisplay(int newWestern)
{
    if (newWestern == western)
        return;
    // Both dates are read while western still holds the old calendar. After the switch the same
    // digits would mean something else: era year 6 would be read as the Western year 6.
    int value[2];
    for (int side = 0; side < 2; ++side)
        value[side] = readDate(side);
    western = newWestern;
    setYearRanges(); // the year's width first: a Western year has four digits
    for (int side = 0; side < 2; ++side) {
        era[side]->setVisible(!western);
        const bool changed = periodModified(side);
        // A value below 10000 has no year, so it is shown as zeros instead of a stray month and
        // day.
        showDate(side, value[side] < 10000 ? 0 : value[side]);
        if (!changed)
            markPeriodUnchanged(side);
    }
    regenerateFileName();
    q->update();
}

// Builds the name from the company name and the end year and month as shown, so switching the
// calendar changes it too. The era is -1 in Western display, where it has no meaning.
QString SinkiDialogPrivate::generatedFileName() const
{
    const int endEra = western ? -1 : selectedEra(1);
    return GenerateCompanyFileName(name->text(), western != 0, endEra, valueOf(date[1][0]),
                                   valueOf(date[1][1]));
}

void SinkiDialogPrivate::regenerateFileName()
{
    // Once the user has chosen a file name, changes of name, date or calendar leave it alone.
    if (!fileNameEdited && fileName)
        fileName->SetValue(generatedFileName(), false);
}

void SinkiDialogPrivate::onNameLeft()
{
    // Only an empty reading is filled in, so one the user typed is never replaced.
    if (!reading->text().isEmpty() || name->text().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString kana = HalfKanaToFullWidth(GetReadingByIme(name->text()));
    QApplication::restoreOverrideCursor();
    // The limit of 40 stays within the 41 that initialize passes when it decodes the record's
    // reading.
    reading->SetValue(sjis::truncate(kana, 40), true);
}

// Clearing the field returns to the generated name and lets it follow the form again. A name that
// differs from the generated one stops that.
void SinkiDialogPrivate::onFileNameLeft()
{
    const QString generated = generatedFileName();
    if (fileName->text().isEmpty()) {
        fileName->SetValue(generated, false);
        fileNameEdited = false;
    } else if (fileName->text() != generated) {
        fileNameEdited = true;
    }
}

void SinkiDialogPrivate::browseFolder()
{
    // F5 calls this directly, past the disabled button of the edit form, so the check is needed
    // here as well.
    if (editForm)
        return;
    QFileDialog dlg(q, mode->folderTitle(), folder->text());
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    UseProgramFileDialog(dlg);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    folder->SetValue(QDir::toNativeSeparators(dlg.selectedFiles().first()), true);
    folder->setToolTip(folder->text());
}

void SinkiDialogPrivate::showHelp()
{
    mode->showHelp(helpContext());
}

// Kind, code digits and search key are taken from the copy source's record, so they cannot be
// changed while one is selected.
void SinkiDialogPrivate::setCopySourceLock(bool locked)
{
    for (QWidget *w :
         {static_cast<QWidget *>(digits3), static_cast<QWidget *>(digits4), static_cast<QWidget *>(houjin),
          static_cast<QWidget *>(kojin), static_cast<QWidget *>(romaji), static_cast<QWidget *>(kana)})
        w->setEnabled(!locked);
}

// Reacts to the chosen list item: the copy item keeps the present source, the browse item asks for
// a file, and an ordinary system drops the source and unlocks the fields.
void SinkiDialogPrivate::onSystemChosen()
{
    const int data = system->currentData().toInt();
    if (data == kSystemCopySource)
        return;
    if (data == kSystemBrowse) {
        chooseCopySource();
        return;
    }
    // Removing an item can renumber the current one; the blocker keeps that from being signalled
    // as a new choice.
    const QSignalBlocker block(system);
    // Counting down keeps the indexes still to be visited valid after a removal.
    for (int i = system->count() - 1; i >= 0; --i)
        if (system->itemData(i).toInt() == kSystemCopySource)
            system->removeItem(i);
    copySource.clear();
    setCopySourceLock(false);
}

void SinkiDialogPrivate::chooseCopySource()
{
    const QSignalBlocker block(system);
    for (int i = system->count() - 1; i >= 0; --i)
        if (system->itemData(i).toInt() == kSystemCopySource)
            system->removeItem(i);
    // The earlier source is forgotten before the file dialog opens, so cancelling leaves none
    // selected.
    copySource.clear();
    setCopySourceLock(false);
    QString start = mode->dataFolder();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::currentPath();
    QFileDialog dlg(q, QString(), start, mode->copySourceFilter());
    dlg.setFileMode(QFileDialog::ExistingFile);
    UseProgramFileDialog(dlg);
    // Looked up after the removal above, which may have shifted the item.
    const int browse = system->findData(kSystemBrowse);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        // Cancelling selects the item just above the browse entry: with three corporate systems
        // browse is 3, so index 2 is chosen. The browse entry itself must not stay selected as if
        // it were a system.
        system->setCurrentIndex(std::max(0, browse - 1));
        return;
    }
    const QString chosen = dlg.selectedFiles().first();
    const QFileInfo fi(chosen);
    copySource = mode->copySourcePath(chosen);
    CompanyInfo other;
    // Cleared first, so whatever the read leaves unfilled does not hold stray values.
    other.clear();
    mode->readCopySource(chosen, &other);
    kind = other.kojinFlag != 0 ? 1 : 0;
    fourDigits = other.fourDigitCodes;
    searchKana = other.searchKeyKana;
    (kind ? kojin : houjin)->setChecked(true);
    (fourDigits ? digits4 : digits3)->setChecked(true);
    (searchKana ? kana : romaji)->setChecked(true);
    // The new item takes the index of the browse entry and pushes that one down, so browse now
    // points at the chosen file.
    system->insertItem(browse, fi.completeBaseName(), kSystemCopySource);
    system->setCurrentIndex(browse);
    setCopySourceLock(true);
}

void SinkiDialogPrivate::onTypedKey(int key)
{
    // Only the letters A to Z count. Other keys are skipped and do not interrupt a word being
    // typed.
    if (!((key >= 0x41 && key <= 0x5A) || (key >= 0x61 && key <= 0x7A)))
        return;
    typed += QChar(key).toLower();
    // Eleven is the length of the keyword below; keeping just the last eleven letters lets it
    // match whatever was typed before it.
    if (typed.size() > 11)
        typed = typed.right(11);
    // Deferred until the key event is finished, because the handler rebuilds the list and changes
    // the form.
    if (typed == QLatin1String("tobelqivers"))
        QTimer::singleShot(0, q, [this] { onHiddenKeyword(); });
}

void SinkiDialogPrivate::onHiddenKeyword()
{
    // Must be set before onKind, whose refill adds the extra item only when it is true.
    hiddenKeyword = true;
    {
        // Blocked so that the button does not signal the change; onKind is called explicitly
        // below.
        const QSignalBlocker b(houjin);
        houjin->setChecked(true);
    }
    onKind(0);
    system->setCurrentIndex(3);
}

CSinkiDialog::CSinkiDialog(QWidget *parent, std::unique_ptr<CSinkiDialogMode> mode)
    : CMDialog(parent), d(std::make_unique<SinkiDialogPrivate>(this, std::move(mode)))
{
    build();
}

CSinkiDialog::~CSinkiDialog()
{
    // Covers a dialog destroyed before exec has removed the filter; removing one that is not
    // installed does nothing.
    qApp->removeEventFilter(this);
}

// Keeps the pointer, not a copy. initialize dereferences it unchecked and onOK writes through it,
// so it must be set before exec and outlive the dialog.
void CSinkiDialog::SetCompanyInfo(CompanyInfo *rec)
{
    d->rec = rec;
}

// A non-empty path makes this the edit form of an existing company, an empty one the form for a
// new company. initialize reads that choice, so this has to be called before exec.
void CSinkiDialog::SetBasePath(const QString &basePath)
{
    d->basePath = basePath;
    d->editForm = !basePath.isEmpty();
}

void CSinkiDialog::SetShowSeizouGenka(int show)
{
    d->showSeizouGenka = show;
}

bool CSinkiDialog::IsEditForm() const
{
    return d->editForm;
}

QString CSinkiDialog::BasePath() const
{
    return d->basePath;
}

QString CSinkiDialog::CopySourcePath() const
{
    return d->copySource;
}

// Fills the form first, then watches the events of the whole application, since keys go to the
// focused control and not to the dialog. The filter, the focus connection and the timer started by
// initialize all end with the modal loop.
int CSinkiDialog::exec()
{
    initialize();
    qApp->installEventFilter(this);
    const auto focusHint = connect(qApp, &QApplication::focusChanged, this, [this] { updateHint(); });
    const int result = CMDialog::exec();
    disconnect(focusHint);
    qApp->removeEventFilter(this);
    killTimer(d->timerId);
    return result;
}

void CSinkiDialog::timerEvent(QTimerEvent *)
{
    updateHint();
}

void CSinkiDialog::updateHint()
{
    QWidget *focus = QApplication::focusWidget();
    // Each control's object name is its numeric id. Focus outside the dialog, or none, counts as
    // 0.
    const int id = focus && isAncestorOf(focus) ? focus->objectName().toInt() : 0;
    // The timer calls this ten times a second, so the label is touched only when the control
    // changes.
    if (id == d->hintControl)
        return;
    d->hintControl = id;
    d->hint->setText(d->hintFor(id));
}

bool CSinkiDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees every object of the application. isAncestorOf holds only within one window,
    // so keys typed in the option dialog or a file dialog are not handled here.
    if (!watched->isWidgetType() || (watched != this && !isAncestorOf(static_cast<QWidget *>(watched))))
        return CMDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        const int id = watched->objectName().toInt();
        // Deferred until the focus change is complete, because confirmPeriod may open a message
        // box. With the dialog as context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this, id] {
            if (id == d->id(R_Name))
                d->onNameLeft();
            else if (id == d->id(R_FileName))
                d->onFileNameLeft();
            else if (id == d->id(R_Start0) || id == d->id(R_Start1) || id == d->id(R_Start2))
                d->confirmPeriod(0, false);
            else if (id == d->id(R_End0) || id == d->id(R_End1) || id == d->id(R_End2))
                d->confirmPeriod(1, false);
        });
        // The control still has to process its own loss of focus.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // A key travels up through the parents: count it once.
    if (key == d->lastKeyEvent && key->timestamp() == d->lastKeyStamp)
        return false;
    // The address is only compared, never followed. The timestamp goes with it because a later
    // event may reuse the same address.
    d->lastKeyEvent = key;
    d->lastKeyStamp = key->timestamp();
    d->onTypedKey(key->key());
    // Returning true consumes a function key, so the focused control does not see it as well.
    switch (key->key()) {
    case Qt::Key_F1:
        d->showHelp();
        return true;
    case Qt::Key_F5:
        d->browseFolder();
        return true;
    case Qt::Key_F8: {
        COptDialog opt(this);
        opt.exec();
        return true;
    }
    case Qt::Key_F11:
        reject();
        return true;
    case Qt::Key_F12:
        onOK();
        return true;
    default:
        return false;
    }
}

// Fills the form from the record or with defaults. The order matters: the year widths come before
// the dates, the dates before onKind, and the filled system list before the record's system is
// selected in it.
void CSinkiDialog::initialize()
{
    CompanyInfo &rec = *d->rec;
    d->hiddenKeyword = false;
    d->seizouGenka->setVisible(d->showSeizouGenka == 1);
    // Copied before a new company's record is reset below, so the caller's values remain
    // available.
    d->incoming = rec;
    CProfile profile;
    d->companyFolder->setChecked(
        profile.GetProfileInt(QStringLiteral("INIT"), QStringLiteral("FolderCreate"), 0) != 0);
    if (!d->editForm) {
        // The defaults come first, so that the mode can then replace some of them.
        InitNewCompanyRecord(&rec);
        d->mode->prepareRecord(*d);
    }
    if (d->mode->fieldsFromRecord(*d)) {
        d->kind = rec.kojinFlag ? 1 : 0;
        d->western = rec.westernCalendar ? 1 : 0;
        d->fourDigits = rec.fourDigitCodes ? 1 : 0;
        d->searchKana = rec.searchKeyKana ? 1 : 0;
        d->departments->setChecked(rec.departments != 0);
        d->seizouGenka->setChecked(rec.costReport != 0);
        if (d->editForm) {
            setWindowTitle(QStringLiteral("基本情報"));
            // Marks the existing file name as chosen, so that regenerateFileName never replaces
            // it.
            d->fileNameEdited = true;
        }
    } else {
        d->kind = d->western = d->fourDigits = d->searchKana = 0;
        d->departments->setChecked(false);
        d->seizouGenka->setChecked(false);
    }
    (d->kind ? d->kojin : d->houjin)->setChecked(true);
    (d->western ? d->seireki : d->wareki)->setChecked(true);
    (d->fourDigits ? d->digits4 : d->digits3)->setChecked(true);
    (d->searchKana ? d->kana : d->romaji)->setChecked(true);
    for (int side = 0; side < 2; ++side)
        d->era[side]->setVisible(!d->western);
    d->setYearRanges();
    const bool fromRecord = d->mode->fieldsFromRecord(*d);
    if (fromRecord) {
        d->code->SetValue(QString::number(rec.companyCode), false);
        d->name->SetValue(sjis::decode(rec.companyName, 41), false);
        d->reading->SetValue(sjis::decode(rec.reading, 41), false);
    }
    // The edit form shows the recorded period even if it is zero; a new company does so only when
    // at least one date is set, and otherwise starts from today.
    if (fromRecord && (d->editForm || rec.periodStart != 0 || rec.periodEnd != 0)) {
        d->showDate(0, rec.periodStart);
        d->showDate(1, rec.periodEnd);
        d->term->SetValue(QString::number(rec.termNumber), false);
    } else {
        const QDate today = QDate::currentDate();
        const int start = today.year() * 10000 + today.month() * 100 + today.day();
        rec.periodStart = today.year() * 10000 + today.month() * 100 + 1;
        d->showDate(0, start);
        d->showDate(1, OneYearPeriodEnd(start));
        d->term->SetValue(QStringLiteral("1"), false);
    }
    if (d->editForm) {
        d->folder->setReadOnly(true);
        // File, system, kind, code digits and search key cannot be changed for an existing
        // company.
        for (QWidget *w :
             std::initializer_list<QWidget *>{d->fileName, d->browse, d->system, d->houjin, d->kojin,
                                              d->digits3, d->digits4, d->romaji, d->kana})
            w->setEnabled(false);
        d->companyFolder->hide();
    }
    d->markPeriodUnchanged(0);
    d->markPeriodUnchanged(1);
    {
        const QSignalBlocker b(d->system);
        // Run even when the kind is unchanged, because it also fills the list and sets the labels,
        // and for a new sole proprietor the calendar year.
        d->onKind(d->kind);
    }
    if (fromRecord) {
        // The last item of the record's system, as the list is searched.
        for (int i = 0; i < d->system->count(); ++i)
            if (d->system->itemData(i).toInt() == int(rec.accountSystem))
                d->system->setCurrentIndex(i);
    }
    if (d->editForm) {
        // C:/data/a.b splits into C:/data and a.b. Without a slash the index is -1, so the folder
        // stays empty and the whole path becomes the file name.
        const qsizetype slash = d->basePath.lastIndexOf(QLatin1Char('/'));
        d->folder->SetValue(d->basePath.left(std::max<qsizetype>(slash, 0)), false);
        d->fileName->SetValue(d->basePath.mid(slash + 1), false);
    } else {
        d->regenerateFileName();
        QString dir = d->mode->dataFolder();
        if (dir.isEmpty())
            dir = QDir::currentPath();
        d->folder->SetValue(dir, false);
    }
    d->folder->setToolTip(d->folder->text());
    for (SinkiRole role : {R_Houjin, R_Kojin, R_Code, R_Name, R_Reading, R_Wareki, R_Seireki, R_Start0,
                           R_Start1, R_Start2, R_End0, R_End1, R_End2, R_Term, R_Digits3, R_Digits4, R_System,
                           R_Departments, R_SeizouGenka, R_Romaji, R_Kana, R_FileName, R_Ok, R_Cancel})
        if (QWidget *w = Control(d->id(role)); w && !d->hintFor(d->id(role)).isEmpty())
            w->setToolTip(d->hintFor(d->id(role)));
    // Called last, so the mode sees a completely filled form.
    d->mode->initialized(*d);
    d->timerId = startTimer(100);
}

// Checks period, term and name in turn; the first failure shows its message and leaves the dialog
// open. Only when all have passed and the mode agrees do the typed values reach the record.
void CSinkiDialog::onOK()
{
    // Leaving a period edit for the button confirms it first; a date that
    // had to be corrected is shown and the dialog stays open. A year of
    // 2998 or later is never taken, as the message says.
    for (int side = 0; side < 2; ++side)
        if (d->confirmPeriod(side, false))
            return;
    // Finds a year that is no longer marked as edited, which the loop above skips; that is why the
    // check is forced here.
    for (int side = 0; side < 2; ++side)
        if (d->readDate(side) / 10000 >= 2998) {
            d->confirmPeriod(side, true);
            return;
        }
    // A period date that is no day is named, not made into a company.
    for (int side = 0; side < 2; ++side)
        if (d->typedDate(side) < 0) {
            TvrMessageBox(d->numbered(side == 0 ? QStringLiteral("期間の開始年月日が不正な値です")
                                                : QStringLiteral("期間の終了年月日が不正な値です"),
                                      6 + side),
                          LoadString(128), MB_OK | MB_ICONWARNING);
            d->date[side][0]->setFocus();
            d->date[side][0]->selectAll();
            return;
        }

    // A period past one year from its start is no business year (法人税法
    // 第13条 第1項 divides it into years): every asset would be worked
    // with its months. It is named with the last day a year allows, and
    // nothing is kept or made.
    if (const int start = d->typedDate(0); PeriodLongerThanAYear(start, d->typedDate(1))) {
        // For a start of 20240401 the message names 31 March 2025, written in the calendar the
        // form shows.
        TvrMessageBox(d->numbered(QStringLiteral("期間が1年を超えています\n期間の終了年月日は%1までの日付を入力してください")
                                      .arg(FormatDate(OneYearPeriodEnd(start), d->western != 0)),
                                  9),
                      LoadString(128), MB_OK | MB_ICONWARNING);
        d->date[1][0]->setFocus();
        d->date[1][0]->selectAll();
        return;
    }

    // The term is kept in one unsigned byte: 1 to kMaxTermNumber is what
    // every 第N期 shows as typed. Anything else is named, never kept
    // wrapped round.
    {
        // ok tells empty or non-numeric text apart from a typed number.
        bool ok = false;
        const int term = d->term->GetValue().trimmed().toInt(&ok);
        if (!ok || term < 1 || term > kMaxTermNumber) {
            TvrMessageBox(d->numbered(QStringLiteral("決算期が不正な値です\n1から%1までの値を入力してください")
                                          .arg(kMaxTermNumber),
                                      8),
                          LoadString(128), MB_OK | MB_ICONWARNING);
            d->term->setFocus();
            d->term->selectAll();
            return;
        }
    }

    // A name of nothing but spaces counts as missing.
    if (d->name->text().trimmed().isEmpty()) {
        TvrMessageBox(d->numbered(QStringLiteral("社名を入力してください"), 1), LoadString(128),
                      MB_OK | MB_ICONWARNING);
        d->name->setFocus();
        return;
    }
    // The mode's own check comes last, before the profile or the record is written.
    if (!d->mode->mayConfirm(*d))
        return;
    CProfile().WriteProfileInt(QStringLiteral("INIT"), QStringLiteral("FolderCreate"),
                               d->companyFolder->isChecked() ? 1 : 0);
    NewCompanyValues v;
    v.kind = d->kind;
    v.code = d->code->GetValue();
    v.name = d->name->text();
    v.reading = d->reading->text();
    v.western = d->western;
    v.periodStart = d->typedDate(0);
    v.periodEnd = d->typedDate(1);
    v.term = d->term->GetValue().toInt();
    v.fourDigits = d->fourDigits;
    // Without a selection the system falls back to 1 for a sole proprietor and 0 for a
    // corporation.
    v.accountSystem = d->system->currentIndex() < 0 ? (d->kind ? 1 : 0) : d->system->currentData().toInt();
    v.costReport = d->seizouGenka->isChecked() ? 1 : 0;
    v.departments = d->departments->isChecked() ? 1 : 0;
    v.searchKana = d->searchKana;
    FillCompanyRecord(d->rec, v);
    d->mode->confirm(*d);
}

// Runs the dialog once; a null or empty basePath means a new company. The dialog works directly on
// rec, and initialize already writes to it for a new company, so the record can differ even after
// a cancel.
int RunNewCompanyDialog(QWidget *parent, CompanyInfo *rec, QString *basePath, QString *copySource)
{
    CSinkiDialog dlg(parent);
    dlg.SetCompanyInfo(rec);
    dlg.SetBasePath(basePath ? *basePath : QString());
    dlg.SetShowSeizouGenka(0);
    const int result = dlg.exec();
    // Both paths are written back whatever the result, cut to 259 characters, so the caller must
    // look at the result before using them.
    if (basePath)
        *basePath = dlg.BasePath().left(259);
    if (copySource)
        *copySource = dlg.CopySourcePath().left(259);
    return result;
}
