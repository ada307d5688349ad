#pragma once

#include "library/CNode.h"

#include <QList>

class CChildNode;

// A row of the catalogue ("Library", "Album" or whatever the file names it); its name is the row's name.
// It owns its libraries.
class CRootNode : public CNode
{
public:
    CRootNode() = default;
    ~CRootNode() override;
    CRootNode(const CRootNode &) = delete;
    CRootNode &operator=(const CRootNode &) = delete;

    int getNodeType() const override { return 0; }
    void addChild(CChildNode *pChildNode);
    const QList<CChildNode *> &getChildren() const { return m_listChildren; }

private:
    QList<CChildNode *> m_listChildren;
};
