// What the multi-file dialog asks of the desktop: the modal file boxes, the folder box, and
// opening a file with the program the desktop associates with it. The dialog reaches them
// only through this interface, so that tests can answer them without anything modal.
// Names are full paths in the run's character set.
#pragma once

#include <string>
#include <utility>
#include <vector>

class Charset;
class QString;
class QWidget;

class DesktopShell {
 public:
  /// A file box's filter: caption shown to the user and the pattern it selects.
  using Filter = std::pair<const char*, const char*>;  // UTF-8

  /// Why a file box returned no file. The file box of this desktop only ever cancels; the
  /// other reasons exist for the dialog's messages.
  enum class FileBoxError { Cancelled, InvalidFileName, BufferTooSmall, Other };

  struct FileBoxResult {
    std::vector<std::string> files;  // empty when the box returned no file
    FileBoxError error = FileBoxError::Cancelled;
  };

  virtual ~DesktopShell() = default;

  /// The box for opening existing files, the first filter chosen. With multiple, any
  /// number of files of one folder can be chosen, else one.
  virtual FileBoxResult OpenFiles(QWidget* owner, const std::vector<Filter>& filters,
                                  bool multiple) = 0;
  /// The box for saving one file, the first filter chosen; default_suffix is added to a
  /// name typed without extension, and the box asks before an existing file is replaced.
  /// "" when cancelled.
  virtual std::string SaveFile(QWidget* owner, const std::vector<Filter>& filters,
                               const char* default_suffix) = 0;
  /// The folder box with title (UTF-8), starting at the folder start. False when cancelled;
  /// otherwise *folder is the chosen folder, without a delimiter added.
  virtual bool BrowseFolder(QWidget* owner, const char* title, const std::string& start,
                            std::string* folder) = 0;
  /// Opens path with the desktop's associated program; false when it cannot be opened.
  virtual bool OpenWithAssociatedProgram(const std::string& path) = 0;

  /// The desktop's own implementation (Qt file boxes and QDesktopServices), for names of
  /// the set names.
  static DesktopShell& Desktop(const Charset& names);
};
