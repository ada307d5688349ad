// How long the publishing windows leave their event loop unserved in the heavy cases of the web services: a
// photo encoded afresh for MySpace (12 MP and 24 MP), a Facebook album list of 15 MB, and an album import
// whose photo server sends a body without end (read until the photo limit of 100 MB refuses it). Each case
// runs against the local web-service server while BenchUtils::EventLoopGapMeter records the longest gap of
// the GUI thread's event loop; every case must stay under 0.5 s. The last line is
// "ratio=<worst gap / 0.5 s>" followed by each case's gap in seconds. --quick: photos of 1 MP and an album
// list of 1 MB; the endless body is the same.
#include "BenchUtils.h"
#include "HttpTestServer.h"

#include "publish/CFacebookImportWidget.h"
#include "publish/CMySpaceWidget.h"
#include "publish/core/FacebookAlbumImport.h"
#include "publish/core/FacebookSession.h"
#include "publish/core/SecretStore.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QImageWriter>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>

namespace {
constexpr double kLimitSeconds = 0.5;
const QString kFacebookToken = QStringLiteral("EAAB-test-token|1-100001");
const QByteArray kMySpaceToken = "bench-access-token";
const QByteArray kMySpaceSecret = "bench-access-secret";

// Runs the event loop until done() holds, or gives up after a bound that only keeps a broken run from hanging.
bool waitUntil(const std::function<bool()> &done, int boundMs = 300000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// Answers every message box the windows open at the end of a run ("Launch MySpace homepage?": no).
void closeMessageBoxes(QTimer *closer)
{
    QObject::connect(closer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(QMessageBox::No);
    });
    closer->start(20);
}

bool writePhoto(const QString &path, int width, int height)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(92);
    return writer.write(BenchUtils::syntheticPhoto(width, height));
}

bool storeSecret(const QString &service, const QString &key, const QString &value)
{
    SecretStore store(service);
    bool finished = false;
    bool ok = false;
    QObject::connect(&store, &SecretStore::writeFinished, [&](const QString &, bool written, const QString &) {
        finished = true;
        ok = written;
    });
    store.write(key, value);
    return waitUntil([&] { return finished; }, 60000) && ok;
}

// The MySpace window, logged in with the stored token the server knows, uploading one photo.
std::optional<double> mySpaceUpload(const QString &photo)
{
    CMySpaceWidget window;
    if (!waitUntil([&] { return window.isLoggedIn() && !window.isBusy() && window.cmbAlbum->count() > 0; })) {
        std::printf("the MySpace window did not log in: %s\n", qPrintable(window.statusText()));
        return std::nullopt;
    }
    window.m_singleImagePath = photo;
    window.cmbAlbum->setCurrentIndex(0);
    bool ended = false;
    QObject::connect(&window, &CMySpaceWidget::idle, [&] { ended = true; });
    BenchUtils::EventLoopGapMeter meter;
    meter.start();
    window.btnUpload->click();
    const bool done = waitUntil([&] { return ended; });
    const double gap = meter.longestGapNs() / 1e9;
    if (!done || window.run().acceptedCount() != 1) {
        std::printf("the MySpace upload failed: %s\n", qPrintable(window.statusText()));
        return std::nullopt;
    }
    return gap;
}

// The album import window listing the albums, one of whose names is `characters` long.
std::optional<double> albumList(HttpTestServer &server, int characters)
{
    if (!server.setFault(QStringLiteral("/facebook/graph/me/albums"), HttpTestServer::Fault::AlbumName, 0, -1,
                         QStringLiteral("facebook:%1").arg(characters))) {
        std::printf("web-service server: %s\n", qPrintable(server.errorString()));
        return std::nullopt;
    }
    BenchUtils::EventLoopGapMeter meter;
    meter.start();
    CFacebookImportWidget dialog;
    dialog.show();
    const bool listed = waitUntil([&] { return dialog.cmbAlbum->count() == 1; });
    const double gap = meter.longestGapNs() / 1e9;
    server.setFault(QStringLiteral("/facebook/graph/me/albums"), HttpTestServer::Fault::None);
    if (!listed) {
        std::printf("the album list was not shown: %s\n", qPrintable(dialog.statusText()));
        return std::nullopt;
    }
    return gap;
}

// An album import whose one photo comes from a server that never ends its body.
std::optional<double> endlessPhoto(HttpTestServer &server, const QString &folder)
{
    const QString photo = server.baseUrl().toString() + QStringLiteral("/facebook/cdn/endless.jpg");
    if (!server.setState(QStringLiteral("facebook.extra_photos"),
                         QStringLiteral(R"({"1001": [{"images": [{"source": "%1"}]}]})").arg(photo))
        || !server.setFault(QStringLiteral("/facebook/cdn/"), HttpTestServer::Fault::EndlessBody)) {
        std::printf("web-service server: %s\n", qPrintable(server.errorString()));
        return std::nullopt;
    }
    FacebookAlbumImport import;
    bool finished = false;
    QObject::connect(&import, &FacebookAlbumImport::finished, [&] { finished = true; });
    BenchUtils::EventLoopGapMeter meter;
    meter.start();
    import.start(QStringLiteral("1001"), folder);
    const bool done = waitUntil([&] { return finished; });
    const double gap = meter.longestGapNs() / 1e9;
    const QString failures = import.failures().join(QLatin1Char('\n'));
    if (!done || !failures.contains(QStringLiteral("larger than 100 MB"))) {
        std::printf("the endless photo did not end at the photo limit: %s %s\n", qPrintable(import.runError()),
                    qPrintable(failures));
        return std::nullopt;
    }
    return gap;
}
} // namespace

int main(int argc, char **argv)
{
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    // The program's trace log goes to the current folder: keep it out of the folder the bench is run from.
    QDir::setCurrent(dir.path());

    const QSize twelve = BenchUtils::quickMode() ? QSize(1152, 864) : QSize(4000, 3000);
    const QSize twentyFour = BenchUtils::quickMode() ? QSize(1280, 960) : QSize(6000, 4000);
    const int listCharacters = BenchUtils::pick(15000000, 1000000);
    const QString photo12 = dir.filePath(QStringLiteral("photo-12.jpg"));
    const QString photo24 = dir.filePath(QStringLiteral("photo-24.jpg"));
    if (!writePhoto(photo12, twelve.width(), twelve.height()) || !writePhoto(photo24, twentyFour.width(), twentyFour.height())) {
        std::printf("cannot write the photos\n");
        return 1;
    }

    HttpTestServer::Options options;
    options.keepFiles = false;
    options.roles = {QStringLiteral("facebook"), QStringLiteral("myspace")};
    HttpTestServer server(options);
    if (!server.start()
        || !server.setState(QStringLiteral("myspace.access_tokens"),
                            QStringLiteral(R"({"%1": "%2"})").arg(QString::fromLatin1(kMySpaceToken), QString::fromLatin1(kMySpaceSecret)))) {
        std::printf("web-service server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    server.useForServices();
    FacebookSession::getInstance()->storeToken(kFacebookToken);
    if (!storeSecret(QStringLiteral("Pelicanstone MySpace"), QStringLiteral("oauth_token"), QString::fromLatin1(kMySpaceToken))
        || !storeSecret(QStringLiteral("Pelicanstone MySpace"), QStringLiteral("oauth_token_secret"),
                        QString::fromLatin1(kMySpaceSecret))) {
        std::printf("cannot store the MySpace login\n");
        return 1;
    }
    QSettings(QStringLiteral("Quirinelle"), QStringLiteral("MySpace")).setValue(QStringLiteral("user_id"), QStringLiteral("4242"));
    QTimer closer;
    closeMessageBoxes(&closer);

    std::printf("service gaps: MySpace photos of %dx%d and %dx%d, an album list of %d characters, an endless photo "
                "body; %d cores; limit %.1f s\n",
                twelve.width(), twelve.height(), twentyFour.width(), twentyFour.height(), listCharacters,
                QThread::idealThreadCount(), kLimitSeconds);
    const std::optional<double> encode12 = mySpaceUpload(photo12);
    if (!encode12)
        return 1;
    std::printf("MySpace %.0f MP encode: longest gap %.3f s\n", twelve.width() * twelve.height() / 1e6, *encode12);
    const std::optional<double> encode24 = mySpaceUpload(photo24);
    if (!encode24)
        return 1;
    std::printf("MySpace %.0f MP encode: longest gap %.3f s\n", twentyFour.width() * twentyFour.height() / 1e6, *encode24);
    const std::optional<double> list = albumList(server, listCharacters);
    if (!list)
        return 1;
    std::printf("album list of %.0f MB: longest gap %.3f s\n", listCharacters / 1e6, *list);
    const std::optional<double> endless = endlessPhoto(server, dir.filePath(QStringLiteral("import")));
    if (!endless)
        return 1;
    std::printf("endless photo body: longest gap %.3f s\n", *endless);

    const double worst = qMax(qMax(*encode12, *encode24), qMax(*list, *endless));
    std::printf("ratio=%.3f myspace_12mp_s=%.3f myspace_24mp_s=%.3f album_list_s=%.3f endless_body_s=%.3f\n",
                worst / kLimitSeconds, *encode12, *encode24, *list, *endless);
    return 0;
}
