#include "library/CRootNode.h"

#include "library/CChildNode.h"

#include <QDebug>

CRootNode::~CRootNode()
{
    qDeleteAll(m_listChildren);
}

void CRootNode::addChild(CChildNode *pChildNode)
{
    if (!pChildNode) {
        qDebug() << "CRootNode::addChild:CChildNode pChildNode is NULL.";
        return;
    }
    m_listChildren.append(pChildNode);
}
