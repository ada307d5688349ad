// The photo grid of a whole library: 2,000 and 8,000 photo-tile-sized widgets in a resizable scroll area, laid
// out by the flow layout, shown once and then resized through a series of widths (each new width rewraps every
// row). The peer is Qt's own QGridLayout holding the same widgets in four fixed columns, which places them
// without any wrapping: the cost of a Qt layout of that many widgets. The last line is
// "ratio=<our resize time / the grid's at 2,000 tiles> growth=<our resize time at 8,000 / at 2,000> ...";
// a growth near 4 means the work grows in step with the library, not faster.
// --quick: 200 and 800 tiles, one run of one round of widths each.

#include "BenchUtils.h"

#include "workspace/CFlowLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {
const QSize TileSize(137, 135);
const QList<int> Widths{600, 900, 450, 1200, 750, 1000, 520, 640};

struct Figures
{
    double showMs = 0;
    double resizeMs = 0;
    int viewHeight = 0;
    bool shown = false;
};

using LayoutMaker = std::function<QLayout *(QWidget *view)>;

Figures measure(int tiles, const LayoutMaker &makeLayout, const std::function<void(QLayout *, QWidget *, int)> &add)
{
    Figures figures;
    QScrollArea area;
    area.setWidgetResizable(true);
    area.setFrameShape(QFrame::NoFrame);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *view = new QWidget;
    QLayout *layout = makeLayout(view);
    for (int i = 0; i < tiles; ++i) {
        auto *tile = new QWidget;
        tile->setFixedSize(TileSize);
        add(layout, tile, i);
    }
    area.setWidget(view);
    const int scrollBar = area.verticalScrollBar()->sizeHint().width();
    area.resize(Widths.first() + scrollBar, 700);

    QElapsedTimer clock;
    clock.start();
    area.show();
    QCoreApplication::processEvents();
    figures.showMs = double(clock.nsecsElapsed()) / 1e6;
    figures.shown = area.windowHandle() && area.windowHandle()->isExposed();

    const int resizeRounds = BenchUtils::pick(3, 1);
    clock.restart();
    for (int round = 0; round < resizeRounds; ++round) {
        for (int width : Widths) {
            area.resize(width + scrollBar, 700);
            QCoreApplication::processEvents();
        }
    }
    figures.resizeMs = double(clock.nsecsElapsed()) / 1e6 / (resizeRounds * Widths.size());
    figures.viewHeight = view->height();
    return figures;
}

Figures flow(int tiles)
{
    return measure(
        tiles, [](QWidget *view) { return new CFlowLayout(view, 15, 4, 4); },
        [](QLayout *layout, QWidget *tile, int) { layout->addWidget(tile); });
}

Figures grid(int tiles)
{
    return measure(
        tiles,
        [](QWidget *view) {
            auto *layout = new QGridLayout(view);
            layout->setContentsMargins(15, 15, 15, 15);
            layout->setSpacing(4);
            return layout;
        },
        [](QLayout *layout, QWidget *tile, int index) {
            static_cast<QGridLayout *>(layout)->addWidget(tile, index / 4, index % 4);
        });
}

// The slower of two runs is dropped: the first run of a kind warms the caches. A quick run makes one.
Figures bestOf(const std::function<Figures()> &run)
{
    const Figures first = run();
    if (BenchUtils::quickMode())
        return first;
    const Figures second = run();
    return first.resizeMs <= second.resizeMs ? first : second;
}
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    // The grid touches no data folder, but a benchmark never points at the real one.
    const BenchUtils::HeadlessEnvironment headless;
    QApplication app(argc, argv);
    const int few = BenchUtils::pick(2000, 200);
    const int many = BenchUtils::pick(8000, 800);

    const Figures ours2k = bestOf([few] { return flow(few); });
    const Figures peer2k = bestOf([few] { return grid(few); });
    const Figures ours8k = bestOf([many] { return flow(many); });
    const Figures peer8k = bestOf([many] { return grid(many); });
    if (!ours2k.shown || !peer2k.shown || !ours8k.shown || !peer8k.shown) {
        std::printf("a scroll area was not shown: nothing was laid out on screen\n");
        return 1;
    }

    const auto row = [](const char *layout, int tiles, const Figures &f) {
        const QByteArray name = QStringLiteral("%1, %2 tiles").arg(QLatin1String(layout)).arg(tiles).toUtf8();
        std::printf("%-26s %12.2f %12.3f %12d\n", name.constData(), f.showMs, f.resizeMs, f.viewHeight);
    };
    std::printf("%-26s %12s %12s %12s\n", "", "show_ms", "resize_ms", "view_height");
    row("flow layout", few, ours2k);
    row("QGridLayout", few, peer2k);
    row("flow layout", many, ours8k);
    row("QGridLayout", many, peer8k);
    std::printf("ratio=%.2f growth=%.2f ours_resize_ms=%.3f/%.3f peer_resize_ms=%.3f/%.3f ours_show_ms=%.2f/%.2f "
                "peer_show_ms=%.2f/%.2f (%d/%d tiles)\n",
                ours2k.resizeMs / peer2k.resizeMs, ours8k.resizeMs / ours2k.resizeMs, ours2k.resizeMs,
                ours8k.resizeMs, peer2k.resizeMs, peer8k.resizeMs, ours2k.showMs, ours8k.showMs, peer2k.showMs,
                peer8k.showMs, few, many);
    return 0;
}
