// Times ShortenPath, the settings dialog's folder label, on folders of growing
// depth in the label's own font, beside the former way of measuring every
// candidate whole (quadratic), for the record in bench/README.md.
// Run with QT_QPA_PLATFORM=offscreen or on a display.
#include "mainset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int PathWidth = 380;

// The former way: every candidate, from the left, joined and measured whole.
QString ShortenPathQuadratic(const QString& path, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width) return path;
    const QChar sep = QLatin1Char('/');
    const QStringList parts = path.split(sep);
    const qsizetype last = path.endsWith(sep) ? parts.size() - 2 : parts.size() - 1;
    QString text = path;
    for (qsizetype cut = 1; cut < last; ++cut) {
        QStringList shortened{parts.first(), QStringLiteral("...")};
        shortened += parts.mid(cut + 1);
        text = shortened.join(sep);
        if (metrics.horizontalAdvance(text) <= width) return text;
    }
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

QString Folder(int levels) {
    QString path;
    for (int i = 0; i < levels; ++i)
        path += QStringLiteral("/level%1").arg(i);
    return path + QLatin1Char('/');
}

// The best of three runs: the machine is shared.
template <typename F> double Milliseconds(F f) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QLabel label;
    const QFontMetrics metrics(label.font());
    std::printf("%8s %10s %12s %8s %14s %14s\n", "levels", "chars", "linear ms", "2x/1x",
                "quadratic ms", "one width ms");
    ShortenPath(Folder(1000), metrics, PathWidth); // loads the font before the first timing
    double previous = 0;
    for (int levels = 1000; levels <= 64000; levels *= 2) {
        const QString path = Folder(levels);
        QString shown;
        const double linear = Milliseconds([&] { shown = ShortenPath(path, metrics, PathWidth); });
        double quadratic = -1;
        if (levels <= 2000)
            quadratic = Milliseconds([&] {
                if (ShortenPathQuadratic(path, metrics, PathWidth) != shown)
                    std::printf("  (the two ways differ)\n");
            });
        const double whole = Milliseconds([&] { metrics.horizontalAdvance(path); });
        std::printf("%8d %10lld %12.1f %8.2f %14.1f %14.1f\n", levels,
                    static_cast<long long>(path.size()), linear,
                    previous > 0 ? linear / previous : 0.0, quadratic, whole);
        previous = linear;
    }
    const QString wide = QLatin1Char('/') + QString(600 * 1024, QLatin1Char('a')) + "/b/";
    std::printf("one 600 KB folder name: %.1f ms\n",
                Milliseconds([&] { ShortenPath(wide, metrics, PathWidth); }));
    return 0;
}
