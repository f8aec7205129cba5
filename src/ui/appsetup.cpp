/*
 * Sets up the toolkit for the program: names and message backend first, then style, fonts and
 * Japanese texts. ProgramStyle wraps the desktop's style and leaves all but two details to
 * QProxyStyle. setUpApplication needs an existing QApplication, which the translator takes as its
 * parent.
 */
#include "ui/appsetup.h"

#include "app/startup.h"
#include "ui/desktop.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QTranslator>

namespace {

class ProgramStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Items that are enabled, without text or outside the menu bar are drawn by the desktop's
        // style unchanged.
        if (element != CE_MenuBarItem || !item || (item->state & State_Enabled) || item->text.isEmpty()) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The bar's background as the desktop's style draws it, then the title etched.
        QStyleOptionMenuItem bare = *item;
        // With the text left in, the desktop's style would draw its own title under the etched
        // one.
        bare.text.clear();
        QProxyStyle::drawControl(element, &bare, painter, widget);
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        if (!proxy()->styleHint(SH_UnderlineShortcut, item, widget))
            flags |= Qt::TextHideMnemonic;
        painter->save();
        // White goes first, one pixel right and down, so that the grey title drawn next lies on
        // top of its shadow.
        painter->setPen(QColor(0xFF, 0xFF, 0xFF));
        painter->drawText(item->rect.translated(1, 1), flags, item->text);
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->drawText(item->rect, flags, item->text);
        painter->restore();
    }
};

} // namespace

bool installToolkitTranslations()
{
    // Remembers a success, so a second call installs nothing twice; after a failure a later call
    // tries again.
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QStyle* createProgramStyle()
{
    return new ProgramStyle;
}

void setUpApplication()
{
    nameApplication();
    // Message boxes, file dialogs and the rest are the toolkit's from now on.
    setStandardDesktopBackend(&realDesktop());
    QGuiApplication::setDesktopFileName(QStringLiteral("karumio"));
    // QApplication takes ownership of the style.
    QApplication::setStyle(createProgramStyle());
    installJapaneseFonts();
    (void)installToolkitTranslations();   // without them the toolkit's texts stay English
}
