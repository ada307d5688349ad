#include "publish/core/FlickrReplyParser.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

namespace {
void readElement(QXmlStreamReader &xml, const QtfWantedElements &wanted, QtfResponse &response)
{
    const QString name = xml.name().toString();
    if (!wanted.contains(name))
        return;
    QtfElement element;
    const QStringList names = wanted.value(name).split(QLatin1Char(','));
    for (const QString &attribute : names)
        element.attributes.insert(attribute, xml.attributes().value(attribute).toString());
    if (xml.readNext() == QXmlStreamReader::Characters)
        element.text = xml.text().toString();
    response.elements.insert(name, element);
    // The token read may itself be a wanted child.
    if (xml.isStartElement())
        readElement(xml, wanted, response);
}

bool readError(QXmlStreamReader &xml, QtfError &error)
{
    bool found = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("err")) {
            bool numeric = false;
            const int code = xml.attributes().value(QLatin1String("code")).toInt(&numeric);
            error.message = xml.attributes().value(QLatin1String("msg")).toString();
            // A code of 0 or none would read as success.
            error.code = numeric && code != QtfError::NoError ? code : int(QtfError::Refused);
            found = true;
        }
        xml.skipCurrentElement();
    }
    return found;
}
} // namespace

void FlickrReplyParser::parse(const QByteArray &body, const QtfWantedElements &wanted, QtfResponse &response,
                              QtfError &error)
{
    response = QtfResponse();
    error = QtfError();
    QXmlStreamReader xml(body);
    bool seenRoot = false;
    bool failed = false;
    bool explained = false;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (!seenRoot) {
            seenRoot = true;
            if (xml.name() != QLatin1String("rsp")) {
                xml.raiseError(QCoreApplication::translate("QtFlickr", "The file is not an RSP file."));
                break;
            }
            failed = xml.attributes().value(QLatin1String("stat")) != QLatin1String("ok");
            if (failed) {
                explained = readError(xml, error);
                break;
            }
            continue;
        }
        readElement(xml, wanted, response);
    }
    if (failed) {
        response = QtfResponse();
        if (!explained) {
            error.code = QtfError::Refused;
            error.message = QCoreApplication::translate("QtFlickr", "The service refused the request without giving a reason.");
        }
        return;
    }
    if (xml.hasError()) {
        error.code = QtfError::ParseError;
        error.message = xml.errorString();
    } else if (!seenRoot) {
        error.code = QtfError::ParseError;
        error.message = QCoreApplication::translate("QtFlickr", "The service's reply is empty.");
    }
}
