#pragma once

#include "SelectedPhotos.h"

#include "library/CSession.h"
#include "workspace/CCentralWidget.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <functional>
#include <memory>

class CImageInfo;

// A workspace on its edit page with photos of the given sizes in its edit set, the first one current.
struct WorkspaceEditPage {
    using FileTagger = std::function<void(const QString &path)>;
    // A tagger changes each photo file after it is written and before its entry reads it.
    explicit WorkspaceEditPage(const QList<QSize> &sizes, const FileTagger &tagFile = {});
    // The page on a workspace made elsewhere once the session is read, such as the one a main window builds
    // and owns.
    WorkspaceEditPage(const QList<QSize> &sizes, const std::function<CCentralWidget &()> &makeWorkspace);
    void makeCurrent(int i);
    CImageInfo *record(int i) const { return photos.record(i); }
    bool isOriginal(int i) const;

    CSession session;
    std::unique_ptr<CCentralWidget> ownWorkspace; // null when the workspace is someone else's
    CCentralWidget &workspace;
    SelectedPhotos photos;
    QList<QByteArray> originals;

private:
    void fill(const QList<QSize> &sizes, const FileTagger &tagFile = {});
};
