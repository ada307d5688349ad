#pragma once

#include "publish/core/UploadAnswer.h"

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
    // The service refused in its own shape (<rsp stat="fail">); message holds its reason.
    bool refused = false;
    // How the web call ended, for UploadRun::settle().
    UploadAnswer call;
    bool ok() const { return code == NoError; }
    // The answer to a photo's upload: the call's end, with the id the reply named (counted only in the
    // service's yes), the service's refusal, or why its yes could not be read.
    UploadAnswer uploadAnswer(const QString &id) const
    {
        UploadAnswer answer = call;
        if (ok())
            answer.id = id;
        if (refused)
            answer.refusal = message;
        else if (code == ParseError)
            answer.unreadable = message;
        return answer;
    }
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
