/*
 * Gives an upload window its frame and works out which files an upload sends. The list is built
 * from the current selection on every call and not cached, so the count shown matches an upload
 * only while the selection stays the same. showEvent refreshes that count each time the window
 * appears.
 */
#include "publish/CUploadWindow.h"

#include "library/CAppModel.h"
#include "library/CLibraryItemThumbnail.h"
#include "library/CUtils.h"
#include "library/CViewerThumbnail.h"
#include "model/CImageInfo.h"
#include "publish/CStatusText.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

QStringList CUploadWindow::filesToUpload(const QString &singleImagePath)
{
    if (!singleImagePath.isEmpty())
        return {singleImagePath};
    QStringList files;
    const QList<CViewerThumbnail *> views = CAppModel::getInstance()->getSelectedImages();
    // A null view or one without a library tile is skipped, so the list can be shorter than the
    // selection, or empty.
    for (CViewerThumbnail *view : views) {
        CLibraryItemThumbnail *tile = view ? view->getLibItemThumbnail() : nullptr;
        if (!tile)
            continue;
        const QString processed = tile->getImageInfo()->getProcessedFilePath();
        files << (processed.isEmpty() ? tile->getImagePath() : processed);
    }
    return files;
}

CUploadWindow::CUploadWindow(const QString &serviceName, QWidget *parent)
    : QWidget(parent)
    , m_strServiceName(serviceName)
{
    setObjectName(QStringLiteral("this"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(CUtils::darkDialogStyleSheet());
    setWindowTitle(serviceName);

    m_pPhotoCount = new QLabel(this);
    m_pPhotoCount->setObjectName(QStringLiteral("lblPhotoCount"));
    m_pStatus = new CStatusText(this);
    m_pContent = new QVBoxLayout;
    m_pButtons = new QHBoxLayout;
    // The stretch goes in first, so the buttons addButton appends later gather at the right in the
    // order of the calls.
    m_pButtons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pPhotoCount);
    layout->addLayout(m_pContent, 1);
    layout->addWidget(m_pStatus);
    layout->addLayout(m_pButtons);
}

QPushButton *CUploadWindow::addButton(const QString &text, const char *objectName)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(objectName));
    m_pButtons->addWidget(button);
    return button;
}

QString CUploadWindow::statusText() const
{
    return m_pStatus->text();
}

void CUploadWindow::setStatusText(const QString &text)
{
    m_pStatus->setText(text);
}

void CUploadWindow::showEvent(QShowEvent *event)
{
    // Counted here and not in the constructor, where m_strImagePath is still empty; whoever
    // creates the window sets it afterwards.
    updatePhotoCount();
    QWidget::showEvent(event);
}

void CUploadWindow::updatePhotoCount()
{
    const int count = int(filesToUpload(m_strImagePath).size());
    m_pPhotoCount->setText(count == 1 ? tr("1 photo to upload") : tr("%1 photos to upload").arg(count));
}
