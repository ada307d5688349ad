#include "BenchEditPage.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "library/core/CExifReader.h"
#include "model/CImageInfo.h"
#include "workspace/CCentralWidget.h"
#include "workspace/CImagePreviewLabel.h"

#include <QCoreApplication>
#include <QDir>
#include <QStackedWidget>
#include <QVBoxLayout>

BenchEditPage::BenchEditPage(const QString &folder, int count, const QSize &size)
    : workspace(std::make_unique<CCentralWidget>())
{
    for (int i = 0; i < count; ++i) {
        auto tile = std::make_unique<CLibraryItemThumbnail>();
        const QString path = QDir(folder).filePath(photoName(i));
        tile->setImagePath(path);
        tile->getImageInfo()->setFilePath(path);
        tile->getImageInfo()->setImageWidth(size.width());
        tile->getImageInfo()->setImageHeight(size.height());
        auto view = std::make_unique<CViewerThumbnail>(tile.get());
        CAppModel::getInstance()->addSelectedImage(view.get());
        tiles.push_back(std::move(tile));
        views.push_back(std::move(view));
    }
    workspace->m_pMiddleLayout->addWidget(new CImagePreviewLabel(workspace.get()));
    workspace->m_pStackedWidget->setCurrentIndex(1);
    workspace->m_pSelectedViewerThumb = views.front().get();
    workspace->m_listSelectedViewerThumbs = {views.front().get()};
    workspace->resize(1600, 1000);
    workspace->show();
}

BenchEditPage::~BenchEditPage()
{
    workspace.reset();
    CAppModel::getInstance()->clearSelectedImages();
}

QList<const CImageInfo *> BenchEditPage::records() const
{
    QList<const CImageInfo *> all;
    for (const auto &tile : tiles)
        all << tile->getImageInfo();
    return all;
}

QString BenchEditPage::photoName(int i)
{
    return QStringLiteral("photo%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
}

void BenchEditPage::waitForExifReadings()
{
    CExifReader *exif = CExifReader::shared();
    while (exif->runningCount() != 0 || exif->queuedCount() != 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}
