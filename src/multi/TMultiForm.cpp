// The frame of the multi-file dialog: its controls, creation, caption and messages.
// Tested by tests/gui/TMultiFormTest.cpp.
#include "multi/TMultiForm.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

#include "multi/TListBoxD.h"
#include "platform/Charset.h"
#include "platform/Path.h"
#include "platform/Ui.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "ui/look/DesktopLook.h"

namespace {

const QColor kGreen(0, 128, 0);
constexpr int kLabelGap = 4;  // the least room between a label and the box it names
// LimitTyping stores a box's typing limit under this property name, and SetEditText reads it back.
// A box that never went through LimitTyping reads 0 here, so SetEditText leaves its length limit
// alone.
const char* const kTypingLimit = "typingLimit";
const QColor kBlue(0, 0, 255);

// Every caption in this file is a UTF-8 literal, and this turns it into the widget's text.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// An edit box's typing limit: what the user types may not make the text longer than limit
// characters, but a longer text put in by the dialog (SetEditText) stays whole and can be
// shortened. The box's own limit follows the text down to the typing limit.
void LimitTyping(QLineEdit* edit, int limit) {
  // The limit is kept on the widget itself, so SetEditText, which is given only the box, can find
  // it again.
  edit->setProperty(kTypingLimit, limit);
  edit->setMaxLength(limit);
  // Example with limit 20: SetEditText puts in 25 characters, so the max length is 25. The user
  // deletes three, and textEdited sets it to 22. The text can only shrink until it is 20 long, and
  // from then on the limit stays at 20. textEdited fires only for the user's edits, not for
  // setText. Because the box is the connection's context, the connection ends with the box.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, limit](const QString& text) {
    edit->setMaxLength(std::max(limit, static_cast<int>(text.size())));
  });
}

// Base is the background role of entry widgets. The palette is copied first so the other roles
// keep their values.
void SetBaseColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
}

// Works like SetBaseColor for any role: WindowText is used for labels, Text for edit boxes.
void SetTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

// Returns the widget with its own type, so a construction, its name and its geometry fit in one
// expression.
template <typename T>
T* Named(T* widget, const char* name, const QRect& geometry) {
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  return widget;
}

QPushButton* MakeButton(const char* name, const char* caption, QWidget* parent,
                        const QRect& geometry) {
  auto* button = Named(new QPushButton(Utf8(caption), parent), name, geometry);
  // No button is the default: Enter in a box never starts anything.
  button->setAutoDefault(false);
  return button;
}

// A label is placed only by its top-left corner, and adjustSize fits it to its caption. That is
// why BuildSettingsPage can read Label7's real right edge.
QLabel* MakeLabel(const char* name, const char* caption, QWidget* parent, QPoint at) {
  auto* label = new QLabel(Utf8(caption), parent);
  label->setObjectName(name);
  label->move(at);
  label->adjustSize();
  return label;
}

QLineEdit* MakeEdit(const char* name, QWidget* parent, const QRect& geometry) {
  return Named(new QLineEdit(parent), name, geometry);
}

// Memos are read-only views. They take no rich text and do not wrap, so each line keeps one row.
// Tab passes them by, since they take focus only on a click, and the button colour behind them
// marks them as not editable.
QTextEdit* MakeMemo(const char* name, QWidget* parent, const QRect& geometry) {
  auto* memo = Named(new QTextEdit(parent), name, geometry);
  memo->setReadOnly(true);
  memo->setAcceptRichText(false);
  memo->setLineWrapMode(QTextEdit::NoWrap);
  memo->setFocusPolicy(Qt::ClickFocus);
  memo->document()->setDocumentMargin(2);
  SetBaseColor(memo, memo->palette().color(QPalette::Button));
  return memo;
}

}  // namespace

// Every control is built before FormCreate fills any of them from the settings, which is why
// FormCreate is called last.
TMultiForm::TMultiForm(RunPlan& plan, CIni& settings, CMsg& msg, std::string ini_path,
                       QWidget* parent, DesktopShell* shell)
    : QDialog(parent),
      plan_(plan),
      settings_(settings),
      msg_(msg),
      ini_path_(std::move(ini_path)),
      shell_(shell) {
  setObjectName("MultiForm");
  // A fixed dialog frame with a title and no title-bar buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  // All child geometries below are absolute pixel positions that rely on this fixed size.
  setFixedSize(434, 251);
  move(21, 232);
  setFont(desktoplook::ProportionalFont(12));

  PageControl1 = Named(new QTabWidget(this), "PageControl1", QRect(4, 4, 426, 204));
  PageControl1->setStyleSheet("QTabBar::tab { height: 20px; }");
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  TabSheet3 = new QWidget;
  TabSheet3->setObjectName("TabSheet3");
  TabSheet4 = new QWidget;
  TabSheet4->setObjectName("TabSheet4");
  // The tab order fixes the indexes that PageShown tests: 0 is the input list, 1 the dictionary
  // list and 3 the settings page.
  PageControl1->addTab(TabSheet1, Utf8("入力ファイル"));
  PageControl1->addTab(TabSheet2, Utf8("辞書ファイル"));
  PageControl1->addTab(TabSheet3, Utf8("出力先"));
  PageControl1->addTab(TabSheet4, Utf8("オプション情報"));

  ListBoxD1 = new TListBoxD(TabSheet1);
  ListBoxD1->setObjectName("ListBoxD1");
  ListBoxD2 = new TListBoxD(TabSheet2);
  ListBoxD2->setObjectName("ListBoxD2");
  // This must run before FormCreate calls SetEntries, because until SetNames is called a list
  // treats its entries as CP932.
  TellListsTheCharset();
  // Only the dictionary list is recoloured, blue text on white; the input list keeps the default
  // palette.
  QPalette blue_palette = ListBoxD2->palette();
  blue_palette.setColor(QPalette::Text, kBlue);
  blue_palette.setColor(QPalette::Base, Qt::white);
  ListBoxD2->setPalette(blue_palette);
  // The third argument is the number of the page's first button: 5 gives Button5 to Button9, and
  // 10 gives Button10 to Button14.
  BuildListPage(TabSheet1, ListBoxD1, 5);
  BuildListPage(TabSheet2, ListBoxD2, 10);
  BuildOutputPage();
  BuildSettingsPage();
  BuildBottomRow();

  // One menu serves both lists. ListBoxContextPopup records in popup_tag_ which list opened it,
  // and the actions read that tag.
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  Open1 = PopupMenu1->addAction(Utf8("開く(&O)"));
  Open1->setObjectName("Open1");
  N1 = PopupMenu1->addSeparator();
  N1->setObjectName("N1");  // a separator: given a text, the menu would draw it
  X1 = PopupMenu1->addAction(Utf8("除外(&X)"));
  X1->setObjectName("X1");
  // Tag 0 means no list opened the menu; it maps to null, and the action then does nothing.
  auto list_of_tag = [this]() -> TListBoxD* {
    return popup_tag_ == 1 ? ListBoxD1 : popup_tag_ == 2 ? ListBoxD2 : nullptr;
  };
  connect(Open1, &QAction::triggered, this, [this, list_of_tag] {
    if (TListBoxD* list = list_of_tag()) OpenSelected(list);
  });
  connect(X1, &QAction::triggered, this, [this, list_of_tag] {
    if (TListBoxD* list = list_of_tag()) RemoveSelected(list);
  });

  connect(PageControl1, &QTabWidget::currentChanged, this, &TMultiForm::PageShown);
  PageControl1->setCurrentIndex(0);
  FormCreate();
}

TMultiForm::~TMultiForm() = default;

// Example height: with a frame width of 2 and a 16-pixel scroll bar, 4 + 11 × 13 + 16 = 163
// pixels.
void TMultiForm::BuildListPage(QWidget* page, TListBoxD* list, int first_button) {
  QFont list_font = desktoplook::ProportionalFont(13);
  list->setFont(list_font);
  // Eleven entries show at a time, below them the sideways scroll bar.
  const int height = 2 * list->frameWidth() + 11 * TListBoxD::kItemHeight +
                     list->horizontalScrollBar()->sizeHint().height();
  list->setGeometry(4, 4, 356, height);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // This filter on the list itself sends its key presses to ListBoxKeyDown.
  list->installEventFilter(this);
  connect(list, &QWidget::customContextMenuRequested, this,
          [this, list](const QPoint& pos) { ListBoxContextPopup(list, pos); });
  // A double click anywhere on the list opens its selection (the view's own doubleClicked
  // is not emitted where the desktop activates items with one click).
  list->viewport()->installEventFilter(this);
  // The handler is picked by comparing list with ListBoxD1, so both list fields must be set before
  // this runs, as the constructor does.
  connect(list, &TListBoxD::OnDropFile, this,
          list == ListBoxD1 ? &TMultiForm::ListBoxD1DropFile : &TMultiForm::ListBoxD2DropFile);

  // The three tables share the index i, giving the caption, top edge and handler of the i-th
  // button. Both pages use the same five handlers.
  static const char* const kCaptions[] = {"追加", "除外", "クリア", "上", "下"};
  static const int kTops[] = {4, 30, 56, 100, 126};
  using Handler = void (TMultiForm::*)(QObject*);
  static const Handler kHandlers[] = {&TMultiForm::Button5Click, &TMultiForm::Button6Click,
                                      &TMultiForm::Button7Click, &TMultiForm::Button8Click,
                                      &TMultiForm::Button9Click};
  // Row 0 is for the page whose first button is 5 and row 1 for the other, so each new button
  // lands in the field its name says.
  QPushButton** fields[2][5] = {{&Button5, &Button6, &Button7, &Button8, &Button9},
                                {&Button10, &Button11, &Button12, &Button13, &Button14}};
  for (int i = 0; i < 5; ++i) {
    const std::string name = "Button" + std::to_string(first_button + i);
    QPushButton* button =
        MakeButton(name.c_str(), kCaptions[i], page, QRect(366, kTops[i], 50, 23));
    *fields[first_button == 5 ? 0 : 1][i] = button;
    Handler handler = kHandlers[i];
    // Each handler is handed its own button as sender, and ListOf turns the button into the list
    // it acts on.
    connect(button, &QPushButton::clicked, this,
            [this, button, handler] { (this->*handler)(button); });
  }
}

void TMultiForm::BuildOutputPage() {
  QWidget* page = TabSheet3;
  Label5 = MakeLabel("Label5", "出力先フォルダ", page, QPoint(8, 8));
  Edit1 = MakeEdit("Edit1", page, QRect(8, 24, 330, 21));
  // The typing limits are 256 characters for the folder box and 20 each for the prefix and suffix
  // boxes.
  LimitTyping(Edit1, 256);
  Button15 = MakeButton("Button15", "参照", page, QRect(344, 23, 64, 23));
  connect(Button15, &QPushButton::clicked, this, &TMultiForm::BrowseOutputFolder);

  Label11 = MakeLabel("Label11", "出力ファイル名 ：", page, QPoint(8, 58));
  Edit3 = MakeEdit("Edit3", page, QRect(106, 54, 64, 21));
  LimitTyping(Edit3, 20);
  Edit3->setToolTip("prefix");
  // Edit5 takes no input. It marks where the input file's name goes, between prefix and suffix,
  // and is read-only, button-coloured and green.
  Edit5 = MakeEdit("Edit5", page, QRect(172, 54, 88, 21));
  Edit5->setText(Utf8("入力ファイル名"));
  Edit5->setReadOnly(true);
  Edit5->setFocusPolicy(Qt::ClickFocus);
  Edit5->setAlignment(Qt::AlignCenter);
  SetBaseColor(Edit5, Edit5->palette().color(QPalette::Button));
  SetTextColor(Edit5, QPalette::Text, kGreen);
  Edit4 = MakeEdit("Edit4", page, QRect(262, 54, 64, 21));
  LimitTyping(Edit4, 20);
  Edit4->setToolTip("suffix");
  Label13 = MakeLabel("Label13", "．入力拡張子", page, QPoint(330, 58));
  SetTextColor(Label13, QPalette::WindowText, kGreen);

  GroupBox1 = Named(new QGroupBox(Utf8("IN = OUT 指定"), page), "GroupBox1", QRect(8, 82, 404, 54));
  CheckBox1 = Named(
      new QCheckBox(Utf8("出力先フォルダを使わず、入力ファイルをその場で上書きする"), GroupBox1),
      "CheckBox1", QRect(10, 17, 386, 16));
  CheckBox2 = Named(new QCheckBox(Utf8("その際にバックアップファイルを作らない "), GroupBox1),
                    "CheckBox2", QRect(10, 34, 386, 16));
  // CheckBox2 starts disabled. ApplyInPlaceState runs on each toggle of CheckBox1 and from
  // FormCreate, and updates the page from the in-place choice.
  CheckBox2->setEnabled(false);
  connect(CheckBox1, &QCheckBox::toggled, this, &TMultiForm::ApplyInPlaceState);

  CheckBox3 = Named(new QCheckBox(Utf8("出力先フォルダにフォルダ階層を再現する"), page),
                    "CheckBox3", QRect(8, 142, 400, 16));
  Label6 = MakeLabel("Label6", "（ドライブの異なる複数の入力ファイルが指定されている場合は無効）",
                     page, QPoint(24, 160));
}

void TMultiForm::BuildSettingsPage() {
  QWidget* page = TabSheet4;
  Label7 = MakeLabel("Label7", "iniファイル名", page, QPoint(8, 8));
  // A double click on this label reaches Label7DblClick through eventFilter.
  Label7->installEventFilter(this);
  // The box keeps its right edge; a face wider than the designed one moves its left edge
  // so that the label never touches it.
  const int edit2_left = std::max(86, Label7->geometry().right() + 1 + kLabelGap);
  Edit2 = MakeEdit("Edit2", page, QRect(edit2_left, 4, 354 - edit2_left, 21));
  Edit2->setReadOnly(true);
  SetBaseColor(Edit2, Edit2->palette().color(QPalette::Button));
  // The filter on Edit2 clears its selection whenever it takes focus.
  Edit2->installEventFilter(this);
  Button16 = MakeButton("Button16", "再読込", page, QRect(360, 3, 54, 23));
  connect(Button16, &QPushButton::clicked, this, &TMultiForm::Button16Click);

  auto* panel = Named(new QFrame(page), "Panel1", QRect(4, 28, 412, 148));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1 = panel;
  Label8 = MakeLabel("Label8", "[File]", panel, QPoint(4, 2));
  Memo1 = MakeMemo("Memo1", panel, QRect(4, 16, 146, 128));
  Label9 = MakeLabel("Label9", "[Format]", panel, QPoint(153, 2));
  Memo2 = MakeMemo("Memo2", panel, QRect(153, 16, 146, 128));
  Label14 = MakeLabel("Label14", "CP932", panel, QPoint(153, 2));
  Label10 = MakeLabel("Label10", "[Message]", panel, QPoint(302, 2));
  Memo3 = MakeMemo("Memo3", panel, QRect(302, 16, 106, 128));
}

void TMultiForm::BuildBottomRow() {
  Label1 = MakeLabel("Label1", "入力：", this, QPoint(10, 214));
  Label3 = MakeLabel("Label3", "0", this, QPoint(44, 214));
  Label2 = MakeLabel("Label2", "辞書：", this, QPoint(10, 232));
  Label4 = MakeLabel("Label4", "0", this, QPoint(44, 232));
  Label3->resize(60, Label3->height());
  Label4->resize(60, Label4->height());
  Button1 = MakeButton("Button1", "リスト保存", this, QRect(112, 218, 76, 25));
  Button2 = MakeButton("Button2", "リスト読込", this, QRect(192, 218, 76, 25));
  Button3 = MakeButton("Button3", "実行", this, QRect(282, 218, 70, 25));
  Button4 = MakeButton("Button4", "閉じる", this, QRect(358, 218, 70, 25));
  connect(Button1, &QPushButton::clicked, this, &TMultiForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TMultiForm::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TMultiForm::Button3Click);
  // Button4 ends the dialog with the same kModalCancel as the window's close command.
  connect(Button4, &QPushButton::clicked, this, [this] { done(kModalCancel); });
}

void TMultiForm::FormCreate() {
  const CIni& ini = settings_;
  // Each list starts with the single path the settings hold, the input path and the dictionary
  // path, and the counters are then updated to match.
  ListBoxD1->SetEntries({ini.InPath});
  ListBoxD2->SetEntries({ini.DictPath});
  RefreshCounters();

  // The output page: the in-place choice from the settings, the folder "Out" beside the
  // output, or in the input's folder when the settings work in place (where the temporary
  // output goes).
  CheckBox1->setChecked(ini.InPlace);
  // CheckBox2 is checked only when the settings work in place and do not keep a backup.
  CheckBox2->setChecked(ini.InPlace && !ini.KeepBackup);
  ApplyInPlaceState();
  SetEditText(Edit1, path::FolderPart(ini.InPlace ? ini.InPath : ini.OutPath) + "Out");
}

DesktopShell& TMultiForm::Shell() {
  // With no shell handed in, the desktop's shell is asked for on each call with the settings'
  // current character set.
  return shell_ != nullptr ? *shell_ : DesktopShell::Desktop(settings_.charset());
}

void TMultiForm::TellListsTheCharset() {
  ListBoxD1->SetNames(settings_.charset());
  ListBoxD2->SetNames(settings_.charset());
}

std::string TMultiForm::EditText(const QLineEdit* edit) const {
  // This is the inverse of SetEditText: the box's text is converted back to the run's character
  // set.
  return settings_.charset().FromUtf8(edit->text().toStdString());
}

void TMultiForm::SetEditText(QLineEdit* edit, const std::string& text) {
  QString shown = QString::fromStdString(settings_.charset().ToUtf8(text));
  // Example: with a typing limit of 20 and a 30-character text, the max length becomes 30, so the
  // text stays whole and the user can only shorten it.
  const int limit = edit->property(kTypingLimit).toInt();
  if (limit > 0) edit->setMaxLength(std::max(limit, static_cast<int>(shown.size())));
  edit->setText(shown);
}

void TMultiForm::ReportDialogError(DialogError code, const std::string& text) {
  std::string message;
  // There is one case for each of the 17 codes, so message is set for every value of the enum.
  switch (code) {
    case DialogError::kCannotOpen:
      message = text + " が開けません";
      break;
    case DialogError::kCannotRead:
      message = text + " が読み込めません";
      break;
    case DialogError::kTooManyFiles:
      message = "一度に開くファイルの数が多すぎます";
      break;
    case DialogError::kInvalidFileName:
      message = "ファイル名が無効です";
      break;
    case DialogError::kCannotWrite:
      message = text + " が書き込めません";
      break;
    case DialogError::kSettingsInvalid:
      message =
          "このまま実行すると不具合が出る可能性があります。\n"
          "iniファイルを正しく修正して再読込を行うか、処理を中止してください";
      break;
    case DialogError::kNoInput:
      message = "少なくとも１つは入力ファイルを指定してください";
      break;
    case DialogError::kNoDictionary:
      message = "少なくとも１つは辞書ファイルを指定してください";
      break;
    case DialogError::kNoOutputFolder:
      message = "出力先の指定をしてください";
      break;
    case DialogError::kCountListDictionary:
      message = "COUNTLIST=YESの場合、辞書ファイルの拡張子は.cnt以外にしてください";
      break;
    case DialogError::kBackupInput:
      message =
          "入力ファイル名と出力ファイル名が同じでバックアップをとる場合は、"
          "入力ファイル名の拡張子は.bak以外にしてください";
      break;
    case DialogError::kNewDictionary:
      message = "NOZERO_DICTOUT=YESの場合、DICT=のファイルの拡張子は.new以外にしてください";
      break;
    case DialogError::kForbiddenCharacter:
      message = "フォルダ名・ファイル名に \\ / : , ; * ? \" < > | は使えません";
      break;
    case DialogError::kOutputIsRead:
      message = "出力ファイル " + text + " は他の入力ファイル・辞書ファイル以外にしてください";
      break;
    case DialogError::kSharedOutput:
      message = "出力ファイル " + text +
                " に複数の出力が重なります。出力ファイルは別々のファイルにしてください";
      break;
    case DialogError::kCountListIsRunFile:
      message = "COUNTLIST=YESの場合、COUNTLIST用ファイル " + text +
                " は入力ファイル・出力ファイル・辞書ファイル以外にしてください";
      break;
    case DialogError::kSharedCountList:
      message = "COUNTLIST=YESの場合、複数の辞書ファイルのCOUNTLIST用ファイルが " + text +
                " に重なります。辞書ファイルの名前は拡張子を除いて別々にしてください";
      break;
  }
  msg_.Report(MsgKind::Error, message);
}

void TMultiForm::UpdateCaption() {
  // %1 takes settings_.Mode; a Mode of 3, for example, gives "M3" in the caption.
  setWindowTitle(QString::fromUtf8("[Xamo M%1]  複数ファイル指定").arg(settings_.Mode));
}

void TMultiForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, such as restoring a minimised window. Only
  // shows the program asks for refresh the caption and the current page.
  if (event->spontaneous()) return;
  UpdateCaption();
  // The current page's set-up also runs here, because currentChanged fires only when the page
  // changes.
  PageShown(PageControl1->currentIndex());
}

void TMultiForm::PageShown(int index) {
  // Long paths can be scrolled into view over 700 pixels.
  if (index == 0) ListBoxD1->SetHorizontalExtent(700);
  if (index == 1) ListBoxD2->SetHorizontalExtent(700);
  if (index == 3) TabSheet4Show();
}

bool TMultiForm::eventFilter(QObject* watched, QEvent* event) {
  // Only keys that ListBoxKeyDown handled are consumed; all other keys still reach the list.
  if ((watched == ListBoxD1 || watched == ListBoxD2) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (ListBoxKeyDown(static_cast<TListBoxD*>(watched), key->key())) return true;
  } else if (event->type() == QEvent::MouseButtonDblClick &&
             (watched == ListBoxD1->viewport() || watched == ListBoxD2->viewport())) {
    // The double click is not consumed, so the view still handles it after the selection is
    // opened.
    OpenSelected(watched == ListBoxD1->viewport() ? ListBoxD1 : ListBoxD2);
  } else if (watched == Label7 && event->type() == QEvent::MouseButtonDblClick) {
    // Label7's double click is consumed here and goes no further.
    Label7DblClick();
    return true;
  } else if (watched == Edit2 && event->type() == QEvent::FocusIn) {
    // Edit2Enter: nothing shows highlighted. The box selects its text after this filter,
    // so the selection is cleared once the focus change is over.
    QTimer::singleShot(0, Edit2, [this] { Edit2->setSelection(0, 0); });
  }
  // Every event that was not consumed above goes on to the base filter.
  return QDialog::eventFilter(watched, event);
}

void TMultiForm::keyPressEvent(QKeyEvent* event) {
  // Only an unmodified Escape is swallowed; Escape with a modifier goes on to QDialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window's close command lands here and ends the dialog exactly as Button4 does.
void TMultiForm::reject() { done(kModalCancel); }
