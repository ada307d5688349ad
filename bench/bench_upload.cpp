// 50 photos of 5 MB uploaded to the local web-service server over TLS: our Facebook upload (one streamed
// multipart request per photo) against Python's http.client sending the same files to the same server in the
// same run. Prints time and throughput of both and how far our memory grew while uploading; the last line is
// "ratio=<our time / http.client's time> ...".
#include "BenchUtils.h"
#include "HttpTestServer.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/FacebookUpload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

namespace {
constexpr int kPhotos = 50;
constexpr qint64 kPhotoBytes = 5 * 1024 * 1024;
const QString kToken = QStringLiteral("EAAB-test-token|1-100001");

struct Run
{
    double seconds = 0;
    double growthMB = 0;
};

std::optional<Run> uploadOurs(const QStringList &photos)
{
    const double before = BenchUtils::ownCurrentMB();
    QElapsedTimer clock;
    clock.start();
    FacebookUpload upload;
    QEventLoop loop;
    QObject::connect(&upload, &FacebookUpload::finished, &loop, &QEventLoop::quit);
    upload.start(photos, QStringLiteral("1001"));
    if (upload.isRunning())
        loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (upload.uploadedCount() != photos.size()) {
        std::printf("our upload failed: %s\n", qPrintable(upload.summary()));
        return std::nullopt;
    }
    return Run{seconds, qMax(0.0, BenchUtils::ownPeakMB() - before)};
}

std::optional<Run> uploadPeer(const HttpTestServer &server, const QStringList &photos)
{
    const QMap<QByteArray, double> fields = BenchUtils::runPythonPeer(
        QStringLiteral(PELICANSTONE_SOURCE_DIR "/bench/common/httpclient_peer.py"),
        QStringList{QString::number(server.port()), server.certificatePath(),
                    QStringLiteral("/facebook/graph/1001/photos?access_token=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(kToken))}
            + photos);
    if (!fields.contains("seconds")) {
        std::printf("http.client failed\n");
        return std::nullopt;
    }
    return Run{fields.value("seconds"), 0};
}
} // namespace

int main(int argc, char **argv)
{
    const BenchUtils::HeadlessEnvironment headless;
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    const QStringList photos = BenchUtils::writeRandomFiles(dir.path(), kPhotos, kPhotoBytes, QStringLiteral("photo-%1.jpg"));
    if (photos.size() != kPhotos) {
        std::printf("cannot write the photos\n");
        return 1;
    }
    HttpTestServer::Options options;
    options.keepFiles = false;
    HttpTestServer server(options);
    if (!server.start() || !server.setState(QStringLiteral("facebook.keep_uploads"), QStringLiteral("false"))) {
        std::printf("web-service server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    server.useForServices();
    FacebookSession::getInstance()->storeToken(kToken);

    const double photosMB = kPhotos * kPhotoBytes / 1048576.0;
    const double photoMB = kPhotoBytes / 1048576.0;
    std::printf("upload: %d photos of %.0f MB = %.0f MB over TLS to 127.0.0.1, %d cores\n", kPhotos, photoMB,
                photosMB, QThread::idealThreadCount());

    // Alternate the two senders and keep each one's best time; memory growth is the largest seen.
    Run ours{1e9, 0};
    Run peer{1e9, 0};
    for (int round = 1; round <= 2; ++round) {
        const std::optional<Run> a = uploadOurs(photos);
        const std::optional<Run> b = uploadPeer(server, photos);
        if (!a || !b)
            return 1;
        std::printf("round %d: ours %.3f s (memory +%.1f MB), http.client %.3f s\n", round, a->seconds, a->growthMB,
                    b->seconds);
        ours.seconds = qMin(ours.seconds, a->seconds);
        ours.growthMB = qMax(ours.growthMB, a->growthMB);
        peer.seconds = qMin(peer.seconds, b->seconds);
    }
    std::printf("ours       : %.3f s  %.1f MB/s  memory growth %.1f MB (%.2f photos)\n", ours.seconds,
                photosMB / ours.seconds, ours.growthMB, ours.growthMB / photoMB);
    std::printf("http.client: %.3f s  %.1f MB/s\n", peer.seconds, photosMB / peer.seconds);
    std::printf("ratio=%.3f ours_s=%.3f peer_s=%.3f ours_MBps=%.1f peer_MBps=%.1f memory_growth_MB=%.1f "
                "memory_growth_photos=%.2f photos=%d photo_MB=%.0f\n",
                ours.seconds / peer.seconds, ours.seconds, peer.seconds, photosMB / ours.seconds,
                photosMB / peer.seconds, ours.growthMB, ours.growthMB / photoMB, kPhotos, photoMB);
    return 0;
}
