#pragma once

#include <QByteArray>
#include <QString>

// Standard Base64 (RFC 4648, "=" padding). The decoder is strict: any malformed input gives an empty result,
// never a partial one.
QByteArray base64Encode(const QByteArray &bytes);
QByteArray base64Decode(const QByteArray &text);
QString base64EncodeToString(const QByteArray &bytes);
// Line feeds are ignored; everything else must be Base64.
QByteArray base64DecodeString(const QString &text);
