// CMem::WriteCountList: the mode 1 entries (WIndex, dictionary order) handed to the shared
// count-list writer. Tested by the count-list end-to-end tests.
#include <string_view>

#include "engines/CMem.h"
#include "engines/CountListWriter.h"
#include "fileio/CFileIn.h"

bool CMem::WriteCountList(DictList* dictFiles) {
  CBag no_texts(0);
  CBag& bag2 = Bag2 ? *Bag2 : no_texts;
  const std::uint32_t total = WIndex ? WIndex->RecordCount : 0;
  CountListWriter writer(ini_, msg_, bag2, [this](int code) { ReportError(code, {}); });
  return writer.Write(dictFiles, dict_.FileName, total, [&](std::uint32_t i) {
    const Entry1& e = WIndex->Entries()[i];
    CountListEntry entry;
    entry.Find = std::string_view(Bag1->TextAt(e.FindOffset), e.FindLength);
    if (e.ReplaceLength > 0) {
      entry.Replace = std::string_view(Bag2->TextAt(e.ReplaceOffset), e.ReplaceLength);
    }
    entry.Count = e.Count;
    return entry;
  });
}
