// Japanese fonts: the windows ask for "ＭＳ ゴシック" and "ＭＳ 明朝"; on this platform the IPA
// fonts stand in for them.
#pragma once

#include <QFont>

// Registers the substitutions and makes "ＭＳ ゴシック" 9 pt the application's font.
void installJapaneseFonts();
// Registers only the substitutions (once); printing needs them without touching the
// application's font.
void registerFontSubstitutions();
// "ＭＳ ゴシック" at the given size.
QFont gothicFont(double pointSize = 9.0);
// "ＭＳ 明朝" at the given size.
QFont minchoFont(double pointSize = 9.0);
