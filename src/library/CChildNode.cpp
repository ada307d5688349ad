/*
 * Collects photo nodes in the order they are added and owns them: the destructor deletes each
 * entry, so a node must be added only once.
 */
#include "library/CChildNode.h"

#include "library/CChildImageNode.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcChildNode, "pelicanstone.library", QtWarningMsg)

CChildNode::~CChildNode()
{
    qDeleteAll(m_listChildImages);
}

void CChildNode::addChildImageInfo(CChildImageNode *pChildImageNode)
{
    if (!pChildImageNode) {
        qCDebug(lcChildNode) << "CChildNode::addChildImageInfo:CChildImageNode pChildImageNode is NULL.";
        return;
    }
    m_listChildImages.append(pChildImageNode);
}
