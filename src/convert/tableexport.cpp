#include "convert/tableexport.h"

#include "app/globals.h"
#include "app/mainhost.h"
#include "store/vn.h"

#include <QStringList>

QVector<int16_t> kojinSortIdx(2, 0);
QVector<int16_t> groupSortIdx(2, 0);

void makeKanaOrder()
{
    MainHost* host = mainHost();
    if (!host)
        return;
    const int16_t remembered = currentTagNo;
    int nextKojin = 1;
    int nextGroup = 1;
    for (int16_t tab = 0; tab <= 10; ++tab) {
        host->sortPrintData(tab, 1);
        for (const QString& line : host->listMainLines()) {
            // A line: the reading and the column texts, then the index number (with a leading
            // blank) and the group mark, each followed by a tab. Counted from the end, so that
            // the number of columns does not matter.
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 3)
                continue;
            const int idx = fields[fields.size() - 3].trimmed().toInt();
            if (idx <= 0)
                continue;
            if (idx < 16384) {
                if (nextKojin < kojinSortIdx.size())
                    kojinSortIdx[nextKojin++] = int16_t(idx);
            } else if (nextGroup < groupSortIdx.size()) {
                groupSortIdx[nextGroup++] = int16_t(idx);
            }
        }
        host->clearListMain();
    }
    host->sortPrintData(remembered, 0);
}

int16_t writeTableAsCsv(const QString& path)
{
    int16_t kind = 0;
    (void)VN_IniInfoGetCSVWriteKind(kind);
    if (kind != 1)
        return VN_CSVWrite(path);
    kojinSortIdx.fill(0, 1025);
    groupSortIdx.fill(0, 1025);
    makeKanaOrder();
    const int16_t result = VN_CSVSortWrite(path, kojinSortIdx.constData() + 1, groupSortIdx.constData() + 1);
    kojinSortIdx.fill(0, 2);
    groupSortIdx.fill(0, 2);
    return result;
}
