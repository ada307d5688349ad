#include "publish/core/FacebookAlbumImport.h"

#include "publish/core/FacebookSession.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "publish/core/ServiceAddresses.h"
#include "storage/CSafeFileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

FacebookAlbumImport::FacebookAlbumImport(QObject *parent)
    : QObject(parent)
{
}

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
    FacebookSession *session = FacebookSession::getInstance();
    m_call = HttpClient::getInstance()->get(session->graphUrl(QLatin1Char('/') + albumId + QStringLiteral("/photos")),
                                            this);
    connect(m_call, &HttpCall::finished, this, [this] {
        HttpCall *call = m_call;
        call->deleteLater();
        QJsonObject reply;
        const QString failure = FacebookSession::failureOf(call, &reply);
        if (!failure.isEmpty()) {
            m_runError = m_stopped ? tr("Stopped.") : failure;
            end();
            return;
        }
        const QJsonArray photos = reply.value(QStringLiteral("data")).toArray();
        for (const QJsonValue &photo : photos) {
            // The first image with an address; the service lists its sizes largest first.
            QString source;
            const QJsonArray images = photo.toObject().value(QStringLiteral("images")).toArray();
            for (const QJsonValue &image : images) {
                source = image.toObject().value(QStringLiteral("source")).toString();
                if (!source.isEmpty())
                    break;
            }
            m_sources << source;
        }
        downloadNext();
    });
}

void FacebookAlbumImport::downloadNext()
{
    if (m_stopped || m_next >= m_sources.size()) {
        end();
        return;
    }
    const int number = m_next + 1;
    const QUrl source(m_sources.at(m_next), QUrl::StrictMode);
    if (!ServiceAddresses::isAllowedHost(source, ServiceAddresses::current().facebookPhotoHosts)) {
        m_failures << tr("Photo %1: its address is not one of Facebook's photo servers; it was not fetched.").arg(number);
        ++m_next;
        emit progress(m_next, int(m_sources.size()));
        downloadNext();
        return;
    }
    m_call = HttpClient::getInstance()->get(source, this, HttpClient::PhotoLimit);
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
        emit progress(m_next, int(m_sources.size()));
        downloadNext();
    });
}

QString FacebookAlbumImport::saveBytes(const QByteArray &bytes, QString *error) const
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    if (format.isEmpty() || !reader.canRead() || reader.size().isEmpty()) {
        *error = tr("what arrived is not a picture.");
        return QString();
    }
    if (!QDir().mkpath(m_folder)) {
        *error = tr("the folder \"%1\" cannot be made.").arg(m_folder);
        return QString();
    }
    const QString suffix = format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(format);
    const QString path = QDir(m_folder).filePath(QStringLiteral("facebook-%1.%2")
                                                     .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), suffix));
    return CSafeFileWriter::writeAtomically(path, bytes, error) ? path : QString();
}

void FacebookAlbumImport::stop()
{
    if (!m_running)
        return;
    m_stopped = true;
    if (m_call)
        m_call->abort();
}

void FacebookAlbumImport::end()
{
    m_running = false;
    emit finished();
}
