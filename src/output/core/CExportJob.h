#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class CImageInfo;

// One photo to export: its record (edits, rename, where the written file is noted) and its file.
struct CExportPhoto
{
    CImageInfo *record = nullptr;
    QString sourcePath;
};

// Exports photos into one folder: each photo file is read, rendered with all its edits, named from its
// rename or its own name with the format's extension, and written in one step. The folder must exist.
// Questions and progress go through the callbacks, so the job itself shows nothing and runs in tests and
// benchmarks alone.
class CExportJob
{
public:
    enum OverwriteAnswer { Overwrite, OverwriteAll, Skip };

    struct Settings
    {
        QString folder;
        int format = 0;           // CExportFormats::Format
        int quality = 100;        // JPEG quality, 0 to 100
        bool overwriteExisting = false;
    };

    struct Result
    {
        QStringList writtenFiles;  // in photo order
        QStringList problems;      // one sentence per photo that could not be exported
        bool overwriteAllAnswered = false;
        bool stopped = false;
    };

    explicit CExportJob(const Settings &settings);

    // Asked for an existing file that may not be overwritten without asking; without a question every such
    // file is skipped.
    void setOverwriteQuestion(std::function<OverwriteAnswer(const QString &path)> question);
    // Told after each photo; returning false stops the export before the next one.
    void setProgress(std::function<bool(int done, int total)> progress);

    Result run(const QList<CExportPhoto> &photos);

private:
    void exportPhoto(const CExportPhoto &photo, Result *result);
    // A path no earlier photo of this export was written to: two photos with the same name (from two
    // libraries, say) both arrive instead of the second replacing the first.
    QString unclaimedPath(const QString &fileName) const;
    bool mayWrite(const QString &path, Result *result);

    Settings m_settings;
    std::function<OverwriteAnswer(const QString &)> m_question;
    std::function<bool(int, int)> m_progress;
    bool m_overwriteAll = false;
    QSet<QString> m_written;
};
