// Sizes that fill whole device pixels. At a fractional scale (1.5×) a scroll area whose size
// does not (101 logical pixels are 151.5 device pixels) has its viewport rounded outwards over
// the right and bottom lines of its frame, so that the box seems open on those sides.
#pragma once

// The smallest size from `logical` up whose device pixels at the application's scale are a
// whole number; `logical` itself at a whole scale.
int wholeDevicePixels(int logical);
