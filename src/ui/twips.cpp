/*
 * Converts both ways with the primary screen's logical dpi, read at each call, and rounds to the
 * nearest whole number.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

double dotsPerInch()
{
    if (auto* screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInch();
    return 96.0;
}

} // namespace

int twipsToPixels(int twips)
{
    // Rounding loses the remainder: at 96 dpi 100 twips become 7 pixels, which convert back to
    // 105.
    return int(std::lround(twips * dotsPerInch() / 1440.0));
}

int pixelsToTwips(int px)
{
    return int(std::lround(px * 1440.0 / dotsPerInch()));
}
