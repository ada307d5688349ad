/*
 * Keeps the data of one library in memory: its texts, its folder path and its list of photos, with
 * a link back up to the row it belongs to. The caller fills it through the setters, and fillTile
 * in the panel later reads it to build a tile.
 */
#pragma once

#include "library/CNode.h"

#include <QList>
#include <QString>

class CChildImageNode;
class CRootNode;

// One library or album of the catalogue; its name is the library's name. It owns its photos.
class CChildNode : public CNode
{
public:
    CChildNode() = default;
    ~CChildNode() override;
    // Copying is off because two nodes holding the same photo pointers would both own them.
    CChildNode(const CChildNode &) = delete;
    CChildNode &operator=(const CChildNode &) = delete;

    int getNodeType() const override { return 1; }

    void setParent(CRootNode *pParent) { m_pParent = pParent; }
    CRootNode *getParent() const { return m_pParent; }
    void setDate(const QString &date) { m_strDate = date; }
    QString getDate() const { return m_strDate; }
    void setDescription(const QString &description) { m_strDescription = description; }
    QString getDescription() const { return m_strDescription; }
    void setId(const QString &id) { m_strId = id; }
    QString getId() const { return m_strId; }
    void setLibDirPath(const QString &path) { m_strLibDirPath = path; }
    QString getLibDirPath() const { return m_strLibDirPath; }

    void addChildImageInfo(CChildImageNode *pChildImageNode);
    const QList<CChildImageNode *> &getChildImages() const { return m_listChildImages; }

private:
    // Null until setParent is called.
    CRootNode *m_pParent = nullptr;
    QString m_strDate;
    QString m_strDescription;
    QString m_strId;
    QString m_strLibDirPath;
    QList<CChildImageNode *> m_listChildImages;
};
