// The photo grid of a whole library: 2,000 and 8,000 photo-tile-sized widgets in a resizable scroll area, laid
// out by the flow layout, shown once and then resized through a series of widths (each new width rewraps every
// row). The peer is Qt's own QGridLayout holding the same widgets in four fixed columns, which places them
// without any wrapping: the cost of a Qt layout of that many widgets. The last line is
// "ratio=<our resize time / the grid's at 2,000 tiles> growth=<our resize time at 8,000 / at 2,000> ...";
// a growth near 4 means the work grows in step with the library, not faster.

#include "workspace/CFlowLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {
const QSize TileSize(137, 135);
const QList<int> Widths{600, 900, 450, 1200, 750, 1000, 520, 640};
constexpr int ResizeRounds = 3;

struct Figures
{
    double showMs = 0;
    double resizeMs = 0;
    int viewHeight = 0;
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

    clock.restart();
    for (int round = 0; round < ResizeRounds; ++round) {
        for (int width : Widths) {
            area.resize(width + scrollBar, 700);
            QCoreApplication::processEvents();
        }
    }
    figures.resizeMs = double(clock.nsecsElapsed()) / 1e6 / (ResizeRounds * Widths.size());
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

// The slower of two runs is dropped: the first run of a kind warms the caches.
Figures bestOf(const std::function<Figures()> &run)
{
    const Figures first = run();
    const Figures second = run();
    return first.resizeMs <= second.resizeMs ? first : second;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The grid touches no data folder, but a benchmark never points at the real one.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication app(argc, argv);

    const Figures ours2k = bestOf([] { return flow(2000); });
    const Figures peer2k = bestOf([] { return grid(2000); });
    const Figures ours8k = bestOf([] { return flow(8000); });
    const Figures peer8k = bestOf([] { return grid(8000); });

    std::printf("%-26s %12s %12s %12s\n", "", "show_ms", "resize_ms", "view_height");
    std::printf("%-26s %12.2f %12.3f %12d\n", "flow layout, 2000 tiles", ours2k.showMs, ours2k.resizeMs, ours2k.viewHeight);
    std::printf("%-26s %12.2f %12.3f %12d\n", "QGridLayout, 2000 tiles", peer2k.showMs, peer2k.resizeMs, peer2k.viewHeight);
    std::printf("%-26s %12.2f %12.3f %12d\n", "flow layout, 8000 tiles", ours8k.showMs, ours8k.resizeMs, ours8k.viewHeight);
    std::printf("%-26s %12.2f %12.3f %12d\n", "QGridLayout, 8000 tiles", peer8k.showMs, peer8k.resizeMs, peer8k.viewHeight);
    std::printf("ratio=%.2f growth=%.2f ours_resize_ms=%.3f/%.3f peer_resize_ms=%.3f/%.3f ours_show_ms=%.2f/%.2f "
                "peer_show_ms=%.2f/%.2f (2000/8000 tiles)\n",
                ours2k.resizeMs / peer2k.resizeMs, ours8k.resizeMs / ours2k.resizeMs, ours2k.resizeMs,
                ours8k.resizeMs, peer2k.resizeMs, peer8k.resizeMs, ours2k.showMs, ours8k.showMs, peer2k.showMs,
                peer8k.showMs);
    return 0;
}
