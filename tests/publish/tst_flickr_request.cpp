// The Flickr request signing, the upload form and the reply reader, checked against values worked out by
// hand and against the rules the service applies.
#include "publish/core/FlickrReplyParser.h"
#include "publish/core/FlickrRequest.h"

#include <QTest>
#include <QUrlQuery>

namespace {
// Both digests written out in signatureIsMd5OverTheUtf8BytesInNameOrder() depend on this key and
// the secret below; changing either means working those digests out again.
const QString Key = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString Secret = QStringLiteral("0123456789abcdef");
// Cyrillic and a CJK character, so that hashing the title in any encoding other than UTF-8 gives a
// different digest. No single Latin-1 or Cyrillic code page holds them all.
const QString Summer = QStringLiteral("Лето в Киото 夏");

// Without an argument the token is empty, which stands for a caller that isn't logged in yet; the
// REST test expects auth_token to be left out of the call then.
FlickrRequest::Credentials credentials(const QString &token = QString())
{
    return {Key, Secret, token};
}
} // namespace

class TestFlickrRequest : public QObject
{
    Q_OBJECT
private slots:
    void signatureIsMd5OverTheUtf8BytesInNameOrder();
    void restCallSendsExactlyWhatItSigns();
    void loginPageIsSignedOverKeyFrobAndPerms();
    void uploadFieldsAreSignedInNameOrder();
    // Qt Test pairs this with replies() by the _data suffix and runs replies() once per row, so
    // the two must be renamed together.
    void replies_data();
    void replies();
};

void TestFlickrRequest::signatureIsMd5OverTheUtf8BytesInNameOrder()
{
    // Worked out by hand: md5("0123456789abcdef" "api_key" <key> "auth_token" "tok-1" "method"
    // "flickr.test.echo" "title" <the title as UTF-8>).
    const QMap<QString, QString> parameters{{QStringLiteral("title"), Summer},
                                            {QStringLiteral("method"), QStringLiteral("flickr.test.echo")},
                                            {QStringLiteral("auth_token"), QStringLiteral("tok-1")},
                                            {QStringLiteral("api_key"), Key}};
    // Only the fixed digests in this test check apiSig() independently. The other tests compare
    // against apiSig() itself, so they prove which fields are signed, not how the digest is made.
    QCOMPARE(FlickrRequest::apiSig(Secret, parameters), QStringLiteral("54cba05748472e3403f191e00919b628"));
    QCOMPARE(FlickrRequest::apiSig(Secret, {{QStringLiteral("method"), QStringLiteral("flickr.auth.getFrob")},
                                            {QStringLiteral("api_key"), Key}}),
             QStringLiteral("3d74bc1adc9c7a06ad97b703f6769747"));
}

void TestFlickrRequest::restCallSendsExactlyWhatItSigns()
{
    // The value holds both query separators. Put in the address unescaped, it would split into
    // frob=a and b=c, and the list of names below would no longer match.
    const QtfCall call{QStringLiteral("flickr.auth.getToken"), {{QStringLiteral("frob"), QStringLiteral("a&b=c")}}};
    for (const QString &token : {QString(), QStringLiteral("tok-1")}) {
        // The base address carries a port and a path of its own; the service's path has to be
        // added after /flickr, not replace it.
        const QUrl url = FlickrRequest::restUrl(QUrl(QStringLiteral("https://api.test:8443/flickr")),
                                                credentials(token), call);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.path(), QStringLiteral("/flickr/services/rest/"));
        const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        QStringList names;
        QMap<QString, QString> sent;
        // The list keeps order and repeats, which the map would lose, so a parameter sent twice
        // shows up in the names. The signature stays out of the map because it can't cover itself.
        for (const auto &item : items) {
            names << item.first;
            if (item.first != QLatin1String("api_sig"))
                sent.insert(item.first, item.second);
        }
        QStringList expected{QStringLiteral("api_key")};
        if (!token.isEmpty())
            expected << QStringLiteral("auth_token");
        // By name api_sig would come second, right after api_key. It is expected last, behind the
        // sorted parameters it signs.
        expected << QStringLiteral("frob") << QStringLiteral("method") << QStringLiteral("api_sig");
        QCOMPARE(names, expected);
        QCOMPARE(sent.value(QStringLiteral("frob")), QStringLiteral("a&b=c"));
        // Signing the decoded values again must give the signature that was sent: the digest
        // covers a&b=c as it stands, not its percent-encoded form.
        QCOMPARE(items.last().second, FlickrRequest::apiSig(Secret, sent));
    }
}

void TestFlickrRequest::loginPageIsSignedOverKeyFrobAndPerms()
{
    const QUrl url = FlickrRequest::authorizationUrl(QUrl(QStringLiteral("https://www.test")), credentials(),
                                                     QStringLiteral("frob-9"), QStringLiteral("write"));
    QCOMPARE(url.path(), QStringLiteral("/services/auth/"));
    const QUrlQuery query(url);
    QCOMPARE(query.queryItemValue(QStringLiteral("frob")), QStringLiteral("frob-9"));
    // The signature is computed here over exactly three parameters, so signing one more, such as
    // an empty token, would change the digest and fail.
    QCOMPARE(query.queryItemValue(QStringLiteral("api_sig")),
             FlickrRequest::apiSig(Secret, {{QStringLiteral("api_key"), Key},
                                            {QStringLiteral("frob"), QStringLiteral("frob-9")},
                                            {QStringLiteral("perms"), QStringLiteral("write")}}));
}

void TestFlickrRequest::uploadFieldsAreSignedInNameOrder()
{
    // An empty id is a new photo; "777" replaces an existing one, which changes the path and adds
    // photo_id to the signed fields.
    for (const QString &photoId : {QString(), QStringLiteral("777")}) {
        // The empty tags value is deliberate: the field must still be sent and signed, as the
        // expected names show.
        const QtfUpload photo{QStringLiteral("/home/someone/Лето.jpg"), photoId,
                              {{QStringLiteral("title"), Summer}, {QStringLiteral("is_public"), QStringLiteral("1")},
                               {QStringLiteral("tags"), QString()}}};
        QCOMPARE(FlickrRequest::uploadUrl(QUrl(QStringLiteral("https://up.test")), photo).path(),
                 photoId.isEmpty() ? QStringLiteral("/services/upload/") : QStringLiteral("/services/replace/"));
        const FlickrRequest::Parameters fields = FlickrRequest::uploadFields(credentials(QStringLiteral("tok")), photo);
        QStringList names;
        QMap<QString, QString> signedFields;
        for (const auto &field : fields) {
            names << field.first;
            if (field.first != QLatin1String("api_sig"))
                signedFields.insert(field.first, field.second);
        }
        QStringList expected{QStringLiteral("api_key"), QStringLiteral("auth_token"), QStringLiteral("is_public")};
        if (!photoId.isEmpty())
            expected << QStringLiteral("photo_id");
        expected << QStringLiteral("tags") << QStringLiteral("title") << QStringLiteral("api_sig");
        QCOMPARE(names, expected);
        // For a new photo the key is missing and value() returns an empty string, equal to the
        // empty photoId, so one comparison serves both rounds.
        QCOMPARE(signedFields.value(QStringLiteral("photo_id")), photoId);
        QCOMPARE(fields.last().second, FlickrRequest::apiSig(Secret, signedFields));
    }
}

void TestFlickrRequest::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    // Zero means success, a service error keeps the service's own number, and the remaining
    // failures use QtfError values.
    QTest::addColumn<int>("code");
    // An empty message here means that the wording is left open: replies() then only demands that
    // there is some text.
    QTest::addColumn<QString>("message");
    // For example "user=|fullname:J|username:Юля" is an element without text and with two
    // attributes. The "|:" after a plain element is a single attribute entry with empty name and
    // value.
    QTest::addColumn<QStringList>("elements"); // name=text|attr:value...

    QTest::newRow("frob") << QByteArray("<?xml version=\"1.0\"?><rsp stat=\"ok\"><frob>f-1</frob></rsp>") << 0
                          << "No Errors" << QStringList{"frob=f-1|:"};
    QTest::newRow("token and user")
        << QByteArray("<rsp stat=\"ok\"><auth><token>t-9</token><perms>write</perms>"
                      "<user nsid=\"1@N0\" username=\"Юля\" fullname=\"J\"/></auth></rsp>")
        << 0 << "No Errors" << QStringList{"token=t-9|:", "user=|fullname:J|username:Юля"};
    QTest::newRow("service error") << QByteArray("<rsp stat=\"fail\"><err code=\"98\" msg=\"Invalid auth token\"/></rsp>")
                                   << 98 << "Invalid auth token" << QStringList{};
    QTest::newRow("fail without err is no success")
        << QByteArray("<rsp stat=\"fail\"></rsp>") << int(QtfError::Refused)
        << "The service refused the request without giving a reason." << QStringList{};
    // Without the service's "fail" nothing was refused: a reply that says neither yes nor no.
    QTest::newRow("rsp without stat is no refusal")
        << QByteArray("<rsp><photoid>7</photoid></rsp>") << int(QtfError::ParseError)
        << "The service's reply is neither a yes nor a refusal." << QStringList{};
    // Taken over as it is, the code 0 would read as success, so Refused replaces it while the
    // service's message is kept.
    QTest::newRow("err code zero is no success") << QByteArray("<rsp stat=\"fail\"><err code=\"0\" msg=\"Nope\"/></rsp>")
                                                 << int(QtfError::Refused) << "Nope" << QStringList{};
    QTest::newRow("not rsp") << QByteArray("<html><body>busy</body></html>") << int(QtfError::ParseError)
                             << "The file is not an RSP file." << QStringList{};
    QTest::newRow("empty") << QByteArray() << int(QtfError::ParseError) << QString() << QStringList{};
    // Elements completed before the break stay in the response even though the parse fails, so
    // callers must look at the error first.
    QTest::newRow("cut short keeps what was read")
        << QByteArray("<rsp stat=\"ok\"><frob>f-2</frob><tok") << int(QtfError::ParseError) << QString()
        << QStringList{"frob=f-2|:"};
    QTest::newRow("later wins, unwanted ignored")
        << QByteArray("<rsp stat=\"ok\"><frob>a</frob><other username=\"x\"/><frob>b</frob></rsp>") << 0
        << "No Errors" << QStringList{"frob=b|:"};
    // The CDATA section makes the reader deliver the text in parts: "a", "&b" and "c" must be
    // joined to "a&bc".
    QTest::newRow("text in pieces is one value")
        << QByteArray("<rsp stat=\"ok\"><frob>a<![CDATA[&b]]>c</frob></rsp>") << 0 << "No Errors" << QStringList{"frob=a&bc|:"};
    // Replies built to exhaust a reader that calls itself per level, or to make it fetch or expand entities.
    const auto nested = [](const char *element, int depth) {
        // nested("frob", 2) gives <frob><frob>x</frob></frob> inside an rsp that reports success.
        const QByteArray open = QByteArray("<") + element + '>';
        const QByteArray close = QByteArray("</") + element + '>';
        return "<rsp stat=\"ok\">" + open.repeated(depth) + "x" + close.repeated(depth) + "</rsp>";
    };
    QTest::newRow("frob nested 30000 deep") << nested("frob", 30000) << int(QtfError::ParseError)
                                            << "The service's reply is not in the expected form: \"frob\" holds other elements."
                                            << QStringList{};
    // Elements nobody asked for are skipped at any depth without an error, unlike the wanted frob
    // above, which may hold only text.
    QTest::newRow("unwanted nesting 100000 deep") << nested("photos", 100000) << 0 << "No Errors" << QStringList{};
    // The err element follows the deep part, so skipping has to stop at the matching end tag for
    // the code 5 to be found.
    QTest::newRow("refusal nested 100000 deep")
        << QByteArray("<rsp stat=\"fail\">") + QByteArray("<x>").repeated(100000) + QByteArray("</x>").repeated(100000)
               + QByteArray("<err code=\"5\" msg=\"late\"/></rsp>")
        << 5 << "late" << QStringList{};
    QTest::newRow("document type with an external entity")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE rsp [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                      "<rsp stat=\"ok\"><frob>&x;</frob></rsp>")
        << int(QtfError::ParseError) << "The reply holds a document type declaration; it was not read." << QStringList{};
}

void TestFlickrRequest::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(QStringList, elements);
    // Each wanted element is mapped to the comma-separated names of its attributes; nsid isn't
    // listed, so the user row expects it to be dropped.
    const QtfWantedElements wanted{{QStringLiteral("frob"), QString()},
                                   {QStringLiteral("token"), QString()},
                                   {QStringLiteral("user"), QStringLiteral("username,fullname")}};
    QtfResponse response;
    QtfError error;
    FlickrReplyParser::parse(body, wanted, response, error);
    QCOMPARE(error.code, code);
    if (!message.isEmpty())
        QCOMPARE(error.message, message);
    else
        QVERIFY(!error.message.isEmpty());
    QStringList got;
    // The expected strings follow the iteration order of the containers: fullname comes before
    // username although the wanted list names them the other way round.
    for (auto it = response.elements.cbegin(); it != response.elements.cend(); ++it) {
        QString text = it.key() + QLatin1Char('=') + it.value().text;
        for (auto a = it.value().attributes.cbegin(); a != it.value().attributes.cend(); ++a)
            text += QLatin1Char('|') + a.key() + QLatin1Char(':') + a.value();
        got << text;
    }
    // Comparing the whole list also catches elements that should not have been kept, including on
    // the rows that fail.
    QCOMPARE(got, elements);
}

// Nothing here needs a window system, so the test runs on a QCoreApplication and works without a
// display.
QTEST_GUILESS_MAIN(TestFlickrRequest)
#include "tst_flickr_request.moc"
