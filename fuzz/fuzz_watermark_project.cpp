// Watermark project files ("*.wlt") a user opens: any bytes, loaded onto a photo.
#include "FuzzEnvironment.h"

#include "model/CImageInfo.h"
#include "storage/CWatermarkProjectFiles.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzEnvironment::writeInput(QStringLiteral("project.wlt"), data, size);
    // Declared before the list, so it is destroyed after it and outlives the loaded watermarks
    // held there.
    CImageInfo photo;
    QList<CWatermarkPtr> loaded;
    const CStorageResult result = CWatermarkProjectFiles::loadWatermarkProjectFile(path, &photo, loaded);
    // A failure has to leave the list empty and carry a message. A success may hand over no
    // watermarks at all, and the loop below then checks nothing.
    if (!result.ok() && (!loaded.isEmpty() || result.message().isEmpty()))
        FuzzEnvironment::fail("a failed load that handed watermarks over or said nothing");
    for (const CWatermarkPtr &watermark : std::as_const(loaded)) {
        if (!watermark)
            FuzzEnvironment::fail("an empty watermark handed over");
    }
    return 0;
}
