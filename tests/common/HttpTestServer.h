#pragma once

#include "LoopbackServerProcess.h"

#include <QJsonObject>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// The local web-service server (http_test_server.py) for one test or benchmark: 127.0.0.1 on a free port,
// TLS with a certificate made at start, the service roles named in Options (tests/common/webservice_roles/),
// every request recorded. useForServices() points the program's service addresses at it and trusts its
// certificate in the TLS configuration the program's client uses; nothing else about verification changes.
class HttpTestServer
{
public:
    struct Options
    {
        QStringList roles{QStringLiteral("facebook")};
        bool tls = true;
        bool keepFiles = true; // keep the bytes of every uploaded file (off for benchmarks)
        // The names the certificate is made for (its common name and alternative names); other names make a
        // server the client must refuse.
        QString certificateCommonName = QStringLiteral("127.0.0.1");
        QString certificateNames = QStringLiteral("IP:127.0.0.1,DNS:localhost");
        // The folder in which the server's own temporary folder (its record, the uploaded files, the
        // certificate) is made; empty: the system's temporary folder, which may lie inside the home folder.
        QString folder;
    };
    // Options whose server keeps its files beside the home folder, never inside it: for a test that searches
    // the home folder for what the program left there.
    static Options outsideHome();
    // A server for role whose certificate, signed by the same authority, is made out to another host: one the
    // client must refuse before it sends anything.
    static Options impostorOf(const QString &role);

    // The server's faults (see http_test_server.py): each answers the matching requests instead of the role.
    // Hang after `skip` normal answers is a service that stops answering. The argument of setFault:
    // Trickle the bytes per second; Nest "<element>:<depth>" (XML) or "json:<depth>"; Entries their count.
    // Drop resets the connection once the whole request is in; OversizeHead declares a body larger than any
    // client limit and sends none. FailText refuses with a reason of "<form>:<characters>" (form "xml": a
    // Flickr and twitpic <err msg>; "json": an "error" text), ":bidi" after it puts a right-to-left override and
    // characters of no width before the reason's x's. ReadPartAndReset reads 64 KB of the request,
    // starts an answer and resets the connection. EndlessHead answers with header lines without end.
    // AlbumName lists one album whose name is "<service>:<characters>" long (service "facebook" or "myspace")
    // and starts with a right-to-left override and a zero-width space. TokenShape spells the role's token reply
    // anew, argument "names" (every name in %-escapes) or "letter" (one letter of each name escaped), its
    // values raw but for "%", "&" and "+"; or in no form the client reads: "cdata" (XML, each value in a CDATA
    // section), "html" (a page showing the values in <code>), "text" (a plain-text 401 naming them).
    // ReadPartAndAnswer reads 64 KB of the request and answers "200" at once with the argument as its body
    // (the service's yes: XML when it starts with "<", else JSON), leaving the rest of the request unread.
    // ReadPartAndStall reads 64 KB of the request and then neither reads on nor answers.
    // EndlessBody answers "200" with a body of no declared length that never ends, as fast as it is taken.
    // "acted:" before any argument (alone for a fault without one) lets the role act on the request first (make
    // the album, keep the photo); the fault then takes the place of its answer. Such a fault passes GET requests
    // by, uncounted. An Answer of a 3xx carries a Location header.
    enum class Fault { None, ServerError, NotJson, CutShort, Hang, Oversize, Trickle, Nest, Entries, Doctype, Drop, OversizeHead,
                       FailText, ReadPartAndReset, EndlessHead, AlbumName, TokenShape, ReadPartAndAnswer, Answer,
                       ReadPartAndStall, EndlessBody };
    // The argument of Fault::Answer: the whole request is read, then answered with this status, media type and body.
    static QString answer(int status, const QString &contentType, const QByteArray &body);

    HttpTestServer();
    explicit HttpTestServer(const Options &options);
    ~HttpTestServer();

    bool start();
    QString errorString() const { return m_error; }
    quint16 port() const { return m_process.port(); }
    // "https://127.0.0.1:<port>"; a role's addresses are below it ("/facebook/graph", ...).
    QUrl baseUrl() const;
    QSslCertificate certificate() const;
    QString certificatePath() const;

    // Sets PELICANSTONE_WEBSERVICE_ROOT to baseUrl() and adds the certificate to the default TLS configuration.
    void useForServices() const;

    // Faults for requests whose path starts with pathPrefix: after `skip` normal answers, `count` faulty ones
    // (negative: every one after). False with errorString() when the server refused the command.
    bool setFault(const QString &pathPrefix, Fault fault, int skip = 0, int count = -1,
                  const QString &argument = QString());
    // Sets a role's state value (JSON text, or a plain text).
    bool setState(const QString &key, const QString &jsonValue);

    // Every request so far, in arrival order: "method", "path", "query" (name -> list), "headers" (lower-case
    // names), "form", "files" (each "field", "filename", "content_type", "size", "sha256", "file"), "fault".
    QList<QJsonObject> requests() const;
    // The requests whose path starts with pathPrefix (and whose method is `method`, when given).
    QList<QJsonObject> requests(const QString &pathPrefix, const QString &method = QString()) const;

private:
    Options m_options;
    QTemporaryDir m_dir;
    LoopbackServerProcess m_process;
    QString m_error;
};
