#include "ui/qt/QtUi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "help/THelpForm.h"
#include "multi/TMultiForm.h"

QtUi::QtUi() = default;

namespace {

QString KindCaption(MsgKind kind) {
  switch (kind) {
    case MsgKind::Warning:
      return QString::fromUtf8("警告");
    case MsgKind::Error:
      return QString::fromUtf8("エラー");
    case MsgKind::Information:
      return QString::fromUtf8("情報");
    case MsgKind::Confirmation:
      return QString::fromUtf8("確認");
  }
  return {};
}

QMessageBox::Icon KindIcon(MsgKind kind) {
  switch (kind) {
    case MsgKind::Warning:
      return QMessageBox::Warning;
    case MsgKind::Error:
      return QMessageBox::Critical;
    case MsgKind::Information:
      return QMessageBox::Information;
    case MsgKind::Confirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

int QtUi::Box(MsgKind kind, const std::string& text, bool question) {
  QMessageBox box(KindIcon(kind), KindCaption(kind),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::NoButton, window_.isVisible() ? &window_ : nullptr);
  QPushButton* yes = nullptr;
  if (question) {
    yes = box.addButton(QString::fromUtf8("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QString::fromUtf8("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
  } else {
    box.setDefaultButton(box.addButton(QString::fromUtf8("OK"), QMessageBox::AcceptRole));
  }
  // While a box is open the progress window and its abort button are disabled.
  bool was_enabled = window_.isEnabled();
  window_.setEnabled(false);
  box.exec();
  window_.setEnabled(was_enabled);
  if (!question) return kModalOk;
  return box.clickedButton() == yes ? kAnswerYes : kAnswerNo;
}

void QtUi::ShowMessage(MsgKind kind, const std::string& text) { Box(kind, text, false); }

int QtUi::Ask(MsgKind kind, const std::string& text) { return Box(kind, text, true); }

void QtUi::ProcessMessages() { QApplication::processEvents(); }

int QtUi::ShowMultiDialog(RunPlan& plan, CIni& settings, CMsg& msg, const std::string& ini_path) {
  TMultiForm form(plan, settings, msg, ini_path, window_.isVisible() ? &window_ : nullptr);
  return form.exec();
}

void QtUi::ShowHelp(const std::string& ini_path, FileSystem& files) {
  THelpForm form(ini_path, *this, files, window_.isVisible() ? &window_ : nullptr);
  form.exec();
}

void InstallJapaneseTranslations() {
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(QLocale::Japanese), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}
