#pragma once

#include <QByteArray>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

class QSslSocket;

// One multipart/form-data POST of a file, sent over HTTP/1.1 by this object itself on the thread it lives
// in, and reported as a QNetworkReply. The network access manager hands an upload body to its network thread
// 16 KB at a time, one round trip between the threads for each piece, over a connection that waits for
// acknowledgements between small writes; here the file goes from the disk into the TLS connection in large
// pieces, with Nagle's algorithm off, at the speed the connection takes it.
//
// It keeps what callers of the manager rely on: uploadProgress and downloadProgress, the status code and
// the reply's headers, the request's transfer time-out (no byte sent or received for that long ends it as
// OperationCanceledError), abort(), TLS verified against the request's configuration and the manager's
// proxy. Connections are kept alive and reused for the next upload to the same server (one idle connection
// per server and thread). A redirect is reported as it stands, never followed.
//
// Unlike the manager, it never sends a request a second time, whatever happens to the connection: a POST
// may have been acted on before its answer was lost. uploadProgress reports the whole size only once the
// last byte has left for the network, so a caller knows whether the server may have the whole request.
class StreamedUploadReply : public QNetworkReply
{
    Q_OBJECT
public:
    struct Part
    {
        QByteArray head;         // the text fields and the file part's headers, boundaries included
        QString filePath;        // streamed from the disk; empty for a body that is the head alone
        QByteArray tail;         // the closing boundary
        QByteArray contentType;  // "multipart/form-data; boundary=..."
        QNetworkProxy proxy;     // the manager's; DefaultProxy: the application's
    };

    // The file is opened here; when it cannot be, the reply ends at once (from the event loop) with
    // ContentAccessDenied.
    StreamedUploadReply(const QNetworkRequest &request, const Part &part, QObject *parent = nullptr);
    ~StreamedUploadReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class Stage { Connecting, Sending, ReadingHead, ReadingBody, ReadingChunkSize, ReadingChunk, ReadingTrailer, Done };

    void startOn(QSslSocket *socket, bool reused);
    void sendRequestHead();
    void writeMore();
    void reportSent();
    qint64 fileSize() const;
    void readMore();
    bool parseHead();
    bool parseBody();
    void onSocketError();
    void onDisconnected();
    void onIdleTimeout();
    void touch();
    void fail(NetworkError code, const QString &text);
    void complete();
    void releaseSocket(bool keep);
    QString connectionKey() const;

    Part m_part;
    QFile m_file;
    qint64 m_totalBytes = 0;
    qint64 m_sentBytes = 0;     // handed to the connection
    qint64 m_reportedBytes = -1; // last reported by uploadProgress
    bool m_keepAlive = true;

    QPointer<QSslSocket> m_socket;
    QTimer m_idleTimer;
    Stage m_stage = Stage::Connecting;
    QByteArray m_in;            // received bytes not yet parsed
    QByteArray m_body;          // the reply body, read by the caller
    qint64 m_bodyLength = -1;   // from Content-Length; -1 until the end of the connection
    qint64 m_chunkLeft = 0;
    qint64 m_received = 0;
    bool m_finished = false;
};
