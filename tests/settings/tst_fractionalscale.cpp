// At a desktop scale of 1.5 the boxes with a scroll area (the department box of the entry
// windows, the lists of the settings dialogs) keep the right and bottom lines of their frame.
// The program runs with the scale set before the application starts.
#include "settings/codelist.h"
#include "testsupport.h"
#include "ui/appsetup.h"
#include "ui/deptedit.h"
#include "ui/devicepixels.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include <memory>

class FractionalScaleTest : public QObject {
    Q_OBJECT

    // True when the device column x (or row y) of the picture, in the middle of the box, is
    // darker than the white inside of the box: a line of the frame.
    static bool darkColumn(const QImage& img, int x)
    {
        return qGray(img.pixel(x, img.height() / 2)) < 200;
    }
    static bool darkRow(const QImage& img, int y)
    {
        return qGray(img.pixel(img.width() / 2, y)) < 200;
    }

private slots:
    void framesStayWhole_data()
    {
        QTest::addColumn<int>("kind");   // 0 department box, 1 code list
        QTest::addColumn<int>("chars");
        for (int chars = 20; chars <= 23; ++chars) {
            QTest::addRow("department box, %d characters", chars) << 0 << chars;
            QTest::addRow("code list, %d characters", chars) << 1 << chars;
        }
    }
    void framesStayWhole()
    {
        QFETCH(int, kind);
        QFETCH(int, chars);
        QCOMPARE(qApp->devicePixelRatio(), 1.5);
        std::unique_ptr<QAbstractScrollArea> box;
        if (kind == 0) {
            auto* dept = new DeptEdit;
            dept->setFont(gothicFont(9));
            dept->setVisibleChars(chars);
            box.reset(dept);
        } else {
            auto* list = new FramedListWidget;
            list->setFont(gothicFont(9));
            sizeCodeList(list, 6, chars);
            box.reset(list);
        }
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const QImage img = box->grab().toImage();
        QVERIFY(img.width() > 20 && img.height() > 20);
        // The frame's line lies in the last two device pixels on the right and at the bottom
        // (a line of one logical pixel covers one or two of them).
        const int w = img.width();
        const int h = img.height();
        QVERIFY2(darkColumn(img, w - 1) || darkColumn(img, w - 2), qPrintable(QString::number(box->width())));
        QVERIFY2(darkRow(img, h - 1) || darkRow(img, h - 2), qPrintable(QString::number(box->height())));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", "1.5");
    TestEnvironment::isolate();
    QApplication app(argc, argv);
    setUpApplication();
    FractionalScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fractionalscale.moc"
