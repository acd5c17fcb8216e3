// The folder that holds the program's configuration: the default Xamo.ini, the folder Multi
// that switches to multi-file operation and the batch list Multi/autoexec.lst.
//
// A copy of the program run from any folder keeps them beside itself. A program running
// from the folder it was installed into (the install prefix's bin folder, fixed when the
// program is built) usually may not write there and shares it with every user, so it keeps
// them in the user's configuration folder instead: $XDG_CONFIG_HOME/xamo, or
// ~/.config/xamo when XDG_CONFIG_HOME is unset, empty or not an absolute path. An install
// folder that itself holds Xamo.ini or Multi was set up that way on purpose and keeps its
// role.
#pragma once

#include <string>

class Charset;

namespace settingsfolder {

/// The folder for this process, as a name of names with a trailing '/'. The program folder
/// when the program cannot tell where it runs from.
std::string Get(const Charset& names);

/// The rule behind Get(), for given facts. program_folder and install_folder are folders (a
/// trailing '/' or not), names of names; install_folder empty means the program does not know
/// where it was installed. user_folder is what UserFolder() gives. The program folder is the
/// install folder when both name the same folder, also through a link. Returns a folder with a
/// trailing '/'.
std::string Choose(const std::string& program_folder, const std::string& install_folder,
                   const std::string& user_folder, const Charset& names);

/// The user's configuration folder for xamo, as a name of names with a trailing '/', from the
/// values of XDG_CONFIG_HOME and HOME (UTF-8; nullptr when unset). Without a usable HOME the home
/// folder comes from the user database; "" when there is none at all.
std::string UserFolder(const char* xdg_config_home, const char* home, const Charset& names);

}  // namespace settingsfolder
