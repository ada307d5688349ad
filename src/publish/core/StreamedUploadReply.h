#pragma once

#include <QByteArray>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

class QSslSocket;

// One HTTP/1.1 request of the web client, sent by this object itself on the thread it lives in over a
// connection of its own, and reported as a QNetworkReply: every request goes this way, so one reader of
// replies bounds them all (a reply head of more than MaxHeadBytes ends the request, however its server keeps
// sending header lines). A POST of a file (multipart/form-data) is streamed from the disk as it is sent. The
// network access manager hands an upload body to its network thread 16 KB at a time, one round trip between
// the threads for each piece, over a connection that waits for acknowledgements between small writes; here
// the file goes from the disk into the TLS connection in large pieces, with Nagle's algorithm off, at the
// speed the connection takes it.
//
// It keeps what callers of the manager rely on: uploadProgress and downloadProgress, the status code and
// the reply's headers, the request's transfer time-out (no byte sent or received for that long ends it as
// OperationCanceledError), abort(), TLS verified against the request's configuration and the manager's
// proxy. Through a web proxy it opens the tunnel itself (CONNECT) and sends the proxy's user name and
// password, when it has them, with the first CONNECT: a proxy that answers 407 and closes the connection
// (as many do) never lets a client that waits for the 407 come back with them on the same one. Connections are kept alive and reused for the next request to the same server (one idle connection
// per server and thread). A redirect is reported as it stands, never followed.
//
// Unlike the manager, it never sends a request a second time, whatever happens to the connection: a POST
// may have been acted on before its answer was lost. uploadProgress reports the whole size only once the
// last byte has left for the network, so a caller knows whether the server may have the whole request; a
// server that answers (or resets) before the whole body went out did not get it.
class StreamedUploadReply : public QNetworkReply
{
    Q_OBJECT
public:
    // The longest reply head read (status line and header lines): no service needs more.
    static constexpr qsizetype MaxHeadBytes = 64 * 1024;
    // The most read from the connection in one turn of the event loop; the rest waits for the next turn.
    static constexpr qint64 ReadSliceBytes = 256 * 1024;

    struct Part
    {
        QByteArray method = QByteArrayLiteral("POST");
        QByteArray head;         // the body, or the text fields and the file part's headers, boundaries included
        QString filePath;        // streamed from the disk; empty for a body that is the head alone
        QByteArray tail;         // the closing boundary
        QByteArray contentType;  // "multipart/form-data; boundary=..."; none for a request without a body
        QNetworkProxy proxy;     // the manager's; DefaultProxy: the application's
    };

    // The file is opened here; when it cannot be, the reply ends at once (from the event loop) with
    // ContentAccessDenied.
    StreamedUploadReply(const QNetworkRequest &request, const Part &part, QObject *parent = nullptr);
    ~StreamedUploadReply() override;

    void abort() override;
    qint64 bytesAvailable() const override;
    // The reply's head grew past MaxHeadBytes; the request ended there.
    bool headTooLarge() const { return m_headTooLarge; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class Stage { Connecting, Tunnelling, Sending, ReadingHead, ReadingBody, ReadingChunkSize, ReadingChunk, ReadingTrailer, Done };

    void startOn(QSslSocket *socket, bool reused);
    // The web proxy this request goes through: the manager's or the application's, when it is one; else none.
    QNetworkProxy webProxy() const;
    void sendTunnelRequest();
    // Reads the proxy's answer to CONNECT; true once the tunnel is open (the request then goes on).
    bool parseTunnelReply();
    void sendRequestHead();
    // settled: the connection's buffers say how much is still to go (not so inside a TLS write).
    void writeMore(bool settled = true);
    void reportSent(bool settled = true);
    qint64 fileSize() const;
    // Reads a slice of what arrived, at most one per turn of the event loop; the next turn goes on.
    void readMore();
    // Reads one slice and parses what is in; false when the connection had nothing to give.
    bool readSlice();
    // Reads all the connection still holds, as it ends.
    void readRemaining();
    bool parseHead();
    bool parseBody();
    // Moves the first count bytes of what came in to the body (the caller removes them from m_in).
    void appendBody(qint64 count);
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
    bool m_readQueued = false;
    bool m_headTooLarge = false;
};
