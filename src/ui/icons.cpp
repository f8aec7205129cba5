#include "ui/icons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Colours shared by the pictures.
const QColor paperWhite(0xff, 0xff, 0xff);
const QColor paperEdge(0x6d, 0x78, 0x86);
const QColor paperLine(0x7f, 0xa5, 0xd6);
const QColor folderBack(0xe0, 0xa8, 0x2e);
const QColor folderFront(0xf7, 0xcf, 0x62);
const QColor folderEdge(0x8f, 0x62, 0x0e);
const QColor personFill(0x3a, 0x7b, 0xd0);
const QColor personEdge(0x1c, 0x4a, 0x8a);
const QColor personBackFill(0x8c, 0xb8, 0xea);
const QColor personBackEdge(0x3f, 0x6f, 0xae);
const QColor plusFill(0x3c, 0xb0, 0x4a);
const QColor plusEdge(0x1d, 0x6b, 0x27);

// A picture of `size` pixels addressed in units of a square design grid (16 or 32 units). Edges
// of rectangles fall on whole pixels; outlines are `stroke` pixels wide.
class Canvas {
public:
    Canvas(QPainter& painter, int size, double grid, double stroke)
        : p(painter), size_(size), u_(size / grid), t_(stroke)
    {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
    }

    QPainter& p;

    double t() const { return t_; }
    int size() const { return size_; }
    // A grid position in pixels, on a pixel edge.
    double at(double g) const { return std::round(g * u_); }
    // A grid length in pixels, not snapped.
    double len(double g) const { return g * u_; }

    QRectF rect(double x, double y, double w, double h) const
    {
        const double x0 = at(x), y0 = at(y);
        const double x1 = std::max(at(x + w), x0 + 1), y1 = std::max(at(y + h), y0 + 1);
        return QRectF(x0, y0, x1 - x0, y1 - y0);
    }

    void fill(double x, double y, double w, double h, const QColor& c) { p.fillRect(rect(x, y, w, h), c); }

    // A rectangle with an outline of one stroke.
    void box(double x, double y, double w, double h, const QColor& inside, const QColor& edge)
    {
        const QRectF outer = rect(x, y, w, h);
        p.fillRect(outer, edge);
        const QRectF inner = outer.adjusted(t_, t_, -t_, -t_);
        if (inner.width() > 0 && inner.height() > 0)
            p.fillRect(inner, inside);
    }

    void roundBox(double x, double y, double w, double h, double radius, const QColor& inside,
                  const QColor& edge)
    {
        const QRectF outer = rect(x, y, w, h);
        const double r = len(radius);
        QPainterPath o;
        o.addRoundedRect(outer, r, r);
        p.fillPath(o, edge);
        const QRectF inner = outer.adjusted(t_, t_, -t_, -t_);
        if (inner.width() > 0 && inner.height() > 0) {
            QPainterPath i;
            const double ri = std::max(0.0, r - t_);
            i.addRoundedRect(inner, ri, ri);
            p.fillPath(i, inside);
        }
    }

    // A polygon given by its corners on the grid and, for each corner, the direction (−1, 0 or 1
    // per axis) towards the inside; the outline is the band between the two.
    void polygon(const std::vector<QPointF>& corners, const std::vector<QPointF>& inward,
                 const QColor& inside, const QColor& edge)
    {
        QPolygonF outer, inner;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            const QPointF c(at(corners[k].x()), at(corners[k].y()));
            outer << c;
            inner << c + inward[k] * t_;
        }
        QPainterPath o;
        o.addPolygon(outer);
        o.closeSubpath();
        p.fillPath(o, edge);
        QPainterPath i;
        i.addPolygon(inner);
        i.closeSubpath();
        p.fillPath(i, inside);
    }

    // An ellipse inside the grid rectangle, with an outline of one stroke.
    void ellipse(double x, double y, double w, double h, const QColor& inside, const QColor& edge)
    {
        const QRectF outer(len(x), len(y), len(w), len(h));
        QPainterPath o;
        o.addEllipse(outer);
        p.fillPath(o, edge);
        QPainterPath i;
        i.addEllipse(outer.adjusted(t_, t_, -t_, -t_));
        p.fillPath(i, inside);
    }

    // A straight stroke between two grid points, `width` grid units wide, with round ends.
    void stroke(double x1, double y1, double x2, double y2, double width, const QColor& c)
    {
        p.save();
        p.setPen(QPen(c, std::max(1.0, len(width)), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(len(x1), len(y1)), QPointF(len(x2), len(y2)));
        p.restore();
    }

    // A horizontal line one stroke high from grid x1 to x2 at grid y.
    void hline(double x1, double x2, double y, const QColor& c)
    {
        p.fillRect(QRectF(at(x1), at(y), at(x2) - at(x1), t_), c);
    }

    // A vertical line one stroke wide at grid x from grid y1 to y2.
    void vline(double x, double y1, double y2, const QColor& c)
    {
        p.fillRect(QRectF(at(x), at(y1), t_, at(y2) - at(y1)), c);
    }

private:
    int size_;
    double u_;
    double t_;
};

double strokeFor(int size)
{
    return std::max(1.0, std::floor(size / 16.0 + 0.25));
}

QPixmap blankPixmap(int width, int height)
{
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    return pm;
}

// ---- Parts used by several pictures ------------------------------------------------------------

// A sheet of paper with a folded corner and `rows` ruled lines (16-unit grid).
void drawPage(Canvas& c, double x, double y, double w, double h, int rows)
{
    const double fold = std::min(3.0, w / 3);
    c.polygon({{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}},
              {{1, 1}, {-0.4, 1}, {-1, 0.4}, {-1, -1}, {1, -1}}, paperWhite, paperEdge);
    // The folded corner.
    c.polygon({{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}},
              {{0, 0}, {0, 0}, {0, 0}}, paperEdge, paperEdge);
    const double step = (h - 4) / (rows + 1);
    for (int r = 1; r <= rows; ++r)
        c.hline(x + 2, x + w - 2, y + 2 + step * r, paperLine);
}

// A person seen from the front: head and shoulders, in a box of w × h grid units whose bottom is
// cut straight.
void drawPerson(Canvas& c, double x, double y, double w, double h, const QColor& inside,
                const QColor& edge)
{
    // Head and body on whole pixels, so that the small figures stay sharp.
    const double t = c.t();
    const double left = c.at(x), right = c.at(x + w), top = c.at(y), bottom = c.at(y + h);
    const double headSize = std::max(3.0, std::round((right - left) * 0.56));
    const double headLeft = std::round((left + right - headSize) / 2);
    QPainterPath head;
    head.addEllipse(QRectF(headLeft, top, headSize, headSize));
    c.p.fillPath(head, edge);
    QPainterPath headInside;
    headInside.addEllipse(QRectF(headLeft + t, top + t, headSize - 2 * t, headSize - 2 * t));
    c.p.fillPath(headInside, inside);

    const double bodyTop = std::round(top + headSize * 0.92);
    const QRectF bodyRect(left, bodyTop, right - left, (bottom - bodyTop) * 2);
    QPainterPath cut;
    cut.addRect(QRectF(0, 0, c.size() * 2.0, bottom));
    QPainterPath body;
    body.addEllipse(bodyRect);
    c.p.fillPath(body.intersected(cut), edge);
    QPainterPath innerCut;
    innerCut.addRect(QRectF(0, 0, c.size() * 2.0, bottom - t));
    QPainterPath bodyInside;
    bodyInside.addEllipse(bodyRect.adjusted(t, t, -t, -t));
    c.p.fillPath(bodyInside.intersected(innerCut), inside);
}

// A green plus sign in a square of `s` grid units.
void drawPlus(Canvas& c, double x, double y, double s)
{
    const double bar = s / 3;
    c.fill(x, y + bar, s, bar, plusEdge);
    c.fill(x + bar, y, bar, s, plusEdge);
    const double t = c.t();
    const QRectF h = c.rect(x, y + bar, s, bar).adjusted(t, t, -t, -t);
    const QRectF v = c.rect(x + bar, y, bar, s).adjusted(t, t, -t, -t);
    c.p.fillRect(h, plusFill);
    c.p.fillRect(v, plusFill);
}

// ---- Toolbar faces (16-unit grid) ---------------------------------------------------------------

void drawNewTable(Canvas& c)
{
    drawPage(c, 3, 0, 11, 16, 3);
    // A small sparkle: the table is new.
    const QColor star(0xf5, 0xc2, 0x1b), starEdge(0xb0, 0x78, 0x00);
    c.polygon({{3.5, 0}, {4.6, 2.4}, {7, 3.5}, {4.6, 4.6}, {3.5, 7}, {2.4, 4.6}, {0, 3.5}, {2.4, 2.4}},
              {{0, 1.4}, {-0.4, 0.4}, {-1.4, 0}, {-0.4, -0.4}, {0, -1.4}, {0.4, -0.4}, {1.4, 0}, {0.4, 0.4}},
              star, starEdge);
}

void drawOpenTable(Canvas& c)
{
    // Back of the folder with its tab.
    c.polygon({{0, 2}, {5, 2}, {6, 3}, {14, 3}, {14, 14}, {0, 14}},
              {{1, 1}, {-0.4, 1}, {-0.4, 1}, {-1, 1}, {-1, -1}, {1, -1}}, folderBack, folderEdge);
    // A page of the table inside.
    c.box(3, 1, 9, 8, paperWhite, paperEdge);
    c.hline(5, 10, 4, paperLine);
    c.hline(5, 10, 6, paperLine);
    // Front flap, opened towards the viewer.
    c.polygon({{3, 7}, {16, 7}, {13, 14}, {0, 14}}, {{0.6, 1}, {-1.4, 1}, {-0.6, -1}, {1.4, -1}},
              folderFront, folderEdge);
}

void drawPrint(Canvas& c)
{
    const QColor body(0xd2, 0xd6, 0xdc), bodyEdge(0x4b, 0x53, 0x5e), slot(0x3b, 0x42, 0x4c);
    c.box(4, 0, 8, 7, paperWhite, paperEdge);
    c.hline(6, 10, 3, paperLine);
    c.roundBox(0, 6, 16, 7, 1.5, body, bodyEdge);
    c.fill(3, 10, 10, 1, slot);
    c.fill(12, 7.5, 2, 1.5, QColor(0x3c, 0xb0, 0x4a));
    c.box(3, 11, 10, 5, paperWhite, paperEdge);
    c.hline(5, 11, 13, paperLine);
}

void drawCopy(Canvas& c)
{
    c.box(1, 0, 9, 11, paperWhite, paperEdge);
    c.hline(3, 8, 3, paperLine);
    c.hline(3, 8, 5, paperLine);
    c.box(6, 5, 9, 11, paperWhite, paperEdge);
    c.hline(8, 13, 8, paperLine);
    c.hline(8, 13, 10, paperLine);
    c.hline(8, 13, 12, paperLine);
}

void drawPaste(Canvas& c)
{
    const QColor board(0xc0, 0x86, 0x45), boardEdge(0x6e, 0x45, 0x1c);
    const QColor clip(0x9a, 0xa0, 0xa8), clipEdge(0x4b, 0x53, 0x5e);
    c.roundBox(1, 2, 11, 14, 1, board, boardEdge);
    c.box(4, 0, 5, 4, clip, clipEdge);
    c.box(7, 6, 9, 10, paperWhite, paperEdge);
    c.hline(9, 14, 9, paperLine);
    c.hline(9, 14, 11, paperLine);
    c.hline(9, 14, 13, paperLine);
}

void drawNewKojin(Canvas& c)
{
    drawPerson(c, 0.5, 0.5, 11, 15, personFill, personEdge);
    drawPlus(c, 10, 9, 6);
}

void drawNewGroup(Canvas& c)
{
    drawPerson(c, 6, 0, 9, 11, personBackFill, personBackEdge);
    drawPerson(c, 0, 3, 10, 13, personFill, personEdge);
    drawPlus(c, 10, 10, 6);
}

void drawAddMember(Canvas& c)
{
    // The group on the right, the arrow bringing one more member from the left.
    drawPerson(c, 9, 0, 7, 9, personBackFill, personBackEdge);
    drawPerson(c, 6, 5, 8, 11, personFill, personEdge);
    const QColor arrow(0xf0, 0x8a, 0x1c), arrowEdge(0x9a, 0x4f, 0x00);
    c.polygon({{0, 6}, {3, 6}, {3, 3}, {8, 8.5}, {3, 14}, {3, 11}, {0, 11}},
              {{1, 1}, {1, 1}, {1, 2.2}, {-1.6, 0}, {1, -2.2}, {1, -1}, {1, -1}}, arrow, arrowEdge);
}

void drawSearch(Canvas& c)
{
    const QColor handle(0x7a, 0x4b, 0x1e);
    c.stroke(10.5, 10.5, 14.5, 14.5, 3.2, handle);
    const QColor glass(0xd4, 0xe9, 0xff), ring(0x3b, 0x42, 0x4c);
    const QRectF outer(c.len(0.5), c.len(0.5), c.len(11), c.len(11));
    QPainterPath o;
    o.addEllipse(outer);
    c.p.fillPath(o, ring);
    const double rim = std::max(1.0, std::round(c.len(1.6)));
    QPainterPath i;
    i.addEllipse(outer.adjusted(rim, rim, -rim, -rim));
    c.p.fillPath(i, glass);
    // A highlight on the glass.
    c.p.save();
    c.p.setPen(QPen(paperWhite, std::max(1.0, c.len(1.2)), Qt::SolidLine, Qt::RoundCap));
    c.p.drawArc(outer.adjusted(rim * 2, rim * 2, -rim * 2, -rim * 2), 100 * 16, 70 * 16);
    c.p.restore();
}

void drawHelp(Canvas& c)
{
    c.ellipse(0.5, 0.5, 15, 15, QColor(0x2f, 0x6f, 0xd0), QColor(0x16, 0x40, 0x86));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(std::max(6, int(std::round(c.len(12.5)))));
    f.setStyleStrategy(QFont::PreferAntialias);
    c.p.save();
    c.p.setFont(f);
    c.p.setPen(paperWhite);
    c.p.drawText(QRectF(0, c.len(0.5), c.size(), c.size()), Qt::AlignCenter, QStringLiteral("?"));
    c.p.restore();
}

using DrawFn = void (*)(Canvas&);

DrawFn toolbarDrawer(int i)
{
    switch (i) {
    case tbNewTable: return drawNewTable;
    case tbOpenTable: return drawOpenTable;
    case tbPrint: return drawPrint;
    case tbCopy: return drawCopy;
    case tbPaste: return drawPaste;
    case tbNewKojin: return drawNewKojin;
    case tbNewGroup: return drawNewGroup;
    case tbAddMember: return drawAddMember;
    case tbSearch: return drawSearch;
    case tbHelp: return drawHelp;
    default: return nullptr;
    }
}

// ---- Application picture (32-unit grid) ----------------------------------------------------------

void drawFaxMachine(Canvas& c, bool detailed)
{
    const QColor body(0xe3, 0xe7, 0xec), bodyEdge(0x3d, 0x47, 0x54);
    const QColor handset(0x3b, 0x45, 0x52), screen(0xa6, 0xd8, 0x9c), key(0xff, 0xff, 0xff);
    const QColor start(0x3a, 0xa6, 0x55);
    const QColor tabs[3] = {QColor(0xe0, 0x5a, 0x4f), QColor(0xf2, 0xb2, 0x33), QColor(0x4a, 0xa3, 0xdf)};

    // The destination list leaving the machine, with index tabs on its edge.
    c.box(9, 1, 16, 14, paperWhite, paperEdge);
    for (int k = 0; k < 3; ++k)
        c.box(24.5, 2.5 + k * 3.5, 3, 3, tabs[k], paperEdge);
    if (detailed) {
        // A header row and a column rule, as in the list of the main window.
        c.fill(11, 3, 12, 2, paperLine);
        c.vline(15.5, 3, 13.5, paperLine);
        for (int r = 0; r < 3; ++r)
            c.hline(11, 23, 7 + r * 2.5, paperLine);
    } else {
        for (int r = 0; r < 4; ++r)
            c.hline(11.5, 22.5, 4.5 + r * 2.5, paperLine);
    }

    // The body.
    c.roundBox(1, 12, 30, 18, 2.5, body, bodyEdge);
    c.fill(8, 13, 19, 2, bodyEdge);
    // Handset on the left.
    c.roundBox(3, 15, 5, 13, 2, handset, handset);
    // Display, keys and the start button.
    c.box(11, 17, 11, 4, screen, bodyEdge);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            c.box(11 + col * 4, 23 + row * 3, 3, 2.5, key, bodyEdge);
    c.roundBox(24, 17, 5, 10, 1.5, start, bodyEdge);
}

}  // namespace

QPixmap drawnToolbarPixmap(int i, int size)
{
    const DrawFn draw = toolbarDrawer(i);
    if (!draw || size < 8)
        return QPixmap();
    QPixmap pm = blankPixmap(size, size);
    QPainter p(&pm);
    Canvas c(p, size, 16, strokeFor(size));
    draw(c);
    return pm;
}

QPixmap drawnGroupIcon()
{
    // Drawn for its cell: 20 × 16 pixels, three people of a group.
    QPixmap pm = blankPixmap(20, 16);
    QPainter p(&pm);
    Canvas c(p, 16, 16, 1);
    // Colours of their own, so that the mark also stands out on a highlighted row.
    const QColor backFill(0x86, 0xcc, 0x94), backEdge(0x2c, 0x72, 0x3e);
    const QColor frontFill(0xf4, 0xa7, 0x3a), frontEdge(0x8c, 0x50, 0x06);
    drawPerson(c, 0, 1, 8, 10, backFill, backEdge);
    drawPerson(c, 12, 1, 8, 10, backFill, backEdge);
    drawPerson(c, 5, 3, 10, 13, frontFill, frontEdge);
    return pm;
}

QPixmap drawnAppPixmap(int size)
{
    if (size < 8)
        return QPixmap();
    QPixmap pm = blankPixmap(size, size);
    QPainter p(&pm);
    Canvas c(p, size, 32, std::max(1.0, std::floor(size / 28.0 + 0.25)));
    drawFaxMachine(c, size >= 48);
    return pm;
}

QString shippedPictureName(const QString& picture, int size)
{
    return size > 0 ? QStringLiteral("%1-%2.png").arg(picture).arg(size) : picture + QStringLiteral(".png");
}

// ---- The pictures as the program shows them ----------------------------------------------------

// The PNG files are compiled into a static library: their registration is asked for here, or
// the linker would leave it out.
static bool registerIconFiles()
{
    Q_INIT_RESOURCE(icons);
    return true;
}

namespace {

// The pictures at the sizes the program offers are built into it as PNG files, drawn once by
// tool_drawicons from the figures above: starting the program decodes only the sizes that are
// shown. Other sizes are drawn when asked for.
QString shippedPath(const QString& picture, int size)
{
    return QStringLiteral(":/icons/") + shippedPictureName(picture, size);
}

QPixmap shipped(const QString& picture, int size)
{
    static const bool registered = registerIconFiles();
    Q_UNUSED(registered);
    QPixmap pm;
    if (QFile::exists(shippedPath(picture, size)))
        pm.load(shippedPath(picture, size), "PNG");
    return pm;
}

QString toolbarName(int i)
{
    return QStringLiteral("toolbar%1").arg(i);
}

// An icon over the carried files of one picture that reads a size only when it is first shown
// (an icon made with QIcon::addFile reads every size at once).
class CarriedIconEngine : public QIconEngine {
public:
    CarriedIconEngine(QString picture, QList<int> sizes)
        : picture_(std::move(picture))
        , sizes_(std::move(sizes))
    {
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = fittingSize(size);
        return QSize(side, side).scaled(size, Qt::KeepAspectRatio).boundedTo(QSize(side, side));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty())
            return QPixmap();
        const QString key = QStringLiteral("karumio-icon-%1-%2-%3x%4")
                                .arg(picture_)
                                .arg(int(mode))
                                .arg(actual.width())
                                .arg(actual.height());
        QPixmap pm;
        if (QPixmapCache::find(key, &pm))
            return pm;
        pm = shipped(picture_, fittingSize(size));
        if (pm.size() != actual)
            pm = pm.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Disabled and selected faces are made by the style from the normal one, as for any
        // icon of the toolkit.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption opt;
            opt.palette = QGuiApplication::palette();
            if (QStyle* style = QApplication::style()) {
                const QPixmap generated = style->generatedIconPixmap(mode, pm, &opt);
                if (!generated.isNull())
                    pm = generated;
            }
        }
        QPixmapCache::insert(key, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> out;
        for (int side : sizes_)
            out << QSize(side, side);
        return out;
    }

    QIconEngine* clone() const override { return new CarriedIconEngine(picture_, sizes_); }
    QString key() const override { return QStringLiteral("karumio-carried"); }

private:
    // The smallest carried size that covers `size`, else the largest.
    int fittingSize(const QSize& size) const
    {
        const int want = std::max(size.width(), size.height());
        for (int side : sizes_) {
            if (side >= want)
                return side;
        }
        return sizes_.isEmpty() ? 0 : sizes_.last();
    }

    QString picture_;
    QList<int> sizes_;
};

} // namespace

QPixmap toolbarPixmap(int i, int size)
{
    if (!toolbarDrawer(i) || size < 8)
        return QPixmap();
    const QPixmap pm = shipped(toolbarName(i), size);
    return pm.isNull() ? drawnToolbarPixmap(i, size) : pm;
}

QIcon toolbarIcon(int i)
{
    if (!toolbarDrawer(i))
        return QIcon();
    return QIcon(new CarriedIconEngine(toolbarName(i), QList<int>(std::begin(kToolbarSizes), std::end(kToolbarSizes))));
}

QPixmap groupIcon()
{
    // Read once; every listing shows the same picture. Kept to the end of the process, past
    // the application object.
    static const QPixmap* const picture = [] {
        const QPixmap pm = shipped(QStringLiteral("group"), 0);
        return new QPixmap(pm.isNull() ? drawnGroupIcon() : pm);
    }();
    return *picture;
}

QPixmap appPixmap(int size)
{
    if (size < 8)
        return QPixmap();
    const QPixmap pm = shipped(QStringLiteral("app"), size);
    return pm.isNull() ? drawnAppPixmap(size) : pm;
}

QIcon appIcon()
{
    return QIcon(new CarriedIconEngine(QStringLiteral("app"), QList<int>(std::begin(kAppSizes), std::end(kAppSizes))));
}

QPixmap aboutPicture()
{
    return appPixmap(64);
}
