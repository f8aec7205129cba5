// The program's pictures: the ten toolbar buttons, the group mark of the destination lists,
// the window icon and the picture of the About box. They are figures drawn with QPainter for
// every size they are offered in, with their edges on whole pixels, so that they stay crisp;
// the program carries them drawn, as PNG files (tool_drawicons writes them), and draws only
// sizes it does not carry.
#pragma once

#include <QIcon>
#include <QPixmap>

// Numbers of the toolbar buttons, in the order of the toolbar.
enum ToolbarButton : int {
    tbNewTable = 1,     // 新規宛先表
    tbOpenTable = 2,    // 宛先表を開く
    tbPrint = 3,        // 登録データの印刷
    tbCopy = 4,         // コピー
    tbPaste = 5,        // 貼り付け
    tbNewKojin = 6,     // 新規登録
    tbNewGroup = 7,     // 新規グループ登録
    tbAddMember = 8,    // グループメンバーへの登録
    tbSearch = 9,       // 検索
    tbHelp = 10,        // ヘルプ
};

// The sizes the pictures are offered in.
inline constexpr int kToolbarSizes[] = {16, 24, 32, 48};
inline constexpr int kAppSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The face of toolbar button i (1 to 10), offered at 16, 24, 32 and 48 pixels; a null icon for
// any other number.
QIcon toolbarIcon(int i);

// Toolbar button i drawn at size × size pixels (a null pixmap for an unknown button or a size
// below 8).
QPixmap toolbarPixmap(int i, int size);

// The mark in column 0 of group rows: 20 × 16 pixels, transparent around the figures.
QPixmap groupIcon();

// The window icon: a fax machine sending a destination list, at 16, 24, 32, 48, 64, 128 and
// 256 pixels.
QIcon appIcon();

// The application picture drawn at size × size pixels.
QPixmap appPixmap(int size);

// The picture of the About box, 64 × 64 pixels.
QPixmap aboutPicture();

// The figures themselves, drawn now: what the carried PNG files must show.
QPixmap drawnToolbarPixmap(int i, int size);
QPixmap drawnGroupIcon();
QPixmap drawnAppPixmap(int size);
// The file name a picture is carried under: "toolbar3-24.png", "app-64.png", "group.png"
// (size 0).
QString shippedPictureName(const QString& picture, int size);
