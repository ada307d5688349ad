#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

// One element of a small XML document held in memory for a change: its name, its attributes in file order
// and its child elements. The catalogue files hold nothing but elements and attributes, and keeping every
// element and attribute (even those no reader knows) means a change never drops what another version of
// the program wrote.
class CXmlElement
{
public:
    CXmlElement() = default;
    explicit CXmlElement(const QString &elementName) : name(elementName) {}

    QString name;
    QList<QPair<QString, QString>> attributes;
    std::vector<CXmlElement> children;

    bool hasAttribute(const QString &attributeName) const;
    QString attribute(const QString &attributeName) const;
    // Replaces the value of an existing attribute in place, or appends the attribute.
    void setAttribute(const QString &attributeName, const QString &value);

    CXmlElement &appendChild(const CXmlElement &child);
    // The first direct child with that name, or null.
    CXmlElement *firstChild(const QString &childName);

    // Every element with that name in this element's subtree (itself included), in document order.
    QList<CXmlElement *> descendants(const QString &elementName);
    // Removes the element (found by address) from this subtree; false when it is not in it.
    bool removeDescendant(const CXmlElement *element);
};
