// Tested by CountListWriter_test.cpp and the count-list end-to-end tests.
#include "engines/CountListWriter.h"

#include <algorithm>
#include <new>

#include "fileio/CFileOut.h"
#include "memory/CBag.h"
#include "platform/Cp932.h"
#include "platform/Path.h"
#include "settings/CIni.h"

namespace {

// The codes passed to the engine's ReportError: creating the count list, writing it, creating the
// new dictionary, writing it.
constexpr int kCountCreate = 7;
constexpr int kCountWrite = 8;
constexpr int kDictCreate = 9;
constexpr int kDictWrite = 10;

// Turns a refused allocation into null, so Write reports code 7 or 9 instead of letting
// std::bad_alloc escape.
std::unique_ptr<CFileOut> NewWriter(FileSystem& files, CIni& ini, CMsg* msg) {
  try {
    return std::make_unique<CFileOut>(files, &ini, msg);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

CountListWriter::CountListWriter(FileSystem& files, CIni& ini, CMsg* msg, CBag& escaper,
                                 ReportCode report_error)
    : files_(files), ini_(ini), msg_(msg), escaper_(escaper), report_(std::move(report_error)) {}

// Walks by CP932 characters, so a trail byte that equals the delimiter inside a double-byte
// character gets no backslash; only a single-byte delimiter does.
std::string CountListWriter::EscapeFind(std::string_view find, char delimiter) {
  std::string out;
  out.reserve(find.size() + 4);
  const char* p = find.data();
  const char* end = p + find.size();
  while (p < end) {
    const std::size_t n = cp932::CharLength(p, end);
    if (n == 1 && *p == delimiter) out.push_back('\\');
    out.append(p, n);
    p += n;
  }
  return out;
}

bool CountListWriter::Write(const DictList* dict_files, const std::string& dict_name,
                            std::uint32_t total, const EntryAt& entry_at) {
  std::unique_ptr<CFileOut> cnt = NewWriter(files_, ini_, msg_);
  if (!cnt) {
    report_(kCountCreate);
    return false;
  }
  std::unique_ptr<CFileOut> dict;
  // Without NoZeroDictOut, dict stays null and both WriteRange and Finish skip the new dictionary.
  if (ini_.NoZeroDictOut) {
    dict = NewWriter(files_, ini_, msg_);
    if (!dict) {
      report_(kDictCreate);
      return false;
    }
  }

  bool ok = true;
  if (dict_files != nullptr) {
    std::uint32_t start = 0;
    for (std::size_t k = 0; k < dict_files->size() && ok; ++k) {
      const std::string& name = (*dict_files)[k].Name;
      if (!cnt->Open(path::ChangeExtension(name, ".cnt"))) {
        report_(kCountCreate);
        ok = false;
        break;
      }
      if (dict && !dict->Open(path::ChangeExtension(name, ".new"))) {
        report_(kDictCreate);
        ok = false;
        break;
      }
      // Each name's entries run up to the next name's FirstEntry. With FirstEntry 0 and 5 and
      // total 9, the first file gets 0 to 5 and the second 5 to 9.
      std::uint32_t end = k + 1 < dict_files->size() ? (*dict_files)[k + 1].FirstEntry : total;
      // Keeps the range inside start to total, so a FirstEntry that is smaller than start or
      // larger than total gives an empty range, not a negative or overlong one.
      end = std::clamp(end, start, total);
      if (!WriteRange(*cnt, dict.get(), start, end, entry_at)) {
        ok = false;
        break;
      }
      start = end;
      // Finish closes both writers, so the next name's Open starts a fresh file; a failure ends
      // the loop through its condition on ok.
      ok = Finish(*cnt, kCountWrite) && (!dict || Finish(*dict, kDictWrite));
    }
  } else {
    if (!cnt->Open(path::ChangeExtension(dict_name, ".cnt"))) {
      report_(kCountCreate);
      ok = false;
    } else if (dict && !dict->Open(path::ChangeExtension(dict_name, ".new"))) {
      report_(kDictCreate);
      ok = false;
    } else {
      // Short-circuit order: when WriteRange fails no Finish runs, and the closes below still
      // flush what was written; the count list is finished before the new dictionary.
      ok = WriteRange(*cnt, dict.get(), 0, total, entry_at) && Finish(*cnt, kCountWrite) &&
           (!dict || Finish(*dict, kDictWrite));
    }
  }

  // After a stop the lines written so far still reach their files.
  if (cnt->IsOpen()) cnt->FlushAndClose();
  if (dict && dict->IsOpen()) dict->FlushAndClose();
  return ok;
}

bool CountListWriter::WriteRange(CFileOut& cnt, CFileOut* dict, std::uint32_t start,
                                 std::uint32_t end, const EntryAt& entry_at) {
  const char delimiter = ini_.DictDelimiter;
  const LineEnd line_end = ini_.DictLineEnd;
  for (std::uint32_t i = start; i < end; ++i) {
    // The views of entry may change at the next entry_at call, so the escaped find text is copied
    // into find before anything else and serves both lines.
    const CountListEntry entry = entry_at(i);
    const std::string find = EscapeFind(entry.Find, delimiter);

    // line_ is one reused buffer for both lines of an entry, rebuilt from find each time.
    line_.assign(find);
    line_.push_back(delimiter);
    line_.append(std::to_string(entry.Count));
    if (!cnt.Write(line_.data(), line_.size()) || !cnt.WriteLineEnd(line_end)) {
      report_(kCountWrite);
      return false;
    }

    // A zero count still gets its count-list line above but no line in the new dictionary; a
    // deleting entry writes find and delimiter only.
    if (dict == nullptr || entry.Count == 0) continue;
    line_.assign(find);
    line_.push_back(delimiter);
    if (!entry.Replace.empty()) {
      escaper_.Escape(entry.Replace.data(), entry.Replace.size(), line_end);
      line_.append(escaper_.EscapedText);
    }
    if (!dict->Write(line_.data(), line_.size()) || !dict->WriteLineEnd(line_end)) {
      report_(kDictWrite);
      return false;
    }
  }
  return true;
}

// Writes the completed lines and closes the file. A refused last write or a failing close
// would let a truncated list pass for a complete one: it fails with the writer's message
// and the code. After a refused write the file is only closed, so the message comes once.
bool CountListWriter::Finish(CFileOut& writer, int code) {
  if (writer.LineMark != nullptr && !writer.Flush()) {
    writer.Close();
    report_(code);
    return false;
  }
  if (writer.FlushAndClose()) return true;
  report_(code);
  return false;
}
