/*
 * Divides the list's design width among the display items by weight and converts the result to
 * bytes per column.
 */
#include "app/listcolumns.h"

#include <cmath>

namespace {

const int kColWeights[9] = {0, 0, 1, 1, 1, 1, 1, 1, 1};

// The share of the design width that display item `code` takes (0 for codes without a column).
int colWeight(int code)
{
    return code >= 0 && code <= 8 ? kColWeights[code] : 0;
}

} // namespace

QVector<int> designColumnTwips(const DispInfo& items)
{
    const int count = items.count;
    QVector<int> twips(count + 3, 0);
    int weightSum = 0;
    for (int i = 1; i <= count; ++i)
        weightSum += colWeight(items.codes[i - 1]);
    // Avoids a division by zero when no item has a weight; the last column then takes the whole
    // width.
    if (weightSum == 0)
        weightSum = 1;
    int itemSum = 0;
    for (int i = 0; i <= count + 1; ++i) {
        if (i == 0) {
            twips[i] = 300;
        } else if (i < count) {
            twips[i] = int(std::lround(colWeight(items.codes[i - 1]) * (double(kListDesignTwips) / weightSum)));
            itemSum += twips[i];
        } else if (i == count) {
            // The last item absorbs the rounding. Four items of weight 1 get 1091, 1091, 1091 and
            // 1092 twips, together 4365.
            twips[i] = kListDesignTwips - itemSum;
        } else {
            twips[i] = 1;
        }
    }
    return twips;
}

QVector<int> designItemBytes(const DispInfo& items)
{
    const QVector<int> twips = designColumnTwips(items);
    QVector<int> bytes(items.count + 1, 0);
    // Integer division rounds down, so a column of 1091 twips holds 11 bytes.
    for (int l = 1; l <= items.count; ++l)
        bytes[l] = twips[l] / kTwipsPerByte;
    return bytes;
}
