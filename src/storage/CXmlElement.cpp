/*
 * Searches and edits a tree of elements by linear, depth-first scans. Each element holds its
 * children by value, so the pointers and references handed out point into a parent's vector and
 * hold only until that vector changes.
 */
#include "storage/CXmlElement.h"

bool CXmlElement::hasAttribute(const QString &attributeName) const
{
    for (const auto &attribute : attributes) {
        if (attribute.first == attributeName)
            return true;
    }
    return false;
}

QString CXmlElement::attribute(const QString &attributeName) const
{
    for (const auto &attribute : attributes) {
        if (attribute.first == attributeName)
            return attribute.second;
    }
    // Absent and empty values both come back as empty text; hasAttribute tells them apart.
    return QString();
}

void CXmlElement::setAttribute(const QString &attributeName, const QString &value)
{
    for (auto &attribute : attributes) {
        if (attribute.first == attributeName) {
            attribute.second = value;
            return;
        }
    }
    attributes.append(qMakePair(attributeName, value));
}

CXmlElement &CXmlElement::appendChild(const CXmlElement &child)
{
    children.push_back(child);
    return children.back();
}

CXmlElement *CXmlElement::firstChild(const QString &childName)
{
    for (CXmlElement &child : children) {
        if (child.name == childName)
            return &child;
    }
    return nullptr;
}

QList<CXmlElement *> CXmlElement::descendants(const QString &elementName)
{
    QList<CXmlElement *> found;
    if (name == elementName)
        found.append(this);
    for (CXmlElement &child : children)
        found.append(child.descendants(elementName));
    return found;
}

bool CXmlElement::removeDescendant(const CXmlElement *element)
{
    for (auto it = children.begin(); it != children.end(); ++it) {
        // Compared by address, so an equal-looking sibling stays; the element the call starts on
        // is never matched.
        if (&*it == element) {
            // Later siblings move down one place: with a, b, c, erasing a leaves an earlier
            // pointer to b on c.
            children.erase(it);
            return true;
        }
        if (it->removeDescendant(element))
            return true;
    }
    return false;
}
