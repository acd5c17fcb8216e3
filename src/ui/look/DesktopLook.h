// The desktop front-end's look beyond the toolkit's defaults: the Japanese faces of the
// windows, memo lines spaced by the glyphs they hold, and the program's icon.
//
// Faces are chosen among the installed families only, in a fixed order that puts faces
// without embedded bitmap strikes first (Noto Sans CJK, which the desktop package
// recommends): the toolkit draws a face's strikes wherever the face has them, which makes
// "M" and "W" solid blobs at the windows' small sizes, and the IPA faces also draw U+005C
// as a yen sign. A family that is not installed is never named to the toolkit: fontconfig
// would substitute some Latin face for it, which depends on the locale.
#pragma once

#include <QFont>
#include <QIcon>

class QTextEdit;

namespace desktoplook {

/// The proportional Japanese face (the windows' "ＭＳ Ｐゴシック") at pixel_size.
QFont ProportionalFont(int pixel_size);
/// The fixed-pitch Japanese face (the windows' "ＭＳ ゴシック") at pixel_size: every
/// half-width character as wide as any other, a full-width one as wide as two.
QFont FixedPitchFont(int pixel_size);

/// Sets the lines of memo's text as close as the glyphs of that text allow, with one pixel
/// between the lowest point of a line (an underscore, a descender) and the highest of the
/// next. Fonts' own line spacing is far looser (Noto CJK) or tighter (some Latin faces) than
/// that. Call again after the memo's text or font changed.
void SpaceMemoLines(QTextEdit* memo);

/// The program's icon: the installed SVG's artwork, drawn at the usual icon sizes.
QIcon ProgramIcon();

/// Once the application object exists: the proportional face, at the toolkit's size, for
/// every window and box, and the program's icon for every window.
void Install();

}  // namespace desktoplook
