// The trace log appends whole lines "FBApi <time>  <message>" to log.txt in the current folder, and no
// secret of a message ever reaches the file.

#include "storage/TraceLog.h"
#include "storage/TraceRedactor.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TraceLogTest : public QObject
{
    Q_OBJECT

private slots:
    void appendsLinesInCallOrder();
    void followsTheCurrentFolder();
    void unwritableLogIsIgnored();
    void logIsReadableByItsOwnerOnly();
    void secretsAreHidden_data();
    void secretsAreHidden();
    void secretsInOddShapesAndHeldValuesAreHidden_data();
    void secretsInOddShapesAndHeldValuesAreHidden();

private:
    static QByteArray logIn(const QString &folder)
    {
        QFile file(QDir(folder).filePath("log.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void TraceLogTest::appendsLinesInCallOrder()
{
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        QFile earlier("log.txt");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("FBApi from an earlier run\n");
    }

    TraceLog::instance().log("GET /me?fields=name");
    TraceLog::instance().log(QString());
    TraceLog::instance().log(QString::fromUtf8("reply: Grüße"));
    // A reply's line breaks are written as escapes: it cannot add lines that look like the program's.
    TraceLog::instance().log(QStringLiteral("reply: one\nFBApi Mon Dec 14 2026 GET /forged\r\nthree\u2028four"));

    const QList<QByteArray> lines = logIn(dir.path()).split('\n');
    QCOMPARE(lines.size(), 6); // five lines, each ending with a bare line feed
    QCOMPARE(lines.at(0), QByteArray("FBApi from an earlier run"));
    const QStringList messages{"GET /me?fields=<hidden>", "", QString::fromUtf8("reply: Grüße"),
                               "reply: one\\nFBApi Mon Dec 14 2026 GET /forged\\r\\nthree\\u2028four"};
    const QRegularExpression shape("^FBApi (.+)  (.*)$");
    for (int i = 0; i < messages.size(); ++i) {
        const QRegularExpressionMatch match = shape.match(QString::fromUtf8(lines.at(i + 1)));
        QVERIFY2(match.hasMatch(), lines.at(i + 1).constData());
        QCOMPARE(match.captured(2), messages.at(i));
        // The time stamp is the local date and time in its default text form.
        const QDateTime stamp = QDateTime::fromString(match.captured(1));
        QVERIFY2(stamp.isValid(), qPrintable(match.captured(1)));
        QVERIFY(qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 60);
    }
    QVERIFY(lines.last().isEmpty());
}

void TraceLogTest::followsTheCurrentFolder()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(QDir::setCurrent(first.path()));
    TraceLog::instance().log("one");
    QVERIFY(QDir::setCurrent(second.path()));
    TraceLog::instance().log("two");

    QVERIFY(logIn(first.path()).endsWith("  one\n"));
    QVERIFY(logIn(second.path()).endsWith("  two\n"));
    QVERIFY(!logIn(second.path()).contains("one"));
}

void TraceLogTest::unwritableLogIsIgnored()
{
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    QVERIFY(QDir().mkdir("log.txt")); // a folder where the file should be
    TraceLog::instance().log("lost");
    QVERIFY(QFileInfo("log.txt").isDir());
}

void TraceLogTest::logIsReadableByItsOwnerOnly()
{
    constexpr QFileDevice::Permissions Others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    TraceLog::instance().log("made");
    QVERIFY(QFile::exists("log.txt"));
    QCOMPARE(QFile::permissions("log.txt") & Others, QFileDevice::Permissions());

    // A log an earlier version left open to everyone is closed to them at the next line.
    QVERIFY(QFile::setPermissions("log.txt", QFile::permissions("log.txt") | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    TraceLog::instance().log("again");
    QCOMPARE(QFile::permissions("log.txt") & Others, QFileDevice::Permissions());
    QVERIFY(logIn(dir.path()).endsWith("  again\n"));
}

void TraceLogTest::secretsAreHidden_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    QTest::newRow("plain text") << "Album \"Tom & Jerry\" = 100% done" << "Album \"Tom & Jerry\" = 100% done";
    QTest::newRow("query values")
        << "GET https://h:8443/g/me/albums?access_token=EAAB%7C1-2&limit=25 done"
        << "GET https://h:8443/g/me/albums?access_token=<hidden>&limit=<hidden>";
    QTest::newRow("fragment of the login page")
        << "Item Url:https://h/connect/login_success.html#access_token=abc|1-2&expires_in=0&state=s3cr3t"
        << "Item Url:https://h/connect/login_success.html#access_token=<hidden>&expires_in=<hidden>&state=<hidden>";
    QTest::newRow("JSON members")
        << R"({"id": "12", "access_token" : "EAAB|x", "oauth_token_secret":"s", "api_sig": 42, "name": "Trip"})"
        << R"({"id": "12", "access_token" : "<hidden>", "oauth_token_secret":"<hidden>", "api_sig": "<hidden>", "name": "Trip"})";
    QTest::newRow("escaped JSON string with a token")
        << R"({"next": "https:\/\/h\/p?limit=2\u0026access_token=EAAB\u0026after=Mj"})"
        << R"({"next": "https://h/p?limit=<hidden>&access_token=<hidden>&after=<hidden>"})";
    QTest::newRow("escaped quote in a token") << R"({"token": "a\"b", "x": 1})" << R"({"token": "<hidden>", "x": "<hidden>"})";
    QTest::newRow("XML element and attribute")
        << R"(<auth><token>72157-abc</token><user nsid="1" secret='s1'/></auth>)"
        << R"(<auth><token><hidden></token><user nsid="1" secret="<hidden>"/></auth>)";
    QTest::newRow("authorization header")
        << "Authorization: OAuth oauth_consumer_key=\"k\",oauth_signature=\"c2ln\"\nnext line"
        << "Authorization: <hidden>\nnext line";
    QTest::newRow("form-encoded reply body")
        << "response data from FB: oauth_token=at1&oauth_token_secret=as1%26x&oauth_callback_confirmed=true"
        << "response data from FB: oauth_token=<hidden>&oauth_token_secret=<hidden>&oauth_callback_confirmed=<hidden>";
    QTest::newRow("form body with verifier and keys") // (every pair after the first is a query value anyway)
        << "oauth_verifier=v3r&api_key=k3y&title=Trip&password=pw"
        << "oauth_verifier=<hidden>&api_key=<hidden>&title=<hidden>&password=<hidden>";
    QTest::newRow("OAuth parameters without their header name")
        << R"(OAuth oauth_consumer_key="c0n", oauth_token="at1", oauth_signature="c2ln%3D", oauth_nonce="n1")"
        << R"(OAuth oauth_consumer_key=<hidden>)";
    QTest::newRow("cookie headers")
        << "Cookie: c_user=1; xs=s3ss10n\nSet-Cookie: datr=abc; Path=/\nHost: h"
        << "Cookie: <hidden>\nSet-Cookie: <hidden>\nHost: h";
}

void TraceLogTest::secretsAreHidden()
{
    QFETCH(QString, message);
    QFETCH(QString, logged);
    QCOMPARE(TraceRedactor::hideSecrets(message), logged);

    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    TraceLog::instance().log(message);
    // One line in the file, its breaks escaped.
    QVERIFY(logIn(dir.path()).endsWith("  " + QString(logged).replace(QLatin1Char('\n'), QLatin1String("\\n")).toUtf8() + '\n'));
}

void TraceLogTest::secretsInOddShapesAndHeldValuesAreHidden_data()
{
    QTest::addColumn<QStringList>("held"); // values the program holds (tokens, secrets, passwords)
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("logged");
    // The shapes a name alone missed.
    QTest::newRow("pair names percent-encoded")
        << QStringList() << "oauth%5Ftoken=rt9&oauth%5Ftoken%5Fsecret=rs9"
        << "oauth%5Ftoken=<hidden>&oauth%5Ftoken%5Fsecret=<hidden>";
    QTest::newRow("comma in a value") << QStringList() << "response: oauth_token=ab,cd&oauth_token_secret=ef,gh done"
                                      << "response: oauth_token=<hidden>&oauth_token_secret=<hidden>";
    QTest::newRow("angle bracket in a value") << QStringList() << "response: oauth_token=ab<cd&x=1"
                                              << "response: oauth_token=<hidden>&x=<hidden>";
    QTest::newRow("paging address with JSON's equals")
        << QStringList()
        << R"({"paging": {"next": "https:\/\/h\/1001\/photos?access_token\u003dEAAB-9\u0026limit\u003d25\u0026after\u003dQVFI"}})"
        << R"({"paging": {"next": "https://h/1001/photos?access_token=<hidden>&limit=<hidden>&after=<hidden>"}})";
    // Names no list of secret names foresees: only a harmless name (an id, a count, a code, an album's name)
    // shows its value, so a name spelt in %-escapes or JSON escapes, or one never seen, hides it.
    QTest::newRow("pair names all in %-escapes")
        << QStringList()
        << "response data from FB: %6F%61%75%74%68%5F%74%6F%6B%65%6E=rt9&%6F%61%75%74%68%5F%74%6F%6B%65%6E%5F%73%65%63%72%65%74=rs9"
        << "response data from FB: %6F%61%75%74%68%5F%74%6F%6B%65%6E=<hidden>&%6F%61%75%74%68%5F%74%6F%6B%65%6E%5F%73%65%63%72%65%74=<hidden>";
    QTest::newRow("one letter of a name %-escaped")
        << QStringList() << "response data from FB: o%61uth_token=rt9&oauth_token_s%65cret=rs9"
        << "response data from FB: o%61uth_token=<hidden>&oauth_token_s%65cret=<hidden>";
    QTest::newRow("JSON member name with an escape")
        << QStringList() << R"({"access\u005ftoken": "EAAB-tail", "i\u0064": "7", "albums": [{"name": "Trip", "count": 3}]})"
        << R"({"access\u005ftoken": "<hidden>", "i\u0064": "7", "albums": [{"name": "Trip", "count": 3}]})";
    QTest::newRow("JSON without its commas and colons") << QStringList() << R"({"id": "1" "EAAB-tail", "name" "EAAB-tail2"})"
                                                        << R"({"id": "1" "<hidden>", "name" "<hidden>"})";
    QTest::newRow("unknown names in a list") << QStringList() << R"(["EAAB-tail", {"sessionless": "s1", "code": 4}])"
                                             << R"(["<hidden>", {"sessionless": "<hidden>", "code": 4}])";
    // Values that hold a character a value was thought to end at: the tail after it stayed in the line.
    for (const char *tail : {"\"", "'", " ", ";", "#"}) {
        const QString value = QStringLiteral("rt9") + QLatin1String(tail) + QStringLiteral("TAIL");
        QTest::addRow("reply value holding %s", tail)
            << QStringList() << "response data from FB: oauth_token=" + value + "&oauth_token_secret=" + value
            << "response data from FB: oauth_token=<hidden>&oauth_token_secret=<hidden>";
        QTest::addRow("login address holding %s", tail)
            << QStringList() << "Item Url:https://h/connect/login_success.html#access_token=" + value + "&expires_in=0"
            << "Item Url:https://h/connect/login_success.html#access_token=<hidden>&expires_in=<hidden>";
    }
    QTest::newRow("XML reply of a login")
        << QStringList() << "response data from FB: <rsp stat=\"ok\"><auth><token>72157-x</token><user nsid=\"9@N0\" fullname=\"J\"/></auth></rsp>"
        << "response data from FB: <rsp stat=\"ok\"><auth><token><hidden></token><user nsid=\"9@N0\" fullname=\"<hidden>\"/></auth></rsp>";
    // A held value is hidden wherever it stands, in whatever spelling.
    QTest::newRow("error reply repeating the token")
        << QStringList{"EAAB-held|1-7"} << R"({"error": {"message": "Malformed access token EAAB-held|1-7", "code": 190}})"
        << R"({"error": {"message": "<hidden>", "code": 190}})";
    QTest::newRow("held token percent-encoded and JSON-escaped")
        << QStringList{"EAAB-held|1-8"} << R"(a EAAB-held%7C1-8 b EAAB-held%7c1-8 c EAAB-held\u007C1-8 d EAAB%2Dheld|1-8)"
        << "a <hidden> b <hidden> c <hidden> d <hidden>";
    QTest::newRow("held password in form, address and JSON spellings")
        << QStringList{QString::fromUtf8("pa55 wörd/\"x")}
        << QString::fromUtf8(R"(p: pa55+w%C3%B6rd%2F%22x q: pa55%20w%c3%b6rd/"x r: "pa55 w\u00f6rd\/\"x" s: pa55 wörd/&quot;x)")
        << "p: <hidden> q: <hidden> r: \"<hidden>\" s: <hidden>";
    // Held values escaped twice, or whole in Base64 (as an "Authorization: Basic" value or a cookie gives them).
    QTest::newRow("held token percent-encoded twice")
        << QStringList{"Pelican-held|2-9"} << "redirect to Pelican-held%257C2-9 done" << "redirect to <hidden> done";
    QTest::newRow("held token in Base64")
        << QStringList{"Pelican-held|3-9"} << "seen UGVsaWNhbi1oZWxkfDMtOQ== and UGVsaWNhbi1oZWxkfDMtOQ end"
        << "seen <hidden>== and <hidden> end";
    QTest::newRow("longer held value first") << QStringList{"s3cr", "s3cr3t-longer"} << "x s3cr3t-longer y s3cr z"
                                             << "x <hidden> y <hidden> z";
    QTest::newRow("blank value is no secret") << QStringList{" "} << "a b" << "a b";
    // Long tokens held: every value stays hidden, the short ones too, however many and long they are.
    QTest::newRow("short value beside long ones") << QStringList{QString(3000, QLatin1Char('k')) + "1", QString(3000, QLatin1Char('m')) + "2", "s3k"}
                                                  << "a s3k b" << "a <hidden> b";
    // Texts a value stood in whole: a CDATA section, an HTML element named "code", a comment, a declaration,
    // and the one-time code of an OAuth login's address. "code" and "name" stay harmless as a reply's members
    // and attributes.
    QTest::newRow("token in CDATA")
        << QStringList() << "response data from FB: <response><oauth_token><![CDATA[rt9&x]]></oauth_token></response>"
        << "response data from FB: <response><oauth_token><![CDATA[<hidden>]]></oauth_token></response>";
    QTest::newRow("token in an HTML page's code")
        << QStringList() << "<html><body><p>Your token:</p><code>rt9</code><name>rs9</name></body></html>"
        << "<html><body><p><hidden></p><code><hidden></code><name><hidden></name></body></html>";
    QTest::newRow("comment and declaration")
        << QStringList() << R"(<!DOCTYPE rsp SYSTEM "https://h/?t=rt9"><rsp stat="ok"><!-- rt9 --><err code="98" name="Trip"/></rsp>)"
        << R"(<!DOCTYPE <hidden>><rsp stat="ok"><!--<hidden>--><err code="98" name="Trip"/></rsp>)";
    QTest::newRow("code in the login address")
        << QStringList() << "Item Url:https://h/connect/login_success.html?code=AQB9x&name=rt9#_=_"
        << "Item Url:https://h/connect/login_success.html?code=<hidden>&name=<hidden>";
    // A run of 8 characters of a held value is hidden in any spelling and under any name; a value shown under
    // a harmless name is hidden when it is itself 5 or more characters of one, and shorter ones say nothing.
    QTest::newRow("pieces of a held token")
        << QStringList{"Pelican-piece|4-9876543"}
        << R"(the token ending in |4-9876543 expired {"name": "Pelican-pie", "code": "%7C4-98765", "id": "Pelican", "count": 9876, "ids": ["Pelic", 98765]})"
        << R"(the token ending in <hidden> expired {"name": "<hidden>", "code": "<hidden>", "id": "<hidden>", "count": 9876, "ids": ["<hidden>", "<hidden>"]})";
    // A held value written in short pieces that are read as one: adjacent CDATA sections, a list's items.
    QTest::newRow("held token in CDATA pieces")
        << QStringList{"EAABQVYCPKMBIRXQ-cdata"}
        << "response data from FB: <rsp><id><![CDATA[EAABQVY]]><![CDATA[CPKMBIR]]><![CDATA[XQ-cdata]]></id></rsp>"
        << "response data from FB: <rsp><id><![CDATA[<hidden>]]></id></rsp>";
    QTest::newRow("held token as a list of pieces")
        << QStringList{"EAABQVYCPKMBIRXQ-list"} << R"({"ids": ["EAABQVY", "CPKMBIR",  "XQ-list"], "count": 3})"
        << R"({"ids": ["<hidden>"], "count": 3})";
}

void TraceLogTest::secretsInOddShapesAndHeldValuesAreHidden()
{
    QFETCH(QStringList, held);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    for (const QString &value : std::as_const(held))
        TraceRedactor::holdSecret(value);
    QCOMPARE(TraceRedactor::hideSecrets(message), logged);
}

QTEST_GUILESS_MAIN(TraceLogTest)
#include "tst_TraceLog.moc"
