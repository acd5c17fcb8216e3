// The mode 1 engine in its plain form, for tests only: the reference the engine is compared
// with. Each hit is spliced into the work block, and after every splice the table of
// present characters is rebuilt from scratch by a walk over the whole line. Do not speed
// this up: its value is that it is obviously the rule.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engines/LineProgress.h"
#include "fileio/LineSink.h"
#include "fileio/LineSource.h"
#include "memory/CWork.h"
#include "platform/Cp932.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"

class PlainMode1 {
 public:
  struct Entry {
    std::string find;  // at least one byte
    std::string replace;
  };

  PlainMode1(const CIni& ini, CMsg* msg, LineProgress* progress, std::vector<Entry> entries)
      : ini_(ini),
        msg_(msg),
        progress_(progress),
        entries_(std::move(entries)),
        work_(std::make_unique<CWork>(Step())),
        presence_(65536, 0),
        counts(entries_.size(), 0) {}

  bool ReplaceLine(const LineSource& in, LineSink& out) {
    // Work keeps pace with the input buffer and always exceeds the line.
    const std::string_view line = in.Line();
    if (in.BufferGrew() && !GrowWork(in.BufferCapacity() + Step())) return false;
    if (line.size() >= work_->BlockSize && !GrowWork(line.size() + Step())) return false;
    if (!work_->Assign(line.data(), line.size())) {
      if (msg_ != nullptr) {
        msg_->Report(MsgKind::Error, cp932::ToUtf8(out.Name()) + " の" +
                                         std::to_string(out.CompletedLines() + 1) +
                                         "行目を処理中にバッファ間でのコピーができませんでした");
      }
      return false;
    }
    const auto n = static_cast<std::uint32_t>(entries_.size());
    const bool counter =
        progress_ != nullptr &&
        progress_->BeginLine(static_cast<std::uint32_t>(line.size()), in.LineNumber(), n, false);
    Mark();
    for (std::uint32_t i = 0; i < n; ++i) {
      const Entry& e = entries_[i];
      const std::uint16_t key = KeyOf(e.find);
      if (presence_[key] == 0) continue;
      if (counter && !progress_->ShowEntry(i)) return false;
      const auto find_length = static_cast<std::int64_t>(e.find.size());
      const auto replace_length = static_cast<std::int64_t>(e.replace.size());
      std::int64_t p = 0;
      std::int64_t last = std::int64_t{work_->Used} - find_length;
      while (p <= last) {
        if (std::memcmp(work_->Block + p, e.find.data(), e.find.size()) == 0) {
          while (!work_->Splice(static_cast<std::uint32_t>(p),
                                static_cast<std::uint32_t>(find_length), e.replace.data(),
                                static_cast<std::uint32_t>(replace_length))) {
            if (!AskGrow(out)) return false;
          }
          ++counts[i];
          Mark();
          if (presence_[key] == 0) break;
          p += replace_length;
          last += replace_length - find_length;
          continue;
        }
        p += cp932::IsLeadByte(static_cast<unsigned char>(work_->Block[p])) ? 2 : 1;
      }
    }
    if (!out.Write(work_->Block, work_->Used)) return false;
    if (in.LineUnterminated()) {
      out.EndLine();
    } else if (work_->Used > 0 || !ini_.CutEmptyLine) {
      if (!out.WriteLineEnd(ini_.InLineEnd)) return false;
    }
    if (counter) progress_->EndLine(n);
    return true;
  }

 private:
  std::uint64_t Step() const { return std::uint64_t(ini_.OutBufKB) * 1024; }
  bool GrowWork(std::uint64_t size) { return size <= work_->BlockSize || work_->Reallocate(size); }

  static std::uint16_t KeyOf(const std::string& find) {
    const auto first = static_cast<unsigned char>(find[0]);
    if (cp932::IsLeadByte(first) && find.size() > 1) {
      return static_cast<std::uint16_t>(first * 256 + static_cast<unsigned char>(find[1]));
    }
    return first;
  }

  void Mark() {
    std::memset(presence_.data(), 0, presence_.size());
    const char* t = work_->Block;
    std::uint32_t i = 0;
    while (i < work_->Used) {
      const auto c = static_cast<unsigned char>(t[i]);
      if (cp932::IsLeadByte(c)) {
        if (i + 1 == work_->Used) break;
        presence_[c * 256 + static_cast<unsigned char>(t[i + 1])] = 0xFF;
        i += 2;
      } else {
        presence_[c] = 0xFF;
        i += 1;
      }
    }
  }

  bool AskGrow(LineSink& out) {
    const std::string question =
        "【変換中】" + cp932::ToUtf8(out.Name()) + " の\n" +
        std::to_string(out.CompletedLines() + 1) + "行目の長さが現在のバッファの大きさ(" +
        std::to_string(work_->BlockSize / 1024) + "K)を超えました\nもう" +
        std::to_string(ini_.OutBufKB) +
        "Kバッファを増やして処理を続けますか？\n「いいえ」を選択するとここで処理を中止します";
    if (msg_ == nullptr || msg_->Ask(MsgKind::Warning, question) != kAnswerYes) return false;
    std::uint64_t size = std::uint64_t{out.BufferCapacity()} + Step();
    // Work never re-allocated below its line: then one step from its present size.
    if (size <= work_->Used) size = std::uint64_t{work_->BlockSize} + Step();
    if (!work_->Reallocate(size)) return false;
    return out.Resize(work_->BlockSize);
  }

  const CIni& ini_;
  CMsg* msg_;
  LineProgress* progress_;
  std::vector<Entry> entries_;
  std::unique_ptr<CWork> work_;
  std::vector<unsigned char> presence_;

 public:
  /// Replacements made with each entry, in dictionary order.
  std::vector<std::uint32_t> counts;
};
