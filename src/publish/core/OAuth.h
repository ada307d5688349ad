#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <functional>

// The current time as decimal seconds since 1970 (UTC).
QByteArray oauthTimestamp();
// 16 characters of [a-zA-Z0-9] from the process-wide secure generator: nonces never repeat because two
// objects were seeded in the same second.
QByteArray oauthNonce();
// RFC 2104 HMAC with SHA-1; the 20-byte digest.
QByteArray hmacSha1(const QByteArray &key, const QByteArray &message);

// Signs requests with OAuth 1.0 HMAC-SHA1 (RFC 5849) and holds the user's token pair. One signer per
// uploader window; every request gets a fresh timestamp and nonce.
class OAuth : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QByteArray oauthToken READ oauthToken WRITE setOAuthToken)
    Q_PROPERTY(QByteArray oauthTokenSecret READ oauthTokenSecret WRITE setOAuthTokenSecret)
public:
    enum HttpMethod { GET = 0, POST = 1, PUT = 2, DELETE = 3 };
    Q_ENUM(HttpMethod)

    explicit OAuth(QObject *parent = nullptr);
    ~OAuth() override;

    QByteArray oauthToken() const { return m_oauthToken; }
    QByteArray oauthTokenSecret() const { return m_oauthTokenSecret; }
    void setOAuthToken(const QByteArray &token) { m_oauthToken = token; }
    void setOAuthTokenSecret(const QByteArray &secret) { m_oauthTokenSecret = secret; }

    // Takes the token pair from a form-encoded token reply. The stored pair is replaced only when the
    // reply holds both a token and its secret: a failed reply leaves a working pair alone.
    void parseTokens(const QByteArray &reply);
    // Holds the token and secret of a token reply for the trace log (TraceRedactor::holdSecret), before
    // anything writes the reply: run on the reply through HttpCall::readBeforeTrace.
    static void holdTokensOf(const QByteArray &reply);

    // The value of the "Authorization" header for a request. A request with a form-encoded body must pass
    // that body: its parameters are signed too.
    QByteArray authorizationHeader(const QUrl &url, HttpMethod method, const QByteArray &formBody = QByteArray());

    QByteArray signatureBaseString(const QUrl &url, HttpMethod method, const QByteArray &timestamp,
                                   const QByteArray &nonce, const QByteArray &formBody = QByteArray()) const;
    // The Base64 signature of a base string, percent-encoded as it stands in the header.
    QByteArray generateSignature(const QByteArray &baseString) const;

    // The application's credentials, the clock and the nonce source; the defaults are the issued
    // credentials, the system clock and oauthNonce().
    void setConsumerCredentials(const QByteArray &key, const QByteArray &secret);
    void setClock(std::function<qint64()> secondsSinceEpoch) { m_clock = std::move(secondsSinceEpoch); }
    void setNonceSource(std::function<QByteArray()> nonce) { m_nonce = std::move(nonce); }

    static QByteArray methodName(HttpMethod method);

private:
    QByteArray m_oauthToken;
    QByteArray m_oauthTokenSecret;
    QByteArray m_consumerSecret;
    QByteArray m_consumerKey;
    std::function<qint64()> m_clock;
    std::function<QByteArray()> m_nonce;
};
