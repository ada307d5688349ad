// 50 photos of 5 MB uploaded to the local web-service server over TLS: our Facebook upload (one streamed
// multipart request per photo) against Python's http.client sending the same files to the same server in the
// same run. Prints time and throughput of both and how far our memory grew while uploading; the last line is
// "ratio=<our time / http.client's time> ...". The same photos then go through Flickr's signed upload form, one
// after the other as the Flickr window sends them, against http.client posting the same form: flickr_ratio=.
// What a request costs besides its bytes (connection reuse, reply checks, trace) shows in the uploads of tiny
// photos: request_ms= ours and peer_request_ms= http.client's per photo. Sides alternate over the rounds;
// medians are reported. --quick: 4 photos of 1 MB, one round.
#include "BenchUtils.h"
#include "HttpTestServer.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/FacebookUpload.h"
#include "publish/core/FlickrSettings.h"
#include "publish/core/QtFlickr.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <optional>

namespace {
// Also the divisor of the per-request figures in main, so the number of tiny files and the
// averages stay in step.
constexpr int kTinyPhotos = 20;
constexpr qint64 kTinyPhotoBytes = 1024;
// The "|" is not allowed bare in a URL query, which is why uploadPeer percent-encodes the token
// before putting it in the path.
const QString kToken = QStringLiteral("EAAB-test-token|1-100001");
const QString kFlickrToken = QStringLiteral("72157-bench-token");
// Both Flickr senders use these form fields, so the two forms carry the same title and visibility.
const QMap<QString, QString> kFlickrFields{{QStringLiteral("title"), QStringLiteral("Bench")},
                                           {QStringLiteral("is_public"), QStringLiteral("1")}};

// Outcome of one series of Facebook uploads. Memory growth is measured for our side; the peer
// leaves it at 0.
struct Run
{
    double seconds = 0;
    double growthMB = 0;
};

// Uploads the photos to the target 1001, the same one uploadPeer names in its path, and blocks
// until the series has finished. No token is passed here: main stores it in the FacebookSession
// first.
std::optional<Run> uploadOurs(const QStringList &photos)
{
    // The memory in use now is the baseline that is taken off the peak after the upload.
    const double before = BenchUtils::ownCurrentMB();
    QElapsedTimer clock;
    clock.start();
    FacebookUpload upload;
    QEventLoop loop;
    QObject::connect(&upload, &FacebookUpload::finished, &loop, &QEventLoop::quit);
    upload.start(photos, QStringLiteral("1001"));
    // If the upload is already over when start() returns, its finished signal has come too early
    // to stop the loop, and exec() would wait for good.
    if (upload.isRunning())
        loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    // The end of the series does not by itself mean success, so the number of uploaded photos
    // decides.
    if (upload.uploadedCount() != photos.size()) {
        std::printf("our upload failed: %s\n", qPrintable(upload.summary()));
        return std::nullopt;
    }
    // A baseline of 150 MB and a peak of 180 MB give a growth of 30 MB; qMax keeps the figure from
    // going below 0.
    return Run{seconds, qMax(0.0, BenchUtils::ownPeakMB() - before)};
}

// Sends the same files from Python and returns the time the script reports. The positional
// arguments are port, certificate and request path, followed by the photos.
std::optional<Run> uploadPeer(const HttpTestServer &server, const QStringList &photos)
{
    const QMap<QByteArray, double> fields = BenchUtils::runPythonPeer(
        QStringLiteral(PELICANSTONE_SOURCE_DIR "/bench/common/httpclient_peer.py"),
        QStringList{QString::number(server.port()), server.certificatePath(),
                    QStringLiteral("/facebook/graph/1001/photos?access_token=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(kToken))}
            + photos);
    // The missing field has to be caught here, because value() would turn it into a time of 0 and
    // spoil the median and the ratio.
    if (!fields.contains("seconds")) {
        std::printf("http.client failed\n");
        return std::nullopt;
    }
    return Run{fields.value("seconds"), 0};
}
// Sends the photos strictly one after another: sendNext starts one upload, and the handler of its
// reply calls sendNext again. The list must hold at least one photo, since the loop is stopped
// from a reply.
std::optional<double> uploadOursFlickr(const QStringList &photos)
{
    QtFlickr flickr(FlickrSettings::apiKey(), FlickrSettings::apiSecret());
    flickr.setToken(kFlickrToken);
    QElapsedTimer clock;
    clock.start();
    int next = 0;
    bool failed = false;
    QEventLoop loop;
    // With 4 photos the first four calls send indexes 0 to 3, and the fifth finds next equal to 4
    // and stops the loop. A failed upload stops it on the following call, leaving the remaining
    // photos unsent.
    const auto sendNext = [&] {
        if (next == photos.size() || failed) {
            loop.quit();
            return;
        }
        // next moves on before the reply arrives, so the handler needs no index of its own. The
        // second argument names the photoid element wanted from the reply.
        flickr.upload({photos.at(next++), QString(), kFlickrFields}, {{QStringLiteral("photoid"), QString()}});
    };
    QObject::connect(&flickr, &QtFlickr::requestFinished, &loop, [&](int, QtfResponse, QtfError error, void *) {
        if (!error.ok()) {
            std::printf("our Flickr upload failed: %s\n", qPrintable(error.message));
            failed = true;
        }
        sendNext();
    });
    // Starts the chain; the replies are handled once the loop below runs.
    sendNext();
    loop.exec();
    if (failed)
        return std::nullopt;
    return clock.nsecsElapsed() / 1e9;
}

// Posts the Flickr form from Python. Our own FlickrRequest works out the form fields once, before
// the script starts, and the script gets them ready-made for the whole series.
std::optional<double> uploadPeerFlickr(const HttpTestServer &server, const QStringList &photos)
{
    QStringList arguments;
    const FlickrRequest::Credentials credentials{FlickrSettings::apiKey(), FlickrSettings::apiSecret(), kFlickrToken};
    // Each pair becomes one name=value argument; title and Bench, for example, give title=Bench.
    for (const auto &field : FlickrRequest::uploadFields(credentials, {QString(), QString(), kFlickrFields}))
        arguments << QStringLiteral("--field") << field.first + QLatin1Char('=') + field.second;
    // The expected text is the element our side also asks for, so both look for a photo id in the
    // reply. The options come before the positional arguments, and the photos are appended last.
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
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int photoCount = BenchUtils::pick(50, 4);
    // The cast comes first so the product is computed in 64 bits: 5 * 1024 * 1024 = 5242880 bytes.
    const qint64 photoBytes = qint64(BenchUtils::pick(5, 1)) * 1024 * 1024;
    const int rounds = BenchUtils::pick(5, 1);
    QTemporaryDir dir;
    // The program's trace log goes to the current folder: keep it out of the folder the bench is run from.
    QDir::setCurrent(dir.path());
    // Both sets share one folder, and the different name patterns keep them from overwriting each
    // other.
    const QStringList photos = BenchUtils::writeRandomFiles(dir.path(), photoCount, photoBytes, QStringLiteral("photo-%1.jpg"));
    const QStringList tinyPhotos =
        BenchUtils::writeRandomFiles(dir.path(), kTinyPhotos, kTinyPhotoBytes, QStringLiteral("tiny-%1.jpg"));
    if (photos.size() != photoCount || tinyPhotos.size() != kTinyPhotos) {
        std::printf("cannot write the photos\n");
        return 1;
    }
    HttpTestServer::Options options;
    options.keepFiles = false;
    options.roles = {QStringLiteral("facebook"), QStringLiteral("flickr")};
    HttpTestServer server(options);
    // The order matters: the state is set on a running server, and the || skips it when the start
    // has failed.
    if (!server.start() || !server.setState(QStringLiteral("facebook.keep_uploads"), QStringLiteral("false"))) {
        std::printf("web-service server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // Registers the token both Flickr senders present, as the JSON object {"72157-bench-token":
    // "bench"}.
    if (!server.setState(QStringLiteral("flickr.tokens"), QStringLiteral("{\"%1\": \"bench\"}").arg(kFlickrToken))) {
        std::printf("web-service server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    server.useForServices();
    // Has to happen before the first uploadOurs, and uses the same token that uploadPeer puts in
    // its URL.
    FacebookSession::getInstance()->storeToken(kToken);

    const double photosMB = photoCount * photoBytes / 1048576.0;
    const double photoMB = photoBytes / 1048576.0;
    std::printf("upload: %d photos of %.0f MB = %.0f MB over TLS to 127.0.0.1, %d rounds, %d cores\n", photoCount,
                photoMB, photosMB, rounds, QThread::idealThreadCount());

    // One list per side and kind of upload; a round adds one value to each of them after
    // everything in it has succeeded.
    QList<double> ours, peer, flickrOurs, flickrPeer, tinyOurs, tinyPeer;
    double growthMB = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Who goes first alternates too, so neither side always meets the server fresh.
        const bool oursFirst = round % 2 == 1;
        // a, c and e hold our results, b, d and f the peer's. They live outside the inner loop so
        // that either order fills the same variables.
        std::optional<Run> a, b, e, f;
        std::optional<double> c, d;
        for (int side = 0; side < 2; ++side) {
            // In round 1 oursFirst is true, so side 0 is ours and side 1 the peer. In round 2 it
            // is false: side 0 fails the comparison and runs the peer, side 1 passes it and runs
            // ours.
            if ((side == 0) == oursFirst) {
                a = uploadOurs(photos);
                c = uploadOursFlickr(photos);
                e = uploadOurs(tinyPhotos);
            } else {
                b = uploadPeer(server, photos);
                d = uploadPeerFlickr(server, photos);
                f = uploadPeer(server, tinyPhotos);
            }
        }
        if (!a || !b || !c || !d || !e || !f)
            return 1;
        std::printf("round %d: ours %.3f s (memory +%.1f MB), http.client %.3f s; Flickr ours %.3f s, http.client %.3f s; "
                    "%d tiny photos ours %.3f s, http.client %.3f s\n",
                    round, a->seconds, a->growthMB, b->seconds, *c, *d, kTinyPhotos, e->seconds, f->seconds);
        ours << a->seconds;
        peer << b->seconds;
        flickrOurs << *c;
        flickrPeer << *d;
        tinyOurs << e->seconds;
        tinyPeer << f->seconds;
        // Memory keeps the largest growth of the rounds, taken from the big photos, whereas the
        // times are reduced to medians.
        growthMB = qMax(growthMB, a->growthMB);
    }
    // The median keeps one disturbed round from shifting the result: 2.0, 2.1, 2.2, 2.3 and 9.0 s
    // give 2.2 s.
    const double oursS = BenchUtils::median(ours);
    const double peerS = BenchUtils::median(peer);
    const double flickrOursS = BenchUtils::median(flickrOurs);
    const double flickrPeerS = BenchUtils::median(flickrPeer);
    // Total seconds to milliseconds per photo: 0.05 s for 20 tiny photos is 2.5 ms.
    const double requestMs = BenchUtils::median(tinyOurs) * 1000 / kTinyPhotos;
    const double peerRequestMs = BenchUtils::median(tinyPeer) * 1000 / kTinyPhotos;
    // Growth is also given in photos, which shows how much of the files is held at once: 10 MB
    // with photos of 5 MB is 2.00.
    std::printf("ours       : %.3f s  %.1f MB/s  memory growth %.1f MB (%.2f photos), %.2f ms per request\n", oursS,
                photosMB / oursS, growthMB, growthMB / photoMB, requestMs);
    std::printf("http.client: %.3f s  %.1f MB/s, %.2f ms per request\n", peerS, photosMB / peerS, peerRequestMs);
    std::printf("Flickr form : ours %.3f s  %.1f MB/s, http.client %.3f s  %.1f MB/s\n", flickrOursS,
                photosMB / flickrOursS, flickrPeerS, photosMB / flickrPeerS);
    // Both ratios divide our time by the peer's, so a value below 1 means ours was faster.
    std::printf("ratio=%.3f flickr_ratio=%.3f request_ms=%.2f peer_request_ms=%.2f ours_s=%.3f peer_s=%.3f "
                "flickr_ours_s=%.3f flickr_peer_s=%.3f ours_MBps=%.1f peer_MBps=%.1f memory_growth_MB=%.1f "
                "memory_growth_photos=%.2f photos=%d photo_MB=%.0f\n",
                oursS / peerS, flickrOursS / flickrPeerS, requestMs, peerRequestMs, oursS, peerS, flickrOursS,
                flickrPeerS, photosMB / oursS, photosMB / peerS, growthMB, growthMB / photoMB, photoCount, photoMB);
    return 0;
}
