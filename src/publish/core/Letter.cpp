/*
 * Builds one mail letter and delivers it over SMTP in a dialogue driven by socket signals. The
 * setters and buildMessage prepare charset, body and headers; connectToServer then resets the
 * dialogue and opens the socket, and from there on_read cuts the input into replies that
 * handleReply answers according to m_state. Once the server agrees to take the message,
 * writeMoreMessage feeds it out in pieces as the socket drains. succeed and fail both clear
 * m_dialogueRunning first, so later signals of the same connection cannot report a second outcome.
 * Set the receivers and the subject before building, because the headers are written then.
 */
#include "publish/core/Letter.h"

#include "publish/core/MimeHeaderEncoder.h"
#include "publish/core/SmtpDataStream.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

// Diagnostic lines of the dialogue; quiet unless the category is switched on.
Q_LOGGING_CATEGORY(lcLetter, "pelicanstone.mail", QtWarningMsg)

namespace {
// How much of the message may wait in the socket's buffer: enough to keep the connection busy, small
// against the size of a letter full of photos.
constexpr qint64 kWriteAhead = 4 * 1024 * 1024;
// How many time-outs the server may take to confirm a message it has received in full.
constexpr int kFinalReplyFactor = 5;

struct CharsetChoice
{
    const char *given;
    const char *diagnostic;
};
// set_encoding compares these names exactly, so "UTF-8" in capitals is not found and falls back to
// windows-1251.
const CharsetChoice kCharsets[] = {
    {"windows-1251", "choosed win encoding"}, {"utf-8", "choosed utf-8 encoding"},
    {"macintosh", "choosed mac encoding"},    {"koi8-u", "choosed koi8-u encoding"},
    {"koi8-r", "choosed koi8-r encoding"},
};

bool isValidDomain(const QString &domain)
{
    return !domain.isEmpty() && MailAddressParser::isValidAddress(QStringLiteral("x@") + domain);
}
} // namespace

// Copies the account into the letter's own base, so later changes to the caller's object do not
// reach it. The signals are connected once and stay connected from one dialogue to the next, so
// the slots that act on a dialogue check m_dialogueRunning, themselves or through fail.
Letter::Letter(const SmtpAuthData &account)
    : QObject(nullptr)
    , SmtpAuthData(account)
    , m_socket(new QSslSocket(this))
    , m_timeoutTimer(new QTimer(this))
    , m_sslConfiguration(QSslConfiguration::defaultConfiguration())
{
    // Each start replaces the countdown already running, so the timer measures the silence since
    // the last progress, not the length of the dialogue.
    m_timeoutTimer->setSingleShot(true);
    connect(m_timeoutTimer, &QTimer::timeout, this, &Letter::onTimeout);
    connect(m_socket, &QSslSocket::sslErrors, this, &Letter::sslError_happens);
    connect(m_socket, &QSslSocket::readyRead, this, &Letter::on_read);
    connect(m_socket, &QSslSocket::encrypted, this, &Letter::ready);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &Letter::error_happens);
    connect(m_socket, &QAbstractSocket::connected, this, &Letter::armTimeout);
    connect(m_socket, &QAbstractSocket::disconnected, this, &Letter::onDisconnected);
    connect(m_socket, &QAbstractSocket::bytesWritten, this, &Letter::writeMoreMessage);
    set_encoding(QStringLiteral("windows-1251"));
}

// abort() can emit disconnected, and the slot would then run on an object being destroyed. Cutting
// the connections first prevents that, and no outcome is reported.
Letter::~Letter()
{
    m_dialogueRunning = false;
    m_socket->disconnect(this);
    m_socket->abort();
}

void Letter::setUseSmtpPrefix(bool useSmtpPrefix)
{
    m_useSmtpPrefix = useSmtpPrefix;
}

void Letter::setTimeout(int milliseconds)
{
    m_timeoutMs = milliseconds;
}

QString Letter::serverHost() const
{
    if (!m_serverHost.isEmpty())
        return m_serverHost;
    return (m_useSmtpPrefix ? QStringLiteral("smtp.") : QStringLiteral("smtp.mail.")) + providerDomain;
}

// A port of 0 means none was set. The account's own port is text: "465" is used as it is, while
// "abc", "0" and "70000" all become 587.
quint16 Letter::serverPort() const
{
    if (m_serverAddressPort != 0)
        return m_serverAddressPort;
    bool ok = false;
    const int value = port.toInt(&ok);
    return (ok && value > 0 && value <= 65535) ? quint16(value) : quint16(587);
}

// Replaces both lists, so a second call does not add to the first. Entries that do not parse are
// kept apart, because inputError refuses the letter over them instead of dropping a receiver
// silently.
void Letter::parseReceivers(const QString &text, MailboxList *list, QStringList *invalid)
{
    list->clear();
    invalid->clear();
    const MailAddressParser::Result parsed = MailAddressParser::parse(text);
    for (const MailAddress &mailbox : parsed.mailboxes)
        list->append({mailbox.name, mailbox.address});
    *invalid = parsed.invalidEntries;
}

void Letter::set_receivers(QString receivers)
{
    parseReceivers(receivers, &m_receivers, &m_invalidReceivers);
    // This covers a text that held no entry at all; invalid entries are reported when
    // connectToServer checks the input.
    if (m_receivers.isEmpty() && m_invalidReceivers.isEmpty()) {
        qCDebug(lcLetter) << "Receiver list not valid";
        emit sendingProcessState(QStringLiteral("Receiver list not valid"));
    }
}

void Letter::set_blindCopyReceivers(QString bl_receivers)
{
    parseReceivers(bl_receivers, &m_blindCopyReceivers, &m_invalidBlindCopyReceivers);
    // An empty list is only reported here and the letter can still go out, while an empty To list
    // makes handleRcptBcc fail it.
    if (m_blindCopyReceivers.isEmpty() && m_invalidBlindCopyReceivers.isEmpty())
        emit sendingProcessState(tr("blind carbon copy not valid"));
}

void Letter::set_encoding(QString encoding)
{
    for (const CharsetChoice &choice : kCharsets) {
        if (encoding == QLatin1String(choice.given)) {
            qCDebug(lcLetter) << choice.diagnostic;
            m_charset = MailCharset(encoding);
            return;
        }
    }
    // An unknown name resets the charset to windows-1251 rather than keeping the one chosen
    // before.
    qCDebug(lcLetter) << "not such encoding in void SmtpAuthData::set_encoding()";
    m_charset = MailCharset(QStringLiteral("windows-1251"));
}

void Letter::setSubject(QString subject)
{
    m_subject = subject;
}

void Letter::attachFiles(const QStringList &paths)
{
    const QStringList failed = m_message.attachFiles(paths);
    for (const QString &path : failed) {
        qCDebug(lcLetter) << "file don't open ->" << path;
        // The user sees the bare file name; the full path goes to the diagnostic line only.
        emit sendingProcessState(tr("Error: attached file %1 isn't opened").arg(QFileInfo(path).fileName()));
    }
}

// A text the chosen charset cannot hold would reach the receiver with substitutes in place of the user's
// characters; such a letter goes out in UTF-8 instead.
void Letter::chooseCharsetFor(const QString &text)
{
    // Blind copy names are not tested because no header carries them.
    QStringList texts{text, m_subject, displayName};
    for (const auto &mailbox : std::as_const(m_receivers))
        texts << mailbox.first;
    // The letter has one charset for all its texts, so the first one that does not fit decides and
    // the search stops.
    for (const QString &each : std::as_const(texts)) {
        if (!m_charset.canEncode(each)) {
            qCDebug(lcLetter) << "charset" << m_charset.name() << "cannot hold the text; using utf-8";
            m_charset = MailCharset(QStringLiteral("utf-8"));
            return;
        }
    }
}

// The order matters: the charset may still change to UTF-8, the body is then encoded with it, and
// the headers follow because the subject and the names use the same charset. A subject or To list
// changed later is not in the headers until this runs again.
void Letter::buildMessage(QString text)
{
    qCDebug(lcLetter).noquote() << "Email at ->" << ('"' + senderAddress + '"');
    chooseCharsetFor(text);
    m_message.setText(m_charset.encode(text), m_charset.name());
    buildHeaders();
}

// Takes off five characters, the length of "smtp.", so smtp.example.org leaves example.org. When
// the rest is no valid domain, the part after the last "@" of the sender's address is used, and
// localhost when that address is not valid either.
QString Letter::messageIdDomain() const
{
    const QString hostDomain = serverHost().mid(5);
    if (isValidDomain(hostDomain))
        return QString::fromLatin1(QUrl::toAce(hostDomain));
    if (MailAddressParser::isValidAddress(senderAddress))
        return MailAddressParser::wireForm(senderAddress).section(u'@', -1);
    return QStringLiteral("localhost");
}

QByteArray Letter::mailboxField(const QByteArray &fieldName, const MailboxList &mailboxes) const
{
    QList<QByteArray> tokens;
    for (int i = 0; i < mailboxes.size(); ++i) {
        const QString &address = mailboxes[i].second;
        if (!MailAddressParser::isValidAddress(address))
            continue; // never written: the letter refuses to be sent (see inputError)
        tokens << MimeHeaderEncoder::encodedWords(mailboxes[i].first, m_charset);
        tokens << '<' + MailAddressParser::wireForm(address).toLatin1() + '>';
        if (i + 1 < mailboxes.size())
            tokens.last() += ',';
    }
    return MimeHeaderEncoder::foldedField(fieldName, tokens);
}

void Letter::buildHeaders()
{
    // One moment serves both Date and Message-ID, so the two agree.
    const QDateTime now = QDateTime::currentDateTime();
    const MailboxList sender{{displayName, senderAddress}};
    // Time, then randomness: two letters of the same second still get different identifiers.
    const QByteArray uniquePart = now.toString(QStringLiteral("yyyyMMddhhmmsszzz")).toLatin1() + '.'
        + QByteArray::number(QRandomGenerator::global()->generate64(), 16);

    QByteArray headers;
    headers += "Date: " + now.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    headers += mailboxField("From", sender);
    headers += "X_Mailer: Mail Client 1.0\r\n";
    headers += mailboxField("Reply-To", sender);
    headers += "X-Priority: 3 (Normal)\r\n";
    headers += "Message-ID: <172562218." + uniquePart + '@' + messageIdDomain().toLatin1() + ">\r\n";
    headers += mailboxField("To", m_receivers);
    // Blind copies go into the envelope only; a Bcc header would show them to every receiver.
    headers += MimeHeaderEncoder::foldedField("Subject", MimeHeaderEncoder::encodedWords(m_subject, m_charset));
    headers += "MIME-Version: 1.0\r\n";
    headers += m_message.contentHeaders();
    m_message.setHeaderBlock(headers);
}

// An empty result means the letter may be sent. The first problem found is the one reported, and
// simplified() keeps line breaks in a bad address out of the text shown.
QString Letter::inputError() const
{
    if (!MailAddressParser::isValidAddress(senderAddress))
        return tr("Error: sender address %1 is not valid").arg(senderAddress.simplified());
    const QStringList invalid = m_invalidReceivers + m_invalidBlindCopyReceivers;
    if (!invalid.isEmpty())
        return tr("Error: receiver address %1 is not valid").arg(invalid.first().simplified());
    // Both texts end up in headers, where a line break would begin a new header line.
    if (MimeHeaderEncoder::hasControlCharacters(m_subject) || MimeHeaderEncoder::hasControlCharacters(displayName))
        return tr("Error: the subject and the sender's name must not contain control characters");
    return QString();
}

// Clears the reply reader, the stream, the counters and the server's announced features, so the
// same letter can be sent again after a failure. Bad input and missing TLS support are found
// before the socket opens.
void Letter::connectToServer()
{
    m_socket->abort();
    m_replyReader.clear();
    m_dataStream.reset();
    m_state = RequestState_Ehlo;
    m_receiverIndex = 0;
    m_blindCopyIndex = 0;
    m_receiverAccepted = false;
    m_heloTried = false;
    m_startTlsPending = false;
    m_serverHasSize = false;
    m_serverHas8BitMime = false;
    m_refusedReceivers.clear();
    m_refusedBlindCopies = 0;
    m_dialogueRunning = true;
    // Tells this dialogue from a later one. If connectToServer runs again before the event loop
    // delivers the error below, the numbers differ and the old error is dropped.
    const int dialogue = ++m_dialogueNumber;

    QString error = inputError();
    if (error.isEmpty() && useSsl && !QSslSocket::supportsSsl())
        error = tr("Error: TLS is not available on this system");
    if (!error.isEmpty()) {
        // Reported from the event loop, like every other outcome, so the owner is listening by then.
        QTimer::singleShot(0, this, [this, error, dialogue]() {
            if (dialogue == m_dialogueNumber)
                fail(error);
        });
        return;
    }
    // The message must exist by now, since MAIL FROM may announce its size. A letter that was not
    // built goes out with an empty text.
    if (!m_message.isBuilt())
        buildMessage(QString());

    // Started before connecting, so a slow name lookup or connection runs into the time-out too.
    armTimeout();
    const QString target = m_serverAddress.isNull() ? serverHost() : m_serverAddress.toString();
    if (useSsl) {
        qCDebug(lcLetter) << "SSL enabled";
        m_socket->setSslConfiguration(m_sslConfiguration);
        // The target may be a numeric address, so the host name is passed separately as the name
        // the certificate must match.
        m_socket->connectToHostEncrypted(target, serverPort(), serverHost(), QIODevice::ReadWrite);
    } else {
        m_socket->connectToHost(target, serverPort(), QIODevice::ReadWrite);
    }
}

// Does nothing once the dialogue has ended; a late signal would otherwise restart the timer that
// succeed and fail have stopped.
void Letter::armTimeout()
{
    if (m_dialogueRunning)
        m_timeoutTimer->start(m_timeoutMs);
}

void Letter::sendCommand(const QByteArray &command)
{
    m_socket->write(command);
}

void Letter::on_read()
{
    // Input after the end, such as the answer to QUIT, is read only to empty the socket.
    if (!m_dialogueRunning) {
        qCDebug(lcLetter) << "In default case!!!" << m_socket->readAll();
        return;
    }
    const qint64 available = m_socket->bytesAvailable();
    qCDebug(lcLetter) << "Ready read ->" << available;
    // Too short for any reply; the byte stays in the socket until more arrives.
    if (available < 2)
        return;
    emit sendData(int(qMin<qint64>(available, 0xffff)));

    SmtpReply reply;
    // One signal can bring several replies or only part of one, so complete replies are handled in
    // turn and the rest waits for the next signal. The flag is tested first because handling a
    // reply can end the dialogue.
    while (m_dialogueRunning && m_replyReader.read(m_socket, &reply)) {
        armTimeout();
        qCDebug(lcLetter) << "Server request ->" << reply.lastLine();
        handleReply(reply);
    }
    if (m_dialogueRunning && m_replyReader.overflowed(m_socket))
        fail(tr("Error: the server sent an invalid reply"));
}

// A state names what is sent next, so the reply at hand belongs to the command before it: in
// RequestState_MailFrom it is the answer to the password. The first digit decides, 2 for done and
// 3 for go on. A branch that sends a command leaves the next step to the reply, so one command is
// outstanding at a time.
void Letter::handleReply(const SmtpReply &reply)
{
    switch (m_state) {
    case RequestState_Ehlo:
        // The server speaks first, and EHLO has to wait for this greeting.
        if (!reply.startsWith('2')) {
            qCDebug(lcLetter) << "Servers answer not 220";
            fail(tr("Error: server initiating"));
            return;
        }
        sendCommand("EHLO user\r\n");
        m_state = RequestState_Auth;
        return;
    case RequestState_Auth:
        if (m_startTlsPending) {
            // The answer to STARTTLS: the rest of the dialogue, the password first, goes encrypted.
            if (!reply.startsWith('2')) {
                fail(tr("Error: the server refused to encrypt the connection"));
                return;
            }
            // The state stays RequestState_Auth. When the handshake is done, ready() clears
            // m_startTlsPending and sends EHLO again, and that reply comes back to this case over
            // the encrypted connection.
            m_socket->setSslConfiguration(m_sslConfiguration);
            // The plain connection was opened without a name to check the certificate against, so
            // it is given here, before the handshake starts.
            m_socket->setPeerVerifyName(serverHost());
            m_socket->startClientEncryption();
            return;
        }
        if (reply.startsWith('2')) {
            bool serverHasStartTls = false;
            for (int i = 1; !m_heloTried && i < reply.lines.size(); ++i) {
                const QByteArray keyword = reply.lines[i].mid(4).trimmed().split(' ').first().toUpper();
                m_serverHasSize = m_serverHasSize || keyword == "SIZE";
                m_serverHas8BitMime = m_serverHas8BitMime || keyword == "8BITMIME";
                serverHasStartTls = serverHasStartTls || keyword == "STARTTLS";
            }
            // On a plain connection the login waits for encryption. A server that offers none (or whose offer
            // was stripped on the way) never gets the password: anyone on the way could read it.
            if (!m_socket->isEncrypted()) {
                if (!serverHasStartTls) {
                    fail(tr("Error: the server %1 offers no encryption (STARTTLS); the password was not sent")
                             .arg(serverHost()));
                    return;
                }
                m_startTlsPending = true;
                sendCommand("STARTTLS\r\n");
                return;
            }
            sendCommand("AUTH LOGIN\r\n");
            m_state = RequestState_Login;
        } else if (!m_heloTried) {
            // EHLO was refused, so the older HELO is tried once. Its reply arrives in this same
            // state, and a second refusal ends the dialogue.
            m_heloTried = true;
            sendCommand("HELO user\r\n");
        } else {
            qCDebug(lcLetter) << "Servers answer not 250";
            fail(tr("Error: Server not answered"));
        }
        return;
    case RequestState_Login:
        if (!reply.startsWith('3')) {
            qCDebug(lcLetter) << "Servers answer not 334";
            fail(tr("Error: AUTH fail"));
            return;
        }
        // AUTH LOGIN wants Base64, here of the bytes in the letter's charset: user becomes
        // dXNlcg==. The password below is sent the same way.
        sendCommand(m_charset.encode(login).toBase64() + "\r\n");
        m_state = RequestState_Password;
        return;
    case RequestState_Password:
        if (!reply.startsWith('3')) {
            qCDebug(lcLetter) << "Servers answer not 334, bad login";
            fail(tr("Error: Login not valid"));
            return;
        }
        sendCommand(m_charset.encode(password).toBase64() + "\r\n");
        m_state = RequestState_MailFrom;
        return;
    case RequestState_MailFrom: {
        if (!reply.startsWith('2')) {
            qCDebug(lcLetter) << "Servers ansver not 235, bad pass";
            fail(tr("Error: Password not valid"));
            return;
        }
        // SIZE and BODY only where the server announced them (RFC 1870, RFC 6152).
        QByteArray command = "MAIL FROM:<" + MailAddressParser::wireForm(senderAddress).toLatin1() + '>';
        if (m_serverHasSize)
            command += " SIZE=" + QByteArray::number(m_message.size());
        if (m_serverHas8BitMime && m_message.hasEightBitText())
            command += " BODY=8BITMIME";
        sendCommand(command + "\r\n");
        m_state = RequestState_RcptTo;
        m_receiverIndex = 0;
        return;
    }
    case RequestState_RcptTo:
        handleRcptTo(reply);
        return;
    case RequestState_RcptBcc:
        handleRcptBcc(reply);
        return;
    case RequestState_Data:
        sendDataCommand();
        return;
    case RequestState_Message:
        // Message text sent without this go-ahead would be read by the server as commands.
        if (!reply.startsWith('3')) {
            qCDebug(lcLetter) << "Servers ansver not 354 =" << reply.lastLine();
            fail(tr("Error: Server abort DATA command"));
            return;
        }
        startMessage();
        return;
    case RequestState_Quit:
        // A reply before the whole message is out means the server gave up on it.
        if (!m_dataStream || !m_dataStream->atEnd() || !reply.startsWith('2')) {
            qCDebug(lcLetter) << "Servers ansver not 250";
            fail(tr("Error: Server abort mail sending"));
            return;
        }
        succeed();
        return;
    case RequestState_Done:
        qCDebug(lcLetter) << "In default case!!!" << reply.lastLine();
        m_socket->abort();
        return;
    }
}

// Each reply judges the command before it: the reply to MAIL FROM first, then one per To address.
void Letter::handleRcptTo(const SmtpReply &reply)
{
    // m_receiverIndex counts the addresses already sent, so a reply belongs to the index minus
    // one. With two receivers, index 0 judges MAIL FROM and sends the first, index 1 judges the
    // first and sends the second, and index 2 judges the second and moves on.
    if (m_receiverIndex == 0) {
        if (!reply.startsWith('2')) {
            qCDebug(lcLetter) << "Servers answer not 250";
            fail(tr("Error: Server abort FROM command"));
            return;
        }
    } else if (reply.startsWith('2')) {
        m_receiverAccepted = true;
    } else {
        // A refused address does not end the dialogue, since another receiver may still be
        // accepted.
        m_refusedReceivers << m_receivers[m_receiverIndex - 1].second;
    }
    // The same reply is passed on only to set the blind copies going: at blind copy index 0
    // handleRcptBcc does not look at it, so it is not judged twice.
    if (m_receiverIndex == m_receivers.size()) {
        m_state = RequestState_RcptBcc;
        m_blindCopyIndex = 0;
        handleRcptBcc(reply);
        return;
    }
    const QString &address = m_receivers[m_receiverIndex].second;
    qCDebug(lcLetter) << "Emails to ->" << address;
    sendCommand("RCPT TO:<" + MailAddressParser::wireForm(address).toLatin1() + ">\r\n");
    ++m_receiverIndex;
}

void Letter::handleRcptBcc(const SmtpReply &reply)
{
    // Reached once, right after the To list. Without one accepted receiver the letter ends here,
    // even when it has blind copies; an empty To list ends the same way.
    if (m_blindCopyIndex == 0) {
        if (!m_receiverAccepted) {
            qCDebug(lcLetter) << "Servers answer not 250";
            fail(tr("Error: Not one of receivers does not exists"));
            return;
        }
        reportRefusedReceivers();
    } else if (!reply.startsWith('2')) {
        ++m_refusedBlindCopies;
    }
    // Without blind copies this holds at once and DATA follows directly. Refused blind copies are
    // reported without their addresses and do not stop the letter.
    if (m_blindCopyIndex == m_blindCopyReceivers.size()) {
        if (m_refusedBlindCopies > 0 && m_refusedBlindCopies == m_blindCopyReceivers.size())
            emit sendingProcessState(tr("Error: All adresses for blind copy not valid"));
        else if (m_refusedBlindCopies > 0)
            emit sendingProcessState(tr("Error: Adress for blind copy not valid"));
        m_state = RequestState_Data;
        sendDataCommand();
        return;
    }
    const QString &address = m_blindCopyReceivers[m_blindCopyIndex].second;
    qCDebug(lcLetter) << "Emails to ->" << address;
    sendCommand("RCPT TO:<" + MailAddressParser::wireForm(address).toLatin1() + ">\r\n");
    ++m_blindCopyIndex;
}

// The refusals are held back until at least one receiver is accepted; when none is, the single
// error of handleRcptBcc takes their place.
void Letter::reportRefusedReceivers()
{
    for (const QString &address : std::as_const(m_refusedReceivers))
        emit sendingProcessState(tr("Error: receiver %1 was refused by the server").arg(address));
}

void Letter::sendDataCommand()
{
    sendCommand("DATA\r\n");
    m_state = RequestState_Message;
}

void Letter::startMessage()
{
    // The stream and the state must both be set before writeMoreMessage, which returns at once
    // without them. The first call is made here; later ones come from bytesWritten.
    m_dataStream = std::make_unique<SmtpDataStream>(m_message);
    m_state = RequestState_Quit;
    writeMoreMessage();
}

void Letter::writeMoreMessage()
{
    // bytesWritten fires for ordinary commands as well, so the state has to show that the message
    // is being sent.
    if (!m_dialogueRunning || m_state != RequestState_Quit || !m_dataStream)
        return;
    m_timeoutTimer->start(m_timeoutMs); // the server is taking the message: that is an answer too
    // Fills the socket's buffer and returns; the next bytesWritten continues from there. The limit
    // is tested before a piece is added, so the buffer can exceed 4 MiB by up to one piece.
    while (!m_dataStream->atEnd() && m_socket->bytesToWrite() < kWriteAhead) {
        const QByteArray chunk = m_dataStream->next();
        if (m_dataStream->failed()) {
            // Without the end-of-data line the server discards what it got; nothing cut short is delivered.
            fail(tr("Error: attached file %1 could not be read").arg(m_dataStream->failedFileName()));
            return;
        }
        m_socket->write(chunk);
    }
    // Servers check the whole message before they confirm it (RFC 5321 allows them minutes for that).
    if (m_dataStream->atEnd() && m_socket->bytesToWrite() == 0)
        m_timeoutTimer->start(kFinalReplyFactor * m_timeoutMs);
}

// The flag is cleared before the connection closes, so the disconnected signal that follows is not
// reported as an error. Unlike abort(), disconnectFromHost() still writes the waiting QUIT before
// it closes.
void Letter::succeed()
{
    m_dialogueRunning = false;
    m_state = RequestState_Done;
    m_timeoutTimer->stop();
    m_dataStream.reset();
    m_socket->write("QUIT\r\n");
    m_socket->disconnectFromHost();
    emit sendingProcessState(tr("Mail successfully sent"), 3);
    emit dialogueEnded(true);
}

// Only the first failure counts: a lost connection can raise an error and then disconnected, and
// the second call finds the flag cleared. abort() throws away what is still unsent, so a message
// broken off midway is not completed. The signals go out last, when the letter is already in its
// ended state.
void Letter::fail(const QString &text)
{
    if (!m_dialogueRunning)
        return;
    m_dialogueRunning = false;
    m_state = RequestState_Done;
    m_timeoutTimer->stop();
    m_dataStream.reset();
    m_socket->abort();
    emit sendingProcessState(text, 1);
    emit dialogueEnded(false);
}

// Both ways to an encrypted connection lead here. When it was encrypted from the start, only the
// timer restarts, because the server's greeting comes next. After STARTTLS the server sends no new
// greeting, so the client has to speak first.
void Letter::ready()
{
    qCDebug(lcLetter) << "Hand shake succeed!!!";
    armTimeout();
    if (m_startTlsPending && m_dialogueRunning) {
        // What the server offered in plain text no longer counts (RFC 3207): greet it again.
        m_startTlsPending = false;
        m_serverHasSize = false;
        m_serverHas8BitMime = false;
        sendCommand("EHLO user\r\n");
    }
}

void Letter::error_happens(QAbstractSocket::SocketError socketError)
{
    if (!m_dialogueRunning)
        return;
    qCDebug(lcLetter) << socketError << m_socket->errorString();
    fail(socketErrorText(socketError));
}

QString Letter::socketErrorText(QAbstractSocket::SocketError socketError) const
{
    // The TLS library's own text ("error:0A00010B:SSL routines::wrong version number") says nothing to a user.
    switch (socketError) {
    // A refused certificate and a server that does not speak TLS give the same socket error.
    // m_certificateRefused, set in sslError_happens before this error arrives, tells them apart.
    case QAbstractSocket::SslHandshakeFailedError:
        if (m_certificateRefused)
            return tr("Error: the certificate of %1 is not trusted; the secure connection was not made and nothing "
                      "was sent")
                .arg(serverHost());
        return tr("Error: %1 did not answer in TLS, so no secure connection was made; the password was not sent")
            .arg(serverHost());
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return tr("Error: no secure connection could be made to %1; the password was not sent").arg(serverHost());
    default:
        return tr("Error: %1").arg(m_socket->errorString());
    }
}

void Letter::sslError_happens(const QList<QSslError> &sslErrors)
{
    // Not ignored: the handshake fails and error_happens reports it.
    m_certificateRefused = !sslErrors.isEmpty();
    for (const QSslError &error : sslErrors)
        qCDebug(lcLetter) << error.errorString();
}

void Letter::onTimeout()
{
    // interval() is the wait that actually ran out: with a time-out of 30000 ms the text says 30
    // seconds, but 150 when the final confirmation was awaited.
    fail(tr("Error: no answer from the server within %1 seconds").arg(m_timeoutTimer->interval() / 1000.0));
}

// Matters only while the dialogue runs; after an outcome has been reported, fail returns without
// doing anything.
void Letter::onDisconnected()
{
    fail(tr("Error: the server closed the connection"));
}
