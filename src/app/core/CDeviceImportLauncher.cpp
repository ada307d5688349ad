#include "app/core/CDeviceImportLauncher.h"

#include "app/core/CDeviceImportOutput.h"
#include "app/core/CDeviceImportReport.h"

#include "storage/CAppSettings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

#include <memory>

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
    // Its output is read as it comes, so a talkative program never fills the pipe and stalls; only the end
    // is kept, for the message when it stops without a library made, and every file it left on the card.
    auto output = std::make_shared<CDeviceImportOutput>();
    connect(process, &QProcess::readyRead, process, [process, output] { output->append(process->readAll()); });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        qCDebug(lcDeviceImportLauncher) << "CDeviceImportLauncher: the device-import program failed" << error << process->errorString();
        // A program that ran and crashed also reports finished(); only a start that failed ends here.
        if (error == QProcess::FailedToStart && process == m_pDeviceProcess)
            Q_EMIT deviceProcessEnded(-1, process->errorString());
    });
    connect(process, &QProcess::finished, this, [this, process, output](int exitCode, QProcess::ExitStatus status) {
        output->append(process->readAll());
        if (process != m_pDeviceProcess)
            return;
        Q_EMIT deviceProcessEnded(status == QProcess::NormalExit ? exitCode : -1, output->text());
    });
    process->start(path, QStringList());
    m_pDeviceProcess = process;
    return QString();
}

QString CDeviceImportLauncher::endMessage(int exitCode, const QString &output, bool channelListening, QString *details)
{
    if (details)
        details->clear();
    // The program's exit codes: 0 a library was made, 2 the application did not take the photos in.
    constexpr int LibraryMade = 0;
    constexpr int NotTakenIn = 2;
    constexpr int MaxLines = 15;
    const CDeviceImportReport::Stayed stayed = CDeviceImportReport::read(output);
    QStringList paragraphs;
    if (exitCode != LibraryMade && !(exitCode == NotTakenIn && channelListening)) {
        QStringList lines = stayed.otherLines;
        if (lines.size() > MaxLines)
            lines = lines.mid(lines.size() - MaxLines);
        if (!lines.isEmpty())
            paragraphs << lines.join(QLatin1Char('\n'));
        else if (stayed.total == 0 && exitCode < 0)
            paragraphs << tr("The device-import program \"%1\" stopped before it could say why.").arg(programPath());
        else if (stayed.total == 0)
            paragraphs << tr("The device-import program \"%1\" ended with status %2 and said nothing.")
                              .arg(programPath()).arg(exitCode);
    }
    // Whatever became of the rest, the photos still only on the card are named: a library made of the others
    // must not let the user format the card believing everything is in.
    if (stayed.total > 0) {
        QStringList text{tr("%n file(s) from the card are not in Pelicanstone: they are still only on the card. "
                            "Copy them another way before you format the card.", nullptr, stayed.total),
                         QString()};
        text += stayed.files.mid(0, MaxLines);
        const int unnamed = stayed.total - int(qMin<qsizetype>(stayed.files.size(), MaxLines));
        if (unnamed > 0)
            text << tr("... and %n more.", nullptr, unnamed);
        paragraphs << text.join(QLatin1Char('\n'));
        // The box names the first of them; its details name every one the program named.
        if (details && stayed.files.size() > MaxLines)
            *details = stayed.files.join(QLatin1Char('\n'));
    }
    return paragraphs.join(QStringLiteral("\n\n"));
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
