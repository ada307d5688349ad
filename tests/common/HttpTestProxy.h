#pragma once

#include "LoopbackServerProcess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A forward web proxy on 127.0.0.1 (http_test_proxy.py) with Basic proxy authentication: it tunnels CONNECT
// requests to loopback ports for the user and password given, answers 407 otherwise, and records one line
// per request ("TUNNEL 127.0.0.1:<port> <user>", "REFUSED <why>").
class HttpTestProxy
{
public:
    HttpTestProxy(const QString &user, const QString &password);

    // Refusal: every 407 closes its connection (unannounced), so the credentials must come on a new one.
    enum class Fault { None, Refusal };

    bool start();
    // False with errorString() when the proxy did not take the command.
    bool setFault(Fault fault);
    QString errorString() const { return m_process.errorString(); }
    quint16 port() const { return m_process.port(); }
    QStringList lines() const;

private:
    QString m_user;
    QString m_password;
    QTemporaryDir m_dir;
    LoopbackServerProcess m_process;
};
