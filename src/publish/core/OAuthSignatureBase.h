#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

// The signature base string of OAuth 1.0 (RFC 5849, section 3.4.1): what a server recomputes to check a
// signature, so every byte must follow the RFC.
class OAuthSignatureBase
{
public:
    using Parameters = QList<QPair<QByteArray, QByteArray>>; // decoded names and values

    // RFC 5849, section 3.6: everything but A-Z a-z 0-9 - . _ ~ as %XX with upper-case digits.
    static QByteArray percentEncode(const QByteArray &bytes);
    // Scheme and host in lower case, the port only when it is not the scheme's default, the path as it
    // stands in the request (section 3.4.1.2).
    static QByteArray baseStringUri(const QUrl &url);
    // Pairs of an application/x-www-form-urlencoded text ("+" is a blank), decoded.
    static Parameters formParameters(const QByteArray &encoded);
    // Names and values encoded, sorted by name and then by value, joined with "&" (section 3.4.1.3.2).
    static QByteArray normalizedParameters(const Parameters &parameters);
    // METHOD & encoded base string URI & encoded normalised parameters. The URL's query items are
    // part of the parameters.
    static QByteArray build(const QByteArray &method, const QUrl &url, const Parameters &parameters);
};
