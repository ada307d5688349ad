#pragma once

#include "publish/core/FlickrRequest.h"
#include "publish/core/QtfTypes.h"

#include <QHash>
#include <QNetworkProxy>
#include <QObject>

class HttpCall;
class HttpClient;

// The asynchronous client of the Flickr REST and upload services. Every call is signed with the shared
// secret, sent at once, and answered exactly once through requestFinished with the id the call returned.
// It has a web client of its own, so the proxy of the Flickr settings applies to Flickr alone; time-outs
// and reply limits are the web client's. stop() ends everything in flight.
class QtFlickr : public QObject
{
    Q_OBJECT
public:
    struct Endpoints
    {
        QUrl rest;
        QUrl upload;
        QUrl web;
    };
    // The addresses of the service record (the real https hosts unless switched for tests).
    static Endpoints configuredEndpoints();

    QtFlickr(const QString &apiKey, const QString &apiSecret, QObject *parent = nullptr);
    ~QtFlickr() override;

    void setToken(const QString &token);
    QString token() const { return m_credentials.token; }
    void setEndpoints(const Endpoints &endpoints) { m_endpoints = endpoints; }
    Endpoints endpoints() const { return m_endpoints; }
    void setProxy(const QNetworkProxy &proxy);
    QNetworkProxy proxy() const;

    QUrl authorizationUrl(const QString &frob, const QString &perms) const;
    int get(const QtfCall &call, const QtfWantedElements &wanted, void *userData = nullptr);
    // The photo is streamed from its file; a file that cannot be read fails without sending anything.
    int upload(const QtfUpload &photo, const QtfWantedElements &wanted, void *userData = nullptr);
    // Aborts every request in flight; each still reports once, as stopped.
    void stop();
    int pendingCount() const { return int(m_pending.size()); }
    // What an ended call of the service's <rsp> replies holds: the wanted elements of a 2xx reply, else the
    // failure (the service's own refusal, a reply that does not parse, the call's error).
    static void read(const HttpCall &call, const QtfWantedElements &wanted, QtfResponse &response, QtfError &error);

signals:
    void requestFinished(int reqId, QtfResponse response, QtfError err, void *userData);
    void uploadProgress(int percent);

private:
    struct Pending
    {
        void *userData = nullptr;
        QtfWantedElements wanted;
        int requestId = 0;
    };
    int track(HttpCall *call, const QtfWantedElements &wanted, void *userData);
    void replyFinished(HttpCall *call);
    void onUploadProgress(qint64 bytesSent, qint64 bytesTotal);

    FlickrRequest::Credentials m_credentials;
    Endpoints m_endpoints;
    HttpClient *m_http = nullptr;
    QHash<HttpCall *, Pending> m_pending;
    int m_requestCounter = 0;
};
