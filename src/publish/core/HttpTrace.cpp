#include "publish/core/HttpTrace.h"

#include "publish/core/HttpCall.h"
#include "storage/TraceLog.h"
#include "storage/TraceRedactor.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {
// Enough for any reply of the services' programming interfaces; a longer one is given by its size.
constexpr qsizetype kMaxTracedText = 64 * 1024;

QString hiddenBody(const HttpClient::Fields &fields)
{
    QStringList pairs;
    for (const auto &field : HttpClient::inKeyOrder(fields))
        pairs << QString::fromLatin1(QUrl::toPercentEncoding(field.first)) + QLatin1Char('=') + TraceRedactor::Hidden
                + QLatin1Char('&');
    return pairs.join(QString());
}

// The reply's media type for the trace: its leading "type/subtype" when it is one, never the rest a server
// put after it.
QString mediaType(const QString &contentType)
{
    static const QRegularExpression type(QStringLiteral(R"(^\s*([A-Za-z0-9.+-]{1,40}/[A-Za-z0-9.+-]{1,80})\s*(?:;|$))"));
    const QRegularExpressionMatch match = type.match(contentType);
    return match.hasMatch() ? match.captured(1).toLower() : QStringLiteral("an unknown type");
}

bool isJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError && (document.isObject() || document.isArray());
}

bool isForm(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(R"(^[^\s&=]+=[^&\r\n]*(?:&[^\s&=]+=[^&\r\n]*)*$)"));
    return form.match(text.trimmed()).hasMatch();
}

// Plain XML: well-formed elements, no document type (whose entities could spell anything).
bool isPlainXml(const QString &text)
{
    if (!text.trimmed().startsWith(QLatin1Char('<')))
        return false;
    QXmlStreamReader xml(text);
    bool root = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isDTD() || xml.isEntityReference())
            return false;
        root = root || xml.isStartElement();
    }
    return root && !xml.hasError();
}

// The reply as the trace shows it. Its values are hidden by the trace log as it writes the line, and it can
// tell a value from a name only in a reply of a form it reads: JSON, a form body or plain XML. Anything else
// (a page, a sentence, a text cut short) may say a secret in words no rule foresees: only its type and length
// are written.
QString replyText(const HttpCall &call)
{
    const QByteArray body = call.body();
    if (body.isEmpty())
        return QString();
    const QString notShown = QStringLiteral("<%1 bytes of %2, not shown: not a reply the trace can read>")
                                 .arg(body.size())
                                 .arg(mediaType(call.contentType()));
    const QString notText = QStringLiteral("<%1 bytes that are not text>").arg(body.size());
    if (body.size() > kMaxTracedText)
        return body.left(kMaxTracedText).contains('\0') ? notText : notShown;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (body.contains('\0') || decoder.hasError())
        return notText;
    if (isJson(text) || isForm(text) || isPlainXml(text))
        return text;
    return notShown;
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
    log.log(QStringLiteral("response data from FB: ") + replyText(call));
    log.log(rule);
}
