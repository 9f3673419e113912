// SPDX-License-Identifier: GPL-3.0-or-later
#include "eltax/TVRSZeiEltaxDlg.h"
#include "framework/OutputFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryFile>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "controls/CheckTreeCtrlEx.h"
#include "controls/ImmLib.h"
#include "dbschema/PostalCodeDB.h"
#include "eltax/EltaxCollect.h"
#include "eltax/EltaxFile.h"
#include "eltax/SZeiEltaxValues.h"
#include "framework/StringTable.h"
#include "mynumber/MyNumberSession.h"
#include "platform/dao/DaoLoadCheck.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/KyoutuuSettei.h"
#include "session/TVRDatabase.h"
#include "taxreturn/SZeiBuilder.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/ScsTree.h"

namespace
{

// Control numbers handed to Place. IdTel1 to IdTel3 must stay consecutive, because the constructor
// numbers the three telephone boxes as IdTel1 + i.
enum ControlId {
    IdZip = 3516,
    IdAddress = 3517,
    IdTel1 = 3526,
    IdTel2 = 3527,
    IdTel3 = 3528,
    IdUserId = 3507,
    IdAgentUserId = 3520,
    IdTree = 3521,
    IdKanaCheck = 3522,
    IdFolder = 3523,
    IdBrowse = 1095,
    IdHelp = 6061,
    IdCancel = 6062,
    IdCreate = 6056,
};

QString WithoutTrailingSeparators(QString folder)
{
    // The size test keeps a lone separator, so "/" stays "/" and does not turn into an empty path,
    // while "/data//" becomes "/data".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

// A file name built from the company's and the municipality's names stays
// one name inside the folder: separators and control characters become
// "_".
QString SafeFileName(QString name)
{
    // Characters are replaced one for one, so the length stays the same: "A/B" becomes "A_B". This
    // is for a single name; run over a whole path it would destroy the folder separators.
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    return name;
}

} // namespace

// What the dialog loaded and the controls showing it. The tree items hold raw pointers to the
// entries of returns, so that list must not be rebuilt or emptied while the tree still shows them.
struct CTVRSZeiEltaxDlg::Private {
    CScsNodeArray roots;
    CShiTyouSonList municipalities;
    CSZeiSetteiData settings;
    CSisanDataList assets;
    CKamokuAttributeList attributes;
    CSZeiShinkokusyoList returns;
    // Set by OnInitDialog during construction and tested by exec.
    bool read = true; // the company file read whole

    QLineEdit *zip = nullptr, *address = nullptr, *tel[3] = {}, *userId = nullptr, *agentUserId = nullptr;
    QLineEdit *folder = nullptr;
    QCheckBox *kanaCheck = nullptr;
    CCheckTreeCtrlEx *tree = nullptr;
    QTreeWidgetItem *root = nullptr;
};

// Builds the controls first, then installs the event filters, then loads the data. The order
// matters: eventFilter looks at d->tree->viewport() for almost any event, so the tree has to exist
// before the first filter is installed, and OnInitDialog writes into the finished controls.
CTVRSZeiEltaxDlg::CTVRSZeiEltaxDlg(QWidget *parent) : CMDialog(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("668"));
    setWindowTitle(QStringLiteral("電子申告データ作成"));
    SetTemplateSize(292, 285);

    Place(new QGroupBox(QStringLiteral("代表者情報")), 0, 7, 5, 278, 76);
    Place(new QLabel(QStringLiteral("住所")), 0, 14, 19, 40, 10);
    Place(new QLabel(QStringLiteral("〒")), 0, 56, 19, 10, 10);
    d->zip = Place(new QLineEdit, IdZip, 67, 17, 50, 13);
    d->address = Place(new QLineEdit, IdAddress, 56, 33, 222, 13);
    Place(new QLabel(QStringLiteral("代表者電話番号")), 0, 14, 51, 60, 10);
    // The boxes stand 42 units apart, at 76, 118 and 160, with a dash after the first two, at 110
    // and 152.
    for (int i = 0; i < 3; ++i) {
        d->tel[i] = Place(new QLineEdit, IdTel1 + i, 76 + 42 * i, 49, 32, 13);
        if (i < 2)
            Place(new QLabel(QStringLiteral("－")), 0, 110 + 42 * i, 51, 8, 10);
    }
    Place(new QLabel(QStringLiteral("※必須ではありません")), 0, 206, 51, 76, 10);
    Place(new QLabel(QStringLiteral("地方税利用者ＩＤ")), 0, 14, 67, 60, 10);
    d->userId = Place(new QLineEdit, IdUserId, 76, 65, 80, 13);

    Place(new QGroupBox(QStringLiteral("税理士情報")), 0, 7, 86, 278, 28);
    Place(new QLabel(QStringLiteral("地方税利用者ＩＤ")), 0, 14, 99, 60, 10);
    d->agentUserId = Place(new QLineEdit, IdAgentUserId, 76, 97, 80, 13);

    Place(new QLabel(QStringLiteral("作成する帳票を選択してください。")), 0, 7, 120, 200, 10);
    d->tree = Place(new CCheckTreeCtrlEx, IdTree, 7, 132, 278, 96);
    d->kanaCheck = Place(new QCheckBox(QStringLiteral("半角カナ文字を全角カナ文字へ自動変換する")),
                         IdKanaCheck, 7, 231, 200, 10);
    // Though hidden, the box still carries its setting: OnInitDialog ticks it from the stored text
    // and OnCreate writes its state back. Without it the stored choice would be lost on saving.
    d->kanaCheck->hide();
    Place(new QLabel(QStringLiteral("保存場所")), 0, 7, 237, 40, 10);
    d->folder = Place(new QLineEdit, IdFolder, 48, 235, 182, 13);
    auto *browse = Place(new QPushButton(QStringLiteral("参照(F3)")), IdBrowse, 234, 234, 51, 15);
    auto *help = Place(new QPushButton(QStringLiteral("ヘルプ(F1)")), IdHelp, 7, 262, 60, 16);
    auto *cancel = Place(new QPushButton(QStringLiteral("取消(F11)")), IdCancel, 160, 262, 60, 16);
    auto *create = Place(new QPushButton(QStringLiteral("作成(F12)")), IdCreate, 225, 262, 60, 16);
    // Keeps Qt from making one of these the default button, which Enter in an edit box would
    // press.
    for (QPushButton *b : {browse, help, cancel, create})
        b->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CTVRSZeiEltaxDlg::OnBrowse);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(create, &QPushButton::clicked, this, &CTVRSZeiEltaxDlg::OnCreate);
    // Function keys act wherever the focus is.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // The loop above also reaches the tree's viewport, because findChildren searches at every
    // depth; mouse releases arrive there and not at the tree itself. The dialog needs its own
    // filter, as it is not among its children.
    installEventFilter(this);
    OnInitDialog();
}

CTVRSZeiEltaxDlg::~CTVRSZeiEltaxDlg()
{
    // Frees the nodes loaded by ScsTreeLoad while the lists in d still exist; d itself goes after
    // this body.
    ScsTreeFree(&d->roots);
}

int CTVRSZeiEltaxDlg::exec()
{
    return d->read ? CMDialog::exec() : QDialog::Rejected;
}

// Loads the company's data, builds the returns and fills the controls and the tree. If reading
// fails it leaves early with d->root still null; exec then refuses to open the dialog, and that
// keeps the methods using d->root from running.
void CTVRSZeiEltaxDlg::OnInitDialog()
{
    {
        // What could not be read is said once, and the dialog does not open
        // over settings it could not save.
        DaoScreenLoad screenLoad(CompanyFileName(QString()));
        d->settings.Reset();
        d->settings.Load();
        d->municipalities.RemoveAll();
        d->municipalities.Load();
        ScsTreeLoad(&d->roots);
        d->assets.RemoveAll();
        d->assets.SetTableName(QStringLiteral("償却資産"));
        d->assets.Load();
        d->attributes.Load(nullptr);
        const CompanyInfo &info = AppData().m_companyInfo;
        // Comes after all the loads, since the returns are put together from the office tree, the
        // municipalities, the assets and their attributes for the company's accounting period.
        szei::Build(d->returns, &d->roots, &d->municipalities, &d->assets, &d->attributes, info.periodStart,
                    info.periodEnd);
        d->read = screenLoad.TellScreen(QStringLiteral("el－Taxデータ作成"));
        if (!d->read)
            return;
    }

    // The representative's particulars default to the company's common settings.
    QString *texts = d->settings.texts;
    const CKyoutuuSetteiH &common = AppData().kyoutuuSetteiH();
    // A stored text wins; only an empty one is replaced, texts[0] by common.get(2, 4) and so on to
    // texts[5] by common.get(2, 9). The default goes into texts itself and not just into an edit
    // box, so OnCreate also finds it for a text that has no control here.
    for (int i = 0; i <= 5; ++i)
        if (texts[i].isEmpty())
            texts[i] = common.get(2, 4 + i);
    d->zip->setText(texts[CSZeiSetteiData::daihyouZip]);
    d->address->setText(texts[CSZeiSetteiData::daihyouAddress]);
    for (int i = 0; i < 3; ++i)
        d->tel[i]->setText(texts[CSZeiSetteiData::daihyouTel + i]);
    d->userId->setText(texts[CSZeiSetteiData::daihyouUserId]);
    d->agentUserId->setText(texts[CSZeiSetteiData::zeirishiUserId]);
    // Only "1" counts as ticked; an empty text or anything else leaves the box clear.
    d->kanaCheck->setChecked(texts[CSZeiSetteiData::kanaAutoConvert] == QLatin1String("1"));
    d->folder->setText(texts[CSZeiSetteiData::outputFolder]);

    // Image 0 is the cleared box and 1 the ticked one. The root and every municipality start
    // cleared.
    d->root = new QTreeWidgetItem(d->tree, {QStringLiteral("償却資産税")});
    d->tree->SetImage(d->root, 0);
    for (int i = 0; i < d->returns.GetCount(); ++i) {
        CSZeiShinkokusyoData *ret = d->returns.GetAt(i);
        const CShiTyouSonData *entry = ret->GetShiTyouSon();
        // A return without a municipality entry, or whose office node is not in the tree, gets no
        // item. OnCreate walks the items, so such a return is never written.
        const CScsNode *node = entry ? ScsTreeFind(&d->roots, entry->officeNodeId) : nullptr;
        if (!node)
            continue;
        auto *item =
            new QTreeWidgetItem(d->root, {node->GetStringAt(CScsNode::Prefecture) + QLatin1Char(' ') +
                                          node->GetStringAt(CScsNode::Municipality)});
        // Skipped returns make item positions differ from list positions, so the item carries the
        // return's own pointer. It is stored as void * and must be cast back to
        // CSZeiShinkokusyoData *, exactly the type put in.
        item->setData(0, Qt::UserRole, QVariant::fromValue<void *>(ret));
        d->tree->SetImage(item, 0);
    }
    d->root->setExpanded(true);
    szei::SyncShiTyouSonOfAssets(nullptr, nullptr);
}

// Serves the dialog and all its controls. Returning true ends the event here; whatever falls
// through goes on to the base class and then to the control.
bool CTVRSZeiEltaxDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed: after the lookup it passes on, so the edit box still gets its own
    // focus-out handling.
    if (watched == d->zip && event->type() == QEvent::FocusOut) {
        OnZipKillFocus();
    } else if (watched == d->tree->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *e = static_cast<QMouseEvent *>(event);
        // Positions are relative to the viewport, which is what itemAt expects; for that reason
        // the viewport is watched and not the tree.
        const QPoint pos = e->position().toPoint();
        QTreeWidgetItem *item = d->tree->itemAt(pos);
        // Only a left click inside the box image toggles. A click on the text goes on to the tree
        // as an ordinary selection.
        if (e->button() == Qt::LeftButton && item && d->tree->ImageRect(item).contains(pos)) {
            OnTreeClick(item);
            return true;
        }
    } else if (watched == d->tree && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        // The keyboard toggles the current item alone.
        if (QTreeWidgetItem *item = d->tree->currentItem())
            d->tree->SetImage(item, d->tree->IsChecked(item) ? 0 : 1);
        // Space is consumed even when no item is current, so the tree does not act on it a second
        // time.
        return true;
    }
    // Reached for key presses from any watched control, after the tree has had its chance at
    // Space.
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_F1:
            return true;
        case Qt::Key_F3:
            OnBrowse();
            return true;
        case Qt::Key_F11:
            reject();
            return true;
        case Qt::Key_F12:
            OnCreate();
            return true;
        default:
            break;
        }
    }
    return CMDialog::eventFilter(watched, event);
}

void CTVRSZeiEltaxDlg::OnTreeClick(QTreeWidgetItem *item)
{
    // Ticking an item ticks its sub-items and its parent; clearing it
    // clears the sub-items and leaves the parent as it is.
    const int image = d->tree->IsChecked(item) ? 0 : 1;
    // A stack takes the place of recursion. The visiting order does not matter, since every item
    // of the subtree gets the same image.
    std::vector<QTreeWidgetItem *> pending{item};
    while (!pending.empty()) {
        QTreeWidgetItem *next = pending.back();
        pending.pop_back();
        d->tree->SetImage(next, image);
        for (int i = 0; i < next->childCount(); ++i)
            pending.push_back(next->child(i));
    }
    // Ticking one municipality ticks the root too, but clearing the last one leaves the root
    // ticked. A ticked root therefore does not prove that a municipality is chosen, and OnCreate
    // allows for that.
    if (image == 1 && item->parent())
        d->tree->SetImage(item->parent(), 1);
}

// Lists the ticked items in tree order: the root with ids 3 and 8 gives "[@][3][8]", and nothing
// ticked gives an empty text. OnCreate stores the result in the settings and also uses it to see
// whether anything was chosen.
QString CTVRSZeiEltaxDlg::SelectionText() const
{
    QString text;
    if (d->tree->IsChecked(d->root))
        text += QStringLiteral("[@]");
    for (int i = 0; i < d->root->childCount(); ++i) {
        QTreeWidgetItem *item = d->root->child(i);
        const auto *ret = static_cast<CSZeiShinkokusyoData *>(item->data(0, Qt::UserRole).value<void *>());
        if (d->tree->IsChecked(item) && ret && ret->GetShiTyouSon())
            text += QStringLiteral("[%1]").arg(ret->GetShiTyouSon()->id);
    }
    return text;
}

void CTVRSZeiEltaxDlg::OnBrowse()
{
    const QString chosen =
        ChooseOutputFolder(this, OutputKind::Eltax, QStringLiteral("eLTAXデータ保存場所の指定"), d->folder->text());
    // An empty answer leaves the folder box as it was.
    if (!chosen.isEmpty())
        d->folder->setText(WithoutTrailingSeparators(QDir::toNativeSeparators(chosen)));
}

void CTVRSZeiEltaxDlg::OnZipKillFocus()
{
    // Looks up only when there is a postal code and no address yet, so an address the user typed
    // is never overwritten.
    if (d->zip->text().isEmpty() || !d->address->text().isEmpty())
        return;
    CPostalCodeDB db(m_postalCodeFolder);
    // Without the database the address is simply left for the user to type; nothing is reported.
    if (!db.IsOpen())
        return;
    const QString typed = d->zip->text();
    QString code = QString(typed).remove(QLatin1Char('-'));
    if (code.size() != 7) {
        // Pads on the right with zeros and cuts what is too long: "530-1" loses its hyphen,
        // becomes "5301" and then "5301000", while "12345678" becomes "1234567". The box is
        // corrected before the lookup, so it keeps the new code even if no address is found.
        code = code.leftJustified(7, QLatin1Char('0'), true);
        // The hyphen returns after the third digit only if the user typed one, so "530-1" shows as
        // "530-1000" and "5301" as "5301000".
        d->zip->setText(typed.contains(QLatin1Char('-')) ? code.left(3) + QLatin1Char('-') + code.mid(3)
                                                         : code);
    }
    const CPostalCodeDB::Result *r = db.LookupAddress(code);
    // A code that is not found, or a record with all three parts empty, leaves the address box
    // empty.
    if (r && !(r->prefecture + r->municipality + r->town).isEmpty())
        d->address->setText(r->prefecture + r->municipality + r->town);
}

// Counts the return's assets by kind and hands them, with the session's company data and the
// dialog's inputs, to CollectEltaxValues, whose result code is passed on unchanged. OnCreate must
// check that code before it uses the values.
int CTVRSZeiEltaxDlg::CollectValues(CSZeiEltaxValues &values, const CImmLib *kana,
                                    const EltaxDialogInputs &inputs, const CSZeiShinkokusyoData &ret)
{
    const EltaxCompanyInputs company = EltaxCompanyFromSession();
    // The declared assets on the assessment date, by asset-tax kind.
    std::array<int, 7> counts{};
    std::vector<CSisanData *> listed;
    std::vector<int> reasons;
    szei::CollectAssets(ret.zoukaRows, &listed, &reasons, company.periodStart, company.periodEnd, false);
    for (const CSisanData *asset : listed) {
        const int kind = asset->GetInt(SF_SZEI_SISAN_SYURUI);
        if (kind >= 1 && kind <= 6)
            ++counts[size_t(kind - 1)];
        // Counted outside the range test, so an asset whose kind is not 1-6 still enters the
        // total. Kinds 1, 1, 6 and 0 give counts[0] = 2, counts[5] = 1 and counts[6] = 4; the
        // total can exceed the sum of the columns.
        ++counts[6];
    }
    return CollectEltaxValues(values, kana, inputs, company, ret, &d->roots, counts);
}

// Works in stages: controls into settings, checks, saving, questions about every ticked return,
// and only then the files. Any return before accept leaves the dialog open, and files written
// before a failure stay in the folder.
void CTVRSZeiEltaxDlg::OnCreate()
{
    QString *texts = d->settings.texts;
    texts[CSZeiSetteiData::daihyouZip] = d->zip->text();
    texts[CSZeiSetteiData::daihyouAddress] = d->address->text();
    for (int i = 0; i < 3; ++i)
        texts[CSZeiSetteiData::daihyouTel + i] = d->tel[i]->text();
    texts[CSZeiSetteiData::daihyouUserId] = d->userId->text();
    texts[CSZeiSetteiData::zeirishiUserId] = d->agentUserId->text();
    texts[CSZeiSetteiData::kanaAutoConvert] =
        d->kanaCheck->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    texts[CSZeiSetteiData::outputFolder] = d->folder->text();

    // Problems are gathered and not reported one by one, so the user sees all of them in a single
    // message.
    QString errors;
    if (texts[CSZeiSetteiData::daihyouUserId].isEmpty())
        errors += QStringLiteral("地方税利用者ＩＤが設定されていません。\r\n");
    texts[CSZeiSetteiData::eltaxSelection] = SelectionText();
    const QString &selection = texts[CSZeiSetteiData::eltaxSelection];
    // "[@]" alone means the root is ticked with no municipality under it, as Space on the root can
    // do.
    if (selection.isEmpty() || selection == QLatin1String("[@]"))
        errors += QStringLiteral("市町村が選択されていません。\r\n");
    // Only this local copy is trimmed; the settings keep the folder as it stands in the box.
    const QString folder = WithoutTrailingSeparators(texts[CSZeiSetteiData::outputFolder]);
    if (folder.isEmpty()) {
        errors += QStringLiteral("保存場所が指定されていません。\r\n");
    } else {
        // Proves the folder writable with a file no one else can have chosen.
        QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("vlxo_eltax_XXXXXX.tmp")));
        // QTemporaryFile replaces the XXXXXX with a unique part and removes the file when probe
        // leaves this block, so the test leaves nothing behind.
        if (!probe.open())
            errors += QStringLiteral("保存場所にファイルを作成できません。\r\n");
    }
    // Saved before the errors are looked at, so what the user entered is kept even when no file
    // can be made yet.
    d->settings.Save();
    if (!errors.isEmpty()) {
        TvrMessageBox(errors, LoadString(128), MB_OK);
        return;
    }

    EltaxDialogInputs inputs;
    // The hyphen is dropped for the file only, "530-0001" becoming "5300001"; the settings keep
    // the typed form.
    inputs.repZip = QString(texts[CSZeiSetteiData::daihyouZip]).remove(QLatin1Char('-'));
    inputs.repAddress = texts[CSZeiSetteiData::daihyouAddress];
    // Has no box in this dialog; it comes from the loaded settings or the defaults filled in by
    // OnInitDialog.
    inputs.repAddressKana = texts[CSZeiSetteiData::daihyouAddressKana];
    inputs.repTel1 = texts[CSZeiSetteiData::daihyouTel];
    inputs.repTel2 = texts[CSZeiSetteiData::daihyouTel + 1];
    inputs.repTel3 = texts[CSZeiSetteiData::daihyouTel + 2];
    inputs.userId = texts[CSZeiSetteiData::daihyouUserId];
    inputs.agentUserId = texts[CSZeiSetteiData::zeirishiUserId];
    // A tax accountant counts as present exactly when the accountant's user ID is filled in.
    inputs.hasAgent = !inputs.agentUserId.isEmpty();
    // Declared ahead of the loops so that it outlives each record that is handed its address.
    const CImmLib kana(this);

    // A return whose 作成年月日 or 事業開始年月 is no day writes no file; an
    // increase/decrease return with nothing carried into (イ) is written
    // only when the user means it; a no writes no file at all.
    for (int i = 0; i < d->root->childCount(); ++i) {
        QTreeWidgetItem *item = d->root->child(i);
        const auto *ret = static_cast<CSZeiShinkokusyoData *>(item->data(0, Qt::UserRole).value<void *>());
        // The dates are checked first, and the second question is asked only if they pass. The
        // whole pass comes before the first write: a refusal at the third municipality would
        // otherwise leave two files behind.
        if (d->tree->IsChecked(item) && ret &&
            (!szei::ConfirmReturnDates(*ret, item->text(0)) ||
             !szei::ConfirmZougenWithNothingCarried(*ret, item->text(0))))
            return;
    }

    const CompanyInfo &info = AppData().m_companyInfo;
    const QString company = sjis::decode(info.companyName, int(sizeof info.companyName));
    // Taken from the end of the accounting period, so all the files of one run carry the same
    // year.
    const int eraYear = GetEraYearOfDate(info.periodEnd);
    for (int i = 0; i < d->root->childCount(); ++i) {
        QTreeWidgetItem *item = d->root->child(i);
        const auto *ret = static_cast<CSZeiShinkokusyoData *>(item->data(0, Qt::UserRole).value<void *>());
        if (!d->tree->IsChecked(item) || !ret)
            continue;
        // A fresh record for each return, so no rows or texts of one municipality reach the next
        // one's file.
        CSZeiEltaxValues values;
        const int result = CollectValues(values, &kana, inputs, *ret);
        // Has to come before municipalityNode is used below, which may be null when the
        // municipality was not found.
        if (result == EltaxNoMunicipality || result == EltaxTotalMismatch) {
            TvrMessageBox(
                result == EltaxNoMunicipality
                    ? QStringLiteral("市町村データが取得できません。")
                    : QStringLiteral("償却資産申告書と種類別明細書の取得価額の合計が一致してません。"),
                QStringLiteral("エラー"), MB_OK);
            return;
        }
        const QString municipality = values.municipalityNode->GetStringAt(CScsNode::Municipality);
        const QString name = SafeFileName(QStringLiteral("%1　%2年度　%3償却資産税申告書.xml")
                                              .arg(company, QString::number(eraYear), municipality));
        if (!WriteEltaxFile(QDir(folder).filePath(name), true, true, true, values))
            return;
    }
    // Reached only when every ticked return has been written.
    accept();
}

void RunEltaxExportCommand(QWidget *frame, const std::function<void(int)> &sendCommand)
{
    // Asked only when the company is a sole proprietor and the numbers are hidden. 'No' is the
    // default button, so pressing Enter leaves the display off.
    if (AppData().m_companyInfo.kojinFlag != 0 && !MyNumberSession().m_bShowMyNumber) {
        const int reply = TvrMessageBox(
            QStringLiteral(
                "           "
                "個人番号の表示が「ＯＦＦ」です。\n\n電子申告吐きだしデータに個人番号が出力されません。\n"
                "個人番号を「ＯＮ」にしますか？"),
            LoadString(128), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
        // The callback may be empty, and calling an empty std::function throws. Whatever the
        // answer, the dialog is opened afterwards.
        if (reply == IDYES && sendCommand)
            sendCommand(35079);
    }
    // The constructor already reads the company file and builds the returns, so this must stay
    // after the command above.
    CTVRSZeiEltaxDlg dialog(frame);
    dialog.exec();
}
