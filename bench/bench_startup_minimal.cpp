// The reference of bench_startup: a minimal Qt program that shows a QMainWindow holding a
// QTableWidget, with the same start-up probe as the program (KARUMIO_STARTUP_PROBE).
// With the argument "japanese" it also does what any Japanese program on this stack does
// before its first table: its table shows Japanese text in the IPA font, and it converts a
// text to Shift-JIS and sorts readings with ICU's Japanese collator. The difference between
// the two is the part of the program's memory that the stack itself takes. "size=<w>x<h>"
// gives the window the program's size (bench_startup reads it from the program's probe).
//   bench_startup_minimal [japanese] [size=<w>x<h>]
#include "app/sortedlist.h"
#include "store/cp932.h"
#include "ui/firstpaint.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QMainWindow>
#include <QTableWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool japanese = false;
    int width = 640;
    int height = 480;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "japanese") == 0)
            japanese = true;
        else if (std::sscanf(argv[i], "size=%dx%d", &width, &height) != 2)
            return 2;
    }
    if (japanese)
        installJapaneseFonts();
    QMainWindow window;
    auto* table = new QTableWidget(20, 6, &window);
    if (japanese) {
        for (int r = 0; r < 20; ++r) {
            const QString text = QStringLiteral("株式会社サンプル商事 第%1営業所 あかさたな").arg(r);
            table->setItem(r, 0, new QTableWidgetItem(text));
            (void)toSjis(text);
            (void)SortedList::keyOf(QStringLiteral("あかさたなかぶしきがいしゃ%1").arg(r));
        }
    }
    window.setCentralWidget(table);
    window.resize(width, height);
    installStartupProbe(&window);
    window.show();
    return QApplication::exec();
}
