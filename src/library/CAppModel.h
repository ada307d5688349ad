#pragma once

#include <QList>
#include <QObject>

class CRootNode;
class CRootNodeWidget;
class CViewerThumbnail;

// The process-wide registry through which windows find shared state: the photo views open in the
// workspace (the selected photos), the rows of the library panel and the library tree read at start.
class CAppModel : public QObject
{
public:
    // Made on the first call, then always the same one.
    static CAppModel *getInstance();
    ~CAppModel() override;

    void addSelectedImage(CViewerThumbnail *pViewer);
    void clearSelectedImages();
    // An entry forgets itself when it is destroyed, so the model never hands out a deleted entry.
    void removeSelectedImage(CViewerThumbnail *pViewer);
    CViewerThumbnail *getSelectedImageAt(int index) const;
    QList<CViewerThumbnail *> getSelectedImages() const;

    void addRootNodeWidget(CRootNodeWidget *pRootNodeWidget);
    // A row forgets itself when it is destroyed, so the model never hands out a deleted row.
    void removeRootNodeWidget(CRootNodeWidget *pRootNodeWidget);
    CRootNodeWidget *getRootNodeWidgetAtIndex(int index) const;
    int getRootNodeWidgetCount() const { return m_listRootNodeWidgets.size(); }
    CRootNodeWidget *getLibraryRootNodeWidget() const;
    CRootNodeWidget *getAlbumRootNodeWidget() const;

    // The model owns the roots. Reading the catalogue again replaces the tree.
    void addRootNode(CRootNode *pRootNode);
    const QList<CRootNode *> &getRootNodes() const { return m_listRootNodes; }
    void clearRootNodes();

private:
    CAppModel() = default;
    CRootNodeWidget *firstRowOfType(int type) const;

    QList<CViewerThumbnail *> m_listSelectedImages;
    QList<CRootNodeWidget *> m_listRootNodeWidgets;
    QList<CRootNode *> m_listRootNodes;
};
