// The desktop's file boxes, folder box and associated programs, through Qt.
#include "multi/DesktopShell.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

#include "platform/Cp932.h"
#include "platform/FileSystem.h"

namespace {

QString ToQString(const std::string& cp932_text) {
  return QString::fromStdString(cp932::ToUtf8(cp932_text));
}

std::string FromQString(const QString& text) { return cp932::FromUtf8(text.toStdString()); }

// Qt name filters from the dialog's pairs. "*.*" means every file, and a file name need not
// hold a dot, so it becomes "*".
// The box shows only the captions, which already name their patterns.
QStringList NameFilters(const std::vector<DesktopShell::Filter>& filters) {
  QStringList list;
  for (const auto& [caption, pattern] : filters) {
    QString qt_pattern = QString::fromUtf8(pattern);
    if (qt_pattern == "*.*") qt_pattern = "*";
    list << QString::fromUtf8(caption) + " (" + qt_pattern + ")";
  }
  return list;
}

class QtDesktopShell : public DesktopShell {
 public:
  FileBoxResult OpenFiles(QWidget* owner, const std::vector<Filter>& filters,
                          bool multiple) override {
    QFileDialog box(owner);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilters(NameFilters(filters));
    FileBoxResult result;
    if (box.exec() != QDialog::Accepted) return result;
    for (const QString& name : box.selectedFiles()) result.files.push_back(FromQString(name));
    return result;
  }

  std::string SaveFile(QWidget* owner, const std::vector<Filter>& filters,
                       const char* default_suffix) override {
    QFileDialog box(owner);
    box.setAcceptMode(QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilters(NameFilters(filters));
    box.setDefaultSuffix(QString::fromUtf8(default_suffix));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
    return FromQString(box.selectedFiles().front());
  }

  bool BrowseFolder(QWidget* owner, const char* title, const std::string& start,
                    std::string* folder) override {
    QString chosen =
        QFileDialog::getExistingDirectory(owner, QString::fromUtf8(title), ToQString(start));
    if (chosen.isEmpty()) return false;
    *folder = FromQString(chosen);
    return true;
  }

  bool OpenWithAssociatedProgram(const std::string& path) override {
    // The desktop's opener starts in the background and cannot tell whether the file
    // exists; a name that is no file or folder fails here, so that its message is shown.
    FileSystem& files = FileSystem::Default();
    if (!files.FileExists(path) && !files.DirectoryExists(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path)));
  }
};

}  // namespace

DesktopShell& DesktopShell::Desktop() {
  static QtDesktopShell shell;
  return shell;
}
