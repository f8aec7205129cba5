// The history of search texts (the stored KeyWordInfo block): the last ten texts searched
// for, the most recent first. A text searched for again moves to the top without changing the
// count; a new text goes on top and pushes the oldest out when ten are kept.
#pragma once

#include "store/records.h"

#include <QString>
#include <QStringList>

// Keywords 1 … count as texts, stopping at the first empty one.
QStringList keywordsOf(const KeyWordInfo& block);

// Puts `text` at the top of the history (saveKeyWord). `fromList` tells that the text was
// chosen from the history's list rather than typed; it is then looked for among all ten
// fields. Each keyword is stored cut to 80 bytes. Returns true when the block changed.
bool putKeyword(KeyWordInfo& block, const QString& text, bool fromList);
