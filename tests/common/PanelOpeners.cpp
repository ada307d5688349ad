/*
 * Ties each panel name to the workspace's click handler and to the member that holds the panel's
 * window. Tests can loop over names() and pass each one to open().
 */
#include "PanelOpeners.h"

#include "output/CRenameWidget.h"
#include "panels/CCropWidget.h"
#include "panels/CCropWidgetDialog.h"
#include "panels/CEffectsWidget.h"
#include "panels/CFrameWidget.h"
#include "panels/CImageWatermarkWidget.h"
#include "panels/CResizeWidget.h"
#include "panels/CRotate.h"
#include "panels/CTextWatermarkWidget.h"
#include "workspace/CCentralWidget.h"

QStringList PanelOpeners::names()
{
    return {QStringLiteral("text watermark"), QStringLiteral("image watermark"), QStringLiteral("effects"),
            QStringLiteral("frame"), QStringLiteral("resize"), QStringLiteral("rotate"), QStringLiteral("rename"),
            QStringLiteral("crop")};
}

// Runs the handler directly and reads the member only afterwards, so a window the handler creates
// is the one returned. The workspace keeps its pointer to it; the caller just looks.
QWidget *PanelOpeners::open(CCentralWidget &w, const QString &panel)
{
    if (panel == QLatin1String("text watermark")) {
        w.onClickTextWatermarkButton();
        return w.m_pTextWatermarkWidget;
    }
    if (panel == QLatin1String("image watermark")) {
        w.onClickImageWatermarkButton();
        return w.m_pImageWatermarkWidget;
    }
    if (panel == QLatin1String("effects")) {
        w.onClickEffectsButton();
        return w.m_pEffectsWidget;
    }
    if (panel == QLatin1String("frame")) {
        w.onClickFrameButton();
        return w.m_pFrameWidget;
    }
    if (panel == QLatin1String("resize")) {
        w.onClickResizeButton();
        return w.m_pResizeWidget;
    }
    if (panel == QLatin1String("rename")) {
        w.onClickRenameButton();
        return w.m_pRenameWidget;
    }
    if (panel == QLatin1String("crop")) {
        w.onClickCropButton();
        // The crop tool's window is held by its widget, so the widget itself has to exist before
        // it can be asked.
        return w.m_pCropWidget ? w.m_pCropWidget->cropDialog() : nullptr;
    }
    // The rotate panel is what remains: "rotate" is not compared, so a name added to names() needs
    // a branch of its own above.
    w.onClickRotatetButton();
    return w.m_pRotateWidget;
}
