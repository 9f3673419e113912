// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of lists and bands the program draws row by row, each reached
// as the user reaches it: the account picker's and the asset-kind picker's
// drop-downs and the code picker's list show every row's texts whole, beside
// their scroll bar and on the screen; the file dialogs' columns show their
// whole texts at 1000 pixels; the start screen's title band shows a 40-byte
// company name whole when it has the room, ends a cut one with "…", never
// runs the name into the period and shows a period changed in 基本情報 at
// once; every statement screen shows 印刷情報 on F10, which opens the print
// information dialog; 勘定科目償却設定 shows its longest method whole, and the
// PDF chooser at its own width the whole name it proposes. What a widget draws is recorded by painting it
// onto a device that keeps each text with the room it was clipped to.
// TAVRO_SCREENSHOT_DIR names a folder that receives a picture of each list
// and dialog looked at.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QListView>
#include <QTreeView>

#include "../../appui/AppUiTestSupport.h"
#include "../assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyPrintDlg.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/KamokuAttributeData.h"
#include "company/NewCompanyFile.h"
#include "assets/KamokuAttributeList.h"
#include "assetscreens/TVRKamokuAttributeWnd.h"
#include "controls/CodeComboBox.h"
#include "controls/TVRCCB2.h"
#include "controls/TVREditEx.h"
#include "controls/TVRSyuruiCombo.h"
#include "framework/FunctionBar.h"
#include "framework/TVRBaseFrm.h"
#include "framework/TVRBaseView.h"
#include "navigator/MainMenuView2.h"
#include "newcompany/SinkiDialog.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/PrinterDefaults.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"

namespace
{

// ---- what a widget draws ---------------------------------------------------

// A text as drawn: where (in the painted widget's coordinates) and the part
// of the widget it could show in (the clip of the moment).
struct DrawnText {
    QString text;
    QRectF rect;
    QRectF room;
};

class TextRecordingEngine : public QPaintEngine
{
public:
    TextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QTransform t = painter()->deviceTransform();
        QRectF room(QPointF(0, 0), size);
        if (const QRegion system = systemClip(); !system.isEmpty())
            room &= QRectF(system.boundingRect());
        if (painter()->hasClipping())
            room &= t.mapRect(painter()->clipBoundingRect());
        const QRectF r(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.push_back({item.text(), t.mapRect(r), room});
    }
    Type type() const override { return QPaintEngine::User; }

    QSizeF size;
    std::vector<DrawnText> texts;
};

class TextRecordingDevice : public QPaintDevice
{
public:
    TextRecordingDevice(const QSize &size, int dpi) : m_size(size), m_dpi(dpi) { m_engine.size = size; }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    std::vector<DrawnText> &texts() { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / (10 * m_dpi);
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * m_dpi);
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    int m_dpi;
    mutable TextRecordingEngine m_engine;
};

// Every text w and its children draw.
std::vector<DrawnText> drawnTexts(QWidget *w)
{
    TextRecordingDevice device(w->size(), w->logicalDpiX());
    {
        QPainter painter(&device);
        w->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return device.texts();
}

// The failures of one look at a list: each expected text must be drawn
// whole (the texts in drawing order hold it), no text may be cut by its
// clip or lie under a scroll bar of the list, and a pop-up list must lie on
// the screen.
QStringList textFaults(QWidget *list, const QStringList &expected, bool popup = true)
{
    QStringList faults;
    const std::vector<DrawnText> drawn = drawnTexts(list);
    QString stream;
    for (const DrawnText &t : drawn) {
        stream += t.text;
        // Across only: a partly scrolled row is cut below by the list.
        if (t.rect.left() < t.room.left() - 0.5 || t.rect.right() > t.room.right() + 0.5)
            faults << QStringLiteral("\"%1\" at x %2-%3 is cut to %4-%5")
                          .arg(t.text)
                          .arg(t.rect.left())
                          .arg(t.rect.right())
                          .arg(t.room.left())
                          .arg(t.room.right());
        for (const QScrollBar *bar : list->findChildren<QScrollBar *>()) {
            if (!bar->isVisible() || bar->orientation() != Qt::Vertical)
                continue;
            const QRectF barRect(bar->mapTo(list, QPoint(0, 0)), bar->size());
            if (barRect.intersects(t.rect.adjusted(0.5, 0.5, -0.5, -0.5)))
                faults << QStringLiteral("\"%1\" lies under the scroll bar").arg(t.text);
        }
    }
    for (const QString &e : expected)
        if (!stream.contains(e))
            faults << QStringLiteral("\"%1\" is not drawn whole").arg(e);
    const QWidget *window = list->window();
    const QRect onScreen(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (const QScreen *screen = window->screen();
        popup && screen && !screen->availableGeometry().contains(onScreen))
        faults << QStringLiteral("the list at %1,%2 %3x%4 leaves the screen")
                      .arg(onScreen.x())
                      .arg(onScreen.y())
                      .arg(onScreen.width())
                      .arg(onScreen.height());
    return faults;
}

// Keeps a picture of what the user sees: the window shown with the pop-up
// drawn where it opens.
void keepShot(const QString &name, QWidget *shown, QWidget *popup = nullptr)
{
    const QString path = ShotPath(name + QStringLiteral(".png"));
    if (path.isEmpty())
        return;
    QImage shot = shown->grab().toImage();
    if (popup) {
        const QPoint at = shown->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        const QRect all = shot.rect().united(QRect(at, popup->size()));
        QImage canvas(all.size(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.drawImage(-all.topLeft(), shot);
        painter.drawPixmap(at - all.topLeft(), popup->grab());
        painter.end();
        shot = canvas;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    shot.save(path);
}

// ---- the company -------------------------------------------------------------

// The fixed-asset accounts of a corporation's chart with their readings.
struct AccountRow {
    int code;
    const char16_t *name;
    const char *reading;
};
constexpr AccountRow kAccounts[] = {
    {201, u"建物", "TATEMONO"},       {202, u"建物附属設備", "HUZOKU"},
    {203, u"構築物", "KOUTIKU"},      {204, u"機械装置", "KIKAI"},
    {205, u"船舶", "SENPAKU"},        {206, u"航空機", "KOUKUU"},
    {207, u"車両運搬具", "SYARYOU"},  {208, u"工具器具備品", "KIGU"},
    {209, u"一括償却資産", "IKKATU"}, {210, u"リース資産", "RI-SU"},
    {211, u"土地", "TOTI"},           {212, u"建設仮勘定", "KENKARI"},
    {213, u"生物", "SEIBUTU"},        {215, u"医療用器械備品", "IRYOUKIKI"},
    {221, u"のれん", "NOREN"},        {222, u"特許権", "TOKKYO"},
    {223, u"借地権", "SYAKUTI"},      {224, u"商標権", "SYOUHYOU"},
    {225, u"実用新案権", "JITUYOU"},  {226, u"意匠権", "ISYOU"},
    {227, u"ソフトウエア", "SOFUTO"}, {228, u"電話加入権", "DENWA"},
    {229, u"施設利用権", "SISETU"},   {230, u"漁業権", "GYOGYOU"},
    {231, u"水利権", "SUIRI"},
};

void addAccounts(const QString &dbFile)
{
    DaoDatabase db;
    db.Open(dbFile);
    for (const AccountRow &a : kAccounts) {
        AddAccount(db, a.code, QString::fromUtf16(a.name));
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [勘定科目] WHERE [ｺｰﾄﾞ]='%1'").arg(a.code));
        rs.Edit();
        rs.SetFieldValue(13, QString::fromLatin1(a.reading));
        rs.Update();
    }
}

// A corporation whose chart has every fixed-asset account with its
// reading, each with depreciation attributes; opened in the started
// program, with its company file's folder.
class ListFit : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new TestDir;
        s_program = new StartedProgram(*s_dir);
        frame()->resize(1024, 768);
        const QString base = MakeCurrentCompanyFile(s_dir->path(), QStringLiteral("固定資産"));
        addAccounts(base + QStringLiteral(".ma1"));
        frame()->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        CKamokuAttributeList attrs;
        for (const AccountRow &a : kAccounts)
            // リース資産 on リース期間定額法, the longest method name.
            attrs.AddNew(a.code, a.code < 220 ? 1 : 0, -1, a.code == 210 ? 5 : 1, 10, 5, 1);
        ASSERT_TRUE(attrs.Save());
        SettleAndDeleteClosed();
    }
    static void TearDownTestSuite()
    {
        for (QMdiSubWindow *w : frame()->mdiArea()->subWindowList())
            w->close();
        SettleAndDeleteClosed();
        ScriptedMessageBoxes boxes({IDYES});
        frame()->CommandAction(32937)->trigger();
        SettleAndDeleteClosed();
        delete s_program;
        delete s_dir;
    }
    void TearDown() override { closeScreens(); }

    // Closes the screens the test opened (the start screen stays).
    static void closeScreens()
    {
        ScriptedMessageBoxes quiet;
        for (QMdiSubWindow *w : frame()->mdiArea()->subWindowList())
            if (!w->inherits("CMainMenuFrm2"))
                w->close();
        SettleAndDeleteClosed();
    }

    static CMainFrame *frame() { return TestApp().mainFrame(); }
    static QString folder() { return s_dir->path(); }

    // The asset record dialog for a new asset (資産台帳, F9), given to use
    // while it is open.
    static void withNewAssetDialog(const std::function<void(CTVRSisanPropertyDlg *)> &use)
    {
        CTVRBaseFrm *list = OpenCommandScreen(frame(), 35009);
        ASSERT_NE(list, nullptr);
        bool seen = false;
        {
            ScriptedMessageBoxes boxes;
            DialogAnswerer answer([&](QDialog *dlg) {
                auto *record = qobject_cast<CTVRSisanPropertyDlg *>(dlg);
                if (!record)
                    return;
                seen = true;
                dlg->activateWindow();
                SettleAndDeleteClosed();
                use(record);
            });
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : list->view(),
                            Qt::Key_F9);
            SettleAndDeleteClosed();
        }
        EXPECT_TRUE(seen) << "F9 opened no asset dialog";
    }

    static TestDir *s_dir;
    static StartedProgram *s_program;
};

TestDir *ListFit::s_dir = nullptr;
StartedProgram *ListFit::s_program = nullptr;

} // namespace

// The account picker of the asset dialog opened with Space lists all 25
// accounts, more than its 18 rows: on the first and the last page (Page
// Down), each row shows its code, name and reading whole beside the scroll
// bar.
TEST_F(ListFit, AccountPickerShowsEachReadingBesideItsScrollBar)
{
    withNewAssetDialog([](CTVRSisanPropertyDlg *dlg) {
        CTVRCCB2 *picker = dlg->Cell(SF_KANJOU_KAMOKU).CodeCombo();
        ASSERT_NE(picker, nullptr);
        picker->CodeEdit()->setFocus(Qt::TabFocusReason);
        SettleAndDeleteClosed();
        QTest::keyClick(picker->CodeEdit(), Qt::Key_Space);
        SettleAndDeleteClosed();
        ASSERT_TRUE(picker->IsDroppedDown());
        QListWidget *list = picker->List();
        ASSERT_EQ(list->count(), int(std::size(kAccounts)));
        ASSERT_TRUE(list->verticalScrollBar()->isVisible());
        keepShot(QStringLiteral("asset-dialog-account-picker-scrolling"), dlg, picker->DropDown());
        // The first page, then the last (the second Page Down scrolls).
        for (int presses : {0, 2}) {
            SCOPED_TRACE(presses);
            for (int i = 0; i < presses; ++i) {
                QTest::keyClick(picker->CodeEdit(), Qt::Key_PageDown);
                SettleAndDeleteClosed();
            }
            QStringList expected;
            for (int row = 0; row < list->count(); ++row) {
                const QRect r = list->visualItemRect(list->item(row));
                if (r.top() < 0 || r.bottom() >= list->viewport()->height())
                    continue;
                const int item = list->item(row)->data(Qt::UserRole).toInt();
                expected << QString::number(picker->GetItemCode(item)) << picker->GetItemName(item)
                         << picker->GetItemSearchKey(item);
            }
            EXPECT_EQ(expected.size(), 3 * 18);
            const QStringList faults = textFaults(picker->DropDown(), expected);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
        QTest::keyClick(picker->CodeEdit(), Qt::Key_Escape);
    });
}

// The asset-kind picker of the asset dialog opened with Space: scrolled
// through page by page, each row shows its whole name (the table's headings
// are the longest) beside the scroll bar, and the drop-down stays on the
// screen.
TEST_F(ListFit, AssetKindDropDownShowsEachNameWhole)
{
    withNewAssetDialog([](CTVRSisanPropertyDlg *dlg) {
        CTVRSyuruiCombo *picker = dlg->Cell(SF_SYURUI).KindPicker();
        ASSERT_NE(picker, nullptr);
        picker->setFocus(Qt::TabFocusReason);
        SettleAndDeleteClosed();
        QTest::keyClick(picker, Qt::Key_Space);
        SettleAndDeleteClosed();
        CTVRSyuruiSub *drop = picker->dropDown();
        ASSERT_TRUE(drop && drop->isVisible());
        auto *bar = drop->findChild<QScrollBar *>(QStringLiteral("10001"));
        ASSERT_NE(bar, nullptr);
        keepShot(QStringLiteral("asset-dialog-kind-picker"), dlg, drop);
        const int page = std::max(1, bar->pageStep());
        for (int top = 0; top <= bar->maximum(); top += page) {
            bar->setValue(top);
            SettleAndDeleteClosed();
            QStringList expected;
            for (int n = top; n < top + page; ++n)
                if (const int r = drop->RowOfVisible(n); r >= 0)
                    expected << (drop->m_rows[size_t(r)].item ? drop->m_rows[size_t(r)].item->GetName()
                                                              : QStringLiteral("選択なし"));
            SCOPED_TRACE(top);
            const QStringList faults = textFaults(drop, expected);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
        QTest::keyClick(drop, Qt::Key_Escape);
    });
}

// The code picker (an account picker of its own kind) opened with Space
// over the same accounts and two whose name and reading run long (a
// reading may take 29 bytes): every row shows its code, name and reading
// whole beside the list's scroll bar.
TEST_F(ListFit, CodePickerListShowsEachColumnWhole)
{
    QWidget window;
    window.resize(400, 200);
    auto *picker = new CCodeComboBox(&window);
    picker->setGeometry(10, 10, 300, 22);
    ASSERT_TRUE(picker->Initialize(4000, &window));
    std::vector<std::pair<QString, QString>> rows{
        {QStringLiteral("建物附属設備（電気・給排水・空調）"), QStringLiteral("TATEMONOHUZOKUSETUBI")},
        {QStringLiteral("医療用器械備品"), QStringLiteral("IRYOUYOUKIKAIBIHIN")},
    };
    for (const AccountRow &a : kAccounts)
        rows.push_back({QString::fromUtf16(a.name), QString::fromLatin1(a.reading)});
    for (size_t i = 0; i < rows.size(); ++i)
        picker->AddItem(int(100 + i), rows[i].first, rows[i].second);
    window.show();
    SettleAndDeleteClosed();
    picker->m_pCombo->setFocus(Qt::TabFocusReason);
    SettleAndDeleteClosed();
    QTest::keyClick(picker->m_pCombo, Qt::Key_Space);
    SettleAndDeleteClosed();
    QAbstractItemView *view = picker->m_pCombo->view();
    ASSERT_TRUE(view->isVisible());
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    keepShot(QStringLiteral("code-picker-long-readings"), &window, view->window());
    QStringList expected;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QRect r = view->visualRect(view->model()->index(row, 0));
        if (r.top() < 0 || r.bottom() >= view->viewport()->height())
            continue;
        expected << QString::number(100 + row) << rows[size_t(row)].first << rows[size_t(row)].second;
    }
    EXPECT_GE(expected.size(), 3 * 5);
    const QStringList faults = textFaults(view->window(), expected);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    picker->m_pCombo->hidePopup();
}

namespace
{

// A folder as the user keeps it: the company file, a printout, a workbook,
// a large backup, a text export and a folder.
QString filesFolder(const QString &under)
{
    const QString dir = QDir(under).filePath(QStringLiteral("出力先"));
    QDir().mkpath(QDir(dir).filePath(QStringLiteral("バックアップ")));
    QFile::copy(AppData().m_strDataPath + QStringLiteral(".ma1"),
                QDir(dir).filePath(QStringLiteral("固定資産.ma1")));
    const struct {
        const char16_t *name;
        QByteArray bytes;
    } files[] = {
        {u"減価償却明細書.pdf", QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n") + QByteArray(40000, ' ')},
        {u"減価償却予定表.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(12000, '\0')},
        {u"バックアップ.cab", QByteArray("MSCF") + QByteArray(1300000, 'x')},
        {u"減価償却明細書（前期）.txt", QByteArray(2500, 'a')},
    };
    for (const auto &f : files) {
        QFile out(QDir(dir).filePath(QString::fromUtf16(f.name)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
    }
    return dir;
}

// The file dialog at 1000 pixels showing folder in its detail view with
// every kind of file, once the folder is read: each text of its columns and
// their captions is drawn whole.
QStringList fileDialogFaults(QFileDialog *dlg, const QString &folder)
{
    dlg->resize(1000, 600);
    if (auto *detail = dlg->findChild<QToolButton *>(QStringLiteral("detailModeButton")))
        detail->click();
    // Every kind of file, where the dialog offers it.
    if (auto *kinds = dlg->findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < kinds->count(); ++i)
            if (kinds->itemText(i).endsWith(QStringLiteral("(*)"))) {
                kinds->setCurrentIndex(i);
                emit kinds->activated(i);
            }
    auto *tree = dlg->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = tree ? qobject_cast<QFileSystemModel *>(tree->model()) : nullptr;
    if (!model)
        return {QStringLiteral("no detail view")};
    // The folder is read on a thread of the model's: wait until it is
    // (unless the dialog's model read it before).
    const QModelIndex known = model->index(folder);
    bool loaded = model->rowCount(known) > 0 && !model->canFetchMore(known);
    const QMetaObject::Connection watch = QObject::connect(
        model, &QFileSystemModel::directoryLoaded, dlg,
        [&loaded, folder](const QString &path) { loaded = loaded || QDir(path) == QDir(folder); });
    dlg->setDirectory(folder);
    QDeadlineTimer deadline(10000);
    while (!loaded && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QObject::disconnect(watch);
    SettleAndDeleteClosed();
    if (!loaded || model->rowCount(tree->rootIndex()) == 0)
        return {QStringLiteral("the folder was not listed")};
    QStringList expected;
    for (int c = 0; c < model->columnCount(); ++c)
        if (!tree->header()->isSectionHidden(c))
            expected << model->headerData(c, Qt::Horizontal).toString();
    const QModelIndex root = tree->rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
        for (int c = 0; c < model->columnCount(root); ++c)
            if (!tree->header()->isSectionHidden(c))
                expected << model->index(r, c, root).data().toString();
    QStringList faults = textFaults(tree, expected, false);
    // The places down the left (コンピュータ, the home folder) are shown whole too.
    if (auto *sidebar = dlg->findChild<QListView *>(QStringLiteral("sidebar"))) {
        QStringList places;
        for (int r = 0; r < sidebar->model()->rowCount(); ++r)
            places << sidebar->model()->index(r, 0).data().toString();
        faults << textFaults(sidebar, places, false);
    }
    return faults;
}

} // namespace

// The file dialogs of opening a company (ﾌｧｲﾙ > 開く), of a text export
// (明細書, F5) and of a folder choice (環境設定, 参照) at 1000 pixels: the
// size, kind and date columns show their whole texts beside the names.
TEST_F(ListFit, FileDialogColumnsShowTheirTexts)
{
    const QString files = filesFolder(folder());
    struct Case {
        const char *name, *shot;
        std::function<void()> open;
    } cases[] = {
        {"open", "open", [] { frame()->CommandAction(32812)->trigger(); }},
        {"text export", "text-export",
         [] {
             CTVRBaseFrm *statement = OpenCommandScreen(frame(), 35011);
             ASSERT_NE(statement, nullptr);
             QTest::keyClick(statement->view(), Qt::Key_F5);
         }},
        {"folder", "folder", [] { frame()->CommandAction(337)->trigger(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList faults;
        bool seen = false;
        {
            ScriptedMessageBoxes boxes;
            DialogAnswerer answer([&](QDialog *dlg) {
                if (auto *fileDialog = qobject_cast<QFileDialog *>(dlg)) {
                    seen = true;
                    faults = fileDialogFaults(fileDialog, files);
                    keepShot(QStringLiteral("file-dialog-%1").arg(QString::fromLatin1(c.shot)), fileDialog);
                } else if (auto *browse = dlg->findChild<QPushButton *>(QStringLiteral("1361"))) {
                    browse->click(); // the options' backup folder
                }
            });
            c.open();
            SettleAndDeleteClosed();
        }
        EXPECT_TRUE(seen);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        closeScreens();
    }
}

// The start screen's title band, the company opened through the program:
// the 40-byte name is shown whole, as it and the period (第5期) fit side by
// side; with a period one digit longer (第12期) they would not, and the name
// is cut to meet the period, never under it, and ends with "…".
TEST(TextFitBanner, StartScreenShowsTheWholeNameWhenThereIsRoom)
{
    // 40 bytes: 20 double-byte characters.
    const QString kLongName = QStringLiteral("株式会社あいうえおかきくけこさしすせそた");
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    frame->resize(1024, 768);
    struct Case {
        int term;
        bool whole;
    } cases[] = {{5, true}, {12, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.term);
        FixtureOptions options;
        options.companyName = kLongName;
        const QString base =
            MakeCurrentCompanyFile(dir.path(), QStringLiteral("第%1期").arg(c.term), options);
        CompanyInfo rec;
        g_szCompanyBasePath = base;
        GetCompanyInfo(&rec);
        rec.termNumber = char(c.term);
        WriteCompanyInfoH(&rec);
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        SettleAndDeleteClosed();
        CMainMenuView2 *view = nullptr;
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            if (auto *v = w->findChild<CMainMenuView2 *>()) {
                w->showMaximized();
                view = v;
            }
        ASSERT_NE(view, nullptr);
        SettleAndDeleteClosed();
        keepShot(QStringLiteral("navigator-40-byte-name-term%1").arg(c.term), view);
        const NaviBannerText banner = view->BannerText();
        const QFontMetrics fm(banner.font);
        const int nameEnd = banner.nameRoom.left() + fm.horizontalAdvance(banner.name);
        const int periodStart = banner.periodRoom.right() + 1 - fm.horizontalAdvance(banner.period);
        EXPECT_TRUE(banner.period.contains(QStringLiteral("第%1期").arg(c.term)))
            << banner.period.toStdString();
        EXPECT_LE(nameEnd, periodStart) << "the name runs into the period";
        if (banner.name != kLongName) {
            EXPECT_TRUE(banner.name.endsWith(QStringLiteral("…"))) << "a cut name without an ellipsis";
            EXPECT_TRUE(kLongName.startsWith(banner.name.chopped(1))) << banner.name.toStdString();
            EXPECT_GT(banner.nameRoom.left() + fm.horizontalAdvance(kLongName), periodStart)
                << "the name is cut with room for it";
        }
        EXPECT_EQ(banner.name == kLongName, c.whole) << banner.name.toStdString();
        ScriptedMessageBoxes boxes({IDYES});
        frame->CommandAction(32937)->trigger();
        SettleAndDeleteClosed();
    }
}

// Each statement screen, opened through its menu item, shows 印刷情報 on
// F10, and a click on the key opens the same print information dialog.
TEST_F(ListFit, StatementScreensShowPrintInformationOnF10)
{
    QString firstDialog;
    for (int command : {35011, 35015, 35016, 35017, 33010}) {
        SCOPED_TRACE(command);
        CTVRBaseFrm *screen = OpenCommandScreen(frame(), command);
        ASSERT_NE(screen, nullptr);
        CFunctionBar *bar = screen->functionBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(CFunctionBar::CommandCaption(bar->GetKeyCommand(9)), QStringLiteral("印刷情報"));
        QString opened;
        {
            ScriptedMessageBoxes boxes;
            DialogAnswerer answer([&](QDialog *dlg) {
                opened = QStringLiteral("%1 %2").arg(QString::fromLatin1(dlg->metaObject()->className()),
                                                     dlg->windowTitle());
            });
            bar->keyButton(9)->click();
            SettleAndDeleteClosed();
        }
        EXPECT_FALSE(opened.isEmpty()) << "F10 opened nothing";
        if (firstDialog.isEmpty())
            firstDialog = opened;
        EXPECT_EQ(opened, firstDialog);
        closeScreens();
    }
}

namespace
{

// The start screen of the program, shown as the user has it.
CMainMenuView2 *shownStartScreen(CMainFrame *frame)
{
    CMainMenuView2 *view = nullptr;
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        if (auto *v = w->findChild<CMainMenuView2 *>()) {
            w->showMaximized();
            view = v;
        }
    SettleAndDeleteClosed();
    return view;
}

// The title band as the start screen last painted it.
QImage paintedBand(const CMainMenuView2 *view)
{
    const NaviBannerText banner = view->BannerText();
    return view->backBuffer().Image().copy(banner.nameRoom.united(banner.periodRoom));
}

} // namespace

// 設定 > 基本情報 on the open company, the period's end moved a month
// earlier: the start screen's title band shows the new period as soon as
// the dialog is confirmed, as it does once the screen is painted afresh.
TEST(TextFitBanner, StartScreenShowsThePeriodChangedInBasicInformationAtOnce)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    frame->resize(1024, 768);
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("期間変更"));
    frame->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
    CMainMenuView2 *view = shownStartScreen(frame);
    ASSERT_NE(view, nullptr);
    view->repaint();
    const QString before = view->BannerText().period;
    ASSERT_TRUE(before.contains(QStringLiteral("～"))) << before.toStdString();
    const QImage bandBefore = paintedBand(view);

    QAction *item = MenuBarItem(frame, QStringLiteral("基本情報"));
    ASSERT_NE(item, nullptr);
    bool changed = false;
    {
        ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!qobject_cast<CSinkiDialog *>(dlg))
                return;
            auto *month = dlg->findChild<QLineEdit *>(QStringLiteral("2551"));
            auto *day = dlg->findChild<QLineEdit *>(QStringLiteral("2552"));
            auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("1"));
            ASSERT_TRUE(month && day && ok);
            month->setText(QStringLiteral("2"));
            day->setText(QStringLiteral("28"));
            ok->click();
            changed = true;
        });
        item->trigger();
        SettleAndDeleteClosed();
    }
    ASSERT_TRUE(changed);
    ASSERT_EQ(AppData().m_companyInfo.periodEnd, 20250228);
    const QString after = view->BannerText().period;
    ASSERT_NE(after, before);
    const QImage shown = paintedBand(view);
    keepShot(QStringLiteral("navigator-period-after-basic-information"), view);
    view->repaint(); // what a fresh paint shows
    EXPECT_TRUE(shown != bandBefore) << "the band still shows " << before.toStdString();
    EXPECT_TRUE(shown == paintedBand(view)) << "the band does not show " << after.toStdString();
    ScriptedMessageBoxes boxes({IDYES});
    frame->CommandAction(32937)->trigger();
    SettleAndDeleteClosed();
}

// 勘定科目償却設定 opened from its menu item: the 償却方法 column shows
// 「リース期間定額法」 whole, in its cell and in the list that a click on the
// cell puts over it.
TEST_F(ListFit, AccountAttributeScreenShowsTheLongestMethodWhole)
{
    CTVRBaseFrm *screen = OpenCommandScreen(frame(), 35008);
    ASSERT_NE(screen, nullptr);
    auto *grid = screen->findChild<CTVRKamokuAttributeWnd *>();
    ASSERT_NE(grid, nullptr);
    SettleAndDeleteClosed();
    const QString lease = QStringLiteral("リース期間定額法");
    int line = -1;
    for (size_t i = 0; i < grid->m_rows.size() && line < 0; ++i)
        if (grid->m_rows[i]->Houhou == 5)
            line = int(i);
    ASSERT_GE(line, 0) << "no row on リース期間定額法";
    grid->SetVerticalPosition(line);
    SettleAndDeleteClosed();
    QStringList faults = textFaults(grid, {lease}, false);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    const int column = CTVRKamokuAttributeWnd::kHouhouColumn;
    const QPoint cell(grid->ColumnLeft(column) - grid->HorizontalPosition() + 8,
                      grid->m_nHeaderHeight + (line - grid->VerticalPosition()) * grid->m_nRowHeight +
                          grid->m_nRowHeight / 2);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, cell);
    SettleAndDeleteClosed();
    QWidget *list = grid->Editor(column);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible()) << "the click put no list over the cell";
    faults = textFaults(list, {lease}, false);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    keepShot(QStringLiteral("account-attributes-lease-method"), screen);
}

// A company of a 40-byte name in a file named as 新規登録 names it, with
// the user's own words added (the file name takes 100 bytes), its printouts
// to PDF reached as the user reaches them (the asset list: F2, then F4 in
// its print dialog; 減価償却明細書: F4): the chooser, at the width it opens
// with, shows the whole name it proposes in its file name field.
TEST(TextFitPdfChooser, ProposedNameIsShownWhole)
{
    TestDir dir;
    StartedProgram program(dir);
    CMainFrame *frame = TestApp().mainFrame();
    frame->resize(1024, 768);
    const QString fileName =
        GenerateCompanyFileName(QStringLiteral("株式会社ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰ"), false, 4, 7, 3) +
        QStringLiteral("（決算確定）");
    ASSERT_LE(sjis::byteLength(fileName), 100);
    const QString base = MakeCurrentCompanyFile(dir.path(), fileName);
    frame->OpenCompanyPath(base);
    ASSERT_TRUE(AppData().isCompanyOpen());
    CPrinterDefaults *defaults = GetAppDevMode();
    const CPrinterDefaults saved = *defaults;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    struct Case {
        const char *name;
        int command;
        const char16_t *printout;
        bool printDialog; // F2 opens the print dialog, whose F4 prints
    } cases[] = {
        {"asset list", 35009, u"資産リスト", true},
        {"detail statement", 35011, u"減価償却明細書", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CTVRBaseFrm *screen = OpenCommandScreen(frame, c.command);
        ASSERT_NE(screen, nullptr);
        QString proposed;
        QStringList faults;
        {
            ScriptedMessageBoxes boxes;
            DialogAnswerer answer([&](QDialog *dlg) {
                if (auto *print = qobject_cast<CTVRSisanPropertyPrintDlg *>(dlg)) {
                    QTest::keyClick(print, Qt::Key_F4);
                } else if (auto *chooser = qobject_cast<QFileDialog *>(dlg)) {
                    auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(name, nullptr);
                    SettleAndDeleteClosed();
                    proposed = name->text();
                    faults = textFaults(name, {proposed}, false);
                    keepShot(QStringLiteral("pdf-chooser-%1").arg(QString::fromUtf16(c.printout)), chooser);
                    chooser->reject();
                }
            });
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : screen->view();
            QTest::keyClick(target, c.printDialog ? Qt::Key_F2 : Qt::Key_F4);
            SettleAndDeleteClosed();
        }
        EXPECT_EQ(proposed, QStringLiteral("%1-%2.pdf").arg(fileName, QString::fromUtf16(c.printout)));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            if (!w->inherits("CMainMenuFrm2"))
                w->close();
        SettleAndDeleteClosed();
    }
    *defaults = saved;
    ScriptedMessageBoxes boxes({IDYES});
    frame->CommandAction(32937)->trigger();
    SettleAndDeleteClosed();
}
