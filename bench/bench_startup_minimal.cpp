// The reference of bench_startup: a minimal Qt program that shows a QMainWindow holding a
// QTableWidget, with the same start-up probe as the program (KARUMIO_STARTUP_PROBE).
#include "ui/firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* table = new QTableWidget(20, 6, &window);
    window.setCentralWidget(table);
    window.resize(640, 480);
    installStartupProbe(&window);
    window.show();
    return QApplication::exec();
}
