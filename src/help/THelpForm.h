// The help window (object name HelpForm), shown modally when the settings file is missing:
// the sample settings file (Memo1 in Panel1), a short explanation (Memo2), a button that
// writes the sample as Xamo.ini (Button1) and the close button (Button2, the default).
// Whatever happens, the window closes after one press of either button.
#pragma once

#include <QDialog>
#include <string>

class FileSystem;
class Ui;

class THelpForm : public QDialog {
  Q_OBJECT

 public:
  /// ini_path is where the settings file was looked for (a name of files); the sample goes to its
  /// folder. The button's question and boxes go to ui, which is not owned and must outlive
  /// the form (tests pass a scripted one).
  THelpForm(const std::string& ini_path, Ui& ui, FileSystem& files, QWidget* parent = nullptr);

  /// Button1's click handler: writes the sample after asking, then closes the window with
  /// kModalOk when the file was written and kModalCancel otherwise.
  void Button1Click();

 protected:
  /// Escape does nothing: the window has no cancel button.
  void keyPressEvent(QKeyEvent* event) override;
  /// Closing by other means (the window manager) is the close button's cancel.
  void reject() override;

 private:
  std::string ini_path_;
  Ui& ui_;
  FileSystem& files_;
};
