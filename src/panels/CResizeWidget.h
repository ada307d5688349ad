#pragma once

#include "model/EditSettingTypes.h"

#include <QSize>
#include <QWidget>

class CLibraryItemThumbnail;

// The resize panel: source and destination sizes, presets, percent, output resolution and the scope.
class CResizeWidget : public QWidget
{
    Q_OBJECT
public:
    CResizeWidget(QWidget *parent, int originalWidth, int originalHeight);
    ~CResizeWidget() override;

    // The photo's own size; the workspace overwrites them directly when it shows the panel again.
    int m_nOriginalWidth = 0;
    int m_nOriginalHeight = 0;

    // Each stores a non-zero value and shows it in its line edit.
    void setOriginalWidth(int width);
    void setOriginalHeight(int height);
    void setDestinationWidth(int width);
    void setDestinationHeight(int height);
    // True checks "Only Current Image" and disables the two other scope choices; false enables them.
    void setSingleImageMode(bool single);
    // Loads the tile's record into the controls.
    void setLibraryItem(CLibraryItemThumbnail *item);

signals:
    void broadcastResizeWidgetApplySignal(QSize sourceSize, QSize destSize, PublishingMode publishingMode,
                                          ISettings applySetting, Dpi dpMode, bool percentResize = false,
                                          int percent = 0);
    void broadcastResizeWidgetRestoreSignal(QSize size, ISettings applySetting);

public slots:
    void handleRestoreClickSignal();
    void onAlertClickApply();
    void onAlertClickDontApply();
};
