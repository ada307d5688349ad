#pragma once

#include "publish/core/QtfTypes.h"

#include <QByteArray>

// Reads a Flickr REST or upload reply: <rsp stat="ok"> with the wanted elements, or <rsp stat="fail"> with
// <err code=".." msg=".."/>. Anything else is a failure: only the success form counts as success.
class FlickrReplyParser
{
public:
    static void parse(const QByteArray &body, const QtfWantedElements &wanted, QtfResponse &response,
                      QtfError &error);
};
