// New file names for 10,000 and for 100,000 photo records from one template of six tokens, two of them EXIF
// values ("{Date (YYYYMMDD)}_{Custom name}_{Sequence # (0001)}_{Model}_{ISO Speed Rating}_{Total # (1)}"),
// as Apply names a selection: a running number for each photo, every value made safe for a file name and
// every name kept distinct within the run. No file-based token is used, so the disk is not what is timed.
// The peer is Python formatting the same names with an f-string in a loop (no cleaning, no distinct check),
// timed inside its own process.
//
// The last line: ratio = time per name for 100,000 photos / 1 microsecond (the goal is 2 or less), then
// the times and the growth from 10,000 to 100,000 (1.0 is exactly linear). --quick: 1,000 and 10,000
// photos, one round.

#include "BenchUtils.h"

#include "model/CImageInfo.h"
#include "output/core/CRenameNameBuilder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <memory>
#include <vector>

namespace {

QTextStream out(stdout);

const char *const Template[] = {"{Date (YYYYMMDD)}", "_", "{Custom name}", "_", "{Sequence # (0001)}", "_",
                                "{Model}",           "_", "{ISO Speed Rating}", "_", "{Total # (1)}"};

RenameTokenMap benchTemplate()
{
    RenameTokenMap tokens;
    int key = 0;
    for (const char *entry : Template) {
        // Literal text is one entry per character, as the editor's box gives it.
        const QString text = QLatin1String(entry);
        if (CRenameNameBuilder::isToken(text)) {
            tokens.insert(key++, text);
            continue;
        }
        for (const QChar c : text)
            tokens.insert(key++, QString(c));
    }
    return tokens;
}

// Milliseconds for naming the first count records, the fastest of a few rounds; the names go to *names.
double nameRecords(const std::vector<std::unique_ptr<CImageInfo>> &records, int count, int rounds, QStringList *names)
{
    QList<const CImageInfo *> run;
    run.reserve(count);
    for (int i = 0; i < count; ++i)
        run << records[i].get();
    const RenameTokenMap tokens = benchTemplate();
    CRenameNameBuilder::Context first;
    first.customName = QStringLiteral("Wedding");
    first.sequence = QStringLiteral("1");
    first.total = count;
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        *names = CRenameNameBuilder::buildNames(tokens, CRenameNameBuilder::Options(), first, run);
        times << timer.nsecsElapsed() / 1e6;
    }
    return BenchUtils::median(times);
}

// The peer's milliseconds for the same names, or -1 when Python is not there.
double peerMilliseconds(int count, int rounds)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return -1;
    const QString script = QStringLiteral(
        "import time,datetime\n"
        "n=%1\n"
        "makes=['Canon']*n; isos=[str(100*(1+i % 64)) for i in range(n)]\n"
        "best=None\n"
        "for r in range(%2):\n"
        "  t=time.perf_counter(); d=datetime.datetime.now().strftime('%Y%m%d')\n"
        "  names=[f'{d}_Wedding_000{i+1}_{makes[i]}_{isos[i]}_{n}.jpg' for i in range(n)]\n"
        "  e=(time.perf_counter()-t)*1000; best=e if best is None or e<best else best\n"
        "print(best)\n").arg(count).arg(rounds);
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    BenchUtils::HeadlessEnvironment environment;
    QCoreApplication app(argc, argv);
    const int small = BenchUtils::pick(10000, 1000);
    const int large = BenchUtils::pick(100000, 10000);
    const int rounds = BenchUtils::pick(5, 1);

    std::vector<std::unique_ptr<CImageInfo>> records;
    records.reserve(large);
    for (int i = 0; i < large; ++i) {
        auto record = std::make_unique<CImageInfo>();
        record->setFilePath(QStringLiteral("/photos/2024-05-01/IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        record->setIsExifAvailable(true);
        record->setMake(QStringLiteral("Canon"));
        record->setIsoSpeed(QString::number(100 * (1 + i % 64)));
        records.push_back(std::move(record));
    }

    QStringList names;
    const double smallMs = nameRecords(records, small, rounds, &names);
    const double largeMs = nameRecords(records, large, rounds, &names);
    const double perNameUs = largeMs * 1000.0 / large;
    const double growth = (largeMs / large) / (smallMs / small);
    const double peerSmallMs = peerMilliseconds(small, rounds);
    const double peerLargeMs = peerMilliseconds(large, rounds);
    if (peerSmallMs < 0 || peerLargeMs < 0) {
        out << "the peer (python3) did not run: nothing to compare with" << Qt::endl;
        return 1;
    }

    out << "cores: " << QThread::idealThreadCount() << " (naming runs on one thread, as Apply does)\n";
    out << "first name: " << names.first() << "   last name: " << names.last() << "\n";
    out << "                      ours          python f-string\n";
    out << QStringLiteral("%1 names %2 ms   %3 ms\n")
               .arg(QLocale(QLocale::English).toString(small), -7).arg(smallMs, 9, 'f', 2).arg(peerSmallMs, 9, 'f', 2);
    out << QStringLiteral("%1 names %2 ms   %3 ms\n")
               .arg(QLocale(QLocale::English).toString(large), -7).arg(largeMs, 9, 'f', 2).arg(peerLargeMs, 9, 'f', 2);
    out << QStringLiteral("per name        %1 us   %2 us   (goal: 2 us or less)\n")
               .arg(perNameUs, 9, 'f', 3).arg(peerLargeMs * 1000.0 / large, 9, 'f', 3);
    out << "ratio=" << QString::number(perNameUs / 1.0, 'f', 3) << " per_name_us=" << QString::number(perNameUs, 'f', 3)
        << " t" << small << "_ms=" << QString::number(smallMs, 'f', 2) << " t" << large << "_ms=" << QString::number(largeMs, 'f', 2)
        << " growth=" << QString::number(growth, 'f', 3)
        << " peer_per_name_us=" << QString::number(peerLargeMs * 1000.0 / large, 'f', 3) << Qt::endl;
    return 0;
}
