/*
 * Checks Base64 encoding and strict decoding, on bytes and on strings, and the sending of an image
 * as PNG text. Known pairs fix the exact output, and random bytes then show that decoding undoes
 * encoding. The remaining tests fix what the decoder does with irregular text: one bad character
 * or a wrong length empties the whole result, while line feeds and early pads are tolerated. The
 * tests share no state and can run in any order.
 */
#include "render/Base64.h"
#include "render/CBase64Conversions.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

class TestBase64 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rfc4648Vectors_data();
    void rfc4648Vectors();
    void roundTripOfRandomBytes();
    void malformedInputGivesEmpty_data();
    void malformedInputGivesEmpty();
    void padInsideTheTextCountsAsZeroBits();
    void lineFeedsAreIgnoredButCarriageReturnsAreNot();
    void imageTravelsAsPngText();
};

// Lengths 0 to 6 meet each remainder of three twice or more: one byte left over gives two pads,
// two give one, none gives no pad.
void TestBase64::rfc4648Vectors_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("f") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("fo") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("foo") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("foob") << QByteArray("foob") << QByteArray("Zm9vYg==");
    QTest::newRow("fooba") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
    QTest::newRow("foobar") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    // The length is given because the zero byte would otherwise end the literal. The bytes ff fe
    // 00 80 also reach values that are negative where char is signed.
    QTest::newRow("high bytes") << QByteArray("\xff\xfe\x00\x80", 4) << QByteArray("//4AgA==");
}

void TestBase64::rfc4648Vectors()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, encoded);
    QCOMPARE(base64Encode(plain), encoded);
    QCOMPARE(base64Decode(encoded), plain);
    QCOMPARE(base64EncodeToString(plain), QString::fromLatin1(encoded));
}

void TestBase64::roundTripOfRandomBytes()
{
    // Lengths 0 to 63 cover every padding case many times over; the bytes differ from run to run.
    for (int length = 0; length < 64; ++length) {
        QByteArray bytes(length, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        QCOMPARE(base64Decode(base64Encode(bytes)), bytes);
    }
}

void TestBase64::malformedInputGivesEmpty_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("length 5") << QByteArray("Zm9vY");
    QTest::newRow("character outside the alphabet") << QByteArray("Zm9*");
    // In this row and the next, fewer than two real characters open the group. One character
    // carries 6 bits, too few for a byte.
    QTest::newRow("group starts with pad") << QByteArray("=m9v");
    QTest::newRow("second place is pad") << QByteArray("Z=9v");
    QTest::newRow("byte above 127") << QByteArray("Zm9\xc3");
    // The first group alone would decode to "foo", yet nothing of it may be returned.
    QTest::newRow("bad character in a later group") << QByteArray("Zm9vZm9-");
}

void TestBase64::malformedInputGivesEmpty()
{
    QFETCH(QByteArray, text);
    // Empty input decodes to empty as well, so a caller cannot tell the two apart by the result.
    QVERIFY(base64Decode(text).isEmpty());
}

// The first group gives 66 00 00 and the second "fo", five bytes in all; the expected literal
// needs its length because of the zeros.
void TestBase64::padInsideTheTextCountsAsZeroBits()
{
    // "Zg==" then "Zm8=": the pads of the first group are zero bits, only the last group's pads drop bytes.
    QCOMPARE(base64Decode("Zg==Zm8="), QByteArray("f\0\0fo", 5));
}

void TestBase64::lineFeedsAreIgnoredButCarriageReturnsAreNot()
{
    QCOMPARE(base64DecodeString(QStringLiteral("Zm9v\nYmFy\n")), QByteArray("foobar"));
    QVERIFY(base64DecodeString(QStringLiteral("Zm9v\r\nYmFy")).isEmpty());
    // Eight characters with the accented one, so the length is right and only that letter can
    // cause the refusal.
    QVERIFY(base64DecodeString(QStringLiteral("Zm9vYmF\u00e9")).isEmpty());
}

void TestBase64::imageTravelsAsPngText()
{
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 40));
    const QString text = CBase64Conversions::imageToBase64String(image);
    QVERIFY(!text.isEmpty());
    QImage back;
    QVERIFY(back.loadFromData(base64DecodeString(text), "PNG"));
    // The PNG reader picks its own pixel format, so both are compared as ARGB32. PNG is lossless
    // and keeps the alpha of 40.
    QCOMPARE(back.convertToFormat(QImage::Format_ARGB32), image);
    QVERIFY(CBase64Conversions::imageToBase64String(QImage()).isEmpty());
}

// QImage and its PNG support work without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestBase64)
#include "tst_base64.moc"
