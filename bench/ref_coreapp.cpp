// The reference of bench_csvbatch's fixed cost: a program that starts a Qt Core application and
// exits, linked against Qt Core only.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
