// A stand-in for the companion device-import program. It copies photos (given files and folders, or the
// DCIM folders of mounted cameras and cards) into the data folder's "CameraRoll" and reports them to the
// running application, waiting until the application has taken them in.

#include "CCameraRollWriter.h"
#include "CDeviceChannelClient.h"

#include "app/core/CShellEnvironment.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {
enum ExitCode { Success = 0, CopyFailed = 1, ChannelFailed = 2 };

int intOption(const QCommandLineParser &parser, const QString &name, int fallback)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelicanstone-device-import"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Copies photos into Pelicanstone's camera roll and reports them to the running program."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("source"), QStringLiteral("Photo files or folders. Default: the DCIM folders of mounted cameras and cards."), QStringLiteral("[source...]"));
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port of the device-import channel (default: PELICANSTONE_DEVICE_PORT or 9999)."), QStringLiteral("port")});
    parser.addOption({QStringLiteral("interval"), QStringLiteral("Milliseconds between status questions (default 500)."), QStringLiteral("ms"), QStringLiteral("500")});
    parser.addOption({QStringLiteral("timeout"), QStringLiteral("Milliseconds to wait for the photos to be taken in (default 120000)."), QStringLiteral("ms"), QStringLiteral("120000")});
    parser.process(app);

    QStringList sources = parser.positionalArguments();
    if (sources.isEmpty())
        sources = CCameraRollWriter::mountedCameraFolders();
    const QStringList photos = CCameraRollWriter::findPhotos(sources);
    if (photos.isEmpty()) {
        out << "No photos found" << (sources.isEmpty() ? QStringLiteral(": no camera or card is mounted") : QString()) << Qt::endl;
        return Success;
    }

    QStringList failures;
    const int copied = CCameraRollWriter::copyPhotos(photos, &failures);
    for (const QString &failure : failures)
        err << "Could not copy " << failure << Qt::endl;
    out << "Copied " << copied << " photo(s) into the camera roll" << Qt::endl;
    if (copied == 0)
        return CopyFailed;

    quint16 port = CShellEnvironment::deviceImportPort();
    if (parser.isSet(QStringLiteral("port")))
        port = static_cast<quint16>(intOption(parser, QStringLiteral("port"), port));
    CDeviceChannelClient client(port);
    const CDeviceChannelClient::Outcome outcome = client.reportBatch(intOption(parser, QStringLiteral("interval"), 500),
                                                                     intOption(parser, QStringLiteral("timeout"), 120000));
    if (outcome != CDeviceChannelClient::TakenIn) {
        err << "Pelicanstone did not take the photos in: " << client.errorString() << Qt::endl;
        return ChannelFailed;
    }
    out << "Pelicanstone took the photos in" << Qt::endl;
    return failures.isEmpty() ? Success : CopyFailed;
}
