// Flickr REST and upload replies and twitpic's replies, which share their form: whatever the bytes, the reader
// ends, stores only wanted elements, and calls no reply with a document type a success.
#include "FuzzEnvironment.h"

#include "publish/core/FlickrReplyParser.h"

#include <QXmlStreamReader>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const QtfWantedElements wanted{{QStringLiteral("frob"), QString()},
                                   {QStringLiteral("token"), QString()},
                                   {QStringLiteral("user"), QStringLiteral("username,fullname")},
                                   {QStringLiteral("photoid"), QString()},
                                   {QStringLiteral("mediaid"), QString()}};
    QtfResponse response;
    QtfError error;
    FlickrReplyParser::parse(body, wanted, response, error);
    for (auto it = response.elements.cbegin(); it != response.elements.cend(); ++it) {
        if (!wanted.contains(it.key()))
            FuzzEnvironment::fail("an element that was not asked for", body);
    }
    if (error.ok()) {
        QXmlStreamReader xml(body);
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() == QXmlStreamReader::DTD)
                FuzzEnvironment::fail("a reply with a document type read as a success", body);
        }
    }
    if (!error.ok() && error.code != QtfError::ParseError && !response.elements.isEmpty())
        FuzzEnvironment::fail("a refusal that still carries elements", body);
    return 0;
}
