/*
 * Gives Qt's offscreen platform a screen of a chosen size by writing a JSON description and naming
 * that file in QT_QPA_PLATFORM.
 */
#include "OffscreenScreen.h"

#include <QDir>
#include <QFile>

void OffscreenScreen::use(int width, int height)
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A value that already carries a configfile differs from plain "offscreen" too, so the first
    // screen set in a process stays.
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
    // Closing flushes the text, so the file is complete when the platform reads it.
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

QSize OffscreenScreen::testScreen()
{
    // "1280x800" splits into two numbers. An unset variable gives a single empty part and "1280x"
    // a height of 0; both end in the default size.
    const QStringList sides = qEnvironmentVariable("PELICANSTONE_TEST_SCREEN").split(QLatin1Char('x'));
    const int width = sides.size() == 2 ? sides.at(0).toInt() : 0;
    const int height = sides.size() == 2 ? sides.at(1).toInt() : 0;
    return width > 0 && height > 0 ? QSize(width, height) : QSize(1600, 1000);
}
