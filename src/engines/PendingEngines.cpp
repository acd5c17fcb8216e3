// Placeholder bodies until the engines land; each engine's own source replaces its part.
#include "engines/CMem.h"
#include "engines/CMem2.h"
#include "engines/CMem3.h"

// Keeps none of its arguments. Every member of the three engines here returns false without
// reading what it is given, so a caller that checks results sees each load, replacement and count
// write fail.
CMem::CMem(CFileIn&, CFileIn&, CFileOut&, CIni&, CMsg*, LineProgress*) {}
CMem::~CMem() = default;
bool CMem::LoadDictionary() { return false; }
bool CMem::LoadDictionaries(DictList&) { return false; }
bool CMem::ReplaceLine() { return false; }
bool CMem::WriteCountList(DictList*) { return false; }

CMem2::CMem2(CFileIn&, CFileIn&, CFileOut&, CIni&, CMsg*, LineProgress*) {}
CMem2::~CMem2() = default;
bool CMem2::LoadDictionary() { return false; }
bool CMem2::LoadDictionaries(DictList&) { return false; }
bool CMem2::ReplaceLine() { return false; }
bool CMem2::WriteCountList(DictList*) { return false; }

// CMem3 also takes a TRegExp, which it ignores like the rest.
CMem3::CMem3(CFileIn&, CFileIn&, CFileOut&, TRegExp&, CIni&, CMsg*, LineProgress*) {}
CMem3::~CMem3() = default;
bool CMem3::LoadDictionary() { return false; }
bool CMem3::LoadDictionaries(DictList&) { return false; }
bool CMem3::ReplaceLine() { return false; }
bool CMem3::WriteCountList(DictList*) { return false; }
