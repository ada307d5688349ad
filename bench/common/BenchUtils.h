#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Helpers shared by the benchmarks: running a program as a child and measuring its wall time and peak
// memory (each child's own maximum resident set), and comparing pictures.
namespace BenchUtils {

struct ChildRun {
    double seconds = 0;
    long peakKiB = 0;
    int exitCode = -1;
};

// Runs the program with the arguments (no shell) and waits for it.
ChildRun runChild(const QString &program, const QStringList &arguments);
// Runs it several times and keeps the fastest run (the one least disturbed by the rest of the machine).
ChildRun bestOf(int runs, const QString &program, const QStringList &arguments);
// The real ImageMagick tool: /usr/local/bin may hold a stand-in of the same name.
QString imageMagick(const QString &tool);
// Peak signal-to-noise ratio in dB of two pictures of the same size (inf when identical).
double psnr(const QImage &a, const QImage &b);
// A photo-like picture: smooth gradients with fine noise, so JPEG sizes and decode times are realistic.
QImage syntheticPhoto(int width, int height);

} // namespace BenchUtils
