#pragma once

#include "publish/core/SmtpAuthData.h"

#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

// Sends one e-mail on a thread of its own: run() builds one Letter from a copy of the form, starts its
// dialogue with the mail server and runs the thread's event loop until that dialogue has ended. The letter's
// progress and outcome reach the receiver (the e-mail dialog) only through queued signals, so the receiver
// may go away meanwhile; the worker never reads a widget.
//
// The server entry's index chooses how the server is reached: 0 "smtp.mail." + domain on port 587, 1
// "smtp." + domain with implicit TLS on port 465, 2 "smtp." + domain on port 587.
//
// PELICANSTONE_SMTP_ADDRESS=<ip>:<port> (tests and benchmarks only) sends every connection to that address
// and port instead; the host name is still the one the TLS certificate must name.
class mailSendThread : public QThread
{
    Q_OBJECT
public:
    struct Job
    {
        QString to;
        QString bcc;
        QString subject;
        QString sender;
        QString userName;
        QString password;
        int serverIndex = 0;
        QString serverText; // the provider's domain
        QString message;    // plain text
        QStringList attachments;
    };

    enum ServerIndex { ServerMailPrefix = 0, ServerImplicitTls = 1, ServerPlain = 2 };

    // The receiver gets the letter's sendData(int) in its setProgressData(int) slot and the letter's
    // sendingProcessState(QString,int) in its errorMsg(QString,int) slot.
    mailSendThread(const Job &job, QObject *receiver);

    // The account the letter is sent with, by the rules of the server index.
    static SmtpAuthData accountFor(const Job &job);

signals:
    void sendData(int size);
    void sendingProcessState(QString stateString, int duration);

protected:
    void run() override;

private:
    // From PELICANSTONE_SMTP_ADDRESS; a null address when the switch is unset or not "<ip>:<port>".
    static QHostAddress addressSwitch(quint16 *port);

    const Job m_job;
};
