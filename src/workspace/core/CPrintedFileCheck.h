#pragma once

#include <QString>

// Whether a document printed to a PDF file was written whole. The PDF writer reports no failed write: on a
// full disk or past the file size limit it leaves a file cut short, and its painter ends as if all went well.
// A PDF written whole ends with its trailer, so a file without it was cut.
class CPrintedFileCheck
{
public:
    // The empty text when the file is a whole PDF; otherwise a sentence saying why the write stopped, in the
    // system's words where they explain it, with the cut file removed so no broken document is left behind.
    static QString removeUnlessWhole(const QString &path);
};
