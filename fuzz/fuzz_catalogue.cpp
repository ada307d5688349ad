// The library catalogue and a library's photo list as read at start: any bytes on disk.
#include "FuzzEnvironment.h"

#include "storage/CCatalogueReader.h"
#include "storage/CImageListFile.h"
#include "storage/CXmlDocumentFile.h"

#include <QFileInfo>

// libFuzzer calls this once before the first input, so the scratch folder exists when writeInput
// needs it.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzEnvironment::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CXmlDocumentFile::Parsed parsed = CXmlDocumentFile::parse(bytes);
    // Checked one way only: a document that is not well formed passes with or without an error
    // text.
    if (parsed.wellFormed && !parsed.error.isEmpty())
        FuzzEnvironment::fail("a well-formed document with an error", bytes);

    const QString catalogue = FuzzEnvironment::writeInput(QStringLiteral("catalogue.xml"), data, size);
    const CCatalogueReader::Result read = CCatalogueReader::readCatalogue(catalogue);
    if (!read.opened && !read.rows.isEmpty())
        FuzzEnvironment::fail("rows from a catalogue that was not opened", bytes);

    const QString list = FuzzEnvironment::writeInput(QStringLiteral("images.xml"), data, size);
    // The reader takes the folder, not the file, hence the parent path. Its result is dropped, so
    // this step finds only crashes, hangs and sanitizer reports.
    CImageListFile::readImageList(QFileInfo(list).path());
    return 0;
}
