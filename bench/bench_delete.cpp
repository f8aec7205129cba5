// Deleting every individual of a table one by one, as the list's deletion does, and undoing
// it, for tables of n individuals and n groups of 50 members (n = 128 … 1024). The work is
// linear in the members touched when the time per membership stays the same as n grows.
//   bench_delete [rounds]        (BENCH_N=1024 runs one size only)
#include "store/cp932.h"
#include "store/vn.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMembers = 50;

bool makeTable(const QString& path, int n)
{
    if (VN_createDataBase(path) != kVnOk)
        return false;
    for (int i = 1; i <= n; ++i) {
        KojinRecord rec{};
        clearKojinRec(rec);
        setFieldText(QStringLiteral("宛先%1").arg(i), rec.name, 40);
        setFieldText(QStringLiteral("あてさき%1").arg(i), rec.yomi, 80);
        if (VN_writeKojin(rec, 0, -1) != kVnOk)
            return false;
    }
    for (int g = 0; g < n; ++g) {
        GroupRecord rec{};
        clearGroupRec(rec);
        setFieldText(QStringLiteral("グループ%1").arg(g), rec.name, 40);
        setFieldText(QStringLiteral("ぐるーぷ%1").arg(g), rec.yomi, 80);
        std::vector<int16_t> members;
        for (int m = 0; m < kMembers; ++m)
            members.push_back(int16_t((g * 37 + m * 13) % n + 1));
        if (VN_writeGroup(rec, 0, kMembers, members.data()) != kVnOk)
            return false;
    }
    return VN_closeDataBase(0) == kVnOk;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    QTemporaryDir dir;

    struct Figure {
        int n;
        double del;
        double undo;
        double perMembershipUs;
    };
    std::vector<Figure> figures;
    const QByteArray only = qgetenv("BENCH_N");
    for (int n : {128, 256, 512, 1024}) {
        if (!only.isEmpty() && only.toInt() != n)
            continue;
        const QString path = dir.filePath(QStringLiteral("t%1.mrv").arg(n));
        if (!makeTable(path, n))
            return 1;
        std::vector<double> del, undo;
        for (int r = 0; r < rounds; ++r) {
            (void)VN_openDataBase(path);
            QElapsedTimer t;
            t.start();
            for (int i = 1; i <= n; ++i)
                (void)VN_delKojin(int16_t(i));
            del.push_back(double(t.nsecsElapsed()) / 1e6);
            t.start();
            for (int i = 1; i <= n; ++i)
                (void)VN_undoKojin(int16_t(i));
            undo.push_back(double(t.nsecsElapsed()) / 1e6);
            int16_t kojin = 0, groups = 0;
            (void)VN_readDataCount(kojin, groups);
            if (kojin != n)
                return 1;
            (void)VN_closeDataBase(1);
        }
        const double d = median(del), u = median(undo);
        figures.push_back({n, d, u, (d + u) * 1000.0 / (double(n) * kMembers)});
    }

    std::printf("delete all n individuals and undo, n groups of %d members, median of %d rounds\n", kMembers, rounds);
    std::printf("     n   delete ms   undo ms   us per membership\n");
    for (const Figure& f : figures)
        std::printf("%6d  %10.3f %9.3f   %8.4f\n", f.n, f.del, f.undo, f.perMembershipUs);
    if (figures.size() < 2)
        return 0;
    // Work that scans every group for each deletion grows with n per membership (8x from
    // 128 to 1024); work linear in the members touched stays flat, save what the processor's
    // caches add once the table outgrows them.
    const double growth = figures.back().perMembershipUs / figures.front().perMembershipUs;
    std::printf("time per membership at n = 1024 / at n = 128: %.2f (a scan of every group per deletion: 8)\n", growth);
    std::printf("goal: linear in the members touched (that ratio <= 3): %s\n", growth <= 3 ? "met" : "NOT met");
    return 0;
}
