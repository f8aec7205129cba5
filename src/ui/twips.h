// Twips, the unit of the window layouts: 1440 per inch, 15 per pixel at 96 dpi. Layouts and
// column widths are kept in twips and turned into pixels at the widget's edge with the
// screen's logical dpi.
#pragma once

int twipsToPixels(int twips);
int pixelsToTwips(int px);
