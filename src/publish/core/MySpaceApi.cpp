/*
 * Builds the addresses the uploader opens, turns a photo file into the bytes that are sent, and
 * pulls ids, album lists and refusal reasons out of reply bodies. The functions are static and
 * share no state, so they may be called in any order; an id found by parseAlbums can go on to
 * mediaUrl. The JSON readers lean on Qt turning a malformed body into an empty object, so a bad
 * reply ends as an empty text or, in parseAlbums, as false.
 */
#include "publish/core/MySpaceApi.h"

#include "publish/core/ServiceAddresses.h"
#include "publish/core/ServiceText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

QUrl MySpaceApi::authorizeUrl(const QUrl &apiBase, const QUrl &home, const QByteArray &requestToken)
{
    QUrl url = ServiceAddresses::join(apiBase, QStringLiteral("/authorize"));
    // Each value is encoded before the pairs are joined, so an "&" or "=" inside the callback or
    // token cannot start a new pair. The "|" between the permissions goes out as %7C.
    const QByteArray query = "oauth_callback=" + home.toEncoded().toPercentEncoding() + "&oauth_token="
        + requestToken.toPercentEncoding() + "&myspaceid.permissions="
        + QByteArray("AddPhotosAlbums|AccessToPrivateVideosPhotos").toPercentEncoding();
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QUrl MySpaceApi::mediaUrl(const QUrl &apiBase, const QString &albumId)
{
    // Tested before joining: with an empty segment the address would end at "@self/" and name no
    // album.
    const QString segment = ServiceAddresses::pathSegment(albumId);
    if (segment.isEmpty())
        return QUrl();
    QUrl url = ServiceAddresses::join(apiBase, QStringLiteral("/1.0/mediaItems/@me/@self/") + segment);
    url.setQuery(QStringLiteral("type=IMAGE"));
    return url;
}

bool MySpaceApi::parseAlbums(const QByteArray &body, QList<Album> *albums, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (!document.isObject() || !document.object().value(QLatin1String("entry")).isArray()) {
        *error = QCoreApplication::translate("MySpaceApi", "The album list the service sent cannot be read.");
        return false;
    }
    const QJsonArray entries = document.object().value(QLatin1String("entry")).toArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject album = entry.toObject().value(QLatin1String("album")).toObject();
        const QJsonValue id = album.value(QLatin1String("id"));
        // toString() gives an empty text for a JSON number, so numbers take their own path: 123
        // becomes "123". An entry without a usable id is skipped and the rest of the list still
        // counts.
        const QString idText = id.isDouble() ? QString::number(id.toInteger()) : id.toString();
        if (!idText.isEmpty())
            albums->append({idText, ServiceText::name(album.value(QLatin1String("caption")).toString())});
    }
    return true;
}

QByteArray MySpaceApi::photoBody(const QString &path)
{
    QImageReader reader(path);
    // Must come before read(), which applies the rotation while decoding; the JPEG is then written
    // from pixels that are already turned.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG"))
        return QByteArray();
    return jpeg;
}

QString MySpaceApi::parseUserId(const QByteArray &body)
{
    const QJsonValue id = QJsonDocument::fromJson(body).object().value(QLatin1String("userId"));
    return id.isDouble() ? QString::number(id.toInteger()) : id.toString();
}

QString MySpaceApi::refusalReason(const QByteArray &body)
{
    // The form-encoded reading is tried first and looks at no more than the first 1024 bytes of
    // the reply.
    const QUrlQuery pairs(QString::fromUtf8(body.left(1024)).trimmed());
    const QString problem = pairs.queryItemValue(QStringLiteral("oauth_problem"), QUrl::FullyDecoded);
    if (!problem.isEmpty())
        return ServiceText::shown(QString(problem).replace(QLatin1Char('_'), QLatin1Char(' ')));
    const QJsonValue message = QJsonDocument::fromJson(body).object().value(QLatin1String("error"));
    if (message.isString())
        return ServiceText::shown(message.toString());
    return QString();
}

QString MySpaceApi::mediaItemId(const QByteArray &body)
{
    // The service's confirmation is a few bytes: a larger reply is no confirmation and is not parsed here,
    // on the window's thread.
    constexpr qsizetype MaxConfirmationBytes = 64 * 1024;
    if (body.size() > MaxConfirmationBytes)
        return QString();
    const QJsonValue id = QJsonDocument::fromJson(body).object().value(QLatin1String("id"));
    // toInteger() falls back to 0 for a number that is not whole, so 42.5 compares unequal and
    // gives an empty id, while 42 gives "42".
    if (id.isDouble())
        return id.toDouble() == double(id.toInteger()) ? QString::number(id.toInteger()) : QString();
    return ServiceText::name(id.toString().trimmed());
}
