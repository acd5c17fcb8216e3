#include "app/RunForm.h"

#include <exception>
#include <new>

#include "app/TXamoMain.h"
#include "platform/Charset.h"
#include "platform/FileSystem.h"
#include "platform/MemoryShortage.h"
#include "platform/Ui.h"

namespace {

// Runs make_and_run (which makes the form and runs it) with the errors that escape it shown.
template <typename MakeAndRun>
int Guarded(Ui& ui, MakeAndRun make_and_run) {
  try {
    return make_and_run();
  } catch (const std::bad_alloc&) {
    // Memory ran out where no step of the run could say what for; its objects are gone
    // now, so the box can be shown.
    ui.ShowMessage(MsgKind::Error, kMemoryShortage);
  } catch (const std::exception& e) {
    ui.ShowMessage(MsgKind::Error, e.what());
  } catch (...) {
    ui.ShowMessage(MsgKind::Error, "unknown error");
  }
  return 1;
}

}  // namespace

int RunForm(Ui& ui, const std::vector<std::string>& args) {
  // Names are CP932 until the settings name the run's character set.
  return RunForm(ui, FileSystem::Default(Charset::Cp932()), args);
}

int RunForm(Ui& ui, FileSystem& files, const std::vector<std::string>& args) {
  return Guarded(ui, [&] {
    TXamoMain form(ui, files, args);
    return form.FormCreate();
  });
}

int RunForm(Ui& ui, FileSystem& files, const commandline::Options& options) {
  return Guarded(ui, [&] {
    TXamoMain form(ui, files, options);
    return form.FormCreate();
  });
}
