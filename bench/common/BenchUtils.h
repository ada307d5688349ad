#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

// Helpers shared by the benchmarks: running a program as a child and measuring its wall time and peak
// memory (each child's own maximum resident set), and comparing pictures.
namespace BenchUtils {

// Quick mode: started with "--quick", a benchmark uses small inputs and one round, so CTest (label "bench")
// can check in a few seconds that it still measures: it shows its window, finds its peer and ends with its
// "ratio=" line. Full runs stay by hand. Call setQuickMode(argc, argv) first thing in main.
void setQuickMode(int argc, char **argv);
bool quickMode();
// The full figure by hand, the quick one under CTest.
inline int pick(int full, int quick)
{
    return quickMode() ? quick : full;
}

// Makes a benchmark run by itself on any machine without touching the user's files: with no display it
// chooses the offscreen platform, and it points HOME and the XDG folders (data, settings, cache, runtime) at
// a temporary folder that goes away with this object. Build it first thing in main, before the application
// object; child processes inherit the same surroundings.
class HeadlessEnvironment
{
public:
    HeadlessEnvironment();
    ~HeadlessEnvironment();

private:
    std::unique_ptr<QTemporaryDir> m_home; // null in a child process, which keeps its parent's
};

struct ChildRun {
    double seconds = 0;
    long peakKiB = 0;
    double cpuSeconds = 0; // user and system time of the child and the children it waited for
    int exitCode = -1;
};

// The middle value of a list of timings (the upper middle of an even count).
template <typename Container>
typename Container::value_type median(Container values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Runs the program with the arguments (no shell) and waits for it.
ChildRun runChild(const QString &program, const QStringList &arguments);
// Runs it several times and keeps the fastest run (the one least disturbed by the rest of the machine).
ChildRun bestOf(int runs, const QString &program, const QStringList &arguments);
// The real ImageMagick tool: /usr/local/bin may hold a stand-in of the same name.
QString imageMagick(const QString &tool);
// Peak signal-to-noise ratio in dB of two pictures of the same size (inf when identical).
double psnr(const QImage &a, const QImage &b);
// Writes count files of random bytes (each file's first byte its own number, so no two are alike) named by
// pattern ("photo-%1.jpg", numbered from 1 with two digits); empty when one cannot be written.
QStringList writeRandomFiles(const QString &folder, int count, qint64 bytes, const QString &pattern);
// Runs a Python peer script of bench/common (the system interpreter) with the arguments and reads the
// "name=value" fields of its output; empty when it fails.
QMap<QByteArray, double> runPythonPeer(const QString &scriptPath, const QStringList &arguments);
// The process's peak and current resident memory in MB.
double ownPeakMB();
double ownCurrentMB();
// A photo-like picture: smooth gradients with fine noise, so JPEG sizes and decode times are realistic.
QImage syntheticPhoto(int width, int height);

// The longest time the calling thread's event loop went without serving a 1 ms timer, from start() until
// longestGapNs() is read: how long the window would have stood still.
class EventLoopGapMeter
{
public:
    EventLoopGapMeter();
    void start();
    qint64 longestGapNs();

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};

} // namespace BenchUtils
