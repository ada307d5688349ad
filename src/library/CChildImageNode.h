#pragma once

#include "library/CNode.h"

#include <QString>

// One photo of a library; its name is the photo file's path.
class CChildImageNode : public CNode
{
public:
    int getNodeType() const override { return 3; }
    void setSelected(bool selected) { m_bSelected = selected; }
    bool isSelected() const { return m_bSelected; }
    void setLibThumbImage(const QString &path) { m_strLibThumbImage = path; }
    QString getLibThumbImage() const { return m_strLibThumbImage; }

private:
    bool m_bSelected = false;
    QString m_strLibThumbImage;
};
