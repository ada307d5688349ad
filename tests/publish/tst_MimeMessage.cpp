// The pieces of a letter that need no server: Base64 lines, header encodings, receiver lists, dot-stuffing
// and the header block.
#include "publish/core/Letter.h"
#include "publish/core/MailAddressParser.h"
#include "publish/core/MailCharset.h"
#include "publish/core/MimeHeaderEncoder.h"
#include "publish/core/MimeMessage.h"
#include "publish/core/SmtpDataStream.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QTest>

using Mailboxes = QList<QPair<QString, QString>>;

// Table-driven Qt tests: a _data slot fills rows, and QTest runs the slot of the same name once
// for each of them, with QFETCH reading the columns. The encoding and parsing tests call their
// functions directly, while the header, Message-ID and charset tests take a Letter from letter(),
// set it up, call buildMessage() and search the text that headerBlock() returns. The class holds
// no data, so a slot can be run alone or moved without affecting the others.
class TestMimeMessage : public QObject
{
    Q_OBJECT

private slots:
    void base64Lines_data();
    void base64Lines();
    void base64LinesSizeMatchesEncoder();
    void encodedWords_data();
    void encodedWords();
    void fileNameParameter_data();
    void fileNameParameter();
    void receiverLists_data();
    void receiverLists();
    void dotStuffingAcrossChunks_data();
    void dotStuffingAcrossChunks();
    void headerBlock();
    void messageIdsDifferWithinOneSecond();
    void charsetChoice_data();
    void charsetChoice();

private:
    // Not under "private slots", so QTest does not run it as a test case.
    static std::unique_ptr<Letter> letter(const QString &displayName = QStringLiteral("Ann"));
};

// The caller owns the result and still has to set receivers and subject and call buildMessage().
// Later setters override these defaults, as charsetChoice() does with the encoding.
std::unique_ptr<Letter> TestMimeMessage::letter(const QString &displayName)
{
    SmtpAuthData account;
    account.senderAddress = QStringLiteral("ann@example.org");
    account.displayName = displayName;
    auto result = std::make_unique<Letter>(account);
    result->providerDomain = QStringLiteral("example.org");
    result->set_encoding(QStringLiteral("utf-8"));
    return result;
}

void TestMimeMessage::base64Lines_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // 57 bytes make 19 groups of three, hence 19 * 4 = 76 Base64 characters without padding. That
    // lets line76 be joined to further lines in the expected values.
    const QByteArray line57(57, 'a');
    const QByteArray line76 = line57.toBase64();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("YWJj");
    QTest::newRow("57 bytes: one full line") << line57 << line76;
    // The break stands between lines and never after the last one: 58 bytes give 76 characters,
    // CRLF and "YQ==" for the byte left over, while 57 bytes give no CRLF at all.
    QTest::newRow("58 bytes: a second line") << line57 + 'a' << line76 + "\r\nYQ==";
    QTest::newRow("114 bytes: two full lines") << line57 + line57 << line76 + "\r\n" + line76;
    // Bytes above 0x7f must not be sign-extended, and the "/" shows the standard alphabet rather
    // than the URL one.
    QTest::newRow("high bytes") << QByteArray("\xff\xfe\x80") << QByteArray("//6A");
}

void TestMimeMessage::base64Lines()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QCOMPARE(base64WithLineBreaks(input), expected);
}

// The SIZE given to the server is computed from this, before any attachment is read.
void TestMimeMessage::base64LinesSizeMatchesEncoder()
{
    // The range covers empty input, all remainders modulo 3 and line ends up to 399 = 7 * 57. For
    // n = 58 both sides give 76 + 2 + 4 = 82.
    for (int n = 0; n < 400; ++n)
        QCOMPARE(base64WithLineBreaksSize(n), qint64(base64WithLineBreaks(QByteArray(n, 'x')).size()));
}

void TestMimeMessage::encodedWords_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("text");

    QTest::newRow("short") << "utf-8" << QStringLiteral("Hi");
    // The emoji takes two UTF-16 units in the QString and four bytes in UTF-8, so a careless split
    // could cut it in either form.
    QTest::newRow("long, with characters of 1 to 4 bytes")
        << "utf-8" << QStringLiteral("Grüße aus Köln – 写真 und 🙂🙂 vom Fotokurs, Teil zwei der langen Reihe 🙂");
    // Here a Cyrillic letter is one byte, but the longer charset name leaves less room for text in
    // a word.
    QTest::newRow("long, single-byte charset")
        << "windows-1251" << QStringLiteral("Привет из Москвы, фотографии с выставки, часть вторая длинной серии");
}

// There is no expected column: the words are checked one by one for size and form, then decoded
// and joined to give the text back. Split points may therefore move without breaking the test.
void TestMimeMessage::encodedWords()
{
    QFETCH(QString, charset);
    QFETCH(QString, text);
    const QList<QByteArray> words = MimeHeaderEncoder::encodedWords(text, MailCharset(charset));
    const QByteArray prefix = "=?" + charset.toLatin1() + "?B?";
    QString decoded;
    for (const QByteArray &word : words) {
        // The limit counts the wrapper too. "=?utf-8?B?" and "?=" take 12 characters, leaving 54,
        // of which 52 are usable as whole Base64 groups, so at most 39 bytes of text fit.
        QVERIFY2(word.size() <= 66, word.constData());
        QVERIFY(word.startsWith(prefix) && word.endsWith("?="));
        // Each word must decode on its own: no character is split between two words.
        QStringDecoder decoder(charset.toLatin1().constData());
        decoded += decoder(QByteArray::fromBase64(word.mid(prefix.size(), word.size() - prefix.size() - 2)));
        // A UTF-8 character cut in two would leave continuation bytes at the start of the next
        // word, which a new decoder reports as an error.
        QVERIFY(!decoder.hasError());
    }
    QCOMPARE(decoded, text);
    if (text == u"Hi")
        QCOMPARE(words, QList<QByteArray>{"=?utf-8?B?SGk=?="});
    // Empty text must give no words at all, not one word with nothing inside; headerBlock() checks
    // the same for a sender without a name.
    QVERIFY(MimeHeaderEncoder::encodedWords(QString(), MailCharset(charset)).isEmpty());
}

void TestMimeMessage::fileNameParameter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QStringLiteral("photo 1.jpg") << QByteArray("filename=\"photo 1.jpg\"");
    // The percent form works on UTF-8 bytes, so "é" becomes the two escapes %C3%A9.
    QTest::newRow("non-ASCII") << QStringLiteral("été.jpg") << QByteArray("filename*=utf-8''%C3%A9t%C3%A9.jpg");
    // Left raw, the quote would close the parameter and the CRLF would start a header line of its
    // own, "Bcc: x.jpg". The space is escaped here too, although the quoted form above keeps it.
    QTest::newRow("quote and line break")
        << QStringLiteral("a\"b\r\nBcc: x.jpg") << QByteArray("filename*=utf-8''a%22b%0D%0ABcc%3A%20x.jpg");
}

void TestMimeMessage::fileNameParameter()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    QCOMPARE(MimeHeaderEncoder::parameter("filename", name), expected);
}

void TestMimeMessage::receiverLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Mailboxes>("mailboxes");
    QTest::addColumn<QStringList>("invalid");

    const QString ann = QStringLiteral("ann@example.org");
    const QString bob = QStringLiteral("bob@example.org");
    QTest::newRow("name and bare address") << QStringLiteral("Ann <ann@example.org>, bob@example.org")
                                           << Mailboxes{{QStringLiteral("Ann"), ann}, {QString(), bob}} << QStringList();
    QTest::newRow("two-word name") << QStringLiteral("Ann Lee <ann@example.org>")
                                   << Mailboxes{{QStringLiteral("Ann Lee"), ann}} << QStringList();
    // A comma inside quotes belongs to the name and does not separate entries; the quotes
    // themselves are dropped.
    QTest::newRow("quoted name with comma") << QStringLiteral("\"Lee, Ann\" <ann@example.org>,bob@example.org")
                                            << Mailboxes{{QStringLiteral("Lee, Ann"), ann}, {QString(), bob}}
                                            << QStringList();
    // Blank entries are skipped silently: they appear neither as mailboxes nor as invalid entries.
    QTest::newRow("empty entries") << QStringLiteral(" ,, ann@example.org , ") << Mailboxes{{QString(), ann}}
                                   << QStringList();
    QTest::newRow("only commas") << QStringLiteral(",,") << Mailboxes() << QStringList();
    // The parser keeps the domain as typed; only wireForm() turns it into its ASCII form.
    QTest::newRow("international domain") << QStringLiteral("ann@exämple.org")
                                          << Mailboxes{{QString(), QStringLiteral("ann@exämple.org")}} << QStringList();
    // One reason per entry: no address, no "@", two "@", two dots in a row, a non-ASCII letter
    // before the "@", and a stray ">". Rejected entries come back trimmed and in input order.
    QTest::newRow("not addresses")
        << QStringLiteral("<>, John Smith, ann@@example.org, a..b@example.org, zoë@example.org, ann@example.org>")
        << Mailboxes()
        << QStringList{QStringLiteral("<>"), QStringLiteral("John Smith"), QStringLiteral("ann@@example.org"),
                       QStringLiteral("a..b@example.org"), QStringLiteral("zoë@example.org"),
                       QStringLiteral("ann@example.org>")};
    // SMTP commands are lines, so a break inside an address would let "DATA" stand as a command.
    // The whole entry is refused rather than cut at the break.
    QTest::newRow("line break in an address") << QStringLiteral("ann@example.org\r\nDATA") << Mailboxes()
                                              << QStringList{QStringLiteral("ann@example.org\r\nDATA")};
}

void TestMimeMessage::receiverLists()
{
    QFETCH(QString, text);
    QFETCH(Mailboxes, mailboxes);
    QFETCH(QStringList, invalid);
    const MailAddressParser::Result result = MailAddressParser::parse(text);
    Mailboxes parsed;
    for (const MailAddress &mailbox : result.mailboxes)
        parsed.append({mailbox.name, mailbox.address});
    QCOMPARE(parsed, mailboxes);
    QCOMPARE(result.invalidEntries, invalid);
    // Only the international-domain row gets here, and it has one mailbox, so first() is valid.
    if (text.contains(QStringLiteral("exämple")))
        QCOMPARE(MailAddressParser::wireForm(mailboxes.first().second), QStringLiteral("ann@xn--exmple-cua.org"));
}

void TestMimeMessage::dotStuffingAcrossChunks_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("dot at the very start") << QList<QByteArray>{".a\r\n"} << QByteArray("..a\r\n");
    // A line starting with a dot gets one more, because a lone dot ends the data in SMTP: "."
    // becomes "..", "..b" becomes "...b", and "c.d" stays as it is.
    QTest::newRow("dot lines inside") << QList<QByteArray>{"a\r\n.\r\n..b\r\nc.d\r\n"}
                                      << QByteArray("a\r\n..\r\n...b\r\nc.d\r\n");
    QTest::newRow("line start carried to the next chunk") << QList<QByteArray>{"a\r\n", ".b"}
                                                          << QByteArray("a\r\n..b");
    QTest::newRow("mid-line chunk boundary") << QList<QByteArray>{"a", ".b\r\n"} << QByteArray("a.b\r\n");
}

void TestMimeMessage::dotStuffingAcrossChunks()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, expected);
    // One flag serves all chunks of a row. Reset to true for each chunk, it would turn "a" and
    // ".b" into "a..b"; it starts as true because a message begins at a line start.
    bool atLineStart = true;
    QByteArray out;
    for (const QByteArray &chunk : chunks)
        out += SmtpDataStream::dotStuffed(chunk, &atLineStart);
    QCOMPARE(out, expected);
}

void TestMimeMessage::headerBlock()
{
    auto withName = letter(QString());
    withName->set_receivers(QStringLiteral("Zoë <zoe@example.org>, bob@example.org"));
    // Blind-copy receivers must not show in the headers, which all receivers can read.
    withName->set_blindCopyReceivers(QStringLiteral("hidden@example.org"));
    withName->setSubject(QStringLiteral("Hi"));
    // The id host expected below is mail.example.org; messageIdsDifferWithinOneSecond(), which
    // leaves this setting alone, expects example.org.
    withName->setUseSmtpPrefix(false);
    withName->buildMessage(QStringLiteral("text"));
    const QString headers = withName->headerBlock();

    // The CRLF on both sides ties the match to a complete header line, so text in the middle of
    // another line cannot satisfy it.
    QVERIFY(headers.contains(QStringLiteral("\r\nSubject: =?utf-8?B?SGk=?=\r\n")));
    QVERIFY2(headers.contains(QStringLiteral("\r\nFrom: <ann@example.org>\r\n")), "no empty encoded word");
    QVERIFY(headers.contains(QStringLiteral("\r\nTo: =?utf-8?B?Wm/Dqw==?= <zoe@example.org>, <bob@example.org>\r\n")));
    QVERIFY(!headers.contains(QStringLiteral("hidden")));
    QVERIFY(headers.contains(QStringLiteral("@mail.example.org>\r\n")));
    // The block stops after the last header's own CRLF; the empty line before the body is not part
    // of it.
    QVERIFY(headers.endsWith(QStringLiteral("Content-Transfer-Encoding: 8bit\r\n")));
    // Date has to be the first header: mid(6) removes "Date: ", and any other first line would
    // fail to parse.
    const QString date = headers.section(QStringLiteral("\r\n"), 0, 0).mid(6);
    QVERIFY2(QDateTime::fromString(date, Qt::RFC2822Date).isValid(), qPrintable(date));

    // Long names and subjects are folded; no header line passes 76 characters.
    auto crowded = letter(QStringLiteral("Änne Fotografin aus dem schönen Köln am Rhein, Atelier für Porträts"));
    QStringList receivers;
    for (int i = 0; i < 12; ++i)
        receivers << QStringLiteral("Zoë Nummer %1 <zoe%1@example.org>").arg(i);
    crowded->set_receivers(receivers.join(u','));
    crowded->setSubject(QStringLiteral("Grüße ").repeated(30));
    crowded->buildMessage(QString());
    // Splitting at CRLF measures a folded header line by line, not as a whole.
    for (const QString &line : crowded->headerBlock().split(QStringLiteral("\r\n")))
        QVERIFY2(line.size() <= 76, qPrintable(line));
}

void TestMimeMessage::messageIdsDifferWithinOneSecond()
{
    auto first = letter();
    auto second = letter();
    first->buildMessage(QString());
    second->buildMessage(QString());
    // Takes the text between "Message-ID: " and the next CRLF. Without that header it gives an
    // empty string, and the endsWith() check fails.
    auto messageId = [](const Letter &l) {
        return l.headerBlock().section(QStringLiteral("Message-ID: "), 1).section(QStringLiteral("\r\n"), 0, 0);
    };
    QVERIFY(messageId(*first).endsWith(QStringLiteral("@example.org>")));
    QVERIFY(messageId(*first) != messageId(*second));
}

void TestMimeMessage::charsetChoice_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("used");

    QTest::newRow("utf-8") << "utf-8" << QStringLiteral("Hi") << "utf-8";
    QTest::newRow("koi8-r") << "koi8-r" << QStringLiteral("Привет") << "koi8-r";
    // Matching is case-sensitive, so "UTF-8" counts as unknown and falls back to windows-1251 like
    // any unlisted name.
    QTest::newRow("names compare exactly") << "UTF-8" << QStringLiteral("Hi") << "windows-1251";
    QTest::newRow("unknown name") << "latin-9" << QStringLiteral("Hi") << "windows-1251";
    // A known charset gives way to utf-8 when it cannot hold the subject, since windows-1251 has
    // no 写真.
    QTest::newRow("text the charset lacks") << "windows-1251" << QStringLiteral("Café 写真") << "utf-8";
}

void TestMimeMessage::charsetChoice()
{
    QFETCH(QString, requested);
    QFETCH(QString, subject);
    QFETCH(QString, used);
    auto l = letter();
    l->set_encoding(requested);
    l->setSubject(subject);
    l->buildMessage(QStringLiteral("text"));
    QCOMPARE(l->charsetName(), used);
    // The charset announced in the headers must be the one reported by charsetName(), or readers
    // would decode the text wrongly.
    QVERIFY(l->headerBlock().contains(QStringLiteral("charset=") + used));
}

QTEST_GUILESS_MAIN(TestMimeMessage)
#include "tst_MimeMessage.moc"
