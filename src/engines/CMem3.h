// Replacement engine of MODE 3. (Interface only until the engine lands.)
#pragma once

#include "engines/DictList.h"

class CFileIn;
class CFileOut;
class CIni;
class CMsg;
class LineProgress;
class TRegExp;

class CMem3 {
 public:
  CMem3(CFileIn& in, CFileIn& dict, CFileOut& out, TRegExp& regExp, CIni& ini, CMsg* msg,
        LineProgress* progress);
  ~CMem3();

  bool LoadDictionary();
  bool LoadDictionaries(DictList& dictFiles);
  bool ReplaceLine();
  bool WriteCountList(DictList* dictFiles);
};
