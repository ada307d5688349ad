#include "app/core/CDeviceImportLauncher.h"

#include "storage/CAppSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(lcDeviceImportLauncher, "pelicanstone.app", QtWarningMsg)

CDeviceImportLauncher::CDeviceImportLauncher(QObject *parent)
    : QObject(parent)
{
}

CDeviceImportLauncher::~CDeviceImportLauncher()
{
    endRunningProcess();
}

QString CDeviceImportLauncher::programPath()
{
    const QString configured = CAppSettings::getAppSetting(QStringLiteral("DeviceImport"), QStringLiteral("ProgramPath")).trimmed();
    if (!configured.isEmpty())
        return configured;
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(ProgramFileName);
}

bool CDeviceImportLauncher::isRunnable(const QString &path)
{
    const QFileInfo program(path);
    return program.isFile() && program.isExecutable();
}

QString CDeviceImportLauncher::startDeviceProcess()
{
    const QString path = programPath();
    qCDebug(lcDeviceImportLauncher) << "devicePath::" << path;
    if (!isRunnable(path)) {
        return tr("The device-import program was not found at \"%1\".\n\n"
                  "Photos from a camera or phone come in through that program. Install it there, or give its "
                  "path as \"ProgramPath\" in the group \"DeviceImport\" of \"%2\".")
            .arg(QDir::toNativeSeparators(path), QStringLiteral("appsettings.ini"));
    }
    endRunningProcess();
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Its output is not read; drop it so a talkative program can never fill a pipe and stall.
    process->setStandardOutputFile(QProcess::nullDevice());
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        qCDebug(lcDeviceImportLauncher) << "CDeviceImportLauncher: the device-import program failed" << error << process->errorString();
    });
    process->start(path, QStringList());
    m_pDeviceProcess = process;
    return QString();
}

void CDeviceImportLauncher::endRunningProcess()
{
    if (!m_pDeviceProcess)
        return;
    QProcess *previous = m_pDeviceProcess;
    m_pDeviceProcess = nullptr;
    previous->disconnect();
    previous->close(); // ends the program when it still runs
    previous->deleteLater();
}
