#include "ui/devicepixels.h"

#include <QGuiApplication>

#include <cmath>

int wholeDevicePixels(int logical)
{
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Every scale the desktop offers is a multiple of 1/8 at most, so a few steps suffice.
    for (int n = logical; n < logical + 8; ++n) {
        const double device = n * ratio;
        if (std::abs(device - std::round(device)) < 1e-6)
            return n;
    }
    return logical;
}
