/*
 * Steps through a list of photo tiles and shows one picture at a time, scaled to a fixed picture
 * area. The button slots and onPhotoDeleted() all work on the same pair, m_items and
 * m_nCurrentIndex: each changes the index, brings it back into range and sets the buttons to
 * match. showCurrentPhoto() then turns the index into a picture and hands it to showScaledImage().
 * The widgets must exist before the first picture is shown, so the constructor builds them first.
 */
#include "library/Viewer.h"

#include "library/CLibraryItemThumbnail.h"
#include "render/CPhotoReader.h"
#include "storage/CStyleSheets.h"

#include <QLabel>
#include <QMetaObject>
#include <QPushButton>

Viewer::Viewer(const QList<CLibraryItemThumbnail *> &items, QWidget *parent)
    : QDialog(parent)
{
    setupUi();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("this"));
    setStyleSheet(CStyleSheets::darkDialogStyleSheet());

    for (CLibraryItemThumbnail *item : items) {
        m_items.append(item);
        // A null tile stays in the list and shows as an empty picture; only a living one can
        // announce its deletion.
        if (item)
            connect(item, &QObject::destroyed, this, &Viewer::onPhotoDeleted);
    }
    showCurrentPhoto();
    btnNext->setEnabled(m_items.size() > 1);
    btnPrevious->setEnabled(false);
}

Viewer::~Viewer() = default;

void Viewer::setupUi()
{
    setObjectName(QStringLiteral("Viewer"));
    // There is no layout: the fixed window size keeps the geometries below valid, and the label's
    // size is what the pictures are scaled to.
    setFixedSize(478, 411);
    btnPrevious = new QPushButton(this);
    btnPrevious->setObjectName(QStringLiteral("btnPrevious"));
    btnPrevious->setGeometry(120, 380, 114, 32);
    btnPrevious->setAutoDefault(true);
    btnNext = new QPushButton(this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnNext->setGeometry(250, 380, 114, 32);
    btnNext->setFocusPolicy(Qt::ClickFocus);
    btnNext->setAutoDefault(true);
    btnNext->setDefault(true);
    lblImageViewer = new QLabel(this);
    lblImageViewer->setObjectName(QStringLiteral("lblImageViewer"));
    lblImageViewer->setGeometry(8, 5, 461, 371);
    lblImageViewer->setLayoutDirection(Qt::LeftToRight);
    lblImageViewer->setScaledContents(false);
    lblImageViewer->setAlignment(Qt::AlignCenter);
    retranslateUi();
    // Connects the on_<name>_clicked() slots by object name, so the buttons must already exist
    // under exactly those names.
    QMetaObject::connectSlotsByName(this);
}

void Viewer::retranslateUi()
{
    setWindowTitle(tr("Viewer"));
    btnPrevious->setText(tr("Previous"));
    btnNext->setText(tr("Next"));
    lblImageViewer->setText(QString());
}

void Viewer::showScaledImage(const QPixmap &pixmap)
{
    if (pixmap.isNull()) {
        // A photo that cannot be read shows as an empty picture, not as the previous photo.
        lblImageViewer->clear();
        return;
    }
    lblImageViewer->setPixmap(pixmap.scaled(lblImageViewer->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Viewer::showCurrentPhoto()
{
    // value() gives a null pointer for an index outside the list, so an empty list ends in a
    // cleared picture.
    const CLibraryItemThumbnail *item = m_items.value(m_nCurrentIndex);
    if (!item) {
        showScaledImage(QPixmap());
        return;
    }
    // Decoded straight at the size it is shown at: a large photo is never decoded in full to be shown small.
    const QSize own = CPhotoReader::pixelSize(item->getImagePath());
    // In the 461 x 371 label a 4000 x 3000 photo is decoded at 461 x 345. A 100 x 80 photo would
    // grow to 461 x 368, so boundedTo() keeps the decoding at 100 x 80 and showScaledImage() does
    // the enlarging.
    const QSize shown = own.isValid() ? own.scaled(lblImageViewer->size(), Qt::KeepAspectRatio).boundedTo(own) : QSize();
    showScaledImage(QPixmap::fromImage(CPhotoReader::read(item->getImagePath(), shown)));
}

void Viewer::on_btnNext_clicked()
{
    ++m_nCurrentIndex;
    if (m_nCurrentIndex >= m_items.size() - 1) {
        // With three photos the last index is 2; an empty list would give -1, which qMax() lifts
        // to 0.
        m_nCurrentIndex = qMax(0, m_items.size() - 1);
        btnNext->setDefault(false);
        btnPrevious->setDefault(true);
        btnNext->setEnabled(false);
    }
    btnPrevious->setEnabled(m_nCurrentIndex > 0);
    showCurrentPhoto();
}

void Viewer::on_btnPrevious_clicked()
{
    --m_nCurrentIndex;
    if (m_nCurrentIndex <= 0) {
        m_nCurrentIndex = 0;
        btnPrevious->setDefault(false);
        btnNext->setDefault(true);
        btnPrevious->setEnabled(false);
    }
    btnNext->setEnabled(m_nCurrentIndex < m_items.size() - 1);
    showCurrentPhoto();
}

void Viewer::onPhotoDeleted(QObject *photo)
{
    // The tile is being destroyed: depending on how far its destruction got, its guard already reads null
    // or still holds the address.
    const int current = m_nCurrentIndex;
    bool currentGone = false;
    // Runs backwards so that a removal does not shift the entries still to be visited; i therefore
    // stays comparable with the index saved before the loop. With photos A B C D and C on show
    // (2), deleting A gives index 1, still C, while deleting C leaves 2, now D.
    for (int i = m_items.size() - 1; i >= 0; --i) {
        if (!m_items.at(i).isNull() && m_items.at(i) != photo)
            continue;
        m_items.removeAt(i);
        if (i < current)
            --m_nCurrentIndex;
        else if (i == current)
            currentGone = true;
    }
    // When the last photo was on show and went, the index steps back to the new last one; an empty
    // list gives 0.
    m_nCurrentIndex = qBound(0, m_nCurrentIndex, qMax(0, m_items.size() - 1));
    btnPrevious->setEnabled(m_nCurrentIndex > 0);
    btnNext->setEnabled(m_nCurrentIndex < m_items.size() - 1);
    if (currentGone)
        showCurrentPhoto();
}
