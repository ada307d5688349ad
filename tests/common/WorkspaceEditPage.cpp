/*
 * Builds an edit page filled with marker photos. Both constructors end in fill(), which adds the
 * preview label, then the photos, selects the first one and waits for background EXIF readings.
 */
#include "WorkspaceEditPage.h"

#include "ExifFixtures.h"
#include "TestFixtures.h"

#include "workspace/CImagePreviewLabel.h"

#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

WorkspaceEditPage::WorkspaceEditPage(const QList<QSize> &sizes, const FileTagger &tagFile)
    : ownWorkspace(std::make_unique<CCentralWidget>())
    , workspace(*ownWorkspace)
{
    fill(sizes, tagFile);
}

// The session is declared ahead of the workspace, so it is already constructed when
// makeWorkspace() runs.
WorkspaceEditPage::WorkspaceEditPage(const QList<QSize> &sizes, const std::function<CCentralWidget &()> &makeWorkspace)
    : workspace(makeWorkspace())
{
    fill(sizes);
}

void WorkspaceEditPage::fill(const QList<QSize> &sizes, const FileTagger &tagFile)
{
    workspace.m_pMiddleLayout->addWidget(workspace.makePreviewLabel());
    for (int i = 0; i < sizes.size(); ++i) {
        photos.add(QStringLiteral("photo%1.jpg").arg(i),
                   TestFixtures::markerImage(sizes.at(i).width(), sizes.at(i).height()), tagFile);
        // Read after the tagger has run, so isOriginal() compares with the tagged file.
        originals << TestFixtures::fileBytes(photos.path(i));
    }
    workspace.m_pStackedWidget->setCurrentIndex(1);
    makeCurrent(0);
    // The EXIF readings the entries started must not land in the records in the middle of an edit.
    QVERIFY(ExifFixtures::sharedReaderIdle());
}

void WorkspaceEditPage::makeCurrent(int i)
{
    // Both the current entry and the selection list are set, so they name the same photo.
    workspace.m_pSelectedViewerThumb = photos.entry(i);
    workspace.m_listSelectedViewerThumbs = {photos.entry(i)};
}

bool WorkspaceEditPage::isOriginal(int i) const
{
    return TestFixtures::fileBytes(photos.path(i)) == originals.at(i);
}
