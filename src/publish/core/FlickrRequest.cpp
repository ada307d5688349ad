/*
 * Builds the addresses and form fields of requests, each carrying an MD5 signature, without
 * sending anything or keeping state between calls. REST calls and uploads both pass through
 * signedParameters, which adds the credentials and appends the signature last. The login address
 * signs its own fixed set of parameters instead.
 */
#include "publish/core/FlickrRequest.h"

#include "publish/core/ServiceAddresses.h"

#include <QCryptographicHash>


QString FlickrRequest::apiSig(const QString &secret, const QMap<QString, QString> &parameters)
{
    // QMap keeps its keys in ascending UTF-16 order, which is byte order for the ASCII names sent.
    QByteArray text = secret.toUtf8();
    // Names and values are joined without separators and before any percent-encoding: secret "S"
    // with a=1 and b=2 hashes "Sa1b2".
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        text += it.key().toUtf8() + it.value().toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

FlickrRequest::Parameters FlickrRequest::signedParameters(const Credentials &credentials,
                                                          QMap<QString, QString> parameters)
{
    parameters.insert(QStringLiteral("api_key"), credentials.apiKey);
    if (!credentials.token.isEmpty())
        parameters.insert(QStringLiteral("auth_token"), credentials.token);
    // The signature cannot cover itself; an api_sig left in by the caller would be hashed and sent
    // twice.
    parameters.remove(QStringLiteral("api_sig"));
    Parameters ordered;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        ordered.append({it.key(), it.value()});
    ordered.append({QStringLiteral("api_sig"), apiSig(credentials.apiSecret, parameters)});
    return ordered;
}

QByteArray FlickrRequest::encodeQuery(const Parameters &parameters)
{
    QByteArray query;
    for (const auto &pair : parameters) {
        if (!query.isEmpty())
            query += '&';
        // Encoding each part on its own keeps a "&" or "=" inside a value from splitting the pair:
        // "a&b" goes out as "a%26b".
        query += pair.first.toUtf8().toPercentEncoding() + '=' + pair.second.toUtf8().toPercentEncoding();
    }
    return query;
}

QUrl FlickrRequest::restUrl(const QUrl &base, const Credentials &credentials, const QtfCall &call)
{
    QMap<QString, QString> parameters = call.args;
    // Set before signing, so the signature covers the method and call.method wins over an argument
    // of that name.
    parameters.insert(QStringLiteral("method"), call.method);
    QUrl url = ServiceAddresses::join(base, QStringLiteral("/services/rest/"));
    url.setQuery(QString::fromLatin1(encodeQuery(signedParameters(credentials, parameters))), QUrl::StrictMode);
    return url;
}

QUrl FlickrRequest::authorizationUrl(const QUrl &webBase, const Credentials &credentials, const QString &frob,
                                     const QString &perms)
{
    // The map fixes the signing order; the list below may send perms before frob, but must carry
    // the same values.
    const QMap<QString, QString> signedOver{
        {QStringLiteral("api_key"), credentials.apiKey},
        {QStringLiteral("frob"), frob},
        {QStringLiteral("perms"), perms},
    };
    const Parameters query{
        {QStringLiteral("api_key"), credentials.apiKey},
        {QStringLiteral("perms"), perms},
        {QStringLiteral("frob"), frob},
        {QStringLiteral("api_sig"), apiSig(credentials.apiSecret, signedOver)},
    };
    QUrl url = ServiceAddresses::join(webBase, QStringLiteral("/services/auth/"));
    url.setQuery(QString::fromLatin1(encodeQuery(query)), QUrl::StrictMode);
    return url;
}

QUrl FlickrRequest::uploadUrl(const QUrl &base, const QtfUpload &photo)
{
    return ServiceAddresses::join(base, photo.photoId.isEmpty() ? QStringLiteral("/services/upload/")
                                                  : QStringLiteral("/services/replace/"));
}

FlickrRequest::Parameters FlickrRequest::uploadFields(const Credentials &credentials, const QtfUpload &photo)
{
    // The photo id must join the fields before they are signed. The emptiness test matches
    // uploadUrl's, so address and fields agree.
    QMap<QString, QString> fields = photo.fields;
    if (!photo.photoId.isEmpty())
        fields.insert(QStringLiteral("photo_id"), photo.photoId);
    return signedParameters(credentials, fields);
}
