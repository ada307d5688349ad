#include "publish/core/MailCharset.h"

#include <QStringDecoder>
#include <QStringEncoder>

MailCharset::MailCharset(const QString &name)
    : m_name(name)
{
    // A build of Qt without the converter for this set still sends every text correctly in UTF-8.
    if (!QStringEncoder(m_name.toLatin1().constData()).isValid())
        m_name = QStringLiteral("utf-8");
}

QByteArray MailCharset::encode(const QString &text) const
{
    QStringEncoder encoder(m_name.toLatin1().constData());
    return encoder(text);
}

bool MailCharset::canEncode(const QString &text) const
{
    QStringEncoder encoder(m_name.toLatin1().constData());
    const QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return false;
    QStringDecoder decoder(m_name.toLatin1().constData());
    const QString back = decoder(bytes);
    return !decoder.hasError() && back == text;
}
