// A mail server's replies, arriving in pieces of any size: the first byte of the input sets the piece size.
#include "FuzzEnvironment.h"

#include "publish/core/SmtpReplyReader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int piece = 1 + data[0] % 64;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    QByteArray arrived;
    QBuffer device(&arrived);
    device.open(QIODevice::ReadWrite);
    SmtpReplyReader reader;
    qint64 readPosition = 0;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        // The socket's buffer: new bytes are appended at the end, reading goes on where it stopped.
        device.seek(arrived.size());
        device.write(stream.mid(at, piece));
        device.seek(readPosition);
        SmtpReply reply;
        while (reader.read(&device, &reply)) {
            if (reply.lines.isEmpty())
                FuzzEnvironment::fail("a reply without lines", stream);
            for (const QByteArray &line : std::as_const(reply.lines)) {
                if (line.contains('\n'))
                    FuzzEnvironment::fail("a reply line holding a line end", stream);
            }
            // Every line but the last continues the reply.
            for (qsizetype i = 0; i + 1 < reply.lines.size(); ++i) {
                if (reply.lines.at(i).size() < 4 || reply.lines.at(i).at(3) != '-')
                    FuzzEnvironment::fail("a reply that went on after its final line", stream);
            }
            reply.text();
        }
        reader.overflowed(&device);
        readPosition = device.pos();
    }
    return 0;
}
