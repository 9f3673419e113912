// SPDX-License-Identifier: GPL-3.0-or-later
#include "framework/FunctionBar.h"

#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QToolButton>

#include "session/AppData.h"

namespace {
// Draws the twelve function keys and turns clicks and key presses into commands. SetKeyCommand
// accepts a command only if FindCommand finds it in the table, then stores it and draws its
// caption as the button icon. A click ends in PressKey, which asks the state provider once more
// before it emits commandTriggered. A 200 ms timer refreshes the enabled look of the buttons
// through the same IsKeyEnabled test. The sizes derive from the session's UI scale and DPI, and
// sizeHint, layoutButtons and paintEvent share them, so a change to one measure must be carried
// through all three.
struct KeyPicture {
    int command;
    const char16_t *caption;
};

// The pictures of the keys, in the order of the suite's shared picture
// atlas; the command of entry i selects picture i. -1 is the blank key;
// -2 marks a picture no command selects; 0 ends the search.
const KeyPicture kPictures[] = {
    {-1, u""}, {57670, u"ヘルプ"}, {33054, u"印刷設定"}, {32827, u"入金伝票"}, {32828, u"出金伝票"},
    {32851, u"他伝票"}, {32842, u"振替伝票"}, {32832, u"前伝票"}, {32841, u"後伝票"}, {32839, u"行挿入"},
    {32838, u"行削除"}, {32834, u"自動仕訳"}, {32833, u"検索"}, {32829, u"入力設定"}, {32836, u"閉じる"},
    {32835, u"中止"}, {32837, u"登録"}, {32845, u"付箋"}, {32779, u"部門登録"}, {32780, u"科目登録"},
    {32856, u"外税"}, {32857, u"内税"}, {32844, u"摘要登録"}, {32852, u"自動仕訳"}, {32858, u"戻る"},
    {32846, u"反対仕訳"}, {32831, u"削除"}, {32847, u"新規"}, {32848, u"修正"}, {32849, u"入力BOX"},
    {32853, u"仕訳削除"}, {32854, u"項目固定"}, {32855, u"入力切替"}, {32861, u"画面ｸﾘｱ"}, {32859, u"一括複写"},
    {32863, u"使用"}, {32864, u"未使用"}, {32868, u"補助設定"}, {32869, u"区分追加"}, {32870, u"区分修正"},
    {32871, u"区分削除"}, {32873, u"CF追加"}, {32874, u"CF修正"}, {32875, u"CF削除"}, {32876, u"上移動"},
    {32877, u"下移動"}, {32878, u"部門移動↑"}, {32879, u"部門移動↓"}, {32880, u"科目移動↑"}, {32881, u"科目移動↓"},
    {32883, u"前月"}, {32884, u"次月"}, {32885, u"拡大"}, {32886, u"縮小"}, {32887, u"表示"},
    {32890, u"様式設定"}, {32891, u"会計設定"}, {32892, u"移動←"}, {32893, u"移動→"}, {32894, u"初期設定"},
    {32895, u"一括印刷"}, {32898, u"詳細情報"}, {32901, u"損益"}, {32902, u"製造原価"}, {32900, u"貸借"},
    {32903, u"補助科目"}, {32904, u"要約表示"}, {32905, u"グラフ"}, {32906, u"表示設定"}, {57607, u"印刷"},
    {57609, u"プレビュー"}, {32913, u"固定解除"}, {32914, u"計算基礎2"}, {32915, u"ジャンプ"}, {32916, u"検索解除"},
    {32917, u"伝票表示"}, {32918, u"科目設定"}, {32919, u"全科目表示"}, {57645, u"符号切替"}, {32921, u"科目別表示"},
    {32922, u"科目グラフ"}, {57606, u"プリンタ"}, {32928, u"仕訳帳"}, {32931, u"再読込"}, {32932, u"縦入力"},
    {32933, u"横入力"}, {32944, u"特殊科目"}, {32939, u"再計算"}, {32950, u"外部読込"}, {32951, u"外部保存"},
    {32952, u"プリンタ"}, {32953, u"コピー"}, {32958, u"ソート"}, {32959, u"一括変更"}, {32962, u"仕訳作成"},
    {32965, u"科目追加"}, {32966, u"小計"}, {32967, u"合算"}, {32971, u"グループ追加"}, {32972, u"ユーザー追加"},
    {32984, u"消費税"}, {32985, u"値引き"}, {34004, u"返済予定"}, {34003, u"固定残高"}, {34002, u"明細表示"},
    {34000, u"前頁"}, {34001, u"次頁"}, {32986, u"見積読込"}, {32987, u"受注読込"}, {32990, u"中間計"},
    {32992, u"新規項目"}, {34500, u"名付登録"}, {35000, u"テキスト"}, {35001, u"エクセル"}, {35002, u"印刷情報"},
    {35003, u"除売却"}, {35004, u"資本的支出"}, {35005, u"除売却取消"}, {35006, u"初期化"}, {33002, u"試算表"},
    {33009, u"修正取消"}, {33014, u"確認画面"}, {33015, u"初期値"}, {35018, u"変動固定"}, {35019, u"税率"},
    {33022, u"()括弧切替"}, {33023, u"貸借切替"}, {33024, u"財務諸表"}, {35020, u"棚卸資産設定"}, {35021, u"売上債権"},
    {35022, u"仕入債務"}, {33028, u"タブ設定"}, {33029, u"0印刷無"}, {35023, u"債権債務設定"}, {35024, u"借入金読込"},
    {33031, u"決算書取込"}, {33032, u"次葉追加"}, {33033, u"次葉削除"}, {33035, u"代理権限証"}, {33038, u"予算作成"},
    {33039, u"減価償却読込"}, {33040, u"支払利息読込"}, {33041, u"設備投資計画"}, {33042, u"借入計画"}, {33043, u"戦略・概要"},
    {33044, u"科目指定"}, {35025, u"CFS"}, {35026, u"仕訳追加"}, {33049, u"確認画面"}, {33050, u"検算"},
    {33051, u"残高確認"}, {33052, u"CFS科目設定"}, {33053, u"科目名表示"}, {35027, u"消費税設定"}, {35029, u"比較試算表"},
    {35030, u"振替に変更"}, {35031, u"CFS設定"}, {35032, u"銀行設定"}, {35033, u"予算設定"}, {35034, u"変動固定"},
    {35042, u"分析設定"}, {33055, u"全て消去"}, {35043, u"割当"}, {35044, u"解除"}, {35045, u"取込設定"},
    {35068, u"計画コピー"}, {35069, u"損益コメント"}, {35046, u"e-TAXチェック"}, {33057, u"仕訳取込"}, {35047, u"伝票"},
    {35070, u"借入金設定"}, {35071, u"PL科目設定"}, {35072, u"BS科目設定"}, {35073, u"売上債権計算"}, {35074, u"仕入債務計算"},
    {-2, u""}, {33058, u"経営計画"}, {33059, u"表示切替"}, {35088, u"マイナンバー"}, {0, u""},
};

float scaleS() { return float(AppData().m_fUiScale); }
float scaleX() { return float(AppData().m_fDpiScaleX); }
float scaleY() { return float(AppData().m_fDpiScaleY); }
} // namespace

CFunctionBar::CFunctionBar(QWidget *parent) : QWidget(parent)
{
    // -1 means an empty key. The array starts zeroed by its initializer, and IsKeyEnabled would
    // treat 0 as a real command.
    m_commands.fill(-1);
    for (int k = 0; k < 12; ++k) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("F%1").arg(k + 1));
        b->setAutoRaise(false);
        // The buttons take no focus, so a click leaves it in the field the user is editing.
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Clicks take the same route as the keyboard, so both get the enabled check in PressKey.
        connect(b, &QToolButton::clicked, this, [this, k] { PressKey(k); });
        m_buttons[size_t(k)] = b;
    }
    // Gives each key the blank picture and disables it; SetKeyCommand needs the button to exist
    // already.
    for (int k = 0; k < 12; ++k)
        SetKeyCommand(k, -1);
    // paintEvent fills the whole bar itself.
    setAutoFillBackground(false);
    m_timerId = startTimer(200);
}

CFunctionBar::~CFunctionBar() = default;

bool CFunctionBar::CreateInFrame(QWidget *frame)
{
    // A change of parent leaves a widget hidden until it is shown again; unlike CreateInDialog,
    // this neither places nor shows the bar.
    setParent(frame);
    m_bInDialog = false;
    return true;
}

bool CFunctionBar::CreateInDialog(QWidget *dialog)
{
    setParent(dialog);
    m_bInDialog = true;
    const QSize hint = sizeHint();
    // The position is worked out once from the dialog's present size, so the dialog needs its
    // final size before this call.
    setGeometry(0, dialog->height() - hint.height(), dialog->width(), hint.height());
    show();
    return true;
}

// The product is floored to whole pixels: at UI scale 1.25 and DPI factor 1, 57 gives 71.25 and so
// 71.
int CFunctionBar::imageWidth() const { return int(std::floor(scaleS() * 57.0f * scaleX())); }
int CFunctionBar::imageHeight() const { return int(std::floor(scaleS() * 15.0f * scaleY())); }
int CFunctionBar::labelHeight() const { return int(std::floor(scaleS() * 16.0f * scaleX())); }

int CFunctionBar::FindCommand(int command)
{
    // -2 is present in the table as a marker, so it must be turned away before the search would
    // match it.
    if (command == -2)
        return -1;
    for (int i = 0; i < int(std::size(kPictures)); ++i) {
        // The end entry is tested before the comparison, so command 0 is never found.
        if (kPictures[i].command == 0)
            break;
        if (kPictures[i].command == command)
            return i;
    }
    return -1;
}

QString CFunctionBar::CommandCaption(int command)
{
    const int i = FindCommand(command);
    // An unknown command gives a null string, the blank key an empty one; isEmpty() is true for
    // both.
    return i < 0 ? QString() : QString::fromUtf16(kPictures[i].caption);
}

QPixmap CFunctionBar::keyPicture(int tableIndex) const
{
    const int w = imageWidth();
    const int h = imageHeight();
    const qreal dpr = devicePixelRatioF();
    // The pixmap is allocated in device pixels and then told its ratio, so the drawing below works
    // in logical units and stays sharp on high-DPI screens.
    QPixmap pm(QSize(w, h) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    const QString caption = QString::fromUtf16(kPictures[tableIndex].caption);
    if (caption.isEmpty())
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f;
    f.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(std::max(8, h - 3));
    // Long captions are narrowed to stay inside the key.
    QFontMetrics fm(f);
    int textW = fm.horizontalAdvance(caption);
    // The stretch is a percentage. With w = 57, a caption 80 pixels wide gets 55 * 100 / 80 = 68;
    // one of 120 pixels would need 45 but is held at 50, so very long captions can still be cut
    // off.
    if (textW > w - 2)
        f.setStretch(std::max(50, (w - 2) * 100 / std::max(1, textW)));
    p.setFont(f);
    p.setPen(QColor(0, 0, 0));
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, caption);
    return pm;
}

void CFunctionBar::SetKeyCommand(int key, int command)
{
    if (key < 0 || key > 11)
        return;
    const int i = FindCommand(command);
    if (i < 0)
        return;
    QToolButton *b = m_buttons[size_t(key)];
    // Stored before the setEnabled call below, because IsKeyEnabled reads the command from this
    // array.
    m_commands[size_t(key)] = command;
    b->setIcon(QIcon(keyPicture(i)));
    b->setIconSize(QSize(imageWidth(), imageHeight()));
    b->setToolTip(QString::fromUtf16(kPictures[i].caption));
    b->setProperty("command", command);
    b->setEnabled(IsKeyEnabled(key));
}

int CFunctionBar::GetKeyCommand(int key) const
{
    // A key outside 0 to 11 gives the same -1 as an empty key.
    return key < 0 || key > 11 ? -1 : m_commands[size_t(key)];
}

int CFunctionBar::GetItemID(int n) const
{
    // Positions 4 and 9 are separators, so the later groups shift by one and two: n = 6 is key 5
    // (F6), n = 10 is key 8 (F9). Separators and positions out of range give 0, while an empty key
    // gives -1.
    int key = -1;
    if (n >= 0 && n <= 3)
        key = n;
    else if (n >= 5 && n <= 8)
        key = n - 1;
    else if (n >= 10 && n <= 13)
        key = n - 2;
    return key < 0 ? 0 : m_commands[size_t(key)];
}

bool CFunctionBar::IsKeyEnabled(int key) const
{
    // The key must be 0 to 11, as it indexes the array unchecked.
    const int c = m_commands[size_t(key)];
    if (c == -1)
        return false;
    // An empty key never reaches the provider; without a provider each assigned command counts as
    // enabled.
    return m_state ? m_state(c) : true;
}

void CFunctionBar::UpdateKeyStates()
{
    for (int k = 0; k < 12; ++k)
        m_buttons[size_t(k)]->setEnabled(IsKeyEnabled(k));
}

bool CFunctionBar::PressKey(int key)
{
    // The range is tested first because IsKeyEnabled relies on it. Asking again here matters since
    // the button's look can lag behind the real state until the next timer tick.
    if (key < 0 || key > 11 || !IsKeyEnabled(key))
        return false;
    emit commandTriggered(m_commands[size_t(key)]);
    return true;
}

QSize CFunctionBar::sizeHint() const
{
    const int bw = imageWidth() + 7;
    const int bh = imageHeight() + 6;
    // Left margin, three group gaps, twelve keys and a right margin. At scale 1 a key is 57 + 7 =
    // 64 wide and 15 + 6 = 21 high, so the bar is 23 + 24 + 768 + 8 = 823 by 16 + 21 + 3 = 40.
    return QSize(23 + 3 * 8 + 12 * bw + 8, labelHeight() + bh + 3);
}

void CFunctionBar::layoutButtons()
{
    const int bw = imageWidth() + 7;
    const int bh = imageHeight() + 6;
    int x = 23;
    for (int k = 0; k < 12; ++k) {
        // A gap opens each group of four. At scale 1 the groups start at x = 31, 295 and 559, and
        // the last key ends at 815, leaving the 8 pixels that sizeHint adds on the right.
        if (k == 0 || k == 4 || k == 8)
            x += 8;
        m_buttons[size_t(k)]->setGeometry(x, labelHeight(), bw, bh);
        x += bw;
    }
}

void CFunctionBar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutButtons();
}

void CFunctionBar::timerEvent(QTimerEvent *e)
{
    // Other timers of the widget also arrive here, so only the bar's own one refreshes the keys.
    if (e->timerId() == m_timerId)
        UpdateKeyStates();
    QWidget::timerEvent(e);
}

void CFunctionBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(254, 250, 250));
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 0, width(), 0);
    // The key names stay off when the bar is pushed below its parent's edge.
    if (parentWidget() && parentWidget()->height() - y() <= 12)
        return;
    QFont f;
    f.setFamilies({QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    f.setPixelSize(std::max(8, int(std::floor(scaleS() * 13.0f))));
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(Qt::black);
    for (int k = 0; k < 12; ++k) {
        // The name is centred over the button's actual geometry, so it follows whatever
        // layoutButtons has set.
        const QRect b = m_buttons[size_t(k)]->geometry();
        p.drawText(QRect(b.x(), 2, b.width(), labelHeight() - 2), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("F%1").arg(k + 1));
    }
}
