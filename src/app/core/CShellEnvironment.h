#pragma once

#include <QtGlobal>

// Environment switches of the application shell. Tests and benchmarks use them to run the real program
// quickly and side by side; a user never needs them.
class CShellEnvironment
{
public:
    // Milliseconds between the main window's construction and its first showing: 3000, or
    // PELICANSTONE_STARTUP_DELAY_MS when that holds a whole number from 0 to 60000.
    static int startupDelayMs();
    // The local TCP port of the device-import channel: 9999, or PELICANSTONE_DEVICE_PORT when that holds a
    // port number from 1 to 65535.
    static quint16 deviceImportPort();

    static constexpr int DefaultStartupDelayMs = 3000;
    static constexpr quint16 DefaultDeviceImportPort = 9999;

private:
    static int boundedInt(const char *name, int minimum, int maximum, int fallback);
};
