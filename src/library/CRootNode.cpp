/*
 * Keeps a row's libraries in order of addition and deletes them with the row; a null child is
 * logged and ignored.
 */
#include "library/CRootNode.h"

#include "library/CChildNode.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRootNode, "pelicanstone.library", QtWarningMsg)

CRootNode::~CRootNode()
{
    qDeleteAll(m_listChildren);
}

void CRootNode::addChild(CChildNode *pChildNode)
{
    if (!pChildNode) {
        qCDebug(lcRootNode) << "CRootNode::addChild:CChildNode pChildNode is NULL.";
        return;
    }
    m_listChildren.append(pChildNode);
}
