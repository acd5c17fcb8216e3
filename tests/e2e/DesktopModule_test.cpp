// The desktop front-end is a module the program loads only when the desktop is wanted: a
// terminal run loads no toolkit library; a module that is missing or cannot be loaded is
// said on standard error, and ends the run unless the desktop was only chosen because a
// display is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunProgram.h"
#include "TempDir.h"

namespace {

// The loader names every library it loads on standard error with LD_DEBUG=files.
bool LoadedQt(const std::string& err) { return err.find("file=libQt6") != std::string::npos; }

TEST(DesktopModuleTest, ModuleIsLoadedOnlyForTheDesktop) {
#ifndef XAMO_DESKTOP_MODULE
  GTEST_SKIP() << "a console-only build has no desktop module";
#else
  const std::string not_found = ": cannot open shared object file: No such file or directory";
  struct Row {
    const char* name;
    const char* xamo_ui;
    const char* display;
    const char* beside;  // what lies beside the program: "module", "junk" or nothing
    int exit_code;
    bool ran;          // the output was written
    bool qt;           // a Qt library was loaded
    std::string said;  // in what the program and the loader said on standard error
  };
  const Row rows[] = {
      {"terminal", "console", ":99", "module", 0, true, false, ""},
      {"desktop asked for", "qt", "", "module", 0, true, true, ""},
      {"desktop asked for, no module", "qt", "", "", 1, false, false,
       "xamo: cannot load the desktop front-end xamo-qt.so: %BIN%xamo-qt.so" + not_found},
      {"desktop asked for, a broken module", "qt", "", "junk", 1, false, false,
       "xamo: cannot load the desktop front-end xamo-qt.so: %BIN%xamo-qt.so: "},
      {"display, no module", "", ":99", "", 0, true, false,
       "xamo: warning: running in the terminal instead\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempDir dir;
    const std::string program = CopyProgramTo(dir / "bin");
    if (std::string(row.beside) == "module") {
      std::filesystem::copy_file(XAMO_DESKTOP_MODULE, dir / "bin/xamo-qt.so");
    } else if (std::string(row.beside) == "junk") {
      WriteBytes(dir / "bin/xamo-qt.so", "not a library");
    }
    WriteBytes(dir / "in.txt", "abc\r\n");
    WriteBytes(dir / "dict.txt", "b X\r\n");
    WriteBytes(dir / "x.ini",
               "[File]\r\nIN=in.txt\r\nDICT=dict.txt\r\nOUT=out.txt\r\n[Message]\r\nEND=OFF\r\n");

    RunResult r = RunXamo({.args = {"x.ini"},
                           .cwd = dir.Path(),
                           .program = program,
                           .env = {{"XAMO_UI", row.xamo_ui},
                                   {"DISPLAY", row.display},
                                   {"QT_QPA_PLATFORM", "offscreen"},
                                   {"LD_DEBUG", "files"}}});

    EXPECT_EQ(row.exit_code, r.exitCode) << r.err;
    EXPECT_EQ(row.ran, PathExists(dir / "out.txt"));
    if (row.ran) {
      EXPECT_EQ("aXc\r\n", ReadBytes(dir / "out.txt"));
    }
    EXPECT_EQ(row.qt, LoadedQt(r.err)) << r.err;
    std::string said = row.said;
    if (said.find("%BIN%") != std::string::npos) {
      said.replace(said.find("%BIN%"), 5, dir / "bin/");
    }
    EXPECT_NE(std::string::npos, r.err.find(said)) << r.err;
    if (row.said.empty()) {
      EXPECT_EQ(std::string::npos, r.err.find("xamo: ")) << r.err;
    }
  }
#endif
}

}  // namespace
