// The drop list box: what a drop of files and folders gathers (depth first, system entries
// and links to folders left alone), the order and the duplicates, the selection, and the
// OnDropFile event, through a synthesised drop of file URLs as the file manager sends it.
#include "multi/TListBoxD.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

using Names = std::vector<std::string>;

// Drops names on the list the way the desktop does: a drop event with file URLs.
void Drop(TListBoxD& list, const Names& names) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& name : names) urls << QUrl::fromLocalFile(QString::fromStdString(name));
  data.setUrls(urls);
  // The toolkit delivers a drop only to a widget that accepted the drag's entering.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list.viewport(), &event);
  QVERIFY(event.isAccepted());
}

Names SelectedEntries(const TListBoxD& list) {
  Names selected;
  std::vector<bool> flags = list.Selection();
  for (int i = 0; i < list.Count(); ++i) {
    if (flags[static_cast<std::size_t>(i)]) selected.push_back(list.Entry(i));
  }
  return selected;
}

}  // namespace

class TListBoxDTest : public QObject {
  Q_OBJECT

 private slots:
  void dropGathersFolderTree();
  void dropOfNothingUsableStillFires();
  void japaneseNamesKeepTheirBytes();
};

void TListBoxDTest::dropGathersFolderTree() {
  TempDir dir;
  const std::string d = dir / "d";
  // Case-insensitive order puts a2 before B1, where byte order would not.
  for (const char* name : {"B1.txt", "a2.txt", "A.TXT", "a.txt", ".hidden", "sub/c.txt",
                           "sub/deeper/deepest/D.txt", "sub/b.TXT"}) {
    WriteBytes(d + "/" + name, "x");
  }
  WriteBytes(dir / "outside.txt", "x");
  WriteBytes(dir / "kept.txt", "x");
  QCOMPARE(symlink("..", (d + "/sub/loop").c_str()), 0);               // a folder loop
  QCOMPARE(symlink("../outside.txt", (d + "/zlink.txt").c_str()), 0);  // link to a file
  QCOMPARE(symlink("B1.txt", (d + "/same.txt").c_str()), 0);           // the same file as B1
  QCOMPARE(symlink("missing", (d + "/dangling").c_str()), 0);
  QCOMPARE(mkfifo((d + "/fifo").c_str(), 0600), 0);  // a system entry
  QCOMPARE(mkfifo((dir / "dropped-fifo").c_str(), 0600), 0);

  TListBoxD list;
  list.AddEntry(dir / "kept.txt");
  list.AddEntry(d + "/sub/c.txt");  // already held: not added again, ends unselected
  list.setCurrentRow(0);
  QCOMPARE(SelectedEntries(list), Names{dir / "kept.txt"});
  QSignalSpy fired(&list, &TListBoxD::OnDropFile);

  // The folder (with a trailing delimiter), a file inside it, and a fifo.
  Drop(list, {d + "/", d + "/B1.txt", dir / "dropped-fifo"});

  // Names equal but for case are different files here; byte order settles their order.
  const Names added = {d + "/.hidden",
                       d + "/A.TXT",
                       d + "/a.txt",
                       d + "/a2.txt",
                       d + "/B1.txt",
                       d + "/sub/b.TXT",
                       d + "/sub/deeper/deepest/D.txt",
                       d + "/zlink.txt"};
  Names expected = {dir / "kept.txt", d + "/sub/c.txt"};
  expected.insert(expected.end(), added.begin(), added.end());
  QCOMPARE(list.Entries(), expected);
  QCOMPARE(SelectedEntries(list), added);
  QCOMPARE(fired.count(), 1);
  QCOMPARE(fired.at(0).at(0).value<QObject*>(), static_cast<QObject*>(&list));

  // A second drop of the same folder adds nothing and selects nothing.
  Drop(list, {d});
  QCOMPARE(list.Entries(), expected);
  QVERIFY(SelectedEntries(list).empty());
  QCOMPARE(fired.count(), 2);
}

void TListBoxDTest::dropOfNothingUsableStillFires() {
  TempDir dir;
  TListBoxD list;
  QSignalSpy fired(&list, &TListBoxD::OnDropFile);
  list.OnDropFiles({dir / "missing", dir / "missing-folder/"});
  QCOMPARE(list.Count(), 0);
  QCOMPARE(fired.count(), 1);
  QVERIFY(QGuiApplication::overrideCursor() == nullptr);  // the busy cursor is gone
}

void TListBoxDTest::japaneseNamesKeepTheirBytes() {
  TempDir dir;
  // "表" ends in the byte 0x5C in CP932; the name on disk is UTF-8.
  const std::string utf8 = "表示.txt";
  WriteBytes(dir / utf8, "x");
  TListBoxD list;
  Drop(list, {dir.Path()});
  QCOMPARE(list.Count(), 1);
  QCOMPARE(list.Entry(0), dir.Path() + "\x95\x5C\x8E\xA6.txt");
  QCOMPARE(list.item(0)->text(), QString::fromStdString(dir / utf8));
}

QTEST_MAIN(TListBoxDTest)
#include "TListBoxDTest.moc"
