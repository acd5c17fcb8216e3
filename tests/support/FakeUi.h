// A scripted front-end for the core's tests: records every box, answers questions from a
// queue (No when the queue is empty), and keeps the progress view's state. The help window
// is only counted, unless writeSampleOnHelp makes it press its write button at once.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "AllocationFaults.h"
#include "help/HelpText.h"
#include "platform/Ui.h"

class FakeProgressView : public ProgressView {
 public:
  void SetCaption(const std::string& text) override { caption = text; }
  void SetBarMaximum(std::uint64_t m) override { barMaximum = m; }
  void SetBarPosition(std::uint64_t p) override { barPosition = p; }
  std::uint64_t BarPosition() const override { return barPosition; }
  void SetLabelText(int label, const std::string& text) override { labels[label] = text; }
  void SetLabelVisible(int label, bool v) override { labelVisible[label] = v; }
  void PlaceLabel2BesideLabel3() override { label2Placed = true; }
  void Show() override {
    visible = true;
    ++showCount;
  }
  void Hide() override { visible = false; }
  bool IsVisible() const override { return visible; }
  void SetAbortHandler(std::function<void()> h) override { abortHandler = std::move(h); }

  std::string caption;
  std::uint64_t barMaximum = 0;
  std::uint64_t barPosition = 0;
  std::string labels[4];
  bool labelVisible[4] = {false, false, false, false};
  bool label2Placed = false;
  bool visible = false;
  int showCount = 0;
  std::function<void()> abortHandler;
};

class FakeUi : public Ui {
 public:
  struct Box {
    MsgKind kind;
    std::string text;
    bool question;
  };

  // The boxes are recorded whatever the allocation-fault tests make fail.
  void ShowMessage(MsgKind kind, const std::string& text) override {
    const allocation_faults::Shield shield;
    boxes.push_back({kind, text, false});
  }
  int Ask(MsgKind kind, const std::string& text) override {
    const allocation_faults::Shield shield;
    boxes.push_back({kind, text, true});
    if (answers.empty()) return kAnswerNo;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  ProgressView& Progress() override { return progress; }
  void ProcessMessages() override {
    ++pumps;
    if (onPump) onPump();
  }
  int ShowMultiDialog(RunPlan&, CIni&, CMsg&, const std::string&) override { return multiResult; }
  void ShowHelp(const std::string& ini_path, FileSystem& files) override {
    ++helpShown;
    if (writeSampleOnHelp) helpResult = HelpText::WriteSample(*this, files, ini_path);
  }

  /// Texts of all boxes, in order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const Box& b : boxes) t.push_back(b.text);
    return t;
  }

  std::vector<Box> boxes;
  std::deque<int> answers;
  FakeProgressView progress;
  int pumps = 0;
  std::function<void()> onPump;
  int multiResult = kModalCancel;
  int helpShown = 0;
  bool writeSampleOnHelp = false;
  int helpResult = 0;  // the help window's modal result after a write
};
