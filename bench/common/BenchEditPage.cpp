/*
 * Builds the edit page inside the benchmark process by filling the application's selection and
 * setting the workspace's own members, without going through the library window. Tiles own the
 * photo records, views are made from tiles, and the workspace and CAppModel get plain pointers to
 * the views, so the order of teardown matters. Once the EXIF readings are over, a benchmark can
 * edit and then leave through dropEdits.
 */
#include "BenchEditPage.h"

#include <cstdio>

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CViewerThumbnail.h"
#include "library/core/CExifReader.h"
#include "model/CImageInfo.h"
#include "workspace/CCentralWidget.h"
#include "workspace/CImagePreviewLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <QDir>
#include <QStackedWidget>
#include <QVBoxLayout>

// count must be at least 1, because the first view becomes the current photo. The files are
// expected to have the given size, which is entered into each record without opening them.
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
        // Moving the owner into the vector leaves the object where it is, so the pointers already
        // handed out stay valid as the vectors grow.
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

// The workspace goes first, while the views it points to still exist. The selection is emptied
// next, before the members free the views and then the tiles.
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

// Both counts are needed: the queue can be empty while a last reading still runs. Events are
// served meanwhile, so results can be delivered.
void BenchEditPage::waitForExifReadings()
{
    CExifReader *exif = CExifReader::shared();
    while (exif->runningCount() != 0 || exif->queuedCount() != 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

bool BenchEditPage::dropEdits(const std::function<void()> &beforeClick)
{
    bool answered = false;
    QTimer answering;
    // onClickDoneButton doesn't return while its question is open, so the answer has to come from
    // this timer, which fires inside the box's own event loop. answered is set before the click,
    // so a further tick can't answer twice.
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (answered || !box || !box->isVisible())
            return;
        for (QAbstractButton *choice : box->buttons()) {
            if (choice->text() == QLatin1String("Drop Edits")) {
                answered = true;
                beforeClick();
                choice->click();
                return;
            }
        }
    });
    answering.start(5);
    workspace->onClickDoneButton();
    answering.stop();
    if (!answered)
        std::printf("the question about the edits was not asked\n");
    return answered;
}
