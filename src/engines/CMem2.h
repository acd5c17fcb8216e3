// Replacement engine of MODE 2. (Interface only until the engine lands.)
#pragma once

#include "engines/DictList.h"

class CFileIn;
class CFileOut;
class CIni;
class CMsg;
class LineProgress;


class CMem2 {
 public:
  CMem2(CFileIn& in, CFileIn& dict, CFileOut& out, CIni& ini, CMsg* msg,
        LineProgress* progress);
  ~CMem2();

  bool LoadDictionary();
  bool LoadDictionaries(DictList& dictFiles);
  bool ReplaceLine();
  bool WriteCountList(DictList* dictFiles);
};
