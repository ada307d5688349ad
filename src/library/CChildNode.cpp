#include "library/CChildNode.h"

#include "library/CChildImageNode.h"

#include <QDebug>

CChildNode::~CChildNode()
{
    qDeleteAll(m_listChildImages);
}

void CChildNode::addChildImageInfo(CChildImageNode *pChildImageNode)
{
    if (!pChildImageNode) {
        qDebug() << "CChildNode::addChildImageInfo:CChildImageNode pChildImageNode is NULL.";
        return;
    }
    m_listChildImages.append(pChildImageNode);
}
