// Tested by CountListWriter_test.cpp and the count-list end-to-end tests.
#include "app/CountListWriter.h"

#include <algorithm>
#include <memory>
#include <new>

#include "engines/Engine.h"
#include "fileio/CFileOut.h"
#include "memory/CBag.h"
#include "platform/Cp932.h"
#include "platform/Path.h"
#include "settings/CIni.h"

namespace {

std::unique_ptr<CFileOut> NewWriter(FileSystem& files, CIni& ini, CMsg* msg) {
  try {
    return std::make_unique<CFileOut>(files, &ini, msg);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

CountListWriter::CountListWriter(FileSystem& files, CIni& settings, CMsg* msg)
    : files_(files), ini_(settings), msg_(msg), errors_(msg) {}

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
                            Engine& engine) {
  const std::uint32_t total = engine.CountedEntries();
  std::unique_ptr<CFileOut> cnt = NewWriter(files_, ini_, msg_);
  if (!cnt) {
    errors_.Report(EngineError::kCountListNotCreated);
    return false;
  }
  std::unique_ptr<CFileOut> dict;
  if (ini_.NoZeroDictOut) {
    dict = NewWriter(files_, ini_, msg_);
    if (!dict) {
      errors_.Report(EngineError::kNewDictionaryNotCreated);
      return false;
    }
  }

  bool ok = true;
  if (dict_files != nullptr) {
    std::uint32_t start = 0;
    for (std::size_t k = 0; k < dict_files->size() && ok; ++k) {
      const std::string& name = (*dict_files)[k].Name;
      if (!cnt->Open(path::ChangeExtension(name, ".cnt"))) {
        errors_.Report(EngineError::kCountListNotCreated);
        ok = false;
        break;
      }
      if (dict && !dict->Open(path::ChangeExtension(name, ".new"))) {
        errors_.Report(EngineError::kNewDictionaryNotCreated);
        ok = false;
        break;
      }
      std::uint32_t end = k + 1 < dict_files->size() ? (*dict_files)[k + 1].FirstEntry : total;
      end = std::clamp(end, start, total);
      if (!WriteRange(*cnt, dict.get(), start, end, engine)) {
        ok = false;
        break;
      }
      start = end;
      ok = Finish(*cnt, EngineError::kCountListNotWritten) &&
           (!dict || Finish(*dict, EngineError::kNewDictionaryNotWritten));
    }
  } else {
    if (!cnt->Open(path::ChangeExtension(dict_name, ".cnt"))) {
      errors_.Report(EngineError::kCountListNotCreated);
      ok = false;
    } else if (dict && !dict->Open(path::ChangeExtension(dict_name, ".new"))) {
      errors_.Report(EngineError::kNewDictionaryNotCreated);
      ok = false;
    } else {
      ok = WriteRange(*cnt, dict.get(), 0, total, engine) &&
           Finish(*cnt, EngineError::kCountListNotWritten) &&
           (!dict || Finish(*dict, EngineError::kNewDictionaryNotWritten));
    }
  }

  // After a stop the lines written so far still reach their files.
  if (cnt->IsOpen()) cnt->FlushAndClose();
  if (dict && dict->IsOpen()) dict->FlushAndClose();
  return ok;
}

bool CountListWriter::WriteRange(CFileOut& cnt, CFileOut* dict, std::uint32_t start,
                                 std::uint32_t end, Engine& engine) {
  const char delimiter = ini_.DictDelimiter;
  const LineEnd line_end = ini_.DictLineEnd;
  for (std::uint32_t i = start; i < end; ++i) {
    const CountListEntry entry = engine.CountedEntry(i);
    const std::string find = EscapeFind(entry.Find, delimiter);

    line_.assign(find);
    line_.push_back(delimiter);
    line_.append(std::to_string(entry.Count));
    if (!cnt.Write(line_.data(), line_.size()) || !cnt.WriteLineEnd(line_end)) {
      errors_.Report(EngineError::kCountListNotWritten);
      return false;
    }

    if (dict == nullptr || entry.Count == 0) continue;
    line_.assign(find);
    line_.push_back(delimiter);
    if (!entry.Replace.empty()) {
      escaper_.Escape(entry.Replace.data(), entry.Replace.size(), line_end);
      line_.append(escaper_.EscapedText);
    }
    if (!dict->Write(line_.data(), line_.size()) || !dict->WriteLineEnd(line_end)) {
      errors_.Report(EngineError::kNewDictionaryNotWritten);
      return false;
    }
  }
  return true;
}

// Writes the completed lines and closes the file. A refused last write or a failing close
// would let a truncated list pass for a complete one: it fails with the writer's message
// and the count list's own. After a refused write the file is only closed, so the writer's
// message comes once.
bool CountListWriter::Finish(CFileOut& writer, EngineError error) {
  if (writer.LineMark != nullptr && !writer.Flush()) {
    writer.Close();
    errors_.Report(error);
    return false;
  }
  if (writer.FlushAndClose()) return true;
  errors_.Report(error);
  return false;
}
