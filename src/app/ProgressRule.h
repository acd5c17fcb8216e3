// The progress window (object name XamoMain) as the run drives it: per file the caption and
// the bar, per line the bar, on long lines the line number and how far the engine has come,
// and the abort button. Also the pending-message pump through which the window stays
// responsive and the abort button's click arrives.
//
// A line is long when SHOWCOUNT is on and the line is longer than SHOWCOUNT KB (strictly).
// On a long line Label1 reads "Line: <n>"; in modes 1 and 3 Label2 and Label3 read as one
// figure "<entry index> / <entries>", in mode 2 Label3 shows the byte position. A line that
// is not long hides the three labels.
//
// Without the labels, a line longer than kWatchBytes whose entries may each take long
// (mode 3's expressions, LineWork::kSlowEntries) is still watched: before each entry
// pending messages are processed and the abort is tested, so a termination signal (or the
// button, with SHOWCOUNT=-1) stops it; the labels stay as they are.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engines/LineProgress.h"

class CIni;
class Ui;

class ProgressRule : public LineProgress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  /// The pending-message point of the pass, and the positions of a long mode 2 line, let
  /// the front-end in at most this often.
  static constexpr std::chrono::milliseconds kLinePumpInterval{4};
  /// Reading the clock costs as much as a short line's replacement, so the point reads it
  /// only after this many lines or this many bytes of lines since it last did.
  static constexpr std::uint32_t kClockEveryLines = 16;
  static constexpr std::uint64_t kClockEveryBytes = 16 * 1024;
  /// The same for the positions of a long line worked by positions (mode 2), which follow
  /// each other every few bytes: the clock is read only every this many positions.
  static constexpr std::uint32_t kClockEveryPositions = 64;
  /// A line of slow entries longer than this is watched for a termination signal without
  /// labels.
  static constexpr std::uint32_t kWatchBytes = 64 * 1024;

  /// Neither ui nor settings is owned; both must outlive the rule. The rule becomes the
  /// handler of the window's abort button until it is destroyed.
  ProgressRule(Ui& ui, const CIni& settings);
  ~ProgressRule() override;
  ProgressRule(const ProgressRule&) = delete;
  ProgressRule& operator=(const ProgressRule&) = delete;

  /// Per file: caption "[Xamo M<MODE>] <file_name>を置換中..." (file_name in the run's character
  /// set), the bar at 0 of file_size, the window shown if hidden, and pending messages processed.
  void BeginFile(const std::string& file_name, std::uint64_t file_size);
  /// Per line: the bar moves on by the line's length.
  void AdvanceBar(std::uint64_t line_length);
  /// Hides the window.
  void Hide();

  /// The abort button: requests the abort and hides the window at once. The pass and the
  /// engines notice the request at their next test; it is never withdrawn.
  void Button1Click();
  /// The abort button was pressed, or a termination signal arrived (platform/
  /// TerminationSignals.h): either ends the run at the next test.
  bool AbortRequested() const;

  /// Lets the front-end process pending events (the abort button among them).
  void ProcessMessages();
  /// The same, for the once-per-line point of the file pass (line_length: the line just
  /// read): at most every kLinePumpInterval, so that files of short lines do not pay for
  /// the toolkit on each line, and with the clock read only every kClockEveryLines lines or
  /// kClockEveryBytes bytes.
  void ProcessMessagesForLine(std::uint64_t line_length);
  /// The clock that spaces the pumps (steady_clock by default).
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  // LineProgress: the label rule for long lines, called by the engines.
  bool BeginLine(std::uint32_t line_length, std::int32_t line_number, std::uint32_t entry_count,
                 LineWork work) override;
  bool ShowEntry(std::uint32_t index) override;
  /// Sets Label3 and tests the abort at every position. Lets the front-end in at the
  /// line's first position, then as the once-per-line point does: at most every
  /// kLinePumpInterval, with the clock read only every kClockEveryPositions positions.
  bool ShowPosition(std::uint64_t position) override;
  void EndLine(std::uint32_t entry_count) override;

 private:
  /// Reads the clock (the counts since the last reading start afresh) and lets the
  /// front-end in when kLinePumpInterval has passed since it last did.
  void ProcessMessagesWhenDue();

  Ui& ui_;
  const CIni& settings_;
  bool abort_requested_ = false;
  bool long_line_ = false;
  bool watch_only_ = false;  // a line watched for a signal, without labels
  Clock clock_;
  std::chrono::steady_clock::time_point last_pump_{};
  std::uint32_t lines_unclocked_ = 0;  // lines and bytes since the clock was last read
  std::uint64_t bytes_unclocked_ = 0;
  std::uint32_t positions_unclocked_ = 0;
  bool first_position_ = false;  // the next position is the first of a long mode 2 line
};
