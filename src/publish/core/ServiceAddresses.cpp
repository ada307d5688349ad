/*
 * Builds the set of service base addresses from the environment and offers the URL helpers that go
 * with it. current() first fills the record, either with the real hosts or with folders below one
 * root, then lays the single-service switches and the time-out over it and returns it by value, so
 * nothing is cached between calls. join() puts those folders below the root. pathSegment() and
 * isAllowedHost() keep no state and work only on their arguments.
 */
#include "publish/core/ServiceAddresses.h"

#include <QtGlobal>

namespace {
// A variable that is unset, empty or only blanks counts as not given, and the fallback stays.
QUrl switchedUrl(const char *name, const QUrl &fallback)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? fallback : QUrl(value);
}
} // namespace

ServiceAddresses ServiceAddresses::current()
{
    ServiceAddresses addresses;
    const QString root = qEnvironmentVariable("PELICANSTONE_WEBSERVICE_ROOT").trimmed();
    if (root.isEmpty()) {
        addresses.facebookGraph = QUrl(QStringLiteral("https://graph.facebook.com"));
        addresses.facebookWww = QUrl(QStringLiteral("https://www.facebook.com"));
        addresses.facebookPhotoHosts = {QStringLiteral(".fbcdn.net"), QStringLiteral(".facebook.com")};
        addresses.flickrRest = QUrl(QStringLiteral("https://api.flickr.com"));
        addresses.flickrUpload = QUrl(QStringLiteral("https://up.flickr.com"));
        addresses.flickrWww = QUrl(QStringLiteral("https://www.flickr.com"));
        addresses.twitpic = QUrl(QStringLiteral("https://twitpic.com"));
        addresses.twitterHome = QUrl(QStringLiteral("https://twitter.com"));
        addresses.myspaceApi = QUrl(QStringLiteral("https://api.myspace.com"));
        addresses.myspaceHome = QUrl(QStringLiteral("https://www.myspace.com"));
    } else {
        const QUrl base(root);
        addresses.facebookGraph = join(base, QStringLiteral("/facebook/graph"));
        addresses.facebookWww = join(base, QStringLiteral("/facebook/www"));
        addresses.facebookPhotoHosts = {base.host() + QLatin1Char(':') + QString::number(base.port(443))};
        addresses.flickrRest = join(base, QStringLiteral("/flickr"));
        addresses.flickrUpload = addresses.flickrRest;
        addresses.flickrWww = addresses.flickrRest;
        addresses.twitpic = join(base, QStringLiteral("/twitpic"));
        addresses.twitterHome = join(base, QStringLiteral("/twitter"));
        addresses.myspaceApi = join(base, QStringLiteral("/myspace"));
        addresses.myspaceHome = join(base, QStringLiteral("/myspace/www"));
    }
    // These come after both branches because each takes the address chosen so far as its fallback;
    // moved earlier, they would be overwritten.
    addresses.facebookGraph = switchedUrl("PELICANSTONE_FACEBOOK_GRAPH_URL", addresses.facebookGraph);
    addresses.facebookWww = switchedUrl("PELICANSTONE_FACEBOOK_WWW_URL", addresses.facebookWww);
    const QString hosts = qEnvironmentVariable("PELICANSTONE_FACEBOOK_PHOTO_HOSTS").trimmed();
    if (!hosts.isEmpty())
        addresses.facebookPhotoHosts = hosts.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Text that is no number, zero and negative values leave the record's default time-out in
    // place.
    bool ok = false;
    const int timeout = qEnvironmentVariableIntValue("PELICANSTONE_HTTP_TIMEOUT_MS", &ok);
    if (ok && timeout > 0)
        addresses.timeoutMs = timeout;
    return addresses;
}

QUrl ServiceAddresses::join(const QUrl &base, const QString &path)
{
    QUrl url(base);
    QString prefix = base.path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    // Tolerant: a path segment that is percent-encoded (pathSegment) stays encoded.
    url.setPath(prefix + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path), QUrl::TolerantMode);
    return url;
}

QString ServiceAddresses::pathSegment(const QString &id)
{
    // "." and ".." would still be dot segments however they are written: the address layer decodes "%2E".
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        return QString();
    // "a/b" becomes "a%2Fb", which join() then leaves encoded.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool ServiceAddresses::isAllowedHost(const QUrl &url, const QStringList &hosts)
{
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    // An address without a port counts as 443, the same default an entry gets below, so the two
    // compare equal.
    const int port = url.port(443);
    for (const QString &entry : hosts) {
        QString allowed = entry.trimmed().toLower();
        int allowedPort = 443;
        const int colon = allowed.lastIndexOf(QLatin1Char(':'));
        // "host:8443" is split at its last colon into host and port. In an entry ending with "]"
        // the colon belongs to the bracketed address. An entry whose port is not a number is
        // skipped, and the others still count.
        if (colon > 0 && !allowed.endsWith(QLatin1Char(']'))) {
            bool numeric = false;
            allowedPort = allowed.mid(colon + 1).toInt(&numeric);
            if (!numeric)
                continue;
            allowed.truncate(colon);
        }
        if (port != allowedPort)
            continue;
        // The leading dot stays in the comparison: ".fbcdn.net" accepts "a.fbcdn.net" but neither
        // "notfbcdn.net" nor "fbcdn.net" itself.
        if (allowed.startsWith(QLatin1Char('.')) ? host.endsWith(allowed) : host == allowed)
            return true;
    }
    return false;
}
