// The hourglass over the registered main window (app/mainhost.h).
#pragma once

#include "app/mainhost.h"

// The registered main window's hourglass (on) or its normal pointer (off); without a main
// window nothing is shown.
void setHourglass(bool on);
// Whether the hourglass was asked for last.
bool hourglassShown();
