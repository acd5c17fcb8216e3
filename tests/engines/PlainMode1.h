// The mode 1 engine in its plain form, for tests only: the reference the engine is compared
// with. Each hit is spliced into the work block, and after every splice the table of
// present characters is rebuilt from scratch by a walk over the whole line. Characters are
// those of the settings' character set; in UTF-8 a hit must also end where a walk by
// characters from its start ends. Do not speed this up: its value is that it is obviously
// the rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engines/Engine.h"
#include "engines/EngineOptions.h"
#include "engines/LineProgress.h"
#include "fileio/LineSink.h"
#include "platform/Charset.h"
#include "platform/Cp932.h"
#include "settings/CMsg.h"
#include "settings/Kilobytes.h"

class PlainMode1 {
 public:
  struct Entry {
    std::string find;  // at least one byte
    std::string replace;
  };

  PlainMode1(const EngineOptions& options, CMsg* msg, LineProgress* progress,
             std::vector<Entry> entries)
      : options_(options),
        msg_(msg),
        progress_(progress),
        entries_(std::move(entries)),
        work_(std::make_unique<Work>(Step())),
        counts(entries_.size(), 0) {}

  bool TakesEmptyLines() const { return false; }

  bool ReplaceLine(std::string_view line, const LineContext& context, LineSink& out) {
    // Work keeps pace with the input buffer and always exceeds the line.
    if (context.grown_to != 0 && !GrowWork(context.grown_to + Step())) return false;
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
        progress_ != nullptr && progress_->BeginLine(static_cast<std::uint32_t>(line.size()),
                                                     context.number, n, LineWork::kEntries);
    Mark();
    for (std::uint32_t i = 0; i < n; ++i) {
      const Entry& e = entries_[i];
      const std::uint64_t key = KeyOf(e.find);
      if (!Present(key)) continue;
      if (counter && !progress_->ShowEntry(i)) return false;
      const auto find_length = static_cast<std::int64_t>(e.find.size());
      const auto replace_length = static_cast<std::int64_t>(e.replace.size());
      std::int64_t p = 0;
      std::int64_t last = std::int64_t{work_->Used} - find_length;
      while (p <= last) {
        if (std::memcmp(work_->Block + p, e.find.data(), e.find.size()) == 0 &&
            EndsWhole(p, find_length)) {
          while (!work_->Splice(static_cast<std::uint32_t>(p),
                                static_cast<std::uint32_t>(find_length), e.replace.data(),
                                static_cast<std::uint32_t>(replace_length))) {
            if (!AskGrow(out)) return false;
          }
          ++counts[i];
          Mark();
          if (!Present(key)) break;
          p += replace_length;
          last += replace_length - find_length;
          continue;
        }
        p += CharAt(p);
      }
    }
    if (!out.Write(work_->Block, work_->Used)) return false;
    if (context.unterminated) {
      out.EndLine();
    } else if (work_->Used > 0 || !options_.cut_empty_line) {
      if (!out.WriteLineEnd(options_.line_end)) return false;
    }
    if (counter) progress_->EndLine(n);
    return true;
  }

 private:
  // The work block: a line below BlockSize bytes, spliced in place.
  struct Work {
    explicit Work(std::uint64_t size) : BlockSize(static_cast<std::uint32_t>(size)) {}
    bool Assign(const char* bytes, std::size_t length) {
      if (length >= BlockSize) return false;
      text.assign(bytes, length);
      Used = static_cast<std::uint32_t>(length);
      Block = text.data();
      return true;
    }
    // The old_length bytes at position become new_length bytes of bytes, unless the line
    // would no longer stay below BlockSize.
    bool Splice(std::uint32_t position, std::uint32_t old_length, const char* bytes,
                std::uint32_t new_length) {
      if (std::uint64_t{Used} - old_length + new_length >= BlockSize) return false;
      text.replace(position, old_length, bytes, new_length);
      Used = static_cast<std::uint32_t>(text.size());
      Block = text.data();
      return true;
    }
    bool Reallocate(std::uint64_t size) {
      if (size > 0xFFFFFFFFu || size < Used) return false;
      BlockSize = static_cast<std::uint32_t>(size);
      return true;
    }
    std::string text;
    const char* Block = text.data();
    std::uint32_t BlockSize;
    std::uint32_t Used = 0;
  };

  std::uint64_t Step() const { return KbToBytes(options_.work_kb); }
  bool GrowWork(std::uint64_t size) { return size <= work_->BlockSize || work_->Reallocate(size); }

  const Charset& charset() const { return *options_.charset; }
  bool Utf8() const { return &charset() == &Charset::Utf8(); }

  // The length of the character at p of the line in Work. In CP932 a lead byte takes the
  // next byte along, also when it is the last byte.
  std::int64_t CharAt(std::int64_t p) const {
    const char* t = work_->Block;
    if (Utf8()) return static_cast<std::int64_t>(charset().CharLength(t + p, t + work_->Used));
    return cp932::IsLeadByte(static_cast<unsigned char>(t[p])) ? 2 : 1;
  }

  // In UTF-8: a walk by characters from p reaches p + n exactly.
  bool EndsWhole(std::int64_t p, std::int64_t n) const {
    if (!Utf8()) return true;
    std::int64_t q = p;
    while (q < p + n) q += CharAt(q);
    return q == p + n;
  }

  // A character as a number: its length, then its bytes.
  static std::uint64_t Packed(const char* p, std::int64_t n) {
    std::uint64_t packed = static_cast<std::uint64_t>(n);
    for (std::int64_t k = 0; k < n; ++k) packed = packed << 8 | static_cast<unsigned char>(p[k]);
    return packed;
  }

  // The first character of a find text, walked on its own.
  std::uint64_t KeyOf(const std::string& find) const {
    const std::size_t n = charset().CharLength(find.data(), find.data() + find.size());
    return Packed(find.data(), static_cast<std::int64_t>(n));
  }

  bool Present(std::uint64_t key) const {
    return std::find(presence_.begin(), presence_.end(), key) != presence_.end();
  }

  // The characters of the line in Work. In CP932 a lead byte that ends the line is none.
  void Mark() {
    presence_.clear();
    std::int64_t i = 0;
    while (i < std::int64_t{work_->Used}) {
      const std::int64_t n = CharAt(i);
      if (i + n > std::int64_t{work_->Used}) break;
      presence_.push_back(Packed(work_->Block + i, n));
      i += n;
    }
  }

  bool AskGrow(LineSink& out) {
    const std::string question =
        "【変換中】" + cp932::ToUtf8(out.Name()) + " の\n" +
        std::to_string(out.CompletedLines() + 1) + "行目の長さが現在のバッファの大きさ(" +
        std::to_string(work_->BlockSize / 1024) + "K)を超えました\nもう" +
        std::to_string(options_.work_kb) +
        "Kバッファを増やして処理を続けますか？\n「いいえ」を選択するとここで処理を中止します";
    if (msg_ == nullptr || msg_->Ask(MsgKind::Warning, question) != kAnswerYes) return false;
    std::uint64_t size = std::uint64_t{out.BufferCapacity()} + Step();
    // Work never re-allocated below its line: then one step from its present size.
    if (size <= work_->Used) size = std::uint64_t{work_->BlockSize} + Step();
    if (!work_->Reallocate(size)) return false;
    return out.Resize(work_->BlockSize);
  }

  const EngineOptions options_;
  CMsg* msg_;
  LineProgress* progress_;
  std::vector<Entry> entries_;
  std::unique_ptr<Work> work_;
  std::vector<std::uint64_t> presence_;  // every character of the line, in order

 public:
  /// Replacements made with each entry, in dictionary order.
  std::vector<std::uint32_t> counts;
};
