/*
 * Converts bytes to Base64 and back, three bytes to four characters at a time. The decoding table
 * is built from the encoder's own alphabet, so the two directions cannot drift apart. The string
 * variants only add the step between QString and Latin-1 bytes.
 */
#include "render/Base64.h"

#include <array>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
constexpr int kPad = 64;
constexpr int kInvalid = -1;

// The loop includes index 64, so "=" decodes to kPad, but stops before the terminating zero, which
// stays invalid.
std::array<int, 256> makeDecodeTable()
{
    std::array<int, 256> table;
    table.fill(kInvalid);
    for (int i = 0; i <= kPad; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
} // namespace

QByteArray base64Encode(const QByteArray &bytes)
{
    QByteArray out;
    const int n = bytes.size();
    out.reserve(4 * ((n + 2) / 3));
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    int i = 0;
    // "Man" (77, 97, 110) gives the indexes 19, 22, 5 and 46, hence "TWFu".
    for (; i + 2 < n; i += 3) {
        out.append(kAlphabet[in[i] >> 2]);
        out.append(kAlphabet[((in[i] & 3) << 4) + (in[i + 1] >> 4)]);
        out.append(kAlphabet[((in[i + 1] & 15) << 2) + (in[i + 2] >> 6)]);
        out.append(kAlphabet[in[i + 2] & 63]);
    }
    if (n - i == 2) {
        out.append(kAlphabet[in[i] >> 2]);
        out.append(kAlphabet[((in[i] & 3) << 4) + (in[i + 1] >> 4)]);
        out.append(kAlphabet[(in[i + 1] & 15) << 2]);
        out.append('=');
    } else if (n - i == 1) {
        out.append(kAlphabet[in[i] >> 2]);
        out.append(kAlphabet[(in[i] & 3) << 4]);
        out.append("==");
    }
    return out;
}

QByteArray base64Decode(const QByteArray &text)
{
    static const std::array<int, 256> table = makeDecodeTable();
    const int n = text.size();
    if (n % 4 != 0)
        return QByteArray();
    QByteArray out;
    out.reserve(n / 4 * 3);
    int lastC = 0;
    int lastD = 0;
    for (int i = 0; i < n; i += 4) {
        const int a = table[static_cast<unsigned char>(text[i])];
        const int b = table[static_cast<unsigned char>(text[i + 1])];
        const int c = table[static_cast<unsigned char>(text[i + 2])];
        const int d = table[static_cast<unsigned char>(text[i + 3])];
        if (a == kInvalid || b == kInvalid || c == kInvalid || d == kInvalid || a == kPad || b == kPad)
            return QByteArray();
        // Padding counts as zero bits here; the surplus bytes it produces are cut off after the
        // loop.
        const int cBits = c == kPad ? 0 : c;
        const int dBits = d == kPad ? 0 : d;
        out.append(char((a << 2) | ((b >> 4) & 3)));
        out.append(char(((b & 15) << 4) | ((cBits >> 2) & 15)));
        out.append(char(((cBits & 3) << 6) | (dBits & 63)));
        lastC = c;
        lastD = d;
    }
    if (n > 0) {
        // The third character is tested first because "==" sets both. "TQ==" decodes to 77, 0, 0
        // and loses two bytes, leaving "M".
        if (lastC == kPad)
            out.chop(2);
        else if (lastD == kPad)
            out.chop(1);
    }
    return out;
}

QString base64EncodeToString(const QByteArray &bytes)
{
    return QString::fromLatin1(base64Encode(bytes));
}

QByteArray base64DecodeString(const QString &text)
{
    QString copy = text;
    // Only line feeds go; a carriage return left in the text makes the whole result empty.
    copy.remove(QChar(10));
    return base64Decode(copy.toLatin1());
}
