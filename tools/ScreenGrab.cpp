// Saves what an X display shows, cut to the windows on it: everything that differs from the
// colour of the screen's top-left pixel (the bare root window), with a small margin. Run on
// the display by tools/screenshot-desktop.sh, where the window manager draws the frames.
// usage: screen-grab OUT.png
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  const QImage shot = screen->grabWindow(0).toImage();
  const QRgb background = shot.pixel(0, 0);
  int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixel(x, y) == background) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) {
    std::fprintf(stderr, "screen-grab: no window on the screen\n");
    return 1;
  }
  constexpr int kMargin = 8;
  const QRect area = QRect(QPoint(left, top), QPoint(right, bottom))
                         .adjusted(-kMargin, -kMargin, kMargin, kMargin)
                         .intersected(shot.rect());
  return shot.copy(area).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
