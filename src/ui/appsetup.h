// What the program sets up in the toolkit before its first window, whatever the desktop it runs
// on: its names, the Japanese fonts, the toolkit's own texts in Japanese and its style. Main
// does it; the test programs and the screenshot tools do the same, so that they show the
// windows as the program does.
#pragma once

class QStyle;

void setUpApplication();

// Loads the toolkit's Japanese translations (qtbase_ja, Debian package qt6-translations-l10n)
// whatever the desktop's language, so that file dialogs, the right-click menus of the text
// boxes and the standard buttons speak Japanese like the rest. False when they are not found.
bool installToolkitTranslations();

// The program's style: the desktop's own, with two changes of the classic look. A masked text
// box shows "*" for each character, and a disabled menu title of the menu bar is drawn etched
// (grey with a white shadow), so that it stays readable on the grey bar.
QStyle* createProgramStyle();
