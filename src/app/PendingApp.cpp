// Placeholder bodies until the file pass, the progress rule, the batch list and the
// regular-expression set-up land; each one's own source replaces its part.
#include "app/TXamoMain.h"

bool TXamoMain::RunPass() { return false; }
bool TXamoMain::LoadBatchList() { return false; }
bool TXamoMain::CreateRegExp() { return false; }
bool TXamoMain::BeginLine(std::uint32_t, std::int32_t, std::uint32_t, bool) { return false; }
bool TXamoMain::ShowEntry(std::uint32_t) { return !AbortRequested; }
bool TXamoMain::ShowPosition(std::uint64_t) { return !AbortRequested; }
void TXamoMain::EndLine(std::uint32_t) {}
