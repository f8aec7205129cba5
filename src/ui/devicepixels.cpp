/*
 * Compares the application's scale with its nearest whole number; the list takes the resulting
 * margins once, when it is constructed.
 */
#include "ui/devicepixels.h"

#include <QGuiApplication>

#include <cmath>

QMargins frameKeepingMargins()
{
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (std::abs(ratio - std::round(ratio)) < 1e-6)
        return {};
    return {0, 0, 1, 1};
}

FramedListWidget::FramedListWidget(QWidget* parent)
    : QListWidget(parent)
{
    setViewportMargins(frameKeepingMargins());
}
