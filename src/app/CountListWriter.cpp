// Tested by CountListWriter_test.cpp and the count-list end-to-end tests.
#include "app/CountListWriter.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "app/SettingsOptions.h"
#include "engines/Engine.h"
#include "fileio/CFileOut.h"
#include "memory/CBag.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/MemoryShortage.h"
#include "platform/Path.h"
#include "platform/SystemInfo.h"
#include "platform/TerminationSignals.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "settings/RunFileRules.h"

namespace {

std::unique_ptr<CFileOut> NewWriter(FileSystem& files, const BufferOptions& options, CMsg* msg) {
  try {
    return std::make_unique<CFileOut>(files, options, msg);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

CountListWriter::CountListWriter(FileSystem& files, CIni& settings, CMsg* msg)
    : files_(files),
      ini_(settings),
      msg_(msg),
      errors_(msg, settings.charset()),
      growth_(msg, settings.charset()) {}

std::string CountListWriter::EscapeFind(std::string_view find, char delimiter,
                                        const Charset& charset) {
  std::string out;
  out.reserve(find.size() + 4);
  const char* p = find.data();
  const char* end = p + find.size();
  while (p < end) {
    const std::size_t n = charset.CharLength(p, end);
    if (n == 1 && *p == delimiter) out.push_back('\\');
    out.append(p, n);
    p += n;
  }
  return out;
}

bool CountListWriter::Write(const DictList* dict_files, const std::string& dict_name,
                            Engine& engine) {
  const std::uint32_t total = engine.CountedEntries();
  std::unique_ptr<CFileOut> cnt = NewWriter(files_, OutputBufferOptions(ini_, &growth_), msg_);
  if (!cnt) {
    errors_.Report(EngineError::kCountListNotCreated);
    return false;
  }
  std::unique_ptr<CFileOut> dict;
  if (ini_.NoZeroDictOut) {
    dict = NewWriter(files_, OutputBufferOptions(ini_, &growth_), msg_);
    if (!dict) {
      errors_.Report(EngineError::kNewDictionaryNotCreated);
      return false;
    }
  }

  if (dict_files == nullptr) return WritePair(dict_name, *cnt, dict.get(), 0, total, engine);
  std::uint32_t start = 0;
  for (std::size_t k = 0; k < dict_files->size(); ++k) {
    std::uint32_t end = k + 1 < dict_files->size() ? (*dict_files)[k + 1].FirstEntry : total;
    end = std::clamp(end, start, total);
    if (!WritePair((*dict_files)[k].Name, *cnt, dict.get(), start, end, engine)) return false;
    start = end;
  }
  return true;
}

CountListWriter::ListNames CountListWriter::NamesOf(const std::string& list) {
  // A name taken by something that is no regular file (a device, a fifo, a folder) is
  // written as it is: it cannot be replaced by a file.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  if (files_.FileIdentity(list, &device, &inode) && !files_.FileExists(list)) return {list, list};
  // A list that is a symlink is replaced where the link leads; the link stays.
  std::string name = files_.FinalTarget(list);
  std::string writing = path::FolderPart(name) + "_tmp" + std::to_string(sysinfo::ProcessId()) +
                        path::Extension(name);
  return {std::move(name), std::move(writing)};
}

bool CountListWriter::WritePair(const std::string& dictionary, CFileOut& cnt, CFileOut* dict,
                                std::uint32_t start, std::uint32_t end, Engine& engine) {
  ListNames cnt_names;
  ListNames new_names;
  bool cnt_made = false;
  bool new_made = false;
  bool cnt_renamed = false;
  try {
    cnt_names = NamesOf(RunFileRules::CountListName(dictionary));
    new_names = NamesOf(RunFileRules::NewDictionaryName(dictionary));
    const std::string& cnt_name = cnt_names.name;
    const std::string& new_name = new_names.name;
    const std::string& cnt_temp = cnt_names.writing;
    const std::string& new_temp = new_names.writing;
    auto open = [](CFileOut& writer, const std::string& temp, const std::string& name) {
      return temp == name ? writer.Open(name) : writer.OpenNew(temp);
    };

    bool ok = open(cnt, cnt_temp, cnt_name);
    cnt_made = cnt_temp != cnt_name && (ok || cnt.IsOpen());
    if (!ok) errors_.Report(EngineError::kCountListNotCreated);
    if (ok && dict != nullptr) {
      ok = open(*dict, new_temp, new_name);
      new_made = new_temp != new_name && (ok || dict->IsOpen());
      if (!ok) errors_.Report(EngineError::kNewDictionaryNotCreated);
    }
    ok = ok && WriteRange(cnt, dict, start, end, engine) &&
         Finish(cnt, EngineError::kCountListNotWritten) &&
         (dict == nullptr || Finish(*dict, EngineError::kNewDictionaryNotWritten));
    // After a failure nothing more is written, and the temporary files go.
    if (cnt.IsOpen()) cnt.Close();
    if (dict != nullptr && dict->IsOpen()) dict->Close();

    // A termination signal keeps the former lists: the new ones were never renamed.
    if (termsignals::Caught() != 0) ok = false;
    cnt_renamed = !cnt_made;
    if (ok && cnt_made) {
      ok = cnt_renamed = files_.RenameReplace(cnt_temp, cnt_name, nullptr);
      if (!ok) errors_.Report(EngineError::kCountListNotCreated);
    }
    if (ok && new_made) {
      ok = files_.RenameReplace(new_temp, new_name, nullptr);
      if (!ok) errors_.Report(EngineError::kNewDictionaryNotCreated);
    }
    if (!ok) {
      if (!cnt_renamed) files_.DeleteFile(cnt_temp, nullptr);
      if (new_made) files_.DeleteFile(new_temp, nullptr);
    }
    return ok;
  } catch (const std::bad_alloc&) {
    // Memory ran short: as after any failure, the temporary files go. A writer that holds
    // its file has made it, even when the open did not return.
    cnt_made = cnt_made || (cnt.IsOpen() && cnt_names.writing != cnt_names.name);
    new_made =
        new_made || (dict != nullptr && dict->IsOpen() && new_names.writing != new_names.name);
    if (cnt.IsOpen()) cnt.Close();
    if (dict != nullptr && dict->IsOpen()) dict->Close();
    if (cnt_made && !cnt_renamed) files_.DeleteFile(cnt_names.writing, nullptr);
    if (new_made) files_.DeleteFile(new_names.writing, nullptr);
    if (msg_ != nullptr) msg_->Report(MsgKind::Error, kMemoryShortage);
    return false;
  }
}

bool CountListWriter::WriteRange(CFileOut& cnt, CFileOut* dict, std::uint32_t start,
                                 std::uint32_t end, Engine& engine) {
  const char delimiter = ini_.DictDelimiter;
  const LineEnd line_end = ini_.DictLineEnd;
  for (std::uint32_t i = start; i < end; ++i) {
    // A termination signal stops a long list at once, without a message.
    if (termsignals::Caught() != 0) return false;
    const CountListEntry entry = engine.CountedEntry(i);
    const std::string find = EscapeFind(entry.Find, delimiter, ini_.charset());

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
      escaper_.SetCharset(ini_.charset());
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
  if (!writer.Sync()) {
    writer.Close();
    errors_.Report(error);
    return false;
  }
  if (writer.FlushAndClose()) return true;
  errors_.Report(error);
  return false;
}
