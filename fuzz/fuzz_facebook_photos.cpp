// The Graph API's photo list of an album: whatever the bytes, one address (or none) per photo entry, and no
// address passes the photo-host check unless it is https on an allowed host and port.
#include "FuzzEnvironment.h"

#include "publish/core/FacebookAlbumImport.h"
#include "publish/core/ServiceAddresses.h"

#include <QJsonArray>
#include <QJsonObject>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonObject reply;
    if (!FuzzEnvironment::jsonObject(body, &reply))
        return 0;
    const QStringList sources = FacebookAlbumImport::parsePhotos(reply);
    if (sources.size() != reply.value(QStringLiteral("data")).toArray().size())
        FuzzEnvironment::fail("not one address per photo entry", body);
    const QStringList hosts{QStringLiteral(".fbcdn.net"), QStringLiteral("127.0.0.1:4443")};
    for (const QString &source : sources) {
        const QUrl url(source, QUrl::StrictMode);
        if (!ServiceAddresses::isAllowedHost(url, hosts))
            continue;
        const bool cdn = url.host().endsWith(QLatin1String(".fbcdn.net")) && url.port(443) == 443;
        const bool local = url.host() == QLatin1String("127.0.0.1") && url.port() == 4443;
        if (url.scheme() != QLatin1String("https") || !(cdn || local))
            FuzzEnvironment::fail("an address off the allowed hosts passed", body);
    }
    return 0;
}
