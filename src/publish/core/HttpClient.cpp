/*
 * Starts web requests and hands each back as an HttpCall. The request methods share one path:
 * create the call for its owner, attach the reply that sendOnce starts, then pass the call through
 * traced. postFile leaves that path early when its file cannot be read, and the call then fails
 * without a reply attached. The static helpers build form bodies, header values and media types
 * and touch no state of the client. The QNetworkAccessManager carries no request here; sendOnce
 * only reads its proxy.
 */
#include "publish/core/HttpClient.h"

#include "publish/core/HttpCall.h"
#include "publish/core/HttpTrace.h"
#include "publish/core/ServiceAddresses.h"
#include "publish/core/StreamedUploadReply.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslError>
#include <QUrl>

#include <algorithm>

// The first call builds the client and later ones return the same pointer; it has no parent and is
// not deleted here. Tracing is switched on inside the initializer, so no caller can get the shared
// client before m_traced is set.
HttpClient *HttpClient::getInstance()
{
    static HttpClient *instance = [] {
        auto *client = new HttpClient(nullptr);
        client->m_traced = true;
        return client;
    }();
    return instance;
}

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_pManager(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("HttpClient"));
}

namespace {
QNetworkRequest makeRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // Read from ServiceAddresses for each request, not kept in the client.
    request.setTransferTimeout(ServiceAddresses::current().timeoutMs);
    return request;
}
} // namespace

// Returns the call it was given, traced or not, so the request methods can end with it. postFile
// passes no form, so an upload is traced by method and address alone. The form pointer is not kept
// after the return, so it may point at the caller's argument.
HttpCall *HttpClient::traced(HttpCall *call, const QByteArray &method, const QUrl &url, const Fields *form)
{
    if (!m_traced)
        return call;
    if (form)
        HttpTrace::formPost(url, *form);
    else
        HttpTrace::request(method, url);
    // Connected before the caller's own slots, so the reply is traced before anything acts on it, and after the
    // call's readBeforeTrace step has held the token the reply carries.
    connect(call, &HttpCall::finished, call, [call] { HttpTrace::reply(*call); });
    return call;
}

HttpCall *HttpClient::send(const QByteArray &method, const QUrl &url, QObject *owner, qint64 maxReplyBytes)
{
    auto *call = new HttpCall(method, url, maxReplyBytes, owner);
    call->attach(sendOnce(method, url, {}, QByteArray(), QByteArray()));
    return traced(call, method, url);
}

HttpCall *HttpClient::get(const QUrl &url, QObject *owner, qint64 maxReplyBytes)
{
    return send("GET", url, owner, maxReplyBytes);
}

HttpCall *HttpClient::deleteResource(const QUrl &url, QObject *owner)
{
    return send("DELETE", url, owner, ReplyLimit);
}

HttpCall *HttpClient::sendWithHeaders(const QByteArray &method, const QUrl &url, const Headers &headers,
                                      const QByteArray &body, QObject *owner, qint64 maxReplyBytes)
{
    auto *call = new HttpCall(method, url, maxReplyBytes, owner);
    // An empty body gets no default media type.
    QByteArray contentType = body.isEmpty() ? QByteArray() : QByteArrayLiteral("application/octet-stream");
    // Header names are matched without regard to case, so "content-type" counts too; with several
    // of them the last one wins.
    for (const auto &header : headers) {
        if (header.first.compare("Content-Type", Qt::CaseInsensitive) == 0)
            contentType = header.second;
    }
    call->attach(sendOnce(method, url, headers, contentType, body));
    return traced(call, method, url);
}

HttpCall *HttpClient::postForm(const QUrl &url, const Fields &fields, QObject *owner)
{
    auto *call = new HttpCall("POST", url, ReplyLimit, owner);
    call->attach(sendOnce("POST", url, {}, QByteArrayLiteral("application/x-www-form-urlencoded"), encodePostArguments(fields)));
    return traced(call, "POST", url, &fields);
}

QNetworkReply *HttpClient::sendOnce(const QByteArray &method, const QUrl &url, const Headers &headers,
                                    const QByteArray &contentType, const QByteArray &head, const QString &filePath,
                                    const QByteArray &tail) const
{
    // Not through the network manager: it sends a request again when the connection closes before the
    // answer starts, and a POST the server had already acted on would post a second photo or album; and it
    // reads a reply head of any size, so a server sending header lines without end would fill the memory.
    QNetworkRequest request = makeRequest(url);
    // setRawHeader replaces a header of the same name, so of two equal names the later value is
    // sent.
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    StreamedUploadReply::Part part;
    part.method = method;
    // Without a file path the head is the whole body, as for postForm.
    part.head = head;
    part.filePath = filePath;
    part.tail = tail;
    part.contentType = contentType;
    // Read at each request, so a proxy set on the manager applies from the next request on.
    part.proxy = m_pManager->proxy();
    return new StreamedUploadReply(request, part);
}

HttpCall *HttpClient::postFile(const QUrl &url, const Fields &fields, const QString &fileField,
                               const QString &filePath, const QByteArray &contentType, QObject *owner)
{
    auto *call = new HttpCall("POST", url, ReplyLimit, owner);
    // Opened only to learn whether it can be read, then closed: sendOnce gets the path, not this
    // handle. The isFile test keeps out directories.
    QFile file(filePath);
    if (!QFileInfo(filePath).isFile() || !file.open(QIODevice::ReadOnly)) {
        call->failBeforeSending(HttpCall::Outcome::FileError,
                                tr("Cannot read \"%1\": the file is missing or not readable.")
                                    .arg(QFileInfo(filePath).fileName()));
        return traced(call, "POST", url);
    }
    file.close();
    // The body is streamed from the disk as it is sent, so a photo is never held in memory whole; its
    // boundary is random per request.
    const QByteArray boundary = "pelicanstone-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16)
        + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // Text fields go in the order given, unlike the sorted ones of postForm.
    QByteArray head;
    for (const auto &field : fields)
        head += "--" + boundary + "\r\nContent-Disposition: " + contentDisposition(field.first) + "\r\n\r\n"
            + field.second.toUtf8() + "\r\n";
    // The file's part comes last because the head must end where the file's bytes begin.
    head += "--" + boundary + "\r\nContent-Disposition: " + contentDisposition(fileField, QFileInfo(filePath).fileName())
        + "\r\nContent-Type: " + contentType + "\r\n\r\n";
    // The tail starts with a line break because a boundary has to begin a line, whatever byte the
    // file ends with.
    call->attach(sendOnce("POST", url, {}, "multipart/form-data; boundary=" + boundary, head, filePath,
                          "\r\n--" + boundary + "--\r\n"));
    return traced(call, "POST", url);
}

// The list is taken by value, so the caller's own order stays. Names compare by character code,
// capitals first: b=1, a=2, B=3, b=0 comes out as B=3, a=2, b=1, b=0.
HttpClient::Fields HttpClient::inKeyOrder(Fields fields)
{
    std::stable_sort(fields.begin(), fields.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return fields;
}

// The "&" follows the last field too: q="a&b" and n="1 2" give n=1%202&q=a%26b&. No fields give an
// empty body.
QByteArray HttpClient::encodePostArguments(const Fields &fields)
{
    QByteArray body;
    for (const auto &field : inKeyOrder(fields))
        body += QUrl::toPercentEncoding(field.first) + '=' + QUrl::toPercentEncoding(field.second) + '&';
    return body;
}

QByteArray HttpClient::contentDisposition(const QString &name, const QString &fileName)
{
    const auto quoted = [](const QString &text) {
        QByteArray bytes = text.toUtf8();
        bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
        return '"' + bytes + '"';
    };
    QByteArray value = "form-data; name=" + quoted(name);
    // A null name means no file; an empty name that is not null still writes the filename part.
    if (!fileName.isNull())
        value += "; filename=" + quoted(fileName);
    return value;
}

QByteArray HttpClient::imageContentType(const QString &filePath)
{
    // Asking Qt first means a PNG saved as photo.jpg is still sent as image/png.
    QByteArray format = QImageReader::imageFormat(filePath).toLower();
    if (format.isEmpty())
        format = QFileInfo(filePath).suffix().toLower().toLatin1();
    if (format == "jpg" || format == "jpeg")
        return QByteArrayLiteral("image/jpeg");
    if (format == "png" || format == "gif" || format == "bmp" || format == "webp")
        return "image/" + format;
    if (format == "tif" || format == "tiff")
        return QByteArrayLiteral("image/tiff");
    return QByteArrayLiteral("application/octet-stream");
}

// An empty chain is refused before the verification; otherwise a single verification error is
// enough for false.
bool HttpClient::isTrustedChain(const QList<QSslCertificate> &chain, const QString &host)
{
    return !chain.isEmpty() && QSslCertificate::verify(chain, host).isEmpty();
}
