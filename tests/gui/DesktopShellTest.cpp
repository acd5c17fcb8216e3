// The desktop's own file boxes: the folder each kind of box starts in, their size and their
// columns. The boxes are modal; a timer answers each one.
#include "multi/DesktopShell.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <string>

#include "platform/Charset.h"
#include "platform/Cp932.h"
#include "support/TempDir.h"

namespace {

using Filters = std::vector<DesktopShell::Filter>;
const Filters kDataFilters = {{"すべて(*.*)", "*.*"}, {"テキスト(*.txt)", "*.txt"}};
const Filters kListFilters = {{"設定リスト(*.lst)", "*.lst"}, {"すべて(*.*)", "*.*"}};

// What the test saw of the box it answered.
struct SeenBox {
  QString folder;
  QSize size;
  QStringList cutHeadings;  // headings narrower than their text
};

// Answers the next file box by choosing path (a name in the folder it should be in).
class BoxAnswer {
 public:
  explicit BoxAnswer(const std::string& path) : path_(QString::fromStdString(path)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  SeenBox seen;

 private:
  void Poll() {
    auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    timer_.stop();
    seen.folder = box->directory().absolutePath();
    seen.size = box->size();
    if (auto* view = box->findChild<QTreeView*>("treeView")) {
      QHeaderView* header = view->header();
      const QFontMetrics metrics(header->font());
      for (int column = 1; column < header->count(); ++column) {
        const QString heading = view->model()->headerData(column, Qt::Horizontal).toString();
        if (header->sectionSize(column) < metrics.horizontalAdvance(heading) + 16) {
          seen.cutHeadings << heading;
        }
      }
    }
    box->selectFile(path_);
    QMetaObject::invokeMethod(box, "accept");
  }

  QString path_;
  QTimer timer_;
};

}  // namespace

class DesktopShellTest : public QObject {
  Q_OBJECT

 private slots:
  void eachKindStartsWhereItsLastBoxEnded();
};

// The list-file boxes start in the last list-file folder, the data boxes in the last data
// folder; at first both start in the current folder. Every box is larger than the toolkit's
// own default of 636x412, and no column heading is cut.
void DesktopShellTest::eachKindStartsWhereItsLastBoxEnded() {
  TempDir dir;
  const std::string data = dir / "data";
  const std::string lists = dir / "lists";
  QVERIFY(QDir().mkpath(QString::fromStdString(data)));
  QVERIFY(QDir().mkpath(QString::fromStdString(lists)));
  WriteBytes(data + "/in.txt", "a\r\n");
  WriteBytes(lists + "/run.lst", "");
  const QString previous = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir.Path()));
  const QString start = QDir::currentPath();
  DesktopShell& shell = DesktopShell::Desktop(Charset::Cp932());

  // Each step: which box, the file chosen in it, the folder it must start in.
  struct Step {
    bool list;
    bool save;
    std::string chosen;
    QString startsIn;
  };
  const Step steps[] = {
      {false, false, data + "/in.txt", start},
      {true, false, lists + "/run.lst", start},
      {false, false, data + "/in.txt", QString::fromStdString(data)},
      {true, true, lists + "/saved.lst", QString::fromStdString(lists)},
      {true, false, lists + "/run.lst", QString::fromStdString(lists)},
      {false, false, data + "/in.txt", QString::fromStdString(data)},
  };
  int number = 0;
  for (const Step& step : steps) {
    ++number;
    BoxAnswer answer(step.chosen);
    std::string got;
    if (step.save) {
      got = shell.SaveFile(nullptr, kListFilters, "lst");
    } else {
      auto result = shell.OpenFiles(nullptr, step.list ? kListFilters : kDataFilters, !step.list);
      if (!result.files.empty()) got = result.files.front();
    }
    const QString where = QString("box %1").arg(number);
    QVERIFY2(cp932::ToUtf8(got) == step.chosen, qPrintable(where));
    QVERIFY2(answer.seen.folder == step.startsIn,
             qPrintable(where + " started in " + answer.seen.folder));
    QVERIFY2(answer.seen.size.width() > 636 && answer.seen.size.height() > 412, qPrintable(where));
    QVERIFY2(answer.seen.cutHeadings.isEmpty(), qPrintable(answer.seen.cutHeadings.join(", ")));
  }
  QDir::setCurrent(previous);
}

QTEST_MAIN(DesktopShellTest)
#include "DesktopShellTest.moc"
