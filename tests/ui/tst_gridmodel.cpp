// Rows that a source makes when they are asked for: a long listing makes only the rows that are
// read, keeps a bounded number of them made, and a change among them keeps every row's text.
#include "ui/gridmodel.h"

#include <QTest>

namespace {

// A source of n rows of two columns, "r<row>" and "x", that counts the rows it made.
GridModel::RowSource countingSource(int& made)
{
    return [&made](int row) {
        ++made;
        GridModel::Row r;
        r.texts = {QStringLiteral("r%1").arg(row), QStringLiteral("x")};
        r.pictures = {0, 0};
        return r;
    };
}

QStringList firstColumn(const GridModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.text(r, 0);
    return out;
}

QStringList expected(int n, int blanks)
{
    QStringList out;
    for (int r = 0; r < n; ++r)
        out << QStringLiteral("r%1").arg(r);
    for (int r = 0; r < blanks; ++r)
        out << QString();
    return out;
}

} // namespace

class GridModelTest : public QObject {
    Q_OBJECT

private slots:
    void makesOnlyTheRowsAskedFor()
    {
        GridModel m;
        m.setColumnCount(2);
        int made = 0;
        m.setSourcedRows(2048, countingSource(made), 2050);
        QCOMPARE(m.rowCount(), 2050);
        QCOMPARE(made, 0);
        QCOMPARE(m.data(m.index(700, 0), Qt::DisplayRole).toString(), QStringLiteral("r700"));
        QCOMPARE(m.text(5, 1), QStringLiteral("x"));
        QCOMPARE(m.text(700, 0), QStringLiteral("r700"));
        QCOMPARE(made, 2);   // a row read again is not made again
        QCOMPARE(m.text(2049, 0), QString());   // the blank rows after the listing
    }

    void keepsABoundedNumberMade()
    {
        GridModel m;
        m.setColumnCount(2);
        int made = 0;
        m.setSourcedRows(2048, countingSource(made));
        QCOMPARE(firstColumn(m), expected(2048, 0));
        QCOMPARE(made, 2048);
        // Reading everything once more makes every row again: no more than the bound stayed.
        QCOMPARE(firstColumn(m), expected(2048, 0));
        QCOMPARE(made, 4096);
        // Rows within the bound stay made while read in turn.
        made = 0;
        for (int pass = 0; pass < 3; ++pass)
            for (int r = 0; r < 40; ++r)
                QCOMPARE(m.text(r, 0), QStringLiteral("r%1").arg(r));
        QVERIFY(made <= 40);
    }

    void changesKeepEveryRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("text set") << QStringLiteral("text");
        QTest::newRow("picture set") << QStringLiteral("picture");
        QTest::newRow("row inserted") << QStringLiteral("insert");
        QTest::newRow("row removed") << QStringLiteral("remove");
        QTest::newRow("column added") << QStringLiteral("columns");
    }
    void changesKeepEveryRow()
    {
        QFETCH(QString, change);
        GridModel m;
        m.setColumnCount(2);
        int made = 0;
        m.setSourcedRows(1000, countingSource(made), 1002);
        QCOMPARE(m.text(3, 0), QStringLiteral("r3"));
        QStringList want = expected(1000, 2);
        if (change == QLatin1String("text")) {
            m.setText(10, 1, QStringLiteral("set"));
            QCOMPARE(m.text(10, 1), QStringLiteral("set"));
        } else if (change == QLatin1String("picture")) {
            m.setPicture(10, 1, 1);
            QVERIFY(m.hasPicture(10, 1));
        } else if (change == QLatin1String("insert")) {
            m.insertBlankRow(10);
            want.insert(10, QString());
        } else if (change == QLatin1String("remove")) {
            m.removeDataRow(10);
            want.removeAt(10);
        } else {
            m.setColumnCount(3);
            QCOMPARE(m.text(999, 2), QString());
        }
        // Every row was made once, and keeps its text without its source from then on.
        QCOMPARE(made, 1000);
        QCOMPARE(firstColumn(m), want);
        QCOMPARE(firstColumn(m), want);
        QCOMPARE(made, 1000);
    }

    void fewerRowsCutTheSource()
    {
        GridModel m;
        m.setColumnCount(2);
        int made = 0;
        m.setSourcedRows(100, countingSource(made));
        m.setRowCount(10);
        m.setRowCount(12);
        QCOMPARE(firstColumn(m), expected(10, 2));
        QCOMPARE(made, 10);
        // Rows handed over whole replace the source.
        m.setRows({GridModel::Row{{QStringLiteral("a"), QStringLiteral("b")}, {0, 0}}});
        QCOMPARE(firstColumn(m), QStringList{QStringLiteral("a")});
        QCOMPARE(made, 10);
    }
};

QTEST_MAIN(GridModelTest)
#include "tst_gridmodel.moc"
