// Replacement engine of MODE 1. (Interface only until the engine lands.)
#pragma once

#include "engines/DictList.h"

class CFileIn;
class CFileOut;
class CIni;
class CMsg;
class LineProgress;


class CMem {
 public:
  CMem(CFileIn& in, CFileIn& dict, CFileOut& out, CIni& ini, CMsg* msg,
        LineProgress* progress);
  ~CMem();

  bool LoadDictionary();
  bool LoadDictionaries(DictList& dictFiles);
  bool ReplaceLine();
  bool WriteCountList(DictList* dictFiles);
};
