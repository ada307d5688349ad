#include "publish/core/mailSendThread.h"

#include "publish/core/Letter.h"

mailSendThread::mailSendThread(const Job &job, QObject *receiver)
    : QThread(nullptr)
    , m_job(job)
{
    // Queued: the slots run on the receiver's thread, and a receiver deleted meanwhile simply gets nothing.
    connect(this, SIGNAL(sendData(int)), receiver, SLOT(setProgressData(int)), Qt::QueuedConnection);
    connect(this, SIGNAL(sendingProcessState(QString,int)), receiver, SLOT(errorMsg(QString,int)),
            Qt::QueuedConnection);
}

SmtpAuthData mailSendThread::accountFor(const Job &job)
{
    SmtpAuthData account;
    account.senderAddress = job.sender;
    account.login = job.sender;
    account.displayName = job.userName;
    account.password = job.password;
    if (job.serverIndex == ServerImplicitTls) {
        account.port = QStringLiteral("465");
        account.useSsl = true;
    }
    return account;
}

QHostAddress mailSendThread::addressSwitch(quint16 *port)
{
    const QString value = qEnvironmentVariable("PELICANSTONE_SMTP_ADDRESS").trimmed();
    const int colon = value.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint number = value.mid(colon + 1).toUInt(&ok);
    const QHostAddress address(value.left(colon));
    if (colon <= 0 || !ok || number == 0 || number > 65535 || address.isNull())
        return QHostAddress();
    *port = quint16(number);
    return address;
}

void mailSendThread::run()
{
    // Made here, so the letter and its socket belong to this thread and its slots run on it.
    Letter letter(accountFor(m_job));
    letter.providerDomain = m_job.serverText;
    quint16 port = 0;
    const QHostAddress address = addressSwitch(&port);
    if (!address.isNull())
        letter.setServerAddress(address, port);
    // Direct: this object lives on the creating thread, the letter here; the signals go out from this
    // thread and are queued once, to the receiver.
    connect(&letter, &Letter::sendData, this, &mailSendThread::sendData, Qt::DirectConnection);
    connect(&letter, &Letter::sendingProcessState, this, &mailSendThread::sendingProcessState,
            Qt::DirectConnection);
    // Warnings leave the dialogue going; only its end (sent, given up, connection lost) ends the loop.
    connect(&letter, &Letter::dialogueEnded, this, [this] { exit(0); }, Qt::DirectConnection);

    letter.setUseSmtpPrefix(m_job.serverIndex != ServerMailPrefix);
    letter.set_receivers(m_job.to);
    if (!m_job.bcc.isEmpty())
        letter.set_blindCopyReceivers(m_job.bcc);
    letter.set_encoding(QStringLiteral("utf-8"));
    letter.setSubject(m_job.subject);
    letter.attachFiles(m_job.attachments);
    letter.buildMessage(m_job.message);
    letter.connectToServer();
    exec();
}
