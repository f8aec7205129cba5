/*
 * Keeps the open dialogs in a two-element table by window number and mirrors their presence in
 * openWindowFlags. The constructor registers the dialog and creates the buttons; the subclass then
 * hands its frame to finish(), which needs those buttons for the layout. Closing and destruction
 * both unregister through forget().
 */
#include "entry/transmissiondialog.h"

#include "app/globals.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/fonts.h"
#include "ui/placement.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The open dialogs by window number (6, 7).
TransmissionDialog* open[2] = {};

TransmissionDialog*& slot(int windowNo)
{
    // Window 7 uses element 1; every other number falls to element 0.
    return open[windowNo == 7 ? 1 : 0];
}

} // namespace

TransmissionDialog* TransmissionDialog::openDialog(int windowNo)
{
    return slot(windowNo);
}

TransmissionDialog::TransmissionDialog(QWidget* over, int windowNo, const QString& objectName,
                                       const QString& caption)
    : QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      windowNo_(windowNo),
      over_(over)
{
    slot(windowNo_) = this;
    openWindowFlags[windowNo_] = 1;
    // Closing deletes the object, so it has to be created with new, and pointers to it must not be
    // kept past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(objectName);
    setWindowTitle(caption);
    setFont(gothicFont(9));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCAN = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCAN->setObjectName(QStringLiteral("cmdCAN"));
    cmdSTD = new QPushButton(QStringLiteral("標準に戻す"), this);
    cmdSTD->setObjectName(QStringLiteral("cmdSTD"));
    connect(cmdOK, &QPushButton::clicked, this, &TransmissionDialog::cmdOK_Click);
    connect(cmdCAN, &QPushButton::clicked, this, &TransmissionDialog::discard);
    connect(cmdSTD, &QPushButton::clicked, this, &TransmissionDialog::cmdSTD_Click);
}

TransmissionDialog::~TransmissionDialog()
{
    forget();
}

void TransmissionDialog::forget()
{
    // Runs on closing and again in the destructor. The comparison makes the second run harmless,
    // also when a new dialog has taken the same slot before the old one is deleted.
    if (slot(windowNo_) == this) {
        slot(windowNo_) = nullptr;
        openWindowFlags[windowNo_] = 0;
    }
}

void TransmissionDialog::finish(QGroupBox* frame)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdOK, cmdCAN, cmdSTD}) {
        // Otherwise QDialog would let Enter in a box press one of these buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    setTabOrder(cmdOK, cmdCAN);
    setTabOrder(cmdCAN, cmdSTD);

    // The size is fixed once the layout is complete, and before centring, which depends on it.
    setFixedSize(sizeHint());
    centreOver(this, over_);
}

void TransmissionDialog::refuse(const QString& text, QWidget* focus)
{
    msgBox(text + QStringLiteral("\r\n"), vbCritical, windowTitle());
    focus->setFocus();
}

int TransmissionDialog::charWidth() const
{
    return fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

void TransmissionDialog::closeEvent(QCloseEvent* event)
{
    // However it is closed, an unfinished dialog leaves kojinRec alone.
    forget();
    QDialog::closeEvent(event);
}

void TransmissionDialog::keyPressEvent(QKeyEvent* event)
{
    if (!handleFixedDialogKey(this, event, cmdCAN))
        QDialog::keyPressEvent(event);
}
