#include "ui/qt/QtUi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include "help/THelpForm.h"
#include "multi/TMultiForm.h"

QtUi::QtUi() : clock_([] { return std::chrono::steady_clock::now(); }) {}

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

QWidget* QtUi::Owner() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return window_.isVisible() ? &window_ : nullptr;
}

int QtUi::Box(MsgKind kind, const std::string& text, bool question) {
  window_.ShowPendingLabels();
  QMessageBox box(KindIcon(kind), KindCaption(kind),
                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                  QMessageBox::NoButton, Owner());
  QPushButton* yes = nullptr;
  if (question) {
    yes = box.addButton(QString::fromUtf8("はい(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QString::fromUtf8("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
  } else {
    box.setDefaultButton(box.addButton(QString::fromUtf8("OK"), QMessageBox::AcceptRole));
  }
  // The box blocks every other window, so the progress window and its abort button take
  // no input while it is open. The progress window is only blocked, never disabled: the
  // box is its child and would be disabled with it.
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (!question) return kModalOk;
  return box.clickedButton() == yes ? kAnswerYes : kAnswerNo;
}

void QtUi::ShowMessage(MsgKind kind, const std::string& text) { Box(kind, text, false); }

int QtUi::Ask(MsgKind kind, const std::string& text) { return Box(kind, text, true); }

void QtUi::ProcessMessages() {
  // Long lines ask at every entry or position; repainting each time would make the
  // toolkit, not the replacing, the cost of a run.
  const auto now = clock_();
  if (pumped_ && now - last_pump_ < kPumpInterval) return;
  pumped_ = true;
  last_pump_ = now;
  Pump();
}

void QtUi::Pump() {
  window_.ShowPendingLabels();
  QApplication::processEvents();
}

int QtUi::ShowMultiDialog(RunPlan& plan, CIni& settings, CMsg& msg, const std::string& ini_path) {
  TMultiForm form(plan, settings, msg, ini_path, Owner());
  return form.exec();
}

void QtUi::ShowHelp(const std::string& ini_path, FileSystem& files) {
  THelpForm form(ini_path, *this, files, Owner());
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
