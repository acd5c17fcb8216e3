// The settings file from the fuzzer's bytes: the settings reader (through the in-memory file
// system) and the list files' in-memory INI object.
//
// Checks: a load that fails has shown exactly one error box, one that succeeds none, and
// every value it accepted is within the limits the rest of the run relies on; the INI
// object's text reads back as itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/Charset.h"
#include "platform/MemIniFile.h"
#include "settings/CIni.h"
#include "settings/CMsg.h"
#include "support/FakeFileSystem.h"
#include "support/FakeUi.h"

namespace {

void CheckSettings(const std::string& bytes) {
  FakeFileSystem files;
  files.AddFile("/work/x.ini", bytes);
  files.AddFile("/work/in.txt", "abc\r\n");
  files.AddFile("/work/dict.txt", "abc def\r\n");
  FakeUi ui;
  CMsg msg(&ui);
  CIni ini(&msg, files);
  const bool loaded = ini.Load("/work/x.ini");
  FUZZ_CHECK(ui.boxes.size() == (loaded ? 0u : 1u), ui.boxes.empty() ? "" : ui.boxes[0].text);
  FUZZ_CHECK(files.OpenHandles() == 0, "settings file left open");
  if (!loaded) {
    FUZZ_CHECK(ui.boxes[0].kind == MsgKind::Error && !ui.boxes[0].question, ui.boxes[0].text);
    return;
  }
  FUZZ_CHECK(ini.InBufKB > 0 && ini.InBufKB <= CIni::kMaxKB, std::to_string(ini.InBufKB));
  FUZZ_CHECK(ini.OutBufKB > 0 && ini.OutBufKB <= CIni::kMaxKB, std::to_string(ini.OutBufKB));
  FUZZ_CHECK(ini.DictEntries > 0, std::to_string(ini.DictEntries));
  FUZZ_CHECK(!ini.InPath.empty() && !ini.DictPath.empty() && !ini.OutPath.empty(), "paths");
  FUZZ_CHECK(ini.DictCommentLength >= 0 && ini.DictCommentLength <= 3, "DICT_CMNT");
  FUZZ_CHECK(ini.InCommentLength >= 0 && ini.InCommentLength <= 3, "IN_CMNT");
  FUZZ_CHECK(ini.DictDelimiter != '\\', "DICT_DLMT");
  FUZZ_CHECK(ini.InLineEnd >= CRLF && ini.InLineEnd <= CRCRLF, "IN_LF");
  FUZZ_CHECK(ini.DictLineEnd >= CRLF && ini.DictLineEnd <= CRCRLF, "DICT_LF");
}

void CheckIniObject(const std::string& bytes) {
  FakeFileSystem files;
  MemIniFile ini(files, Charset::Cp932());
  ini.SetText(bytes);
  const std::string text = ini.GetText();
  MemIniFile again(files, Charset::Cp932());
  again.SetText(text);
  FUZZ_CHECK(again.GetText() == text, fuzz::Visible(text));
  // What the object writes is what it reads back from the file.
  files.AddFolder("/work");
  MemIniFile written(files, Charset::Cp932());
  FUZZ_CHECK(written.Open("/work/a.lst"), "open of a missing file");
  written.SetText(bytes);
  FUZZ_CHECK(written.UpdateFile(), "write");
  FUZZ_CHECK(files.Contents("/work/a.lst") == text, fuzz::Visible(files.Contents("/work/a.lst")));
  MemIniFile reread(files, Charset::Cp932());
  FUZZ_CHECK(reread.Open("/work/a.lst") && reread.GetText() == text, "reread");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckSettings(bytes);
  CheckIniObject(bytes);
  return 0;
}
