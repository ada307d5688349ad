#include "publish/core/SecretStore.h"

#include "storage/CDataFolder.h"
#include "storage/CSafeFileWriter.h"
#include "storage/TraceRedactor.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcSecrets, "pelicanstone.secrets", QtWarningMsg)

namespace {
bool s_fallbackUsed = false;
bool s_fallbackAnnounced = false;

// The keyring itself is missing or unreachable, as opposed to a secret that is simply not there.
bool keyringUnavailable(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError || error == QKeychain::AccessDenied;
}

// A job is never owned by the store: the keyring answers asynchronously and calls back into the job, so a
// job deleted with a window closed in the middle of a request would be used after it is gone. The job deletes
// itself once finished; the store's connections are made with the store as context, so an answer that comes
// after the store has gone reaches nobody.
template <typename Job>
Job *newJob(const QString &service)
{
    auto *job = new Job(service);
    job->setAutoDelete(true);
    return job;
}

QJsonObject readFallback()
{
    QFile file(SecretStore::fallbackFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

SecretStore::SecretStore(const QString &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

QString SecretStore::fallbackFilePath()
{
    return QDir(CDataFolder::getDataDirPath()).filePath(QStringLiteral("secrets.json"));
}

QString SecretStore::takeFallbackNotice()
{
    if (!s_fallbackUsed || s_fallbackAnnounced)
        return QString();
    s_fallbackAnnounced = true;
    return tr("No keyring service answered, so your login is kept in \"%1\", readable only by you.")
        .arg(QDir::toNativeSeparators(fallbackFilePath()));
}

QString SecretStore::fileKey(const QString &key) const
{
    return m_service + QLatin1Char('/') + key;
}

QString SecretStore::readFile(const QString &key) const
{
    return readFallback().value(fileKey(key)).toString();
}

bool SecretStore::changeFile(const QString &key, const QString *value, QString *error)
{
    QJsonObject secrets = readFallback();
    if (value)
        secrets.insert(fileKey(key), *value);
    else if (secrets.contains(fileKey(key)))
        secrets.remove(fileKey(key));
    else
        return true;
    QDir().mkpath(QFileInfo(fallbackFilePath()).absolutePath());
    return CSafeFileWriter::writeAtomically(fallbackFilePath(), QJsonDocument(secrets).toJson(QJsonDocument::Compact),
                                            error, CSafeFileWriter::OwnerOnly);
}

void SecretStore::read(const QString &key)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [this, key, job] {
        QString value = job->error() == QKeychain::NoError ? job->textData() : QString();
        if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
            qCDebug(lcSecrets) << "keyring read failed" << int(job->error());
        // A secret written while the keyring was away stays readable once it is back.
        if (value.isEmpty())
            value = readFile(key);
        TraceRedactor::holdSecret(value);
        emit readFinished(key, value);
    });
    job->start();
}

void SecretStore::write(const QString &key, const QString &value)
{
    // A secret kept is one the program holds: it never reaches the trace log.
    TraceRedactor::holdSecret(value);
    auto *job = newJob<QKeychain::WritePasswordJob>(m_service);
    job->setKey(key);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [this, key, value, job] {
        QString error;
        bool ok = job->error() == QKeychain::NoError;
        if (ok) {
            changeFile(key, nullptr, &error); // no older copy stays behind in the file
        } else if (keyringUnavailable(job->error())) {
            qCDebug(lcSecrets) << "keyring unavailable, using the private file" << int(job->error());
            ok = changeFile(key, &value, &error);
            s_fallbackUsed = s_fallbackUsed || ok;
        } else {
            error = job->errorString();
        }
        emit writeFinished(key, ok, error);
    });
    job->start();
}

void SecretStore::remove(const QString &key)
{
    auto *job = newJob<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    connect(job, &QKeychain::Job::finished, this, [this, key] {
        QString error;
        const bool ok = changeFile(key, nullptr, &error);
        emit writeFinished(key, ok, error);
    });
    job->start();
}
