// The Graph API's album list: whatever the bytes, every album kept has an id, names and ids stay paired, and
// an id becomes a request path only as one segment that cannot climb out of its folder.
#include "FuzzEnvironment.h"

#include "publish/core/FacebookAlbums.h"
#include "publish/core/ServiceAddresses.h"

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
    QStringList ids;
    QStringList names;
    FacebookAlbums::parseAlbums(reply, &ids, &names);
    if (ids.size() != names.size())
        FuzzEnvironment::fail("album ids and names out of step", body);
    for (const QString &id : std::as_const(ids)) {
        if (id.isEmpty())
            FuzzEnvironment::fail("an album without an id", body);
        const QString segment = ServiceAddresses::pathSegment(id);
        if (segment.contains(QLatin1Char('/')) || segment == QLatin1String(".") || segment == QLatin1String(".."))
            FuzzEnvironment::fail("an album id that is more than one path segment", body);
        const QUrl url = ServiceAddresses::join(QUrl(QStringLiteral("https://graph.example/root")),
                                                QLatin1Char('/') + segment + QStringLiteral("/photos"));
        if (!segment.isEmpty() && !url.adjusted(QUrl::NormalizePathSegments).path().startsWith(QLatin1String("/root/")))
            FuzzEnvironment::fail("an album id that leaves the service's folder", body);
    }
    return 0;
}
