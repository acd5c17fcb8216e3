// The desktop's file boxes, folder box and associated programs, through Qt.
#include "multi/DesktopShell.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QStringList>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <map>

#include "platform/Charset.h"
#include "platform/FileSystem.h"

namespace {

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

// The toolkit's own file box opens at a size that cuts long names, and its columns are as
// wide as English headings need. It gets room for both; a desktop's native box (which has
// no such view) sizes itself.
void Furnish(QFileDialog& box) {
  QSize size(880, 540);
  if (QScreen* screen = box.screen()) {
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  }
  box.resize(size);
  auto* view = box.findChild<QTreeView*>("treeView");
  if (view == nullptr || view->model() == nullptr) return;
  QHeaderView* header = view->header();
  const QFontMetrics metrics(view->font());
  const QFontMetrics heading_metrics(header->font());
  // Beside the heading: the sort arrow and the margins.
  constexpr int kRoom = 32;
  const QLocale locale = QLocale::system();
  // The widest texts the size and date columns show.
  const QString samples[] = {
      {},
      locale.formattedDataSize(1023ll * 1024 * 1024 * 1024 + 1000ll * 1024 * 1024 * 1024),
      {},
      locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat),
  };
  for (int column = 1; column < header->count() && column < 4; ++column) {
    const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
    const int needed = std::max(heading_metrics.horizontalAdvance(heading),
                                metrics.horizontalAdvance(samples[column])) +
                       kRoom;
    header->resizeSection(column, std::max(header->sectionSize(column), needed));
  }
}

class QtDesktopShell : public DesktopShell {
 public:
  explicit QtDesktopShell(const Charset& names) : names_(names) {}

  FileBoxResult OpenFiles(QWidget* owner, const std::vector<Filter>& filters,
                          bool multiple) override {
    QFileDialog box(owner);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    box.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setNameFilters(NameFilters(filters));
    StartIn(box, filters);
    Furnish(box);
    FileBoxResult result;
    if (box.exec() != QDialog::Accepted) return result;
    for (const QString& name : box.selectedFiles()) result.files.push_back(FromQString(name));
    Remember(box, filters);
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
    StartIn(box, filters);
    Furnish(box);
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return {};
    Remember(box, filters);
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
    FileSystem& files = FileSystem::Default(names_);
    if (!files.FileExists(path) && !files.DirectoryExists(path)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(path)));
  }

 private:
  // File boxes start in the folder where the last box of the same kind (the same chosen
  // filter: list files or data files) found its file, else in the current folder; the
  // toolkit's own memory would start every box where the last one of any kind ended.
  static QString Kind(const std::vector<Filter>& filters) {
    return filters.empty() ? QString() : QString::fromUtf8(filters.front().second);
  }
  void StartIn(QFileDialog& box, const std::vector<Filter>& filters) const {
    auto found = last_folders_.find(Kind(filters));
    box.setDirectory(found != last_folders_.end() && QDir(found->second).exists()
                         ? found->second
                         : QDir::currentPath());
  }
  void Remember(const QFileDialog& box, const std::vector<Filter>& filters) {
    if (box.selectedFiles().isEmpty()) return;
    last_folders_[Kind(filters)] = QFileInfo(box.selectedFiles().front()).absolutePath();
  }

  QString ToQString(const std::string& text) const {
    return QString::fromStdString(names_.ToUtf8(text));
  }
  std::string FromQString(const QString& text) const { return names_.FromUtf8(text.toStdString()); }

  const Charset& names_;
  // Shared by the shells of every character set: the desktop has one memory of folders.
  static std::map<QString, QString> last_folders_;
};

std::map<QString, QString> QtDesktopShell::last_folders_;

}  // namespace

DesktopShell& DesktopShell::Desktop(const Charset& names) {
  return names.Visit([](auto traits) -> DesktopShell& {
    static QtDesktopShell shell(Charset::Of<decltype(traits)>());
    return shell;
  });
}
