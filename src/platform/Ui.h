// The one interface through which the core reaches the screen: message boxes, questions,
// the progress view and the pending-message pump, and the two dialogs. The console and Qt
// front-ends implement it; tests use a scripted fake. Texts are UTF-8.
//
// The dialogs are handed what they work on (the plan to fill, the settings, the reporter,
// the settings file's path); this header names those classes but includes none of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CIni;
class CMsg;
class FileSystem;
class RunPlan;

/// Message kinds, with their fixed numbers.
enum class MsgKind { Warning = 0, Error = 1, Information = 2, Confirmation = 3 };

/// Answers and modal results, with their fixed numbers.
constexpr int kModalOk = 1;
constexpr int kModalCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

/// The progress window: caption, bar, three labels and the abort button.
/// Label numbers are 1 to 3 (Label1 line number, Label2 entry index, Label3 total/position).
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual void SetCaption(const std::string& text) = 0;
  virtual void SetBarMaximum(std::uint64_t maximum) = 0;
  virtual void SetBarPosition(std::uint64_t position) = 0;
  virtual std::uint64_t BarPosition() const = 0;
  virtual void SetLabelText(int label, const std::string& text) = 0;
  virtual void SetLabelVisible(int label, bool visible) = 0;
  /// Places Label2 so that its left edge is Label3's left edge minus 2.
  virtual void PlaceLabel2BesideLabel3() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  /// The abort button's handler; the view calls it when the user aborts.
  virtual void SetAbortHandler(std::function<void()> handler) = 0;
};

class Ui {
 public:
  virtual ~Ui() = default;
  /// A modal box of that kind with one OK button.
  virtual void ShowMessage(MsgKind kind, const std::string& text) = 0;
  /// A modal box of that kind with Yes and No; returns kAnswerYes or kAnswerNo.
  virtual int Ask(MsgKind kind, const std::string& text) = 0;
  virtual ProgressView& Progress() = 0;
  /// Lets the toolkit process pending events (the abort button among them).
  virtual void ProcessMessages() = 0;
  /// The multi-file dialog, modal; returns its modal result: kModalOk when a run starts,
  /// having filled *plan. settings are shown on its settings page and reloaded from
  /// ini_path (a name of the run's character set) by its reload button; its messages go
  /// through msg.
  virtual int ShowMultiDialog(RunPlan& plan, CIni& settings, CMsg& msg,
                              const std::string& ini_path) = 0;
  /// The help window with the sample settings, modal; ini_path (a name of files) is where the
  /// settings file was looked for, and where the sample goes, written through files.
  virtual void ShowHelp(const std::string& ini_path, FileSystem& files) = 0;
};
