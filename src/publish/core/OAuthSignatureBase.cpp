/*
 * Assembles the text that an OAuth 1.0 signature is computed over. build() is the way in: it
 * decodes the URL's query, adds the caller's parameters, and has normalizedParameters encode, sort
 * and join them all before the result is encoded once more as a whole. Nothing is stored between
 * calls.
 */
#include "publish/core/OAuthSignatureBase.h"

#include <algorithm>

QByteArray OAuthSignatureBase::percentEncode(const QByteArray &bytes)
{
    // QByteArray leaves exactly the RFC 3986 unreserved characters alone and writes upper-case digits.
    return bytes.toPercentEncoding();
}

QByteArray OAuthSignatureBase::baseStringUri(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    QByteArray uri = scheme.toLatin1() + "://" + url.host(QUrl::FullyEncoded).toLower().toLatin1();
    const int port = url.port();
    // QUrl reports -1 when no port is given. Port 443 is dropped for https but kept for http.
    const bool defaultPort = port < 0 || (scheme == QLatin1String("http") && port == 80)
        || (scheme == QLatin1String("https") && port == 443);
    if (!defaultPort)
        uri += ':' + QByteArray::number(port);
    const QByteArray path = url.path(QUrl::FullyEncoded).toLatin1();
    uri += path.isEmpty() ? QByteArray("/") : path;
    return uri;
}

OAuthSignatureBase::Parameters OAuthSignatureBase::formParameters(const QByteArray &encoded)
{
    Parameters parameters;
    const QList<QByteArray> pairs = encoded.split('&');
    for (const QByteArray &pair : pairs) {
        if (pair.isEmpty())
            continue;
        // Only the first "=" separates, so "a=b=c" gives the name "a" and the value "b=c". A pair
        // without one is a name with an empty value.
        const qsizetype equals = pair.indexOf('=');
        QByteArray name = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // Must precede the percent-decoding: a real plus sign arrives as %2B and would otherwise
        // become a blank too.
        name.replace('+', ' ');
        value.replace('+', ' ');
        parameters.append({QByteArray::fromPercentEncoding(name), QByteArray::fromPercentEncoding(value)});
    }
    return parameters;
}

QByteArray OAuthSignatureBase::normalizedParameters(const Parameters &parameters)
{
    Parameters encoded;
    for (const auto &parameter : parameters)
        encoded.append({percentEncode(parameter.first), percentEncode(parameter.second)});
    // Sorts the encoded forms, as the order can differ from that of the raw bytes: byte C3 follows
    // "a", but its encoded form "%C3" comes before it. Repeated names are all kept.
    std::sort(encoded.begin(), encoded.end());
    QList<QByteArray> joined;
    for (const auto &parameter : std::as_const(encoded))
        joined << parameter.first + '=' + parameter.second;
    return joined.join('&');
}

QByteArray OAuthSignatureBase::build(const QByteArray &method, const QUrl &url, const Parameters &parameters)
{
    Parameters all = formParameters(url.query(QUrl::FullyEncoded).toLatin1());
    all += parameters;
    // Parameters are encoded twice by now: the value "a b" became "a%20b" and stands here as
    // "a%2520b".
    return method.toUpper() + '&' + percentEncode(baseStringUri(url)) + '&'
        + percentEncode(normalizedParameters(all));
}
