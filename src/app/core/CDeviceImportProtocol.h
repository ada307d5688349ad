#pragma once

#include <QByteArray>

// The exchange between the application and the device-import program over a local TCP connection.
// Messages are bare ASCII words without framing or line ends:
//   program -> application "done"    photos were placed in the data folder's "CameraRoll"; answer "Thanks"
//   program -> application "status"  answer "ok" once the announced batch was taken in, "failed" once the
//                                    application looked at it and could not take it in, "wait" before that
// Requests are recognised by the word anywhere in one received chunk, case-sensitively; "done" wins when a
// chunk holds both. The device-import program sends "status" until it is told "ok" or "failed".
class CDeviceImportProtocol
{
public:
    enum Request { NoRequest, DoneRequest, StatusRequest };

    // Chunks above this size are no request of the device-import program; they are dropped unread.
    static constexpr int MaxMessageBytes = 1024;

    static Request parseRequest(const QByteArray &chunk);
    enum BatchState { Waiting, TakenIn, NotTakenIn };
    static QByteArray statusReply(BatchState state);

    static QByteArray doneMessage() { return QByteArrayLiteral("done"); }
    static QByteArray statusMessage() { return QByteArrayLiteral("status"); }
    static QByteArray thanksReply() { return QByteArrayLiteral("Thanks"); }
    static QByteArray okReply() { return QByteArrayLiteral("ok"); }
    static QByteArray waitReply() { return QByteArrayLiteral("wait"); }
    static QByteArray failedReply() { return QByteArrayLiteral("failed"); }
};
