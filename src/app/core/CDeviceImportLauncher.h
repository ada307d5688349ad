#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QProcess>

// Starts the companion device-import program, which fetches photos from a camera or phone into the data
// folder's "CameraRoll" and reports over the device-import channel. Its path is the setting "ProgramPath"
// of group "DeviceImport" in "appsettings.ini"; without it, the program beside the application.
class CDeviceImportLauncher : public QObject
{
    Q_OBJECT
public:
    explicit CDeviceImportLauncher(QObject *parent = nullptr);
    ~CDeviceImportLauncher() override;

    static QString programPath();
    // Whether a program can be started from that path: an executable file.
    static bool isRunnable(const QString &path);

    // Ends a device-import program still running from an earlier start, then starts it anew. Returns the
    // empty text when it was started, else a sentence for the user saying why it was not.
    QString startDeviceProcess();

    // The program of the latest start; null before the first.
    QProcess *process() const { return m_pDeviceProcess; }

    static constexpr const char *ProgramFileName = "pelicanstone-device-import";
    // What the user is told when the program ended: its own last lines, or why it could not run, except when
    // a library was made, or when the application could not take the photos in (it told the user itself then,
    // unless the channel never listened: then no one else says it); and, after any run, the files the
    // program left on the card that may hold photos. Empty when there is nothing to tell. A message that names
    // only the first of those files gives every one in *details (else empty), for the box's details.
    static QString endMessage(int exitCode, const QString &output, bool channelListening, QString *details = nullptr);

Q_SIGNALS:
    // The program of the latest start ended: its exit code (-1 when it crashed or could not be started) and
    // what it wrote, which names what it left and why it stopped. A program ended by a newer start says nothing.
    void deviceProcessEnded(int exitCode, const QString &output);

private:
    void endRunningProcess();

    QPointer<QProcess> m_pDeviceProcess;
};
