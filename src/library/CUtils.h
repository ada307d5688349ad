#pragma once

#include "library/CLibraryCatalogue.h"
#include "widgets/CMessageBoxes.h"
#include "library/CViewRendering.h"
#include "render/CBase64Conversions.h"
#include "render/CEffects.h"
#include "render/CImageAdjustments.h"
#include "render/CRenderPipeline.h"
#include "render/CTextMacros.h"
#include "render/CTextWatermarkRenderer.h"
#include "render/CWatermarkCompositor.h"
#include "storage/CAppSettings.h"
#include "storage/CCatalogueFile.h"
#include "storage/CDataFolder.h"
#include "storage/CStyleSheets.h"
#include "storage/CWatermarkProjectFiles.h"

// The shared helper functions under one name. Each job lives in its own class (data folder, settings,
// rendering, messages...); CUtils only gathers them, so callers write CUtils::getImportDirPath() whichever
// class does the work. Code in the core library calls the job classes directly.
class CUtils : public CDataFolder,
               public CAppSettings,
               public CStyleSheets,
               public CMessageBoxes,
               public CRenderPipeline,
               public CViewRendering,
               public CBase64Conversions,
               public CEffects,
               public CImageAdjustments,
               public CTextMacros,
               public CTextWatermarkRenderer,
               public CWatermarkCompositor,
               public CCatalogueFile,
               public CLibraryCatalogue,
               public CWatermarkProjectFiles
{
public:
    CUtils() = delete;
};
