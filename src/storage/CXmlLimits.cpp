/*
 * Holds the wording and the checks that keep reading an XML file within fixed bounds. The size
 * check works on the file alone, while the guard looks at the reader's current token and keeps its
 * own running depth and element count. It therefore has to see each token once, in order. A broken
 * bound becomes an error on the reader, which later checks then report as false.
 */
#include "storage/CXmlLimits.h"

#include <QFile>
#include <QXmlStreamReader>

QString CXmlLimits::checkFileSize(const QFile &file)
{
    // A file of exactly MaxFileBytes still passes; the message divides 1024 * 1024 * 1024 bytes
    // down to 1024 MB.
    if (file.size() <= MaxFileBytes)
        return QString();
    return QStringLiteral("the file is larger than %1 MB, more than such a file ever holds").arg(MaxFileBytes / (1024 * 1024));
}

QString CXmlLimits::entryLeftOut()
{
    return QStringLiteral("an entry could not be read and was left out");
}

QString CXmlLimits::entriesLeftOut(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("1 entry could not be read and was left out");
    return QStringLiteral("%1 entries could not be read and were left out").arg(count);
}

QString CXmlLimits::badBytesReadAsReplacement()
{
    return QStringLiteral("bytes that are not UTF-8 text were read as \uFFFD");
}

bool CXmlLimits::Guard::check()
{
    if (m_reader.hasError())
        return false;
    switch (m_reader.tokenType()) {
    case QXmlStreamReader::StartElement: {
        // Counted before comparing, so with MaxDepth 64 the 64th nested element passes and the
        // 65th is refused.
        if (++m_depth > MaxDepth) {
            refuse(QStringLiteral("elements nested more than %1 levels deep").arg(MaxDepth));
            return false;
        }
        if (++m_elements > MaxElements) {
            refuse(QStringLiteral("more than %1 elements").arg(MaxElements));
            return false;
        }
        const QXmlStreamAttributes attributes = m_reader.attributes();
        if (attributes.size() > MaxAttributes) {
            refuse(QStringLiteral("an element with more than %1 attributes").arg(MaxAttributes));
            return false;
        }
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.value().size() > MaxValueLength) {
                refuse(QStringLiteral("a value longer than %1 characters").arg(MaxValueLength));
                return false;
            }
        }
        break;
    }
    // Qt reports an end for a self-closing tag too, so the depth stays balanced; the element count
    // never goes down.
    case QXmlStreamReader::EndElement:
        --m_depth;
        break;
    case QXmlStreamReader::Characters:
        // Only white space lies between the elements of these files.
        if (m_reader.text().size() > MaxValueLength) {
            refuse(QStringLiteral("a text longer than %1 characters").arg(MaxValueLength));
            return false;
        }
        break;
    default:
        break;
    }
    return true;
}

void CXmlLimits::Guard::refuse(const QString &what)
{
    // An error already raised stays, so the first reason is the one reported.
    if (!m_reader.hasError())
        m_reader.raiseError(QStringLiteral("the file holds %1").arg(what));
}
