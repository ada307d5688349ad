// 50 photos of 5 MB uploaded to the local web-service server over TLS: our Facebook upload (one streamed
// multipart request per photo) against Python's http.client sending the same files to the same server in the
// same run. Prints time and throughput of both and how far our memory grew while uploading; the last line is
// "ratio=<our time / http.client's time> ...". The same photos then go through Flickr's signed upload form, one
// after the other as the Flickr window sends them, against http.client posting the same form: flickr_ratio=.
#include "BenchUtils.h"
#include "HttpTestServer.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/FacebookUpload.h"
#include "publish/core/FlickrSettings.h"
#include "publish/core/QtFlickr.h"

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
const QString kFlickrToken = QStringLiteral("72157-bench-token");
const QMap<QString, QString> kFlickrFields{{QStringLiteral("title"), QStringLiteral("Bench")},
                                           {QStringLiteral("is_public"), QStringLiteral("1")}};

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
std::optional<double> uploadOursFlickr(const QStringList &photos)
{
    QtFlickr flickr(FlickrSettings::apiKey(), FlickrSettings::apiSecret());
    flickr.setToken(kFlickrToken);
    QElapsedTimer clock;
    clock.start();
    int next = 0;
    bool failed = false;
    QEventLoop loop;
    const auto sendNext = [&] {
        if (next == photos.size() || failed) {
            loop.quit();
            return;
        }
        flickr.upload({photos.at(next++), QString(), kFlickrFields}, {{QStringLiteral("photoid"), QString()}});
    };
    QObject::connect(&flickr, &QtFlickr::requestFinished, &loop, [&](int, QtfResponse, QtfError error, void *) {
        if (!error.ok()) {
            std::printf("our Flickr upload failed: %s\n", qPrintable(error.message));
            failed = true;
        }
        sendNext();
    });
    sendNext();
    loop.exec();
    if (failed)
        return std::nullopt;
    return clock.nsecsElapsed() / 1e9;
}

std::optional<double> uploadPeerFlickr(const HttpTestServer &server, const QStringList &photos)
{
    QStringList arguments;
    const FlickrRequest::Credentials credentials{FlickrSettings::apiKey(), FlickrSettings::apiSecret(), kFlickrToken};
    for (const auto &field : FlickrRequest::uploadFields(credentials, {QString(), QString(), kFlickrFields}))
        arguments << QStringLiteral("--field") << field.first + QLatin1Char('=') + field.second;
    arguments << QStringLiteral("--file-field") << QStringLiteral("photo") << QStringLiteral("--expect")
              << QStringLiteral("<photoid>") << QString::number(server.port()) << server.certificatePath()
              << QStringLiteral("/flickr/services/upload/");
    const QMap<QByteArray, double> fields = BenchUtils::runPythonPeer(
        QStringLiteral(PELICANSTONE_SOURCE_DIR "/bench/common/httpclient_peer.py"), arguments + photos);
    if (!fields.contains("seconds")) {
        std::printf("http.client failed on the Flickr form\n");
        return std::nullopt;
    }
    return fields.value("seconds");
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
    options.roles = {QStringLiteral("facebook"), QStringLiteral("flickr")};
    HttpTestServer server(options);
    if (!server.start() || !server.setState(QStringLiteral("facebook.keep_uploads"), QStringLiteral("false"))) {
        std::printf("web-service server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    if (!server.setState(QStringLiteral("flickr.tokens"), QStringLiteral("{\"%1\": \"bench\"}").arg(kFlickrToken))) {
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
    double flickrOurs = 1e9;
    double flickrPeer = 1e9;
    for (int round = 1; round <= 2; ++round) {
        const std::optional<double> a = uploadOursFlickr(photos);
        const std::optional<double> b = uploadPeerFlickr(server, photos);
        if (!a || !b)
            return 1;
        std::printf("Flickr round %d: ours %.3f s, http.client %.3f s\n", round, *a, *b);
        flickrOurs = qMin(flickrOurs, *a);
        flickrPeer = qMin(flickrPeer, *b);
    }
    std::printf("ours       : %.3f s  %.1f MB/s  memory growth %.1f MB (%.2f photos)\n", ours.seconds,
                photosMB / ours.seconds, ours.growthMB, ours.growthMB / photoMB);
    std::printf("http.client: %.3f s  %.1f MB/s\n", peer.seconds, photosMB / peer.seconds);
    std::printf("Flickr form : ours %.3f s  %.1f MB/s, http.client %.3f s  %.1f MB/s\n", flickrOurs,
                photosMB / flickrOurs, flickrPeer, photosMB / flickrPeer);
    std::printf("ratio=%.3f flickr_ratio=%.3f ours_s=%.3f peer_s=%.3f flickr_ours_s=%.3f flickr_peer_s=%.3f "
                "ours_MBps=%.1f peer_MBps=%.1f memory_growth_MB=%.1f memory_growth_photos=%.2f photos=%d photo_MB=%.0f\n",
                ours.seconds / peer.seconds, flickrOurs / flickrPeer, ours.seconds, peer.seconds, flickrOurs, flickrPeer, photosMB / ours.seconds,
                photosMB / peer.seconds, ours.growthMB, ours.growthMB / photoMB, kPhotos, photoMB);
    return 0;
}
