/*
 * Keeps three lists behind one shared object that is created on first use: selected photo views,
 * library panel rows and root nodes. Only the root nodes are owned and deleted here; the other two
 * lists hold borrowed pointers, which must be removed before their objects go away.
 */
#include "library/CAppModel.h"

#include "library/CRootNode.h"
#include "library/CRootNodeWidget.h"

#include <QDebug>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAppModel, "pelicanstone.library", QtWarningMsg)

namespace {
CAppModel *g_pAppModel = nullptr;
}

CAppModel *CAppModel::getInstance()
{
    if (!g_pAppModel)
        g_pAppModel = new CAppModel();
    return g_pAppModel;
}

CAppModel::~CAppModel()
{
    clearRootNodes();
}

void CAppModel::addSelectedImage(CViewerThumbnail *pViewer)
{
    m_listSelectedImages.append(pViewer);
}

void CAppModel::clearSelectedImages()
{
    m_listSelectedImages.clear();
}

void CAppModel::removeSelectedImage(CViewerThumbnail *pViewer)
{
    // Adding does not check for duplicates, so every occurrence has to go, or a dangling pointer
    // could stay behind.
    m_listSelectedImages.removeAll(pViewer);
}

CViewerThumbnail *CAppModel::getSelectedImageAt(int index) const
{
    // An index below zero or past the end gives null instead of failing.
    return m_listSelectedImages.value(index, nullptr);
}

QList<CViewerThumbnail *> CAppModel::getSelectedImages() const
{
    // The caller gets its own list, so it can go on looping while entries are added to or removed
    // from the model.
    return m_listSelectedImages;
}

void CAppModel::addRootNodeWidget(CRootNodeWidget *pRootNodeWidget)
{
    if (!pRootNodeWidget) {
        qCDebug(lcAppModel) << "CAppModel::addRootNodeWidget:CRootNodeWidget pRootNodeWidget is NULL";
        return;
    }
    m_listRootNodeWidgets.append(pRootNodeWidget);
}

void CAppModel::removeRootNodeWidget(CRootNodeWidget *pRootNodeWidget)
{
    m_listRootNodeWidgets.removeAll(pRootNodeWidget);
}

CRootNodeWidget *CAppModel::getRootNodeWidgetAtIndex(int index) const
{
    if (index < 0 || index >= m_listRootNodeWidgets.size()) {
        qCDebug(lcAppModel) << "CAppModel::getRootNodeWidgetAtIndex:int index is out of range";
        return nullptr;
    }
    return m_listRootNodeWidgets.at(index);
}

// Rows are searched in the order they were added, so the earliest of several rows with the same
// type is returned; null when there is none.
CRootNodeWidget *CAppModel::firstRowOfType(int type) const
{
    for (int i = 0; i < m_listRootNodeWidgets.size(); ++i) {
        CRootNodeWidget *row = getRootNodeWidgetAtIndex(i);
        if (row && row->getLibraryType() == type)
            return row;
    }
    return nullptr;
}

CRootNodeWidget *CAppModel::getLibraryRootNodeWidget() const
{
    return firstRowOfType(LibraryTypeLibrary);
}

CRootNodeWidget *CAppModel::getAlbumRootNodeWidget() const
{
    return firstRowOfType(LibraryTypeAlbum);
}

void CAppModel::addRootNode(CRootNode *pRootNode)
{
    if (pRootNode)
        m_listRootNodes.append(pRootNode);
}

void CAppModel::clearRootNodes()
{
    // Root pointers taken from getRootNodes() earlier are invalid after this.
    qDeleteAll(m_listRootNodes);
    m_listRootNodes.clear();
}
