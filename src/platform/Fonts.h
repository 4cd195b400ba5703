#pragma once

#include <QFont>
#include <QString>

// The program's three face names, as the forms use them, and their substitution by the
// Japanese fonts installed here.
namespace sp::fonts {

QString gothic();  // "ＭＳ ゴシック", fixed pitch: the grids and the status bar
QString mincho();  // "ＭＳ 明朝"
QString pGothic(); // "ＭＳ Ｐゴシック", proportional: the windows and dialogs

// Maps each face name to IPAGothic, IPAMincho and IPAPGothic, followed by every other
// installed Japanese family, so a face name always finds a font with Japanese glyphs.
// Faces that exist under their own name on this system are left alone.
void installSubstitutions();

// The installed family that Qt finds for face through those substitutions: the first of
// them that is installed. face itself when it is installed, or when no substitute is (or
// before installSubstitutions).
QString family(const QString& face);

// A font of face at a height in pixels, in the family that stands for face.
QFont font(const QString& face, int pixelSize, bool bold = false);

// The fixed-pitch unit a of a grid: the width of "A" in font, in whole pixels (at least 1).
int charWidth(const QFont& font);

} // namespace sp::fonts
