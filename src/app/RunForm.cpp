#include "app/RunForm.h"

#include <exception>

#include "app/TXamoMain.h"
#include "platform/FileSystem.h"
#include "platform/Ui.h"

int RunForm(Ui& ui, const std::vector<std::string>& args) {
  try {
    TXamoMain form(ui, FileSystem::Default(), args);
    return form.FormCreate();
  } catch (const std::exception& e) {
    ui.ShowMessage(MsgKind::Error, e.what());
  } catch (...) {
    ui.ShowMessage(MsgKind::Error, "unknown error");
  }
  return 1;
}
