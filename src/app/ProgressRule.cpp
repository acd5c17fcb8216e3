// Tested by ProgressRule_test.cpp, FilePass_test.cpp and tests/gui/XamoMainTest.cpp.
#include "app/ProgressRule.h"

#include <string>

#include "platform/Charset.h"
#include "platform/TerminationSignals.h"
#include "platform/Ui.h"
#include "settings/CIni.h"

ProgressRule::ProgressRule(Ui& ui, const CIni& settings)
    : ui_(ui), settings_(settings), clock_([] { return std::chrono::steady_clock::now(); }) {
  ui_.Progress().SetAbortHandler([this] { Button1Click(); });
}

ProgressRule::~ProgressRule() { ui_.Progress().SetAbortHandler(nullptr); }

void ProgressRule::BeginFile(const std::string& file_name, std::uint64_t file_size) {
  ProgressView& view = ui_.Progress();
  view.SetCaption("[Xamo M" + std::to_string(settings_.Mode) + "] " +
                  settings_.charset().ToUtf8(file_name) + "を置換中...");
  view.SetBarMaximum(file_size);
  view.SetBarPosition(0);
  if (!view.IsVisible()) view.Show();
  ProcessMessages();
}

void ProgressRule::AdvanceBar(std::uint64_t line_length) {
  ProgressView& view = ui_.Progress();
  view.SetBarPosition(view.BarPosition() + line_length);
}

void ProgressRule::Hide() { ui_.Progress().Hide(); }

void ProgressRule::Button1Click() {
  abort_requested_ = true;
  ui_.Progress().Hide();
}

bool ProgressRule::AbortRequested() const { return abort_requested_ || termsignals::Caught() != 0; }

void ProgressRule::ProcessMessages() {
  last_pump_ = clock_();
  lines_unclocked_ = 0;
  bytes_unclocked_ = 0;
  positions_unclocked_ = 0;
  ui_.ProcessMessages();
}

void ProgressRule::ProcessMessagesForLine(std::uint64_t line_length) {
  // Once per line is too often on files of short lines: there the toolkit is asked at
  // most every few milliseconds, which keeps the window responsive and the abort prompt;
  // and even the clock is read only every few lines or kilobytes.
  ++lines_unclocked_;
  bytes_unclocked_ += line_length;
  if (lines_unclocked_ < kClockEveryLines && bytes_unclocked_ < kClockEveryBytes) return;
  ProcessMessagesWhenDue();
}

void ProgressRule::ProcessMessagesWhenDue() {
  lines_unclocked_ = 0;
  bytes_unclocked_ = 0;
  positions_unclocked_ = 0;
  auto now = clock_();
  if (now - last_pump_ < kLinePumpInterval) return;
  last_pump_ = now;
  ui_.ProcessMessages();
}

bool ProgressRule::BeginLine(std::uint32_t line_length, std::int32_t line_number,
                             std::uint32_t entry_count, LineWork work) {
  ProgressView& view = ui_.Progress();
  if (!settings_.ShowCount || line_length <= settings_.ShowCountBytes) {
    if (long_line_) {
      view.SetLabelVisible(1, false);
      view.SetLabelVisible(2, false);
      view.SetLabelVisible(3, false);
      long_line_ = false;
    }
    watch_only_ =
        !settings_.ShowCount && work == LineWork::kSlowEntries && line_length > kWatchBytes;
    return watch_only_;
  }
  long_line_ = true;
  watch_only_ = false;
  view.SetLabelText(1, "Line: " + std::to_string(line_number));
  if (work == LineWork::kPositions) {
    first_position_ = true;
    view.SetLabelText(2, "");
    view.SetLabelText(3, "");
    view.SetLabelVisible(1, true);
    view.SetLabelVisible(3, true);
    view.SetLabelVisible(2, false);
  } else {
    view.SetLabelText(2, "");
    view.SetLabelText(3, " / " + std::to_string(entry_count));
    view.PlaceLabel2BesideLabel3();
    view.SetLabelVisible(1, true);
    view.SetLabelVisible(2, true);
    view.SetLabelVisible(3, true);
  }
  return true;
}

bool ProgressRule::ShowEntry(std::uint32_t index) {
  if (watch_only_) {
    ProcessMessages();
    return !AbortRequested();
  }
  ui_.Progress().SetLabelText(2, std::to_string(index));
  ProcessMessages();
  return !AbortRequested();
}

bool ProgressRule::ShowPosition(std::uint64_t position) {
  ui_.Progress().SetLabelText(3, std::to_string(position));
  // A long mode 2 line has a position every few bytes: reading the clock at each one cost
  // more than the search itself (and the desktop's pump read it a second time). The label
  // still gets every position, and the abort is still tested at each; the front-end hears
  // of the line at once and then every few milliseconds.
  if (first_position_) {
    first_position_ = false;
    ProcessMessages();
  } else if (++positions_unclocked_ >= kClockEveryPositions) {
    ProcessMessagesWhenDue();
  }
  return !AbortRequested();
}

void ProgressRule::EndLine(std::uint32_t entry_count) {
  if (watch_only_) return;
  ui_.Progress().SetLabelText(2, std::to_string(entry_count));
  ProcessMessages();
}
