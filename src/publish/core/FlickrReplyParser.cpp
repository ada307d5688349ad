#include "publish/core/FlickrReplyParser.h"

#include "publish/core/ServiceText.h"

#include <QCoreApplication>

namespace {
QString translated(const char *text)
{
    return QCoreApplication::translate("QtFlickr", text);
}
} // namespace

FlickrReplyParser::FlickrReplyParser(const QtfWantedElements &wanted, QtfResponse &response, QtfError &error)
    : m_wanted(wanted)
    , m_response(response)
    , m_error(error)
{
}

void FlickrReplyParser::parse(const QByteArray &body, const QtfWantedElements &wanted, QtfResponse &response,
                              QtfError &error)
{
    response = QtfResponse();
    error = QtfError();
    FlickrReplyParser parser(wanted, response, error);
    parser.m_xml.addData(body);
    parser.parse();
}

bool FlickrReplyParser::readNext()
{
    m_xml.readNext();
    // A reply never needs a document type: one is refused before any entity it declares could be used.
    if (m_xml.tokenType() == QXmlStreamReader::DTD)
        m_xml.raiseError(translated("The reply holds a document type declaration; it was not read."));
    return !m_xml.atEnd() && !m_xml.hasError();
}

void FlickrReplyParser::parse()
{
    bool seenRoot = false;
    bool failed = false;
    bool explained = false;
    while (readNext()) {
        if (!m_xml.isStartElement())
            continue;
        seenRoot = true;
        if (m_xml.name() != QLatin1String("rsp")) {
            m_xml.raiseError(translated("The file is not an RSP file."));
            break;
        }
        // Only the service's own "fail" is a refusal: a reply without "stat" (or another value) said neither
        // yes nor no, and names nothing.
        const QString stat = m_xml.attributes().value(QLatin1String("stat")).toString();
        failed = stat == QLatin1String("fail");
        if (failed) {
            explained = readErrorElement();
        } else if (stat == QLatin1String("ok")) {
            readElements();
        } else {
            m_error.code = QtfError::ParseError;
            m_error.message = translated("The service's reply is neither a yes nor a refusal.");
            return;
        }
        break;
    }
    if (failed) {
        m_response = QtfResponse();
        m_error.refused = true;
        if (!explained) {
            m_error.code = QtfError::Refused;
            m_error.message = translated("The service refused the request without giving a reason.");
        }
        return;
    }
    if (m_xml.hasError()) {
        // What was read before a break stays in the response.
        m_error.code = QtfError::ParseError;
        m_error.message = m_xml.errorString();
    } else if (!seenRoot) {
        m_error.code = QtfError::ParseError;
        m_error.message = translated("The service's reply is empty.");
    }
}

void FlickrReplyParser::readElements()
{
    // One flat loop over every token to the end of the document, however deep the elements nest.
    while (readNext()) {
        if (m_xml.isStartElement())
            readElement();
    }
}

void FlickrReplyParser::readElement()
{
    const QString name = m_xml.name().toString();
    if (!m_wanted.contains(name))
        return;
    QtfElement element;
    const QStringList names = m_wanted.value(name).split(QLatin1Char(','));
    for (const QString &attribute : names)
        element.attributes.insert(attribute, m_xml.attributes().value(attribute).toString());
    // The value is the element's text to its end. Every value the clients read is plain text: an element
    // holding elements is no reply of the service (and is how a reply nested without end would start).
    while (readNext() && !m_xml.isEndElement()) {
        if (m_xml.isCharacters()) {
            element.text += m_xml.text();
        } else if (m_xml.isStartElement()) {
            m_xml.raiseError(translated("The service's reply is not in the expected form: \"%1\" holds other elements.")
                                 .arg(name));
            return;
        }
    }
    m_response.elements.insert(name, element);
}

bool FlickrReplyParser::readErrorElement()
{
    // Every child is read to its end here, so the first end element is the refusal's own.
    bool found = false;
    while (readNext() && !m_xml.isEndElement()) {
        if (!m_xml.isStartElement())
            continue;
        if (m_xml.name() == QLatin1String("err")) {
            readErrAttributes();
            found = true;
        } else {
            skipElement();
        }
    }
    return found;
}

void FlickrReplyParser::readErrAttributes()
{
    bool numeric = false;
    const int code = m_xml.attributes().value(QLatin1String("code")).toInt(&numeric);
    // The service's words are shown as they come, in the window's status and a message box: cut here.
    m_error.message = ServiceText::shown(m_xml.attributes().value(QLatin1String("msg")));
    // A code of 0 or none would read as success.
    m_error.code = numeric && code != QtfError::NoError ? code : int(QtfError::Refused);
    skipElement();
}

void FlickrReplyParser::skipElement()
{
    // Counts the levels instead of calling itself per level.
    int depth = 1;
    while (depth > 0 && readNext()) {
        if (m_xml.isStartElement())
            ++depth;
        else if (m_xml.isEndElement())
            --depth;
    }
}
