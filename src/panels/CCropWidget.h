#pragma once

#include "model/EditSettingTypes.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CCropWidgetDialog;

// The crop overlay: a child of the preview label showing a band with four 10 x 10 corner handles, with its
// crop dialog (scope choices, Apply, Restore, Reset). It only reports: the workspace crops the photos.
class CCropWidget : public QWidget
{
    Q_OBJECT
public:
    CCropWidget(QWidget *previewLabel, const QString &imagePath, bool imageCropped);
    ~CCropWidget() override;

    // Resizes the band to the rectangle, puts the corner handles on its corners and repaints.
    void setCropRect(const QRect &rect);
    // Resizes the overlay to the size, puts the handles into its corners and emits
    // broadcastCropWidgetResetSignal(0, 0, width, height).
    void resetControlPoints(const QSize &size);
    // Moves the crop dialog to the position stored under "Crop" ("xPos", "yPos") when both are set, then
    // resets the band.
    void restoreDialogPosition();
    // The position stored under "Crop" ("xPos", "yPos") when both are set.
    std::optional<QPoint> storedDialogPosition() const;
    // Tells the overlay how to learn whether the preview shows the photo turned on its side (its record's
    // rotation is a quarter turn): the dialog's numbers count in the photo as shown. Asked at every change of
    // the band, as the rotation changes with the photo under the overlay and with a crop.
    void setShownOnItsSide(std::function<bool()> onItsSide);
    // True checks "Only Current Image"; the other scope choices are enabled only when false.
    void setSingleImageMode(bool single);
    // The band rectangle recorded when the overlay was shown.
    QRect getShownBandRect() const;

    // The band as it is now, in the overlay's (the preview picture's) coordinates.
    QRect bandRect() const { return m_band; }
    CCropWidgetDialog *cropDialog() const { return m_pDialog; }

    // The photo under the overlay: the workspace renews it for every photo the overlay is shown on, since the
    // dialog's numbers, a typed band and the same-size scope all count in that photo's pixels. The numbers
    // are counted again in the new photo's pixels.
    void setImagePath(const QString &path);

    // The photo under the overlay; the workspace reads it (and renews it through setImagePath).
    QString m_strImagePath;

signals:
    void broadcastCropWidgetApplyClickSignal(QRect previewImageRect, QRect croppedRect, QString strCroppedData,
                                             ISettings radioBtnSetting);
    void broadcastCropWidgetRestoreClickSignal(QRect rect, ISettings radioBtnSetting);
    void broadcastCropWidgetResetSignal(int x, int y, int width, int height);

public slots:
    void handleRestoreClickSignal();
    void handleResetClickSignal();
    // Apply: reports the band and disables Apply until the user moves the band; does nothing while Apply
    // is disabled.
    void handleApplyClickSignal();
    // Declared for the unapplied-changes sheet; the crop panel connects no sheet to them.
    void onAlertClickApply();
    void onAlertClickDontApply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum Drag { NoDrag, MoveBand, DragTopLeft, DragTopRight, DragBottomLeft, DragBottomRight };

    // The user moved the band: Apply may cut again.
    void bandMoved(bool moved);
    // A band the user typed in the dialog, in the photo's own pixels.
    void setTypedBand(const QRect &photoBand);
    // The pixel size of the photo as the preview shows it (turned when its record turns it on its side); the
    // overlay's own size when the photo cannot be read.
    QSize photoSize() const;
    // The rectangle at the same relative place of an area of another size, by its edges.
    static QRect mapBetween(const QRect &rect, const QSize &from, const QSize &to);
    // Keeps the band inside the overlay (cut at the edges) and at least as large as two handles, shows it
    // in the dialog in the photo's pixels and repaints.
    void setBand(const QRect &band);
    // The same; with keepSize a band reaching past an edge is pushed back whole instead of cut.
    void placeBand(const QRect &band, bool keepSize);
    QRect handleRect(Drag corner) const;
    QString croppedPictureData() const;

    QRect m_band;
    // The band as typed in the photo's pixels, while the band on the preview is still the one it gave: the
    // crop then cuts exactly those pixels rather than the preview's rounding of them.
    QRect m_typedBand;
    QRect m_shownBand;
    bool m_bImageCropped = false;
    Drag m_drag = NoDrag;
    QPoint m_lastPoint;
    CCropWidgetDialog *m_pDialog = nullptr;
    std::function<bool()> m_onItsSide;
};
