#include "OffscreenScreen.h"

#include <QDir>
#include <QFile>

void OffscreenScreen::use(int width, int height)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    // In the test's own home (run-test.cmake, TestHomeGuard): each program writes its own.
    const QString path = QDir::homePath() + QStringLiteral("/offscreen-screen-%1x%2.json").arg(width).arg(height);
    QFile config(path);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("the offscreen screen's settings cannot be written to %s", qPrintable(path));
    config.write(QStringLiteral("{ \"screens\": [ { \"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
                     .arg(width)
                     .arg(height)
                     .toUtf8());
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}
