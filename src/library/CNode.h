#pragma once

#include <QString>

// A node of the library tree read from the catalogue: a row, a library or album, or a photo.
class CNode
{
public:
    virtual ~CNode();
    void setName(const QString &name) { m_strName = name; }
    QString name() const { return m_strName; }
    // 0 row, 1 library or album, 3 photo.
    virtual int getNodeType() const = 0;

private:
    QString m_strName;
};
