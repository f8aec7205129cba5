// Where a window goes beside another so that the other stays in view as far as the screen
// allows.
#include "testsupport.h"
#include "ui/placement.h"

#include <QRect>
#include <QTest>

// Checks the window placement function against a table of hand-worked positions. Qt Test runs the
// `_data` slot first, then calls the slot of the same name once per row, which fetches the columns
// by name.
class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void besidePosition_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("other");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("at");
        const QRect wide(0, 0, 1920, 1050);
        const QRect small(0, 0, 800, 600);
        const QSize group(471, 426);
        QTest::newRow("room at the right") << wide << QRect(768, 300, 383, 313) << group << QPoint(1151, 300);
        QTest::newRow("room only at the left") << wide << QRect(1500, 300, 383, 313) << group << QPoint(1029, 300);
        // Right needs 591 + 471 = 1062 > 800 and left 208 - 471 < 0, so x is 800 - 471 = 329.
        QTest::newRow("no room: centred, the right edge") << small << QRect(208, 143, 383, 313) << group << QPoint(329, 143);
        QTest::newRow("no room: its left part stays in view") << small << QRect(30, 20, 383, 313) << group << QPoint(329, 20);
        // At x 329 the window would hide all of 417 to 799; at 0 it ends at 471, leaving 329
        // pixels visible.
        QTest::newRow("no room, its left edge covered anyway: the most in view") << small << QRect(417, 20, 383, 313) << group << QPoint(0, 20);
        // 900 + 426 passes 1050, so y becomes 1050 - 426 = 624.
        QTest::newRow("top kept inside the area") << wide << QRect(0, 900, 383, 140) << group << QPoint(383, 624);
        QTest::newRow("area not at the origin") << QRect(100, 30, 1000, 700) << QRect(100, 30, 383, 313) << group << QPoint(483, 30);
        QTest::newRow("maximized other: the right edge") << small << small << group << QPoint(329, 0);
    }
    void besidePosition()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, other);
        QFETCH(QSize, size);
        QFETCH(QPoint, at);
        // The leading `::` is needed because this slot's own name hides the free function.
        QCOMPARE(::besidePosition(area, other, size), at);
    }
};

KARUMIO_TEST_MAIN(PlacementTest)
#include "tst_placement.moc"
