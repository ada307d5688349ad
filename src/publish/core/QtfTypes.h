#pragma once

#include <QMap>
#include <QMetaType>
#include <QString>

// The plain records the Flickr client trades with its callers.

// One REST method with its own arguments ("flickr.auth.getFrob", no arguments).
struct QtfCall
{
    QString method;
    QMap<QString, QString> args;
};

// Reply element name -> comma-separated attribute names to collect from it (may be empty).
using QtfWantedElements = QMap<QString, QString>;

struct QtfElement
{
    QString text;
    QMap<QString, QString> attributes;
};

struct QtfResponse
{
    QMap<QString, QtfElement> elements;
};

struct QtfError
{
    // 0 success; 1001 network or HTTP failure; 1002 a reply that is not the service's XML answer; any other
    // value is the service's own error code. Codes the service never uses mark our own refusals.
    enum : int { NoError = 0, NetworkError = 1001, ParseError = 1002, Aborted = 1003, TooLarge = 1004, FileError = 1005, Refused = 1006 };
    int code = NoError;
    QString message = QStringLiteral("No Errors");
    // The service did not answer (in time) or could not be reached: a later request would fare alike.
    bool unreachable = false;
    // Of those, the service did not answer in time (rather than the connection failing, e.g. a refused certificate).
    bool timedOut = false;
    // The whole request went out but its answer never came: the service may have acted on it.
    bool possiblyDelivered = false;
    // The service confirmed the request before it had gone out whole: what it kept may be incomplete.
    bool possiblyIncomplete = false;
    // The service answered the whole request with a 2xx status and a whole body.
    bool answered = false;
    bool ok() const { return code == NoError; }
    // The service said yes (a 2xx answer) in a reply that neither names what it made nor refuses in its own
    // words (a page, a reply without the id, one that does not parse): it may have taken the request, which
    // must not be sent again.
    bool unreadableYes() const { return answered && (code == NoError || code == ParseError); }
};

// One photo to send: a new photo when photoId is empty, else a replacement of that photo.
struct QtfUpload
{
    QString filePath;
    QString photoId;
    QMap<QString, QString> fields;
};

Q_DECLARE_METATYPE(QtfResponse)
Q_DECLARE_METATYPE(QtfError)
