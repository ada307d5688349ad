#pragma once

#include <QNetworkProxy>
#include <QSize>
#include <QString>

class QSettings;

// The Flickr uploader's settings store (organisation "QtFlickr", application "Lofthawk"): the account's user
// name, the history and upload-size choices, the proxy, and the application's key and secret, which
// default to the issued values.
class FlickrSettings
{
public:
    static QString organisation() { return QStringLiteral("QtFlickr"); }
    static QString application() { return QStringLiteral("Lofthawk"); }

    // True when not empty and neither "0" nor "false" (any case).
    static bool readsTrue(const QString &value);

    static QString apiKey();
    static QString apiSecret();

    // The proxy the stored settings ask for, without its password (that lives with the other secrets);
    // the network layer's default when "ProxyCheck" is off.
    static QNetworkProxy proxy();
    static bool proxyNeedsPassword();

    static bool maintainHistory();
    // The predefined upload size, or an invalid size for "Original".
    static QSize predefinedSize();

    // The stored value of a key as text ("" when missing).
    static QString value(const QString &key);
    static void setValue(const QString &key, const QString &value);
    static void remove(const QString &key);
};
