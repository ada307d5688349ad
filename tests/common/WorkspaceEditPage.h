#pragma once

#include "SelectedPhotos.h"

#include "library/CSession.h"
#include "workspace/CCentralWidget.h"

#include <QByteArray>
#include <QList>
#include <QSize>

class CImageInfo;

// A workspace on its edit page with photos of the given sizes in its edit set, the first one current.
struct WorkspaceEditPage {
    explicit WorkspaceEditPage(const QList<QSize> &sizes);
    void makeCurrent(int i);
    CImageInfo *record(int i) const { return photos.record(i); }
    bool isOriginal(int i) const;

    CSession session;
    CCentralWidget workspace;
    SelectedPhotos photos;
    QList<QByteArray> originals;
};
