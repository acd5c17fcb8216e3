// The list box of the multi-file dialog's two list pages: multiple selection, entries that
// are paths in the run's character set, and files and folders dropped on it from the desktop's file
// manager.
//
// A drop takes every dropped file and every file below a dropped folder, sorts the gathered
// names case-insensitively in the locale's order, appends those the list does not hold yet
// (the same full path, or the same file through a link), selects exactly the new ones, and
// then fires OnDropFile. The list knows nothing of the dialog around it.
#pragma once

#include <QListWidget>
#include <memory>
#include <string>
#include <vector>

#include "platform/Charset.h"

class TListBoxD : public QListWidget {
  Q_OBJECT

 public:
  explicit TListBoxD(QWidget* parent = nullptr);
  ~TListBoxD() override;

  /// The character set of the entries (CP932 until set); names must outlive the list.
  void SetNames(const Charset& names) { names_ = &names; }

  /// Handles one drop of names (full paths in the run's character set, as the file manager gives
  /// them): a folder (or a name that cannot be read) is gathered by mAddFolder, a file is taken,
  /// other entries (devices, sockets, fifos) are skipped. Shows the busy cursor meanwhile and fires
  /// OnDropFile at the end, also when a step failed.
  void OnDropFiles(const std::vector<std::string>& names);
  /// Gathers every file below folder into WorkList, depth first: hidden entries are taken,
  /// system entries (anything neither a file nor a folder) are skipped, and links to
  /// folders are not followed, so a link loop cannot recurse.
  /// REQUIRES: a drop is being handled (WorkList exists).
  void mAddFolder(const std::string& folder);

  /// Sorts names (of the set names) case-insensitively in the locale's order (equal names
  /// by their bytes) and drops names given twice.
  static void SortNames(std::vector<std::string>* names, const Charset& names_set);
  /// With repainting suspended: unselects every entry, appends those of names (in order)
  /// that the list does not hold yet and selects them; with more than 10 entries the list
  /// then shows entry count - 11 at the top.
  void AddNew(const std::vector<std::string>& names);

  /// The entries, in the run's character set.
  int Count() const { return count(); }
  std::string Entry(int index) const;
  std::vector<std::string> Entries() const;
  /// Appends an entry, unselected.
  void AddEntry(const std::string& text);
  /// Replaces every entry (unselected), with repainting suspended.
  void SetEntries(const std::vector<std::string>& texts);
  /// Whether each entry is selected, in list order.
  std::vector<bool> Selection() const;
  /// Replaces texts and selection of every entry; sizes must equal Count().
  void SetEntriesAndSelection(const std::vector<std::string>& texts,
                              const std::vector<bool>& selected);
  /// Index of the entry shown at the top.
  int TopIndex() const;

  /// Width in pixels over which the entries can be scrolled sideways (0: the text's).
  void SetHorizontalExtent(int pixels);
  int HorizontalExtent() const { return horizontal_extent_; }

  /// Fixed height of one entry, in pixels.
  static constexpr int kItemHeight = 13;

 signals:
  /// Fired at the end of every drop, with the list box as sender.
  void OnDropFile(QObject* sender);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  /// The gathered names of the drop being handled; none between drops.
  std::unique_ptr<std::vector<std::string>> WorkList;
  int horizontal_extent_ = 0;
  const Charset* names_ = &Charset::Cp932();
};
