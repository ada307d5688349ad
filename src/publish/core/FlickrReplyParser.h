#pragma once

#include "publish/core/QtfTypes.h"

#include <QByteArray>
#include <QXmlStreamReader>

// Reads a Flickr REST or upload reply (and twitpic's, which has the same form): <rsp stat="ok"> with the
// wanted elements, or <rsp stat="fail"> with <err code=".." msg=".."/>. Anything else is a failure: only the
// success form counts as success. The reader walks the tokens in flat loops, so no nesting depth can exhaust
// the stack, and it refuses a reply with a document type declaration (no entity is ever expanded).
class FlickrReplyParser
{
public:
    static void parse(const QByteArray &body, const QtfWantedElements &wanted, QtfResponse &response,
                      QtfError &error);

private:
    FlickrReplyParser(const QtfWantedElements &wanted, QtfResponse &response, QtfError &error);
    void parse();
    // The next token; false at the end or after an error (a document type is one).
    bool readNext();
    // Every element of an "ok" reply, at any depth, goes to readElement.
    void readElements();
    // Stores the wanted element the reader is on, with its wanted attributes and its text, reading to its end;
    // a wanted element that holds elements makes the reply malformed.
    void readElement();
    // The children of a refusal; true when an err element was among them.
    bool readErrorElement();
    void readErrAttributes();
    // Reads to the end of the element the reader is on.
    void skipElement();

    const QtfWantedElements &m_wanted;
    QtfResponse &m_response;
    QtfError &m_error;
    QXmlStreamReader m_xml;
};
