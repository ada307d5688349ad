// The OAuth 1.0 signer against the worked example of RFC 5849 and the HMAC-SHA1 vectors of RFC 2202.
#include "publish/core/OAuth.h"
#include "publish/core/OAuthSignatureBase.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
// RFC 5849, section 3.4.1.1: the request, its parameters and the base string printed there.
const QUrl kExampleUrl(QStringLiteral("http://example.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b"));
// "c2" has no "=" and counts as a parameter with an empty value, and "+" means a space, so a3 is
// "2 q".
const QByteArray kExampleBody = "c2&a3=2+q";
// Method, URI and parameter list are joined by "&". Parameters are encoded once by themselves and
// again as part of the list, so the space in a2 goes from %20 to %2520. The name a3 occurs in both
// query and body and is then ordered by value, "2 q" before "a".
const QByteArray kExampleBase =
    "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D"
    "%26c2%3D%26oauth_consumer_key%3D9dagj38o78pch4q4%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-SHA1"
    "%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5";

// The example's credentials (section 3.1), clock and nonce.
void useExampleCredentials(OAuth &signer)
{
    signer.setConsumerCredentials("9dagj38o78pch4q4", "j49sk3j29djd");
    signer.setOAuthToken("kkg2d1bg8f75shh5");
    signer.setOAuthTokenSecret("dh893hdasih9");
    // With clock and nonce fixed, the signature is the same in every run and can be compared as a
    // constant.
    signer.setClock([]() { return qint64(137131201); });
    signer.setNonceSource([]() { return QByteArray("7d8f3e4a"); });
}

// Returns the quoted value still percent-encoded, or an empty array if the field is absent. The
// "=" directly after the name keeps oauth_signature from matching oauth_signature_method.
QByteArray headerField(const QByteArray &header, const QByteArray &name)
{
    const QRegularExpression pattern(QString::fromLatin1(name) + QStringLiteral("=\"([^\"]*)\""));
    return pattern.match(QString::fromLatin1(header)).captured(1).toLatin1();
}
} // namespace

// Tests the signing from the bottom up: the HMAC digest, then the base string that
// OAuthSignatureBase builds from method, URL and parameters, then the Authorization header in
// which OAuth combines both with a time and a nonce. Where a result must be repeatable, the tests
// replace the signer's clock and nonce source or pass both values in. parseTokens() covers the
// opposite direction, taking tokens out of a server's reply. Signers are created inside the tests,
// so no credentials carry over.
class TestOAuth : public QObject
{
    Q_OBJECT

private slots:
    void hmacSha1_data();
    void hmacSha1();
    void exampleBaseStringAndSignature();
    void exampleThroughTheSigner();
    void baseStringUri_data();
    void baseStringUri();
    void keyHalvesAreEncoded();
    void requestWithoutToken();
    void queryItemsAreSignedDecodedAndSortedByName();
    void noncesNeverRepeat();
    void parseTokens_data();
    void parseTokens();
};

void TestOAuth::hmacSha1_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("digest");

    // The key for row 4: the 25 bytes 0x01 to 0x19.
    QByteArray counting;
    for (char c = 1; c <= 25; ++c)
        counting += c;
    QTest::newRow("1") << QByteArray(20, '\x0b') << QByteArray("Hi There")
                       << QByteArray("b617318655057264e28bc0b6fb378c8ef146be00");
    QTest::newRow("2") << QByteArray("Jefe") << QByteArray("what do ya want for nothing?")
                       << QByteArray("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    QTest::newRow("3") << QByteArray(20, '\xaa') << QByteArray(50, '\xdd')
                       << QByteArray("125d7342b9ac11cd91a39af48aa17b4f63f175d3");
    QTest::newRow("4") << counting << QByteArray(50, '\xcd') << QByteArray("4c9007f4026250c6bc8414f9bf50c86c2d7235da");
    // Despite the row's name, all 20 bytes of the digest are compared.
    QTest::newRow("5") << QByteArray(20, '\x0c') << QByteArray("Test With Truncation")
                       << QByteArray("4c1a03424b55e07fe7f27be1d58bb9324a9a5a04");
    // SHA-1 works on 64-byte blocks, so HMAC first hashes this 80-byte key down to 20 bytes;
    // shorter keys are padded with zeros instead.
    QTest::newRow("6: key longer than a block")
        << QByteArray(80, '\xaa') << QByteArray("Test Using Larger Than Block-Size Key - Hash Key First")
        << QByteArray("aa4ae5e15272d00e95705637ce8a3b55ed402112");
    QTest::newRow("7: key and data longer than a block")
        << QByteArray(80, '\xaa')
        << QByteArray("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data")
        << QByteArray("e8e99d0f45237d786d6bbaa7965c7808bbff1a91");
}

void TestOAuth::hmacSha1()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, digest);
    // The "::" is needed: inside the class, plain hmacSha1 names this test slot and not the
    // function under test.
    QCOMPARE(::hmacSha1(key, data).toHex(), digest);
}

void TestOAuth::exampleBaseStringAndSignature()
{
    // Deliberately not in sorted order, as build() has to sort. The query parameters are not
    // listed either, because build() takes them from the URL; only those of the body are added by
    // hand.
    OAuthSignatureBase::Parameters parameters{{"oauth_consumer_key", "9dagj38o78pch4q4"},
                                              {"oauth_token", "kkg2d1bg8f75shh5"},
                                              {"oauth_signature_method", "HMAC-SHA1"},
                                              {"oauth_timestamp", "137131201"},
                                              {"oauth_nonce", "7d8f3e4a"}};
    parameters += OAuthSignatureBase::formParameters(kExampleBody);
    QCOMPARE(OAuthSignatureBase::build("POST", kExampleUrl, parameters), kExampleBase);

    // The RFC prints "bYT5CMsGcbgUdFHObYMEfcx6bsw=" here, a value no implementation reproduces from the
    // printed base string and the credentials of section 3.1; this one was computed from them with OpenSSL
    // and with Python's hmac module alike.
    OAuth signer;
    useExampleCredentials(signer);
    // generateSignature() returns the Base64 text already percent-encoded, with "/", "+" and "="
    // as %2F, %2B and %3D, ready for the header.
    QCOMPARE(signer.generateSignature(kExampleBase), OAuthSignatureBase::percentEncode("r6/TJjbCOr97/+UU0NsvSne7s5g="));
}

// The signer always sends oauth_version, which the example leaves out; otherwise its base string is the
// example's.
void TestOAuth::exampleThroughTheSigner()
{
    OAuth signer;
    useExampleCredentials(signer);
    // Appending is enough because oauth_version sorts after oauth_token, the last name in the
    // example.
    QCOMPARE(signer.signatureBaseString(kExampleUrl, OAuth::POST, "137131201", "7d8f3e4a", kExampleBody),
             kExampleBase + "%26oauth_version%3D1.0");
    // The signature differs from the one in the test above because oauth_version is signed as
    // well. Query and body parameters are covered by the signature but not repeated in the header.
    QCOMPARE(signer.authorizationHeader(kExampleUrl, OAuth::POST, kExampleBody),
             QByteArray("OAuth oauth_consumer_key=\"9dagj38o78pch4q4\",oauth_token=\"kkg2d1bg8f75shh5\","
                        "oauth_signature_method=\"HMAC-SHA1\",oauth_signature=\"OB33pYjWAnf%2BxtOHN4Gmbdil168%3D\","
                        "oauth_timestamp=\"137131201\",oauth_nonce=\"7d8f3e4a\",oauth_version=\"1.0\""));
}

void TestOAuth::baseStringUri_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("expected");

    // Scheme and host are lower-cased and port 80 is dropped for http, but the path keeps its case
    // and its %20. The query is left out because its items are signed as parameters.
    QTest::newRow("default port, upper-case host") << "http://EXAMPLE.COM:80/r%20v/X?id=123"
                                                   << QByteArray("http://example.com/r%20v/X");
    QTest::newRow("other port kept") << "https://www.example.net:8080/?q=1"
                                     << QByteArray("https://www.example.net:8080/");
    // An empty path becomes "/".
    QTest::newRow("https default port, no path") << "https://api.example.com:443" << QByteArray("https://api.example.com/");
}

void TestOAuth::baseStringUri()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, expected);
    QCOMPARE(OAuthSignatureBase::baseStringUri(QUrl(url)), expected);
}

// Section 3.4.2: the key is encode(consumer secret) "&" encode(token secret).
void TestOAuth::keyHalvesAreEncoded()
{
    OAuth signer;
    // The key comes out as "a%26b%20c&d%25e". Unencoded, the "&" in the first secret could not be
    // told from the separator.
    signer.setConsumerCredentials("key", "a&b c");
    signer.setOAuthTokenSecret("d%e");
    // Computed independently with Python's hmac module.
    QCOMPARE(signer.generateSignature("GET&https%3A%2F%2Fapi.example.com%3A8443%2Fv1%2Fphotos&oauth_x"),
             OAuthSignatureBase::percentEncode("kHpTR6aku3FFpLZbZgIJUqMIJgY="));
}

void TestOAuth::requestWithoutToken()
{
    OAuth signer;
    signer.setConsumerCredentials("ck", "cs");
    // The header is signed with this time and nonce, and the base string below is given the same
    // "1000" and "n"; otherwise the two signatures could not agree.
    signer.setClock([]() { return qint64(1000); });
    signer.setNonceSource([]() { return QByteArray("n"); });
    const QUrl url(QStringLiteral("https://api.example.com/request_token"));
    const QByteArray header = signer.authorizationHeader(url, OAuth::GET);
    // Without a token the field is left out altogether, not sent empty.
    QVERIFY(!header.contains("oauth_token"));
    const QByteArray base = signer.signatureBaseString(url, OAuth::GET, "1000", "n");
    QVERIFY(!base.contains("oauth_token"));
    // The key keeps its "&" even when there is no token secret.
    QCOMPARE(headerField(header, "oauth_signature"),
             OAuthSignatureBase::percentEncode(::hmacSha1("cs&", base).toBase64()));
}

void TestOAuth::queryItemsAreSignedDecodedAndSortedByName()
{
    OAuth signer;
    signer.setConsumerCredentials("ck", "cs");
    // The title decodes to "a b!" before it is encoded for signing, giving a%2520b%2521 in the
    // base string. The two values of "a" are ordered as text, so 10 comes before 2.
    const QUrl url(QStringLiteral("http://api.example.com/v1/albums?type=IMAGE&title=a+b%21&a=2&a=10"));
    const QByteArray base = signer.signatureBaseString(url, OAuth::GET, "1000", "n");
    QCOMPARE(base,
             QByteArray("GET&http%3A%2F%2Fapi.example.com%2Fv1%2Falbums&a%3D10%26a%3D2%26oauth_consumer_key%3Dck"
                        "%26oauth_nonce%3Dn%26oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1000"
                        "%26oauth_version%3D1.0%26title%3Da%2520b%2521%26type%3DIMAGE"));
}

void TestOAuth::noncesNeverRepeat()
{
    OAuth first;
    OAuth second;
    // Both signers get the same second and have no credentials, so only the nonce can make their
    // headers differ. The nonce source stays at its default, since that is what is tested.
    first.setClock([]() { return qint64(1000); });
    second.setClock([]() { return qint64(1000); });
    const QUrl url(QStringLiteral("https://api.example.com/photos"));
    const QByteArray a = first.authorizationHeader(url, OAuth::GET);
    const QByteArray b = second.authorizationHeader(url, OAuth::GET);
    QVERIFY(headerField(a, "oauth_nonce") != headerField(b, "oauth_nonce"));
    QVERIFY(headerField(a, "oauth_signature") != headerField(b, "oauth_signature"));

    QSet<QByteArray> seen;
    const QRegularExpression alphabet(QStringLiteral("^[a-zA-Z0-9]{16}$"));
    // With 62 possible characters in 16 places, a repeat by chance within 2000 draws is
    // practically impossible, so a failure here points to the generator.
    for (int i = 0; i < 2000; ++i) {
        const QByteArray nonce = oauthNonce();
        QVERIFY(alphabet.match(QString::fromLatin1(nonce)).hasMatch());
        seen.insert(nonce);
    }
    // The set drops duplicates, so a single repeat would leave 1999.
    QCOMPARE(seen.size(), 2000);
}

void TestOAuth::parseTokens_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QByteArray>("secret");

    // Values are percent-decoded, and the newline ending the reply does not become part of the
    // secret.
    QTest::newRow("both present") << QByteArray("oauth_token=new&oauth_token_secret=s%2Fx%3D\n") << QByteArray("new")
                                  << QByteArray("s/x=");
    QTest::newRow("other order, more fields")
        << QByteArray("oauth_callback_confirmed=true&oauth_token_secret=s2&oauth_token=t2") << QByteArray("t2")
        << QByteArray("s2");
    // Token and secret are replaced only as a pair: a new token beside the old secret would
    // produce signatures that do not match.
    QTest::newRow("token only") << QByteArray("oauth_token=new") << QByteArray("old") << QByteArray("old-secret");
    QTest::newRow("failure text") << QByteArray("oauth_problem=timestamp_refused") << QByteArray("old")
                                  << QByteArray("old-secret");
    QTest::newRow("empty reply") << QByteArray() << QByteArray("old") << QByteArray("old-secret");
}

void TestOAuth::parseTokens()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, secret);
    OAuth signer;
    // Known old values let the rows without a full pair show that both were kept.
    signer.setOAuthToken("old");
    signer.setOAuthTokenSecret("old-secret");
    signer.parseTokens(reply);
    QCOMPARE(signer.oauthToken(), token);
    QCOMPARE(signer.oauthTokenSecret(), secret);
}

// The guiless main creates only a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestOAuth)
#include "tst_OAuth.moc"
