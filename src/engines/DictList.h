// The dictionary list of a multi-file run: each name carries the number of entries loaded
// before it (FirstEntry), set by the engine's LoadDictionaries and read by WriteCountList.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DictFile {
  std::string Name;  // CP932 path
  std::uint32_t FirstEntry = 0;
};

using DictList = std::vector<DictFile>;
