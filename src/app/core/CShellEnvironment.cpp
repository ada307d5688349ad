/*
 * Turns environment variables into whole numbers within a range and falls back to a built-in
 * default otherwise; nothing is cached, so each call reads the environment afresh.
 */
#include "app/core/CShellEnvironment.h"

#include <QByteArray>
#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShellEnvironment, "pelicanstone.app", QtWarningMsg)

int CShellEnvironment::startupDelayMs()
{
    return boundedInt("PELICANSTONE_STARTUP_DELAY_MS", 0, 60000, DefaultStartupDelayMs);
}

quint16 CShellEnvironment::deviceImportPort()
{
    return static_cast<quint16>(boundedInt("PELICANSTONE_DEVICE_PORT", 1, 65535, DefaultDeviceImportPort));
}

int CShellEnvironment::boundedInt(const char *name, int minimum, int maximum, int fallback)
{
    if (!qEnvironmentVariableIsSet(name))
        return fallback;
    bool ok = false;
    const int value = qEnvironmentVariable(name).trimmed().toInt(&ok);
    // Out-of-range values are refused, not clamped: a port of 70000 gives 9999, where the cast in
    // deviceImportPort() alone would wrap it to 4464.
    if (!ok || value < minimum || value > maximum) {
        qCDebug(lcShellEnvironment) << "CShellEnvironment: ignoring" << name << "=" << qEnvironmentVariable(name);
        return fallback;
    }
    return value;
}
