#include "publish/core/HttpTrace.h"

#include "publish/core/HttpCall.h"
#include "storage/TraceLog.h"
#include "storage/TraceRedactor.h"

#include <QStringDecoder>

namespace {
// Enough for any reply of the services' programming interfaces; photos and pages are not worth a trace.
constexpr qsizetype kMaxTracedText = 64 * 1024;

QString hiddenBody(const HttpClient::Fields &fields)
{
    QStringList pairs;
    for (const auto &field : HttpClient::inKeyOrder(fields))
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(field.first)) + QLatin1Char('=') + TraceRedactor::Hidden
                + QLatin1Char('&');
    return pairs.join(QString());
}

QString replyText(const QByteArray &body)
{
    qsizetype cut = qMin(body.size(), kMaxTracedText);
    while (cut < body.size() && cut > 0 && (uchar(body.at(cut)) & 0xC0) == 0x80)
        --cut; // not inside a character
    const QByteArray head = body.left(cut);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(head);
    if (head.contains('\0') || decoder.hasError())
        return QStringLiteral("<%1 bytes that are not text>").arg(body.size());
    if (head.size() == body.size())
        return text;
    return text + QStringLiteral(" ... (%1 more bytes)").arg(body.size() - head.size());
}
} // namespace

void HttpTrace::request(const QByteArray &method, const QUrl &url)
{
    TraceLog::instance().log(QString::fromLatin1(method) + QLatin1Char(' ') + url.toString());
}

void HttpTrace::formPost(const QUrl &url, const HttpClient::Fields &fields)
{
    TraceLog &log = TraceLog::instance();
    log.log(QStringLiteral("Args to be used"));
    for (const auto &field : HttpClient::inKeyOrder(fields))
        log.log(field.first + QLatin1Char('=') + TraceRedactor::Hidden);
    const QString body = hiddenBody(fields);
    log.log(QStringLiteral("The Request url befor encoding:") + url.toString() + QLatin1Char('?') + body);
    log.log(QStringLiteral("Post Request ARGS: ") + body);
}

void HttpTrace::reply(const HttpCall &call)
{
    const QString rule(52, QLatin1Char('#'));
    TraceLog &log = TraceLog::instance();
    log.log(rule);
    log.log(QStringLiteral("response data from FB: ") + replyText(call.body()));
    log.log(rule);
}
