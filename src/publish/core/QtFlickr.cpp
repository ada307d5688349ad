/*
 * Sends Flickr calls and reports their results through signals. get and upload have FlickrRequest
 * build the signed request, start it on the web client and pass the call to track, which files it
 * in m_pending under its pointer and returns an id. When the call finishes, replyFinished takes
 * the entry out, read turns the outcome into a response or an error, and requestFinished carries
 * both with that id. stop leaves the entries in place so that aborted calls still report, while
 * the destructor silences them.
 */
#include "publish/core/QtFlickr.h"

#include "publish/core/FlickrReplyParser.h"
#include "publish/core/HttpCall.h"
#include "publish/core/HttpClient.h"
#include "publish/core/ServiceAddresses.h"
#include "storage/TraceRedactor.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>

Q_LOGGING_CATEGORY(lcFlickr, "pelicanstone.flickr", QtWarningMsg)

QtFlickr::Endpoints QtFlickr::configuredEndpoints()
{
    const ServiceAddresses addresses = ServiceAddresses::current();
    return {addresses.flickrRest, addresses.flickrUpload, addresses.flickrWww};
}

QtFlickr::QtFlickr(const QString &apiKey, const QString &apiSecret, QObject *parent)
    : QObject(parent)
    , m_endpoints(configuredEndpoints())
    , m_http(new HttpClient(this))
{
    // Registration lets these types travel as signal arguments through queued connections.
    qRegisterMetaType<QtfResponse>();
    qRegisterMetaType<QtfError>();
    m_credentials.apiKey = apiKey;
    m_credentials.apiSecret = apiSecret;
    TraceRedactor::holdSecret(apiSecret);
}

QtFlickr::~QtFlickr()
{
    // The calls go with this client, reporting nothing, and before the web client whose requests they hold.
    m_pending.clear();
    const QList<HttpCall *> calls = findChildren<HttpCall *>(QString(), Qt::FindDirectChildrenOnly);
    for (HttpCall *call : calls) {
        // Disconnected first, so that a call which signals while being deleted cannot reach a
        // client that is itself half gone.
        call->disconnect(this);
        delete call;
    }
}

void QtFlickr::setToken(const QString &token)
{
    m_credentials.token = token;
    TraceRedactor::holdSecret(token);
}

void QtFlickr::setProxy(const QNetworkProxy &proxy)
{
    m_http->getNetworkManager()->setProxy(proxy);
}

QNetworkProxy QtFlickr::proxy() const
{
    return m_http->getNetworkManager()->proxy();
}

QUrl QtFlickr::authorizationUrl(const QString &frob, const QString &perms) const
{
    return FlickrRequest::authorizationUrl(m_endpoints.web, m_credentials, frob, perms);
}

int QtFlickr::track(HttpCall *call, const QtfWantedElements &wanted, void *userData)
{
    // Incremented before use, so the first request has the id 1.
    const int id = ++m_requestCounter;
    // The entry has to exist before the finished signal can arrive, because replyFinished ignores
    // a call it does not find here.
    m_pending.insert(call, Pending{userData, wanted, id});
    connect(call, &HttpCall::finished, this, [this, call] { replyFinished(call); });
    return id;
}

int QtFlickr::get(const QtfCall &call, const QtfWantedElements &wanted, void *userData)
{
    return track(m_http->get(FlickrRequest::restUrl(m_endpoints.rest, m_credentials, call), this), wanted, userData);
}

int QtFlickr::upload(const QtfUpload &photo, const QtfWantedElements &wanted, void *userData)
{
    HttpCall *call = m_http->postFile(FlickrRequest::uploadUrl(m_endpoints.upload, photo),
                                      FlickrRequest::uploadFields(m_credentials, photo), QStringLiteral("photo"),
                                      photo.filePath, HttpClient::imageContentType(photo.filePath), this);
    connect(call, &HttpCall::uploadProgress, this, &QtFlickr::onUploadProgress);
    return track(call, wanted, userData);
}

void QtFlickr::stop()
{
    // Works on a copy of the keys: a call that finishes during abort() removes its entry from
    // m_pending, which would upset a loop over the hash itself. Requests that a receiver starts
    // meanwhile are not in the copy and go on.
    const QList<HttpCall *> calls = m_pending.keys();
    for (HttpCall *call : calls)
        call->abort();
}

void QtFlickr::replyFinished(HttpCall *call)
{
    // Deleted later rather than at once, since this runs inside the call's own signal and read()
    // still needs the call below.
    call->deleteLater();
    const auto it = m_pending.constFind(call);
    // A call that signals a second time has no entry left and is not reported again.
    if (it == m_pending.cend())
        return;
    // Copied and removed before the signal goes out, so a receiver that starts a new request or
    // asks for pendingCount() finds this one already gone.
    const Pending pending = *it;
    m_pending.erase(it);

    QtfResponse response;
    QtfError error;
    read(*call, pending.wanted, response, error);
    qCDebug(lcFlickr) << "request" << pending.requestId << "ended with code" << error.code;
    emit requestFinished(pending.requestId, response, error, pending.userData);
}

void QtFlickr::read(const HttpCall &call, const QtfWantedElements &wanted, QtfResponse &response, QtfError &error)
{
    // Both results are cleared first, so objects the caller uses again carry nothing over from an
    // earlier reply.
    response = QtfResponse();
    error = QtfError();
    switch (call.outcome()) {
    case HttpCall::Outcome::Ok:
        FlickrReplyParser::parse(call.body(), wanted, response, error);
        break;
    case HttpCall::Outcome::Aborted:
        error.code = QtfError::Aborted;
        error.message = call.errorString();
        break;
    case HttpCall::Outcome::FileError:
        error.code = QtfError::FileError;
        error.message = call.errorString();
        break;
    case HttpCall::Outcome::TooLarge:
        error.code = QtfError::TooLarge;
        error.message = call.errorString();
        break;
    case HttpCall::Outcome::HttpError:
        // An error status carrying the service's own <rsp stat="fail"> is its refusal, in its words; any other
        // is the call's failure, whatever stood in front of the service.
        if (call.status() >= 400) {
            // Parsed into a throwaway response, so that a failed call hands out no elements even
            // if its body contains some.
            QtfResponse none;
            FlickrReplyParser::parse(call.body(), wanted, none, error);
            if (error.refused)
                break;
            // Wipes what the parser noted about a body that is no refusal, such as the HTML error
            // page of a proxy, before the network error is filled in below.
            error = QtfError();
        }
        [[fallthrough]];
    default:
        // Also takes time-outs and the HTTP errors that fall through from above; timedOut and
        // unreachable tell these failures apart under the one code.
        error.code = QtfError::NetworkError;
        error.message = call.errorString();
        error.unreachable = call.serviceUnreachable();
        error.timedOut = call.outcome() == HttpCall::Outcome::TimedOut;
        break;
    }
    // Set after the switch because the branches may reset or refill the error; a successful call
    // gets it as well.
    error.call = UploadAnswer::of(call);
}

void QtFlickr::onUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    // Avoids a division by zero: an empty upload counts as complete with 100, and a negative total
    // is passed on as -1.
    if (bytesTotal <= 0) {
        emit uploadProgress(bytesTotal == 0 ? 100 : -1);
        return;
    }
    // Divided as doubles, since whole numbers would give 0 until the end: 500 of 2000 bytes is 25.
    emit uploadProgress(int(qRound(double(bytesSent) / double(bytesTotal) * 100.0)));
}
