#pragma once

#include "model/EditSettingTypes.h"

#include <QSize>
#include <QWidget>

class CLibraryItemThumbnail;
class CViewerThumbnail;

// The frame panel: colour, pattern and template frames with shape, size, opacity and strokes.
class CFrameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CFrameWidget(QWidget *parent = nullptr);
    ~CFrameWidget() override;

    // Remembers the photo view; gives it the first pattern when it has none, re-applies and emits
    // boradcastFrameUpdateSignal().
    void setSelectedImage(CViewerThumbnail *viewer);
    // Sets the controls from the record's frame fields.
    void loadFrameSettings(CLibraryItemThumbnail *item);
    // True checks "Current Image"; "All Images" is enabled only when false.
    void setSingleImageMode(bool single);

signals:
    void boradcastFrameUpdateSignal();
    // In template mode, after the user agrees, asks for a resize of the photo to the template's size.
    void broadcastResizeWidgetApplySignal(QSize sourceSize, QSize destSize, PublishingMode publishingMode,
                                          ISettings applySetting);

public slots:
    void handleRestoreButtonClickedSignal();
    void onAlertClickApply();
    void onAlertClickDontApply();
};
