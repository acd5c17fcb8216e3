// The progress window's label rule for long lines, called by the engines, and the
// pending-message pump.
#include <string>

#include "app/TXamoMain.h"
#include "platform/Ui.h"
#include "settings/CIni.h"

bool TXamoMain::BeginLine(std::uint32_t line_length, std::int32_t line_number,
                          std::uint32_t entry_count, bool positions) {
  ProgressView& view = ui_.Progress();
  if (!Ini->ShowCount || line_length <= Ini->ShowCountBytes) {
    if (long_line_) {
      view.SetLabelVisible(1, false);
      view.SetLabelVisible(2, false);
      view.SetLabelVisible(3, false);
      long_line_ = false;
    }
    return false;
  }
  long_line_ = true;
  view.SetLabelText(1, "Line: " + std::to_string(line_number));
  if (positions) {
    view.SetLabelText(2, "");
    view.SetLabelText(3, "");
    view.SetLabelVisible(1, true);
    view.SetLabelVisible(3, true);
    view.SetLabelVisible(2, false);
  } else {
    view.SetLabelText(2, "");
    view.SetLabelText(3, " / " + std::to_string(entry_count));
    view.PlaceLabel2BesideLabel3();
    view.SetLabelVisible(1, true);
    view.SetLabelVisible(2, true);
    view.SetLabelVisible(3, true);
  }
  return true;
}

bool TXamoMain::ShowEntry(std::uint32_t index) {
  ui_.Progress().SetLabelText(2, std::to_string(index));
  ProcessMessages();
  return !AbortRequested;
}

bool TXamoMain::ShowPosition(std::uint64_t position) {
  ui_.Progress().SetLabelText(3, std::to_string(position));
  ProcessMessages();
  return !AbortRequested;
}

void TXamoMain::EndLine(std::uint32_t entry_count) {
  ui_.Progress().SetLabelText(2, std::to_string(entry_count));
  ProcessMessages();
}
