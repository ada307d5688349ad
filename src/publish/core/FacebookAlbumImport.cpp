/*
 * Downloads the photos of one Facebook album into a folder, one after the other. start requests
 * the photo list, a background task parses it into addresses, and downloadPhoto fetches the one at
 * m_next, saves it through saveBytes and queues itself for the next. Saved paths, failures of
 * single photos and an error of the whole run are collected separately. Every run ends in end(),
 * which emits finished.
 */
#include "publish/core/FacebookAlbumImport.h"

#include "publish/core/FacebookSession.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "publish/core/ServiceAddresses.h"
#include "render/CPhotoReader.h"
#include "storage/CSafeFileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

namespace {
// Carries the parsed list, or the reason there is none, from the background pool back to the
// object's own thread.
struct PhotoList
{
    QString error;
    QStringList sources;
};
} // namespace

FacebookAlbumImport::FacebookAlbumImport(QObject *parent)
    : QObject(parent)
{
}

// Ignored while a run is under way. An album id that gives no valid address ends the run before
// start returns, so finished must be connected before this call.
void FacebookAlbumImport::start(const QString &albumId, const QString &folder)
{
    if (m_running)
        return;
    m_folder = folder;
    m_sources.clear();
    m_saved.clear();
    m_failures.clear();
    m_runError.clear();
    m_next = 0;
    m_stopped = false;
    m_running = true;
    const QUrl address = FacebookSession::getInstance()->objectUrl(albumId, QStringLiteral("photos"));
    if (!address.isValid()) {
        m_runError = tr("The album cannot be used: Facebook gave it an id that is no id.");
        end();
        return;
    }
    m_call = HttpClient::getInstance()->get(address, this);
    connect(m_call, &HttpCall::finished, this, [this] {
        HttpCall *call = m_call;
        call->deleteLater();
        if (call->outcome() != HttpCall::Outcome::Ok) {
            QJsonObject reply;
            m_runError = m_stopped ? tr("Stopped.") : FacebookSession::failureOf(call, &reply);
            end();
            return;
        }
        // The work gets copies of the body and host because it runs on another thread and the call
        // may be deleted meanwhile. It holds no pointer to this object, so parsePhotos has to stay
        // static.
        m_listParse = BackgroundWork::start(
            this,
            [body = call->body(), host = call->url().host()] {
                PhotoList list;
                QJsonObject reply;
                if (HttpCall::jsonObjectOf(body, host, &reply, &list.error))
                    list.sources = parsePhotos(reply);
                return list;
            },
            [this](const PhotoList &list) {
                if (!list.error.isEmpty()) {
                    m_runError = list.error;
                    end();
                    return;
                }
                m_sources = list.sources;
                downloadPhoto();
            });
    });
}

// Gives one entry per photo, empty when no image has an address, so that numbers in messages match
// the album: if the second of three has none, the third is still photo 3. A reply without a "data"
// array gives an empty list, and the run ends with nothing saved.
QStringList FacebookAlbumImport::parsePhotos(const QJsonObject &reply)
{
    QStringList sources;
    const QJsonArray photos = reply.value(QStringLiteral("data")).toArray();
    sources.reserve(photos.size());
    for (const QJsonValue &photo : photos) {
        // The first image with an address; the service lists its sizes largest first.
        QString source;
        const QJsonArray images = photo.toObject().value(QStringLiteral("images")).toArray();
        for (const QJsonValue &image : images) {
            source = image.toObject().value(QStringLiteral("source")).toString();
            if (!source.isEmpty())
                break;
        }
        sources << source;
    }
    return sources;
}

void FacebookAlbumImport::downloadPhoto()
{
    // Photos that cannot be fetched are passed over in this loop, never by calling again: an album may list
    // tens of thousands of them.
    const QStringList allowedHosts = ServiceAddresses::current().facebookPhotoHosts;
    QUrl source;
    for (; !m_stopped && m_next < m_sources.size(); ++m_next) {
        // Strict parsing makes a malformed address invalid instead of letting QUrl repair it into
        // one the service did not send.
        source = QUrl(m_sources.at(m_next), QUrl::StrictMode);
        if (ServiceAddresses::isAllowedHost(source, allowedHosts))
            break;
        m_failures << tr("Photo %1: its address is not one of Facebook's photo servers; it was not fetched.").arg(m_next + 1);
        emit progress(m_next + 1, int(m_sources.size()));
    }
    if (m_stopped || m_next >= m_sources.size()) {
        end();
        return;
    }
    const int number = m_next + 1;
    m_call = HttpClient::getInstance()->get(source, this, HttpClient::PhotoLimit);
    // m_next still points at this photo while it is fetched and moves on only here. After a stop
    // the run also passes through here: the queued downloadPhoto sees m_stopped and calls end().
    connect(m_call, &HttpCall::finished, this, [this, number] {
        HttpCall *call = m_call;
        call->deleteLater();
        QString error = call->succeeded() ? QString() : call->errorString();
        QString path;
        if (error.isEmpty())
            path = saveBytes(call->body(), &error);
        if (path.isEmpty())
            m_failures << tr("Photo %1: %2").arg(number).arg(error);
        else
            m_saved << path;
        ++m_next;
        if (call->serviceUnreachable() && m_next < m_sources.size()) {
            // The photo server stopped answering: the rest would each wait the whole deadline in vain. One
            // line names them all, and the run ends here.
            const int total = int(m_sources.size());
            // If photo 4 of 10 meets a silent server, m_next is now 4 and the line reads "Photos 5
            // to 10"; with only the last one left it names photo 10 alone. Setting m_next to the
            // total makes the queued downloadPhoto end the run.
            m_failures << (m_next + 1 == total
                               ? tr("Photo %1: not fetched: the photo server stopped answering.").arg(total)
                               : tr("Photos %1 to %2: not fetched: the photo server stopped answering.")
                                     .arg(m_next + 1)
                                     .arg(total));
            m_next = total;
        }
        emit progress(m_next, int(m_sources.size()));
        // The next download starts from the event loop, so the stack stays flat whatever the album holds.
        QMetaObject::invokeMethod(this, &FacebookAlbumImport::downloadPhoto, Qt::QueuedConnection);
    });
}

// Returns the path of the saved file, or an empty string on failure. The checks run from cheap to
// costly: format and size come from the header, so an oversized image is refused before any pixel
// is decoded.
QString FacebookAlbumImport::saveBytes(const QByteArray &bytes, QString *error) const
{
    // Only a photo is kept: it must decode whole, in one of the formats the library reads, within the
    // photo reader's size.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    static const QList<QByteArray> photoFormats{"jpeg", "png", "bmp", "tiff"};
    const QSize size = reader.size();
    if (!photoFormats.contains(format) || !reader.canRead() || size.isEmpty()) {
        *error = tr("what arrived is not a photo (JPEG, PNG, BMP or TIFF).");
        return QString();
    }
    // Multiplied in 64 bits: 50000 x 50000 is 2,500,000,000, more than a 32-bit int can hold.
    if (qint64(size.width()) * size.height() > CPhotoReader::MaxPixels) {
        *error = tr("the photo is too large: %1 x %2 pixels.").arg(size.width()).arg(size.height());
        return QString();
    }
    CPhotoReader::allowLargePhotos();
    // A JPEG cut short can still decode to an image with part of it missing, so a null result
    // alone would not reveal it.
    if ((format == "jpeg" && CPhotoReader::isTruncatedJpegData(bytes)) || reader.read().isNull()) {
        *error = tr("the photo is damaged or incomplete.");
        return QString();
    }
    if (!QDir().mkpath(m_folder)) {
        *error = tr("the folder \"%1\" cannot be made.").arg(m_folder);
        return QString();
    }
    // The suffix follows the detected format, not the address: "jpeg" becomes .jpg and the others
    // keep their format name. The random UUID keeps photos from overwriting each other or files of
    // earlier runs.
    const QString suffix = format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
    const QString path = QDir(m_folder).filePath(QStringLiteral("facebook-%1.%2")
                                                     .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), suffix));
    return CSafeFileWriter::writeAtomically(path, bytes, error) ? path : QString();
}

// A run can be stopped in three states. A request under way is aborted and its finished handler
// takes the run to its end; between two downloads the queued downloadPhoto sees m_stopped; during
// parsing, cancel() drops the result and its callback, so the run has to be ended here.
void FacebookAlbumImport::stop()
{
    if (!m_running)
        return;
    m_stopped = true;
    if (m_call)
        m_call->abort();
    if (m_listParse.isRunning()) {
        m_listParse.cancel();
        m_runError = tr("Stopped.");
        end();
    }
}

void FacebookAlbumImport::end()
{
    // Cleared before the signal, so that a slot connected to finished can start the next import
    // directly.
    m_running = false;
    emit finished();
}
