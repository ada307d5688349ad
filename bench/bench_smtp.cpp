// One letter with 20 photos of 5 MB each, sent to a mail server on loopback that offers STARTTLS (the letter
// logs in only over an encrypted connection): our SMTP client against Python's smtplib sending the same letter
// to the same server in the same run, through STARTTLS too. Prints time, throughput and peak
// memory of both; the last line is "ratio=<our time / smtplib's time> ...". --quick: 3 photos of 256 KB, one
// round.
#include "BenchUtils.h"
#include "SmtpTestServer.h"
#include "publish/core/Letter.h"
#include "publish/core/MimeMessage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>


#include <cstdio>
#include <optional>

namespace {
// Both senders address the letter to this receiver, so the two deliveries differ in the client and
// not in the envelope.
const QString kReceiver = QStringLiteral("zoe@example.test");

// Outcome of one sending. For our side the peak is that of this whole bench process; for the peer
// it is the figure the Python script reports about itself.
struct Run
{
    double seconds = 0;
    double peakMB = 0;
};

// Sends one letter and blocks until it is done, by running a local event loop that dialogueEnded
// stops. The clock starts before the Letter exists, so attaching the photos and building the
// message count as sending time. Returns nothing when the dialogue ends without success.
std::optional<Run> sendOurs(const SmtpTestServer &server, const QStringList &photos)
{
    SmtpAuthData account;
    account.senderAddress = SmtpTestServer::User;
    account.login = SmtpTestServer::User;
    account.displayName = QStringLiteral("Bench");
    account.password = SmtpTestServer::Password;
    account.port = QString::number(server.port());

    QElapsedTimer clock;
    clock.start();
    Letter letter(account);
    letter.providerDomain = QStringLiteral("pelicanstone.test");
    // The provider domain is a test name, so the address to connect to is given directly.
    letter.setServerAddress(QHostAddress(QHostAddress::LocalHost));
    // Works on a copy of the default configuration: the server's own certificate becomes a trusted
    // authority for this letter, while the process-wide default stays as it was.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(server.certificate());
    letter.setSslConfiguration(configuration);
    letter.set_receivers(kReceiver);
    letter.set_encoding(QStringLiteral("utf-8"));
    letter.setSubject(QStringLiteral("Photos"));
    letter.attachFiles(photos);
    letter.buildMessage(QStringLiteral("The photos."));
    QEventLoop loop;
    bool sent = false;
    QString lastState;
    // Keeps the latest progress text, which serves as the reason printed if the sending fails.
    QObject::connect(&letter, &Letter::sendingProcessState, [&](const QString &state) { lastState = state; });
    QObject::connect(&letter, &Letter::dialogueEnded, &loop, [&](bool ok) {
        sent = ok;
        loop.quit();
    });
    // Both handlers have to be connected by now, because the wait below ends through
    // dialogueEnded.
    letter.connectToServer();
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!sent) {
        std::printf("our letter was not sent: %s\n", qPrintable(lastState));
        return std::nullopt;
    }
    return Run{seconds, BenchUtils::ownPeakMB()};
}

// Runs the same delivery in a Python process and takes the time the script reports instead of
// timing the process here. The arguments are positional, with the photos last because their number
// varies.
std::optional<Run> sendPeer(const SmtpTestServer &server, const QString &certificatePath, const QStringList &photos)
{
    const QMap<QByteArray, double> fields = BenchUtils::runPythonPeer(
        QStringLiteral(PELICANSTONE_SOURCE_DIR "/bench/common/smtplib_peer.py"),
        QStringList{QStringLiteral("127.0.0.1"), QString::number(server.port()), SmtpTestServer::User,
                    SmtpTestServer::Password, kReceiver, certificatePath}
            + photos);
    // A missing "seconds" counts as failure. Without this check value() would return 0, and that 0
    // would win the qMin in main as the best time.
    if (!fields.contains("seconds")) {
        std::printf("smtplib failed\n");
        return std::nullopt;
    }
    // The script reports KB, so 51200 becomes 50 MB.
    return Run{fields.value("seconds"), fields.value("peak_kb") / 1024.0};
}
} // namespace

int main(int argc, char **argv)
{
    // Has to come before the first pick() below, which takes the full value first and the quick
    // one second.
    BenchUtils::setQuickMode(argc, argv);
    const BenchUtils::HeadlessEnvironment headless;
    QCoreApplication app(argc, argv);
    // Line buffering makes the progress lines appear as they are printed, even when the output
    // goes to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int attachments = BenchUtils::pick(20, 3);
    // The qint64 factor keeps this and the totals derived from it in 64 bits: 5 * 1024 * 1024 =
    // 5242880 bytes per photo.
    const qint64 attachmentBytes = BenchUtils::pick(5 * 1024, 256) * qint64(1024);
    const int rounds = BenchUtils::pick(2, 1);
    QTemporaryDir dir;
    const QStringList photos =
        BenchUtils::writeRandomFiles(dir.path(), attachments, attachmentBytes, QStringLiteral("photo-%1.jpg"));
    if (photos.size() != attachments) {
        std::printf("cannot write the photos\n");
        return 1;
    }
    SmtpTestServer::Options options;
    options.record = false;
    options.startTls = true;
    SmtpTestServer server(options);
    if (!server.start()) {
        std::printf("mail server: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // smtplib trusts the server's certificate from a file.
    const QString certificatePath = dir.filePath(QStringLiteral("smtp-server.pem"));
    QFile certificateFile(certificatePath);
    // write() returns -1 on an error and 0 for empty data, so the comparison catches both.
    if (!certificateFile.open(QIODevice::WriteOnly) || certificateFile.write(server.certificate().toPem()) <= 0) {
        std::printf("cannot write the server's certificate\n");
        return 1;
    }
    // Closing flushes QFile's buffer, so the Python process finds the complete certificate on
    // disk.
    certificateFile.close();

    // The full run gives 20 * 5242880 / 1048576 = 100 MB of photos. The letter is over a third
    // larger, since base64 turns 3 bytes into 4 characters and line breaks are added; headers and
    // text are not counted.
    const double photosMB = attachments * attachmentBytes / 1048576.0;
    const double letterMB = attachments * base64WithLineBreaksSize(attachmentBytes) / 1048576.0;
    std::printf("letter: %d attachments of %.2f MB = %.1f MB of photos, %.1f MB as sent\n", attachments,
                attachmentBytes / 1048576.0, photosMB, letterMB);
    std::printf("process before sending: peak memory %.1f MB\n", BenchUtils::ownPeakMB());

    // Alternate the two senders and keep each one's best time.
    Run ours{1e9, 0};
    // The huge starting time gives way to the first measured one in qMin, and the peak of 0 does
    // the same in qMax.
    Run peer{1e9, 0};
    for (int round = 1; round <= rounds; ++round) {
        const std::optional<Run> a = sendOurs(server, photos);
        const std::optional<Run> b = sendPeer(server, certificatePath, photos);
        // Checked after both have run, so a round in which both fail prints both messages.
        if (!a || !b)
            return 1;
        std::printf("round %d: ours %.3f s, smtplib %.3f s\n", round, a->seconds, b->seconds);
        // Time keeps the best round but memory the worst, so the two figures of one sender can
        // come from different rounds.
        ours.seconds = qMin(ours.seconds, a->seconds);
        ours.peakMB = qMax(ours.peakMB, a->peakMB);
        peer.seconds = qMin(peer.seconds, b->seconds);
        peer.peakMB = qMax(peer.peakMB, b->peakMB);
    }
    std::printf("ours   : %.3f s  %.1f MB/s  peak memory %.1f MB\n", ours.seconds, letterMB / ours.seconds,
                ours.peakMB);
    std::printf("smtplib: %.3f s  %.1f MB/s  peak memory %.1f MB\n", peer.seconds, letterMB / peer.seconds,
                peer.peakMB);
    // A ratio below 1 means ours was faster: 2 s against 4 s gives 0.500. The throughput figures
    // use the encoded letter size, not the size of the photos.
    std::printf("ratio=%.3f ours_s=%.3f peer_s=%.3f ours_MBps=%.1f peer_MBps=%.1f ours_peak_MB=%.1f "
                "peer_peak_MB=%.1f letter_MB=%.1f ours_peak_vs_letter=%.2f\n",
                ours.seconds / peer.seconds, ours.seconds, peer.seconds, letterMB / ours.seconds,
                letterMB / peer.seconds, ours.peakMB, peer.peakMB, letterMB, ours.peakMB / letterMB);
    return 0;
}
