/*
 * Signs requests with the consumer credentials and the user's token pair, and keeps those secrets
 * out of the trace log. authorizationHeader draws one timestamp and one nonce, has
 * signatureBaseString put them into the text to be signed, has generateSignature key that text,
 * and then writes the same values into the header. A server rebuilds the text from the header, so
 * a field added to or left out of one place must change in the other too. parseTokens and the
 * setters change the pair that later signatures use.
 */
#include "publish/core/OAuth.h"

#include "publish/core/OAuthSignatureBase.h"
#include "storage/TraceRedactor.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLoggingCategory>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

Q_LOGGING_CATEGORY(lcOAuth, "pelicanstone.oauth", QtWarningMsg)

namespace {
// The credentials the photo service issued to this application (32 and 64 hexadecimal digits).
const QByteArray kConsumerKey = "00000000000000000000000000000000";
const QByteArray kConsumerSecret = "0000000000000000000000000000000000000000000000000000000000000000";

// One header field as name="value". Encoding the value keeps a quotation mark or comma inside it
// from ending the field early: a"b is written as a%22b.
QByteArray quoted(const QByteArray &name, const QByteArray &value)
{
    return name + "=\"" + OAuthSignatureBase::percentEncode(value) + '"';
}
} // namespace

QByteArray oauthTimestamp()
{
    return QByteArray::number(QDateTime::currentSecsSinceEpoch());
}

QByteArray oauthNonce()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The bytes may start uninitialised because the loop writes all 16. bounded(62) yields 0 to
    // 61, which covers the letters and digits but not the terminating zero of the array.
    QByteArray nonce(16, Qt::Uninitialized);
    for (char &c : nonce)
        c = alphabet[QRandomGenerator::global()->bounded(62)];
    return nonce;
}

QByteArray hmacSha1(const QByteArray &key, const QByteArray &message)
{
    // Qt takes the message first and the key second, the reverse of this function's own order;
    // swapped arguments would still compile and give a wrong digest.
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha1);
}

OAuth::OAuth(QObject *parent)
    : QObject(parent)
    , m_consumerSecret(kConsumerSecret)
    , m_consumerKey(kConsumerKey)
    , m_clock(&QDateTime::currentSecsSinceEpoch)
    , m_nonce(&oauthNonce)
{
}

OAuth::~OAuth() = default;

void OAuth::setConsumerCredentials(const QByteArray &key, const QByteArray &secret)
{
    m_consumerKey = key;
    m_consumerSecret = secret;
}

QByteArray OAuth::methodName(HttpMethod method)
{
    switch (method) {
    case GET: return "GET";
    case POST: return "POST";
    case PUT: return "PUT";
    case DELETE: return "DELETE";
    }
    // Reached only by a value outside the enumeration, such as a cast integer.
    return "GET";
}

namespace {
// The token pair of a form-encoded token reply, its names read as the service means them (%-escapes undone).
QPair<QByteArray, QByteArray> tokenPair(const QByteArray &reply)
{
    QPair<QByteArray, QByteArray> pair;
    // Trimming drops a line end after the reply, which would otherwise become part of the last
    // value. A name that is missing leaves its half of the pair empty, and of a repeated name the
    // last value wins.
    const OAuthSignatureBase::Parameters pairs = OAuthSignatureBase::formParameters(reply.trimmed());
    for (const auto &each : pairs) {
        if (each.first == "oauth_token")
            pair.first = each.second;
        else if (each.first == "oauth_token_secret")
            pair.second = each.second;
    }
    return pair;
}
} // namespace

void OAuth::holdTokensOf(const QByteArray &reply)
{
    // Only registers the values with the redactor; the stored pair changes in parseTokens alone.
    const auto [token, secret] = tokenPair(reply);
    TraceRedactor::holdSecret(QString::fromUtf8(token));
    TraceRedactor::holdSecret(QString::fromUtf8(secret));
}

void OAuth::parseTokens(const QByteArray &reply)
{
    const auto [token, secret] = tokenPair(reply);
    // A token of blanks is none.
    if (token.trimmed().isEmpty() || secret.trimmed().isEmpty())
        return;
    // Both halves are replaced together, so a new token is not left beside the secret of an old
    // one.
    m_oauthToken = token;
    m_oauthTokenSecret = secret;
    TraceRedactor::holdSecret(QString::fromUtf8(token));
    TraceRedactor::holdSecret(QString::fromUtf8(secret));
}

QByteArray OAuth::signatureBaseString(const QUrl &url, HttpMethod method, const QByteArray &timestamp,
                                      const QByteArray &nonce, const QByteArray &formBody) const
{
    // Names and values go in decoded, since build() encodes them, and their order is free, since
    // it sorts them. The oauth_signature field is absent because a signature cannot cover itself.
    OAuthSignatureBase::Parameters parameters{{"oauth_consumer_key", m_consumerKey}};
    if (!m_oauthToken.isEmpty())
        parameters.append(qMakePair(QByteArray("oauth_token"), m_oauthToken));
    parameters.append(qMakePair(QByteArray("oauth_signature_method"), QByteArray("HMAC-SHA1")));
    parameters.append(qMakePair(QByteArray("oauth_timestamp"), timestamp));
    parameters.append(qMakePair(QByteArray("oauth_nonce"), nonce));
    parameters.append(qMakePair(QByteArray("oauth_version"), QByteArray("1.0")));
    parameters += OAuthSignatureBase::formParameters(formBody);
    return OAuthSignatureBase::build(methodName(method), url, parameters);
}

// The "&" stays even when there is no token secret: a consumer secret of abc then gives the key
// "abc&". The 20-byte digest becomes 28 Base64 characters ending in "=", which the outer encoding
// turns into %3D.
QByteArray OAuth::generateSignature(const QByteArray &baseString) const
{
    // RFC 5849, section 3.4.2: both halves of the key are percent-encoded.
    const QByteArray key = OAuthSignatureBase::percentEncode(m_consumerSecret) + '&'
        + OAuthSignatureBase::percentEncode(m_oauthTokenSecret);
    return OAuthSignatureBase::percentEncode(hmacSha1(key, baseString).toBase64());
}

QByteArray OAuth::authorizationHeader(const QUrl &url, HttpMethod method, const QByteArray &formBody)
{
    // Missing tokens are only logged. A request made before the user has a token is still signed,
    // with an empty second half of the key.
    if (m_oauthToken.isEmpty() && m_oauthTokenSecret.isEmpty())
        qCDebug(lcOAuth) << "OAuth tokens are empty!";
    // Whatever a request is signed with stays out of the trace log, also where a reply repeats it.
    for (const QByteArray *secret : {&m_oauthToken, &m_oauthTokenSecret, &m_consumerSecret})
        TraceRedactor::holdSecret(QString::fromUtf8(*secret));
    // Clock and nonce source are asked once per header: a second call could return other values
    // than those signed, and the signature would not match.
    const QByteArray timestamp = QByteArray::number(m_clock());
    const QByteArray nonce = m_nonce();
    const QByteArray signature = generateSignature(signatureBaseString(url, method, timestamp, nonce, formBody));

    // quoted() encodes its value, which is why the signature is joined by hand further down: a
    // second encoding would turn its %3D into %253D.
    QList<QByteArray> fields{quoted("oauth_consumer_key", m_consumerKey)};
    if (!m_oauthToken.isEmpty())
        fields << quoted("oauth_token", m_oauthToken);
    fields << quoted("oauth_signature_method", "HMAC-SHA1");
    // Already percent-encoded by generateSignature.
    fields << "oauth_signature=\"" + signature + '"';
    fields << quoted("oauth_timestamp", timestamp);
    fields << quoted("oauth_nonce", nonce);
    fields << quoted("oauth_version", "1.0");
    return "OAuth " + fields.join(',');
}
