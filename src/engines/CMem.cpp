// Tested by CMem_test.cpp (against a plain implementation of the algorithm kept in the
// tests) and by the end-to-end suites.
#include "engines/CMem.h"

#include "engines/LineProgress.h"
#include "fileio/BufferGrowth.h"
#include "fileio/LineSink.h"
#include "settings/Kilobytes.h"

CMem::CMem(const EngineOptions& options, CMsg* msg, LineProgress* progress)
    : EngineBase(options, msg, progress) {}

CMem::~CMem() = default;

bool CMem::Prepare(std::uint64_t bag_size, std::uint32_t entry_count) {
  return CreateStore(WIndex, "WIndex", entry_count) && CreateBags(bag_size) &&
         CreateStore(Work, "Work", KbToBytes(options_.work_kb));
}

std::uint32_t CMem::LoadedEntries() const { return WIndex ? WIndex->RecordCount : 0; }

std::uint32_t CMem::CountedEntries() const { return WIndex ? WIndex->RecordCount : 0; }

CountListEntry CMem::CountedEntry(std::uint32_t index) {
  return LiteralCountListEntry(WIndex->Entries()[index], *Bag1, Bag2.get());
}

bool CMem::StoreEntry(const char* find, std::uint32_t find_length, const char* replace,
                      std::uint32_t replace_length) {
  Entry1 record;
  const char* stored = Bag1->Add(find, find_length);
  if (stored == nullptr) {
    Report(EngineError::kStoreFull, ErrorDetail::Text("Bag1"));
    return false;
  }
  record.FindOffset = Bag1->OffsetOf(stored);
  record.FindLength = find_length;
  if (replace_length > 0) {
    stored = Bag2->Add(replace, replace_length);
    if (stored == nullptr) {
      Report(EngineError::kStoreFull, ErrorDetail::Text("Bag2"));
      return false;
    }
    record.ReplaceOffset = Bag2->OffsetOf(stored);
    record.ReplaceLength = replace_length;
  }
  record.SetKey(find, find_length, charset_);
  if (WIndex->AddEntry(&record) == nullptr) {
    Report(EngineError::kStoreFull, ErrorDetail::Text("WIndex"));
    return false;
  }
  return true;
}

bool CMem::ShrinkIndexes() {
  return FitIndex(*WIndex, std::uint64_t{WIndex->RecordCount} * sizeof(Entry1));
}

bool CMem::GrowWork(std::uint64_t size) {
  if (!Work || Work->Block == nullptr) return false;
  if (size <= Work->BlockSize) return true;
  return Work->Reallocate(size);
}

bool CMem::ReplaceLine(std::string_view line, const LineContext& context, LineSink& out) {
  // Work keeps pace with the input buffer and always exceeds the line.
  const std::uint64_t step = KbToBytes(options_.work_kb);
  if ((context.grown_to != 0 && !GrowWork(std::uint64_t{context.grown_to} + step)) ||
      (line.size() >= WorkBlockSize() && !GrowWork(line.size() + step))) {
    Report(EngineError::kStoreNotCreated, ErrorDetail::Text("Work"));
    return false;
  }
  // The cascade reads the line where the input keeps it; the character walk works in Work.
  if (!Work || !WIndex || line.size() >= Work->BlockSize) {
    ErrorDetail detail;
    detail.file = out.Name();
    detail.line = std::int64_t{out.CompletedLines()} + 1;
    Report(EngineError::kLineNotCopied, detail);
    return false;
  }
  const std::uint32_t entries = WIndex->RecordCount;
  const bool counter =
      progress_ != nullptr && progress_->BeginLine(static_cast<std::uint32_t>(line.size()),
                                                   context.number, entries, LineWork::kEntries);

  if (!lines_) {
    lines_ = MakeMode1Lines(charset_, Mode1Stores{*WIndex, *Bag1, *Bag2, *Work, progress_,
                                                  [this](std::uint64_t used_now, LineSink& sink) {
                                                    return AskGrowWork(used_now, sink);
                                                  }});
  }
  std::string_view result;
  if (!lines_->Replace(line, counter, out, &result)) return false;

  if (!out.Write(result.data(), result.size())) return false;
  if (!FinishLine(context, out, !result.empty())) return false;
  if (counter) progress_->EndLine(entries);
  return true;
}

bool CMem::AskGrowWork(std::uint64_t used_now, LineSink& out) {
  if (options_.growth == nullptr ||
      !options_.growth->MayGrow(BufferGrowth::Buffer::kWork, out.Name(),
                                std::int64_t{out.CompletedLines()} + 1, Work->BlockSize,
                                options_.work_kb)) {
    return false;
  }
  // Work follows the output buffer. When that is smaller than the line itself, Work would
  // lose part of the line; it then grows by one step from its present size instead.
  const std::uint64_t step = KbToBytes(options_.work_kb);
  std::uint64_t size = std::uint64_t{out.BufferCapacity()} + step;
  if (size <= used_now) size = std::uint64_t{Work->BlockSize} + step;
  // A growth the user asked for that memory refuses is said, never silent.
  if (!Work->Reallocate(size)) {
    Report(EngineError::kStoreNotCreated, ErrorDetail::Text("Work"));
    return false;
  }
  return out.Resize(Work->BlockSize);
}
