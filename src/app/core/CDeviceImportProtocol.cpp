/*
 * Finds the request word in a chunk and picks the reply word for a batch's state, keeping nothing
 * between calls.
 */
#include "app/core/CDeviceImportProtocol.h"

CDeviceImportProtocol::Request CDeviceImportProtocol::parseRequest(const QByteArray &chunk)
{
    if (chunk.size() > MaxMessageBytes)
        return NoRequest;
    if (chunk.contains(doneMessage()))
        return DoneRequest;
    if (chunk.contains(statusMessage()))
        return StatusRequest;
    return NoRequest;
}

QByteArray CDeviceImportProtocol::statusReply(BatchState state)
{
    switch (state) {
    case TakenIn:
        return okReply();
    case NotTakenIn:
        return failedReply();
    case Waiting:
        break;
    }
    // Waiting ends here, as does a value outside the enum.
    return waitReply();
}
