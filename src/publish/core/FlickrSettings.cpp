#include "publish/core/FlickrSettings.h"

#include "storage/CIniFileCheck.h"
#include "storage/CSessionSettingsFiles.h"

#include <QSettings>

#include <functional>

namespace {
// The key and shared secret the service issued to this application; a settings value overrides them.
const char DefaultApiKey[] = "0123456789abcdef0123456789abcdef";
const char DefaultApiSecret[] = "fedcba9876543210";

// The store's file, or its stand-in when the file was found damaged at start.
QString storeFile()
{
    return CSessionSettingsFiles::storePath(FlickrSettings::organisation(), FlickrSettings::application());
}

// Changes the store only while its file reads as a whole: a file damaged while the program runs (by hand, by
// another program) would otherwise be replaced by the little QSettings understood of it.
void change(const std::function<void(QSettings &)> &edit)
{
    QSettings settings(storeFile(), QSettings::IniFormat);
    if (!CIniFileCheck::isReadable(settings))
        return;
    edit(settings);
}
} // namespace

bool FlickrSettings::readsTrue(const QString &value)
{
    return !value.isEmpty() && value != QLatin1String("0") && value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QString FlickrSettings::value(const QString &key)
{
    QSettings settings(storeFile(), QSettings::IniFormat);
    return CIniFileCheck::isReadable(settings) ? settings.value(key).toString() : QString();
}

void FlickrSettings::setValue(const QString &key, const QString &value)
{
    change([&](QSettings &settings) { settings.setValue(key, value); });
}

void FlickrSettings::remove(const QString &key)
{
    change([&](QSettings &settings) { settings.remove(key); });
}

QString FlickrSettings::apiKey()
{
    const QString stored = value(QStringLiteral("apiKey"));
    return stored.isEmpty() ? QString::fromLatin1(DefaultApiKey) : stored;
}

QString FlickrSettings::apiSecret()
{
    const QString stored = value(QStringLiteral("apiSecret"));
    return stored.isEmpty() ? QString::fromLatin1(DefaultApiSecret) : stored;
}

QNetworkProxy FlickrSettings::proxy()
{
    if (!readsTrue(value(QStringLiteral("ProxyCheck"))))
        return QNetworkProxy(QNetworkProxy::DefaultProxy);
    QNetworkProxy proxy(QNetworkProxy::HttpProxy);
    const QString address = value(QStringLiteral("Proxy Value"));
    if (!address.isEmpty()) {
        const QStringList pieces = address.split(QLatin1Char(':'));
        proxy.setHostName(pieces.first().trimmed());
        proxy.setPort(quint16(pieces.last().trimmed().toUInt()));
    }
    if (proxyNeedsPassword()) {
        const QString user = value(QStringLiteral("Proxy Username"));
        if (!user.isEmpty())
            proxy.setUser(user);
    }
    return proxy;
}

bool FlickrSettings::proxyNeedsPassword()
{
    return readsTrue(value(QStringLiteral("ProxyCheck"))) && readsTrue(value(QStringLiteral("Proxy Authorization")));
}

bool FlickrSettings::maintainHistory()
{
    const QString stored = value(QStringLiteral("maintainHistory"));
    return stored.isEmpty() || readsTrue(stored);
}

QSize FlickrSettings::predefinedSize()
{
    if (value(QStringLiteral("Upload image size")) != QLatin1String("Predefined"))
        return QSize();
    const QString preset = value(QStringLiteral("Predefined size"));
    if (preset == QLatin1String("1"))
        return QSize(1024, 768);
    if (preset == QLatin1String("2"))
        return QSize(800, 600);
    if (preset == QLatin1String("3"))
        return QSize(640, 480);
    return QSize(value(QStringLiteral("PredefinedSize Width")).toInt(), value(QStringLiteral("PredefinedSize Height")).toInt());
}
