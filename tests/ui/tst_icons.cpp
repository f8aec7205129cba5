// The program's pictures: every picture exists at its sizes, is drawn (not blank), is its own,
// and keeps its straight edges on whole pixels.
#include "testsupport.h"
#include "ui/icons.h"

#include <QImageReader>
#include <QSet>
#include <QtTest>

namespace {

struct Coverage {
    int opaque = 0;       // alpha 255
    int partial = 0;      // 0 < alpha < 255
    int colours = 0;      // distinct colours of the visible pixels
};

Coverage coverage(const QImage& source)
{
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    Coverage c;
    QSet<QRgb> colours;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            const int a = qAlpha(p);
            if (a == 255)
                ++c.opaque;
            else if (a > 0)
                ++c.partial;
            if (a > 0)
                colours.insert(p);
        }
    }
    c.colours = colours.size();
    return c;
}

// A picture is drawn when at least a tenth of it is covered and it has some colours to it.
void verifyDrawn(const QImage& img, const char* what)
{
    const Coverage c = coverage(img);
    const int area = img.width() * img.height();
    QVERIFY2(c.opaque + c.partial >= area / 10, what);
    QVERIFY2(c.colours >= 3, what);
}

}  // namespace

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    void toolbarFaces_data()
    {
        QTest::addColumn<int>("button");
        for (int i = tbNewTable; i <= tbHelp; ++i)
            QTest::newRow(qPrintable(QStringLiteral("button %1").arg(i))) << i;
    }

    void toolbarFaces()
    {
        QFETCH(int, button);
        const QIcon icon = toolbarIcon(button);
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (int s : {16, 24, 32}) {
            QVERIFY2(sizes.contains(QSize(s, s)), qPrintable(QString::number(s)));
            const QPixmap pm = icon.pixmap(QSize(s, s));
            QCOMPARE(pm.size(), QSize(s, s));
            verifyDrawn(pm.toImage(), qPrintable(QStringLiteral("size %1").arg(s)));
        }
    }

    void toolbarFacesDifferFromEachOther()
    {
        for (int size : {16, 24}) {
            for (int i = tbNewTable; i <= tbHelp; ++i) {
                for (int j = i + 1; j <= tbHelp; ++j) {
                    QVERIFY2(toolbarPixmap(i, size).toImage() != toolbarPixmap(j, size).toImage(),
                             qPrintable(QStringLiteral("%1 and %2 at %3").arg(i).arg(j).arg(size)));
                }
            }
        }
    }

    void unknownPicturesAreNull()
    {
        QVERIFY(toolbarIcon(0).isNull());
        QVERIFY(toolbarIcon(11).isNull());
        QVERIFY(toolbarPixmap(-1, 16).isNull());
        QVERIFY(toolbarPixmap(tbCopy, 4).isNull());
        QVERIFY(appPixmap(0).isNull());
    }

    void straightEdgesAreCrisp()
    {
        // The copy face is made of rectangles only: at every offered size each pixel is either
        // fully drawn or empty, so nothing was scaled or placed between pixels.
        for (int s : {16, 24, 32, 48}) {
            const Coverage c = coverage(toolbarPixmap(tbCopy, s).toImage());
            QVERIFY2(c.partial == 0, qPrintable(QStringLiteral("size %1: %2 blurred pixels").arg(s).arg(c.partial)));
            QVERIFY(c.opaque > 0);
        }
    }

    void groupMarkFitsItsCell()
    {
        const QPixmap pm = groupIcon();
        QCOMPARE(pm.size(), QSize(20, 16));
        const QImage img = pm.toImage();
        verifyDrawn(img, "group mark");
        // The row's colour shows around the figures.
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(img.pixel(19, 0)), 0);
    }

    void applicationPictures()
    {
        const QIcon icon = appIcon();
        QVERIFY(!icon.isNull());
        for (int s : {16, 24, 32, 48, 64, 128, 256}) {
            QVERIFY2(icon.availableSizes().contains(QSize(s, s)), qPrintable(QString::number(s)));
            verifyDrawn(icon.pixmap(QSize(s, s)).toImage(), qPrintable(QStringLiteral("app %1").arg(s)));
        }
        const QPixmap about = aboutPicture();
        QCOMPARE(about.size(), QSize(64, 64));
        verifyDrawn(about.toImage(), "about picture");
    }

    void carriedPicturesAreTheFigures_data()
    {
        QTest::addColumn<QPixmap>("carried");
        QTest::addColumn<QPixmap>("drawn");
        for (int i = tbNewTable; i <= tbHelp; ++i) {
            for (int size : kToolbarSizes)
                QTest::newRow(qPrintable(QStringLiteral("button %1 at %2").arg(i).arg(size)))
                    << toolbarIcon(i).pixmap(QSize(size, size)) << drawnToolbarPixmap(i, size);
        }
        for (int size : kAppSizes)
            QTest::newRow(qPrintable(QStringLiteral("window icon at %1").arg(size)))
                << appIcon().pixmap(QSize(size, size)) << drawnAppPixmap(size);
        QTest::newRow("group mark") << groupIcon() << drawnGroupIcon();
    }
    void carriedPicturesAreTheFigures()
    {
        // The PNG files built into the program are the figures as drawn now: a figure changed
        // without running tool_drawicons fails here.
        QFETCH(QPixmap, carried);
        QFETCH(QPixmap, drawn);
        QCOMPARE(carried.size(), drawn.size());
        QCOMPARE(carried.toImage().convertToFormat(QImage::Format_ARGB32),
                 drawn.toImage().convertToFormat(QImage::Format_ARGB32));
    }

    void iconsGiveEverySizeAndAGreyedFace()
    {
        const QIcon icon = toolbarIcon(tbPaste);
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
        // A size between the carried ones comes from the next larger one, scaled down.
        QCOMPARE(icon.pixmap(QSize(20, 20)).size(), QSize(20, 20));
        QCOMPARE(icon.pixmap(QSize(64, 64)).size(), QSize(48, 48));
        // A disabled button shows its face without colour.
        const QImage normal = icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage greyed = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(greyed.size(), normal.size());
        QVERIFY(greyed != normal);
        int coloured = 0;
        for (int y = 0; y < greyed.height(); ++y) {
            for (int x = 0; x < greyed.width(); ++x) {
                const QColor c = QColor::fromRgba(greyed.pixel(x, y));
                if (c.alpha() > 0 && c.hsvSaturation() > 40)
                    ++coloured;
            }
        }
        QCOMPARE(coloured, 0);
    }

    void sizesNotCarriedAreDrawn()
    {
        QCOMPARE(toolbarPixmap(tbSearch, 20).size(), QSize(20, 20));
        QCOMPARE(toolbarPixmap(tbSearch, 20).toImage(), drawnToolbarPixmap(tbSearch, 20).toImage());
        QCOMPARE(appPixmap(40).toImage(), drawnAppPixmap(40).toImage());
    }

    void desktopIconIsValidSvg()
    {
        if (!QImageReader::supportedImageFormats().contains("svg"))
            QSKIP("Qt's SVG image plugin is not installed");
        QImageReader reader(QStringLiteral(KARUMIO_SOURCE_DIR "/packaging/karumio.svg"));
        reader.setScaledSize(QSize(64, 64));
        const QImage img = reader.read();
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        verifyDrawn(img, "karumio.svg");
    }
};

KARUMIO_TEST_MAIN(TestIcons)
#include "tst_icons.moc"
