// Tested by tests/gui/TListBoxDTest.cpp.
//
// Files of the desktop are named in UTF-8 and list entries in the run's character set
// (SetNames): names are converted on the way in (drops, folder walks) and
// entries on the way to the screen (a UTF-8 run passes them as they are). The conversions
// are lossless, so an entry's text on the screen always gives back the entry's bytes.
#include "multi/TListBoxD.h"

#include <QCollator>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QItemSelection>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <new>
#include <set>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "multi/BusyCursor.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace {

namespace stdfs = std::filesystem;

QString ToQString(const std::string& text, const Charset& names) {
  return QString::fromStdString(names.ToUtf8(text));
}

// Every entry is kItemHeight pixels high and at least as wide as the list's horizontal
// extent, so that long paths can be scrolled into view.
class EntryDelegate : public QStyledItemDelegate {
 public:
  explicit EntryDelegate(TListBoxD* list) : QStyledItemDelegate(list), list_(list) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    return QSize(std::max(size.width(), list_->HorizontalExtent()), TListBoxD::kItemHeight);
  }

 private:
  TListBoxD* list_;
};

// Repainting suspended for as long as the object lives.
class SuspendedPainting {
 public:
  explicit SuspendedPainting(QWidget* widget)
      : widget_(widget), was_enabled_(widget->updatesEnabled()) {
    widget_->setUpdatesEnabled(false);
  }
  ~SuspendedPainting() { widget_->setUpdatesEnabled(was_enabled_); }
  SuspendedPainting(const SuspendedPainting&) = delete;
  SuspendedPainting& operator=(const SuspendedPainting&) = delete;

 private:
  QWidget* widget_;
  bool was_enabled_;
};

enum class EntryKind { File, Folder, Unreadable, System };

// What a name stands for, links followed.
EntryKind KindOf(const stdfs::path& name) {
  std::error_code error;
  stdfs::file_status status = stdfs::status(name, error);
  if (error || status.type() == stdfs::file_type::not_found) return EntryKind::Unreadable;
  if (status.type() == stdfs::file_type::directory) return EntryKind::Folder;
  if (status.type() == stdfs::file_type::regular) return EntryKind::File;
  return EntryKind::System;
}

stdfs::path OsPath(const std::string& name, const Charset& names) {
  return stdfs::path(names.ToUtf8(name));
}

// A dropped folder may come with a trailing delimiter; entries are joined to it with one.
std::string WithoutTrailingDelimiter(std::string name) {
  while (name.size() > 1 && name.back() == path::kDelimiter) name.pop_back();
  return name;
}

struct FileKey {
  std::uint64_t device;
  std::uint64_t inode;
  bool operator<(const FileKey& other) const {
    return device != other.device ? device < other.device : inode < other.inode;
  }
};

}  // namespace

TListBoxD::TListBoxD(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setItemDelegate(new EntryDelegate(this));
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
}

TListBoxD::~TListBoxD() = default;

std::string TListBoxD::Entry(int index) const {
  return names_->FromUtf8(item(index)->text().toStdString());
}

std::vector<std::string> TListBoxD::Entries() const {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count()));
  for (int i = 0; i < count(); ++i) texts.push_back(Entry(i));
  return texts;
}

void TListBoxD::AddEntry(const std::string& text) { addItem(ToQString(text, *names_)); }

void TListBoxD::SetEntries(const std::vector<std::string>& texts) {
  SuspendedPainting suspended(this);
  clear();
  for (const std::string& text : texts) AddEntry(text);
}

std::vector<bool> TListBoxD::Selection() const {
  std::vector<bool> selected(static_cast<std::size_t>(count()), false);
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    selected[static_cast<std::size_t>(index.row())] = true;
  }
  return selected;
}

void TListBoxD::SetEntriesAndSelection(const std::vector<std::string>& texts,
                                       const std::vector<bool>& selected) {
  SuspendedPainting suspended(this);
  QItemSelection selection;
  for (int i = 0; i < count(); ++i) {
    QString text = ToQString(texts[static_cast<std::size_t>(i)], *names_);
    if (item(i)->text() != text) item(i)->setText(text);
    if (selected[static_cast<std::size_t>(i)]) {
      QModelIndex index = model()->index(i, 0);
      selection.merge(QItemSelection(index, index), QItemSelectionModel::Select);
    }
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

int TListBoxD::TopIndex() const {
  QModelIndex top = indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void TListBoxD::SetHorizontalExtent(int pixels) {
  if (pixels == horizontal_extent_) return;
  horizontal_extent_ = pixels;
  // The entries' sizes changed: have the view lay them out again.
  setUniformItemSizes(false);
  setUniformItemSizes(true);
  doItemsLayout();
}

void TListBoxD::SortNames(std::vector<std::string>* names, const Charset& names_set) {
  // compare() rather than sort keys: in the C locale the toolkit's sort keys are byte
  // order and ignore the case setting.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<std::pair<QString, std::string>> shown;
  shown.reserve(names->size());
  for (std::string& name : *names) shown.emplace_back(ToQString(name, names_set), std::move(name));
  std::sort(shown.begin(), shown.end(), [&collator](const auto& a, const auto& b) {
    int order = collator.compare(a.first, b.first);
    return order != 0 ? order < 0 : a.second < b.second;
  });
  names->clear();
  for (auto& [text, name] : shown) {
    if (names->empty() || names->back() != name) names->push_back(std::move(name));
  }
}

void TListBoxD::AddNew(const std::vector<std::string>& names) {
  SuspendedPainting suspended(this);
  clearSelection();

  // The entries held so far, by full path and by file, so that each name is checked
  // against all of them at once.
  std::unordered_set<std::string> texts;
  std::set<FileKey> files;
  FileSystem& disk = FileSystem::Default(*names_);
  auto identity = [&disk](const std::string& text, FileKey* key) {
    return disk.FileIdentity(text, &key->device, &key->inode);
  };
  for (int i = 0; i < count(); ++i) {
    std::string entry = Entry(i);
    texts.insert(path::FullPath(entry, *names_));
    FileKey key{};
    if (identity(entry, &key)) files.insert(key);
  }

  const int first = count();
  for (const std::string& name : names) {
    std::string full = path::FullPath(name, *names_);
    if (texts.count(full) != 0) continue;
    FileKey key{};
    const bool exists = identity(name, &key);
    if (exists && !files.insert(key).second) continue;
    texts.insert(std::move(full));
    AddEntry(name);
  }
  if (count() > first) {
    QItemSelection added(model()->index(first, 0), model()->index(count() - 1, 0));
    selectionModel()->select(added, QItemSelectionModel::Select);
  }
  if (count() > 10) scrollToItem(item(count() - 11), QAbstractItemView::PositionAtTop);
}

void TListBoxD::OnDropFiles(const std::vector<std::string>& names) {
  {
    BusyCursor busy;
    try {
      WorkList = std::make_unique<std::vector<std::string>>();
      for (const std::string& dropped : names) {
        std::string name = WithoutTrailingDelimiter(dropped);
        switch (KindOf(OsPath(name, *names_))) {
          case EntryKind::Folder:
          case EntryKind::Unreadable:
            mAddFolder(name);
            break;
          case EntryKind::File:
            WorkList->push_back(name);
            break;
          case EntryKind::System:
            break;
        }
      }
      SortNames(WorkList.get(), *names_);
      AddNew(*WorkList);
    } catch (const std::bad_alloc&) {
      // The drop ends as it is; the list keeps what was added.
    }
    WorkList.reset();
  }
  emit OnDropFile(this);
}

void TListBoxD::mAddFolder(const std::string& folder) {
  // Depth first through an explicit stack, so that no depth of folders can exhaust the
  // call stack.
  std::vector<std::string> pending{folder};
  while (!pending.empty()) {
    std::string current = std::move(pending.back());
    pending.pop_back();
    std::error_code error;
    stdfs::directory_iterator it(OsPath(current, *names_), error);
    if (error) continue;
    const std::string prefix = path::WithTrailingDelimiter(current);
    std::vector<std::string> subfolders;
    for (; !error && it != stdfs::directory_iterator(); it.increment(error)) {
      const std::string entry = prefix + names_->FromUtf8(it->path().filename().native());
      std::error_code type_error;
      stdfs::file_type type = it->symlink_status(type_error).type();
      if (type_error) continue;
      if (type == stdfs::file_type::symlink) {
        // A link to a file is taken; a link to a folder is not followed.
        if (KindOf(it->path()) == EntryKind::File) WorkList->push_back(entry);
      } else if (type == stdfs::file_type::directory) {
        subfolders.push_back(entry);
      } else if (type == stdfs::file_type::regular) {
        WorkList->push_back(entry);
      }
    }
    // Keep the walk in the enumeration's order: the first subfolder is walked next.
    pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
  }
}

void TListBoxD::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TListBoxD::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TListBoxD::dropEvent(QDropEvent* event) {
  std::vector<std::string> names;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) names.push_back(names_->FromUtf8(url.toLocalFile().toStdString()));
  }
  if (names.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  OnDropFiles(names);
}
