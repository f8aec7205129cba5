/*
 * Builds the two fonts the windows ask for by their Windows family names and gives Qt substitute
 * families, tried in list order, for systems without them; a static flag limits the registration
 * to one run.
 */
#include "ui/fonts.h"

#include <QApplication>

void registerFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
                               {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"),
                               {QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
}

void installJapaneseFonts()
{
    registerFontSubstitutions();
    QApplication::setFont(gothicFont());
}

QFont gothicFont(double pointSize)
{
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSizeF(pointSize);
    // The hint steers Qt's choice towards a typewriter face when neither the family nor a
    // substitute is installed.
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

QFont minchoFont(double pointSize)
{
    QFont f(QStringLiteral("ＭＳ 明朝"));
    f.setPointSizeF(pointSize);
    f.setStyleHint(QFont::Serif);
    return f;
}
