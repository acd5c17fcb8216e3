// The dictionary list of a multi-file run: each name carries the number of entries loaded
// before it (FirstEntry), recorded while the dictionaries load (DictionaryFiles) and read
// by the count list (CountListWriter).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DictFile {
  std::string Name;  // path in the run's character set
  std::uint32_t FirstEntry = 0;
};

using DictList = std::vector<DictFile>;
