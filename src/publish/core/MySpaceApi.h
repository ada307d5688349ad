#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// The addresses and replies of the MySpace API that the uploader uses, apart from the signing itself.
class MySpaceApi
{
public:
    // The page the user approves the request token on; the callback and token are percent-encoded.
    static QUrl authorizeUrl(const QUrl &apiBase, const QUrl &home, const QByteArray &requestToken);
    // The album's photo address, the id one path segment; invalid for an id that can be none.
    static QUrl mediaUrl(const QUrl &apiBase, const QString &albumId);

    struct Album
    {
        QString id;
        QString caption;
    };
    // The "entry" list of an album-list reply; false with *error when the reply is not that.
    static bool parseAlbums(const QByteArray &body, QList<Album> *albums, QString *error);
    // The photo as it is sent: decoded with its EXIF orientation applied and encoded afresh as a JPEG; empty
    // when it cannot be read. Seconds for a large photo: run it off the GUI thread (BackgroundWork).
    static QByteArray photoBody(const QString &path);
    // The "id" the service gave a media item it made (a text or a whole number), empty when the reply names
    // none or is no small JSON object.
    static QString mediaItemId(const QByteArray &body);
    // "userId" of a status reply (a number or a text), empty when missing.
    static QString parseUserId(const QByteArray &body);
    // The reason an OAuth server gives for refusing ("oauth_problem=signature_invalid" -> "signature invalid"),
    // else the "error" text of a JSON reply; cut as ServiceText cuts it; empty when the reply says nothing readable.
    static QString refusalReason(const QByteArray &body);
};
