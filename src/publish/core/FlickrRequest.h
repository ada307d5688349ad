#pragma once

#include "publish/core/QtfTypes.h"

#include <QList>
#include <QPair>
#include <QUrl>

// The signed requests of the Flickr REST, login and upload services. Every parameter is sent as UTF-8 and
// signed over exactly those bytes, so titles and tags in any script arrive as typed.
class FlickrRequest
{
public:
    using Parameters = QList<QPair<QString, QString>>;

    struct Credentials
    {
        QString apiKey;
        QString apiSecret;
        QString token; // empty: not logged in, no auth_token sent
    };

    // MD5 (lower-case hex) of the secret followed by every name and value in ascending name order, as UTF-8.
    static QString apiSig(const QString &secret, const QMap<QString, QString> &parameters);
    // The parameters of a call in sending order: sorted by name, then "api_sig".
    static Parameters signedParameters(const Credentials &credentials, QMap<QString, QString> parameters);

    // GET address of a REST call below base (scheme, host, port).
    static QUrl restUrl(const QUrl &base, const Credentials &credentials, const QtfCall &call);
    // The login page for a frob, signed over api_key, frob and perms.
    static QUrl authorizationUrl(const QUrl &webBase, const Credentials &credentials, const QString &frob,
                                 const QString &perms);

    // The upload (or replace, with a photo id) address and the signed text fields of its form, in sending
    // order; the file part "photo" follows them.
    static QUrl uploadUrl(const QUrl &base, const QtfUpload &photo);
    static Parameters uploadFields(const Credentials &credentials, const QtfUpload &photo);

    // Percent-encoded UTF-8 query of name=value pairs in the given order.
    static QByteArray encodeQuery(const Parameters &parameters);
};
