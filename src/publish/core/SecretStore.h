#pragma once

#include <QObject>
#include <QString>

// Secrets of the web-service logins (access tokens), kept in the desktop's keyring through QtKeychain. When no
// keyring service answers (no session bus, no keyring daemon) they go to a file in the data folder that only
// the user may read (mode 0600), and fallbackNotice() says so once per run. Reads and writes are asynchronous;
// each ends with one signal.
class SecretStore : public QObject
{
    Q_OBJECT
public:
    // `service` names the login in the keyring ("Pelicanstone Facebook").
    explicit SecretStore(const QString &service, QObject *parent = nullptr);

    void read(const QString &key);
    void write(const QString &key, const QString &value);
    void remove(const QString &key);

    // The file that holds secrets when no keyring answers.
    static QString fallbackFilePath();
    // The text to show the user the first time this run a secret had to go to the file; empty otherwise.
    static QString takeFallbackNotice();

signals:
    // value is empty when nothing is stored under key.
    void readFinished(const QString &key, const QString &value);
    // ok is false when neither the keyring nor the file took the change; error says why.
    void writeFinished(const QString &key, bool ok, const QString &error);

private:
    QString fileKey(const QString &key) const;
    QString readFile(const QString &key) const;
    bool changeFile(const QString &key, const QString *value, QString *error);

    QString m_service;
};
