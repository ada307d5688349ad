#pragma once

#include "publish/core/MailAddressParser.h"
#include "publish/core/MailCharset.h"
#include "publish/core/MimeMessage.h"
#include "publish/core/SmtpAuthData.h"
#include "publish/core/SmtpReplyReader.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>
#include <QStringList>

#include <memory>

class QSslSocket;
class QTimer;
class SmtpDataStream;

// Sends one e-mail with optional attachments to one SMTP server: plain TCP or implicit TLS, AUTH LOGIN, then
// the envelope and the message. On a plain connection the dialogue is encrypted with STARTTLS before the
// login goes out; a server that offers no STARTTLS gets no login and the letter ends with an error. The dialogue is driven by the socket's signals on the thread the letter
// lives in; nothing here blocks or spins an event loop of its own.
//
// Progress and the outcome come through sendingProcessState (duration 1 for failures and warnings, 3 for
// "Mail successfully sent"); dialogueEnded follows exactly once when the dialogue is over, whatever the
// outcome. Owners that delete the letter in answer to it must use deleteLater().
class Letter : public QObject, public SmtpAuthData
{
    Q_OBJECT
public:
    enum RequestState {
        RequestState_Ehlo = 0,
        RequestState_Auth = 1,
        RequestState_Login = 2,
        RequestState_Password = 3,
        RequestState_MailFrom = 4,
        RequestState_RcptTo = 5,
        RequestState_RcptBcc = 6,
        RequestState_Data = 7,
        RequestState_Message = 8,
        RequestState_Quit = 9,
        RequestState_Done = 10
    };
    Q_ENUM(RequestState)

    explicit Letter(const SmtpAuthData &account);
    ~Letter() override;

    void setUseSmtpPrefix(bool useSmtpPrefix);
    QString providerDomain;

    void set_receivers(QString receivers);
    void set_blindCopyReceivers(QString bl_receivers);
    void set_encoding(QString encoding);
    void setSubject(QString subject);

    void attachFiles(const QStringList &paths);
    QStringList attachmentPaths() const { return m_message.attachmentPaths(); }
    void buildMessage(QString text);
    void buildHeaders();
    QString headerBlock() const { return QString::fromLatin1(m_message.headerBlock()); }

    // The server's full host name ("mail.example.org"), for servers that are not named "smtp." (or
    // "smtp.mail.") followed by the provider domain. Once set it replaces that rule.
    void setServerHost(const QString &host) { m_serverHost = host.trimmed(); }
    QString serverHost() const;
    void connectToServer();

    QList<QPair<QString, QString>> receivers() const { return m_receivers; }
    QList<QPair<QString, QString>> blindCopyReceivers() const { return m_blindCopyReceivers; }
    QString charsetName() const { return m_charset.name(); }
    RequestState state() const { return m_state; }

    // Where serverHost() is reached. Unset, the host name is resolved as usual; set, the connection goes to
    // this address while the host name is still the one the TLS certificate must name. A port other than 0
    // replaces the account's port too.
    void setServerAddress(const QHostAddress &address, quint16 port = 0)
    {
        m_serverAddress = address;
        m_serverAddressPort = port;
    }
    // The TLS settings for implicit TLS, e.g. the certificate authorities to trust.
    void setSslConfiguration(const QSslConfiguration &configuration) { m_sslConfiguration = configuration; }
    // How long the server may stay silent (while connecting, in the TLS handshake, before each reply, and
    // while taking the message) before the dialogue ends with an error. The confirmation of a message the
    // server has received in full may take five times as long.
    void setTimeout(int milliseconds);

signals:
    void sendingProcessState(QString stateString, int duration = 1);
    void sendData(int size);
    void dialogueEnded(bool sent);

public slots:
    void on_read();
    void ready();
    void error_happens(QAbstractSocket::SocketError socketError);
    void sslError_happens(const QList<QSslError> &sslErrors);
    // A socket's failure in words; a failed TLS handshake says whether the certificate or the server's
    // speech was at fault.
    QString socketErrorText(QAbstractSocket::SocketError socketError) const;

private slots:
    void writeMoreMessage();
    void onTimeout();
    void onDisconnected();

private:
    using MailboxList = QList<QPair<QString, QString>>;

    void parseReceivers(const QString &text, MailboxList *list, QStringList *invalid);
    QString inputError() const;
    QString messageIdDomain() const;
    QByteArray mailboxField(const QByteArray &fieldName, const MailboxList &mailboxes) const;
    void chooseCharsetFor(const QString &text);
    quint16 serverPort() const;

    void handleReply(const SmtpReply &reply);
    void handleRcptTo(const SmtpReply &reply);
    void handleRcptBcc(const SmtpReply &reply);
    void sendDataCommand();
    void reportRefusedReceivers();
    void startMessage();
    void sendCommand(const QByteArray &command);
    void fail(const QString &text);
    void succeed();
    void armTimeout();

    QSslSocket *m_socket = nullptr;
    QTimer *m_timeoutTimer = nullptr;
    SmtpReplyReader m_replyReader;
    std::unique_ptr<SmtpDataStream> m_dataStream;

    MailCharset m_charset;
    QString m_subject;
    MailboxList m_receivers;
    MailboxList m_blindCopyReceivers;
    QStringList m_invalidReceivers;
    QStringList m_invalidBlindCopyReceivers;
    MimeMessage m_message;
    bool m_useSmtpPrefix = true;
    QString m_serverHost;

    QHostAddress m_serverAddress;
    quint16 m_serverAddressPort = 0;
    QSslConfiguration m_sslConfiguration;
    int m_timeoutMs = 60000;

    RequestState m_state = RequestState_Ehlo;
    int m_receiverIndex = 0;
    int m_blindCopyIndex = 0;
    bool m_receiverAccepted = false;
    bool m_heloTried = false;
    bool m_startTlsPending = false; // STARTTLS sent, encryption not yet in place
    bool m_certificateRefused = false; // the handshake met a certificate that is not trusted
    bool m_dialogueRunning = false;
    int m_dialogueNumber = 0; // tells a stale queued report from the current dialogue
    bool m_serverHasSize = false;
    bool m_serverHas8BitMime = false;
    QStringList m_refusedReceivers;
    int m_refusedBlindCopies = 0;
};
