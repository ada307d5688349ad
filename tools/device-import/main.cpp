// A stand-in for the companion device-import program. It copies photos (given files and folders, or the
// DCIM folders of mounted cameras and cards) into the data folder's "CameraRoll" and reports them to the
// running application, waiting until the application has taken them in.

#include "CCameraRollWriter.h"
#include "CDeviceChannelClient.h"

#include "app/core/CDeviceImportReport.h"
#include "app/core/CShellEnvironment.h"
#include "storage/CFileSizeLimit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>


namespace {
// 0: the application made a library of the photos copied; every file left behind is named.
// 2: the application did not take the copied photos in (or could not be reached).
// 3: there was nothing to copy.
enum ExitCode { Success = 0, NotTakenIn = 2, NothingToImport = 3 };

int intOption(const QCommandLineParser &parser, const QString &name, int fallback)
{
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    return ok && value >= 0 ? value : fallback;
}
} // namespace

int main(int argc, char *argv[])
{
    CFileSizeLimit::failWritesPastIt();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelicanstone-device-import"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Copies photos into Pelicanstone's camera roll and reports them to the running program.\n"
        "Photos are files whose suffix holds jpeg, jpg, png, bmp, tiff or tif (any case), taken in name order.\n"
        "Links on the card are never followed. Every file left behind is named with the reason; files that\n"
        "may hold photos and stayed on the card are named last, on lines of their own.\n"
        "Exit status: 0 Pelicanstone made a library of the photos copied, 2 Pelicanstone did not take them in,\n"
        "3 no photos."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("source"), QStringLiteral("Photo files or folders. Default: the DCIM folders of mounted cameras and cards."), QStringLiteral("[source...]"));
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port of the device-import channel (default: PELICANSTONE_DEVICE_PORT or 9999)."), QStringLiteral("port")});
    parser.addOption({QStringLiteral("interval"), QStringLiteral("Milliseconds between status questions (default 500)."), QStringLiteral("ms"), QStringLiteral("500")});
    parser.addOption({QStringLiteral("timeout"), QStringLiteral("Milliseconds to wait for the photos to be taken in (default 120000)."), QStringLiteral("ms"), QStringLiteral("120000")});
    parser.addOption({QStringLiteral("answer-wait"),
                      QStringLiteral("Milliseconds one question waits for its answer before the status is asked again (default %1).")
                          .arg(CDeviceChannelClient::DefaultAnswerWaitMs),
                      QStringLiteral("ms"), QString::number(CDeviceChannelClient::DefaultAnswerWaitMs)});
    parser.process(app);

    QStringList sources = parser.positionalArguments();
    // A folder the user names is theirs to choose; the DCIM folder of a mounted card is the card's, and a
    // card's link is never followed off it.
    CCameraRollWriter::SourceLinks sourceLinks = CCameraRollWriter::FollowSourceLinks;
    if (sources.isEmpty()) {
        sources = CCameraRollWriter::mountedCameraFolders();
        sourceLinks = CCameraRollWriter::LeaveSourceLinks;
    }
    const CCameraRollWriter::Batch batch = CCameraRollWriter::findPhotos(sources, sourceLinks);
    QList<CCameraRollWriter::Left> left = batch.left;
    // The files that may hold photos come last and are counted, so the launcher, which keeps only the end
    // of a long output, can still name them.
    auto nameLeftFiles = [&] {
        int staying = 0;
        for (const CCameraRollWriter::Left &file : std::as_const(left)) {
            if (file.photoStays)
                ++staying;
            else
                err << "Left " << CCameraRollWriter::printable(file.path) << ": " << file.reason << Qt::endl;
        }
        for (const CCameraRollWriter::Left &file : std::as_const(left)) {
            if (file.photoStays)
                err << CDeviceImportReport::stayedLine(CCameraRollWriter::printable(file.path), file.reason) << Qt::endl;
        }
        if (staying > 0)
            err << CDeviceImportReport::totalLine(staying) << Qt::endl;
        return staying;
    };
    if (batch.photos.isEmpty()) {
        const int staying = nameLeftFiles();
        QStringList shown;
        for (const QString &source : std::as_const(sources))
            shown << CCameraRollWriter::printable(source);
        err << "No photos to import: "
            << (sources.isEmpty() ? QStringLiteral("no camera or card is mounted")
                : staying > 0     ? QStringLiteral("none of the photos found could be taken (named above)")
                                  : QStringLiteral("no photo found in ") + shown.join(QStringLiteral(", ")))
            << Qt::endl;
        return NothingToImport;
    }

    const int copied = CCameraRollWriter::copyPhotos(batch.photos, &left);
    nameLeftFiles();
    out << "Copied " << copied << " photo(s) into the camera roll" << Qt::endl;
    if (copied == 0) {
        err << "No photos to import: none of the photos could be copied" << Qt::endl;
        return NothingToImport;
    }

    quint16 port = CShellEnvironment::deviceImportPort();
    if (parser.isSet(QStringLiteral("port")))
        port = static_cast<quint16>(intOption(parser, QStringLiteral("port"), port));
    CDeviceChannelClient client(port, intOption(parser, QStringLiteral("answer-wait"), CDeviceChannelClient::DefaultAnswerWaitMs));
    const CDeviceChannelClient::Outcome outcome = client.reportBatch(intOption(parser, QStringLiteral("interval"), 500),
                                                                     intOption(parser, QStringLiteral("timeout"), 120000));
    if (outcome != CDeviceChannelClient::TakenIn) {
        err << "Pelicanstone did not take the photos in: " << client.errorString() << Qt::endl;
        return NotTakenIn;
    }
    out << "Pelicanstone took the photos in" << Qt::endl;
    // What was left is named above; the library was made, and that is what the run was for.
    return Success;
}
