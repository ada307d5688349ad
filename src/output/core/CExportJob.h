#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class CImageInfo;

// One photo to export: its record (edits, rename, where the written file is noted) and its file.
struct CExportPhoto
{
    CImageInfo *record = nullptr;
    QString sourcePath;
};

// Exports photos into one folder: each photo file is read, rendered with all its edits, named from its
// rename or its own name with the format's extension (numbered " (2)", " (3)" where an earlier photo of
// the run took that name, without regard to case or extension), given its EXIF data when asked, checked
// and put in place in one step. A file whose EXIF step left it damaged is never put in place. The folder
// must exist.
//
// Several photos are exported at once on a bounded set of worker threads, at most one photo per worker, so
// memory stays at a few photos whatever the selection. Everything that talks to the user or touches the
// photo records (the overwrite questions, progress, the written paths) happens on the thread that calls
// run(), which keeps its event loop turning while it waits for the workers. All questions are asked, in
// photo order, before the first photo starts; the photos then start largest first. Questions and progress
// go through the callbacks, so the job itself shows nothing and runs in tests and benchmarks alone.
class CExportJob
{
public:
    enum OverwriteAnswer { Overwrite, OverwriteAll, Skip };

    struct Settings
    {
        QString folder;
        int format = 0;           // CExportFormats::Format
        int quality = 100;        // the writer's quality, 0 to 100
        int compression = -1;     // the writer's compression ("smoothing"), 0 to 100; -1 for its default
        bool overwriteExisting = false;
        bool preserveExif = false; // add the photo's EXIF values with exiv2 where the format has room for them
        int workers = 0;          // photos exported at once; 0 for one per processor core
    };

    struct Result
    {
        QStringList writtenFiles;  // in photo order; only files that were written completely and checked
        QStringList problems;      // one sentence per problem, naming the photo, in photo order
        bool overwriteAllAnswered = false;
        bool stopped = false;
    };

    explicit CExportJob(const Settings &settings);

    // Asked for an existing file that may not be overwritten without asking; without a question every such
    // file is skipped.
    void setOverwriteQuestion(std::function<OverwriteAnswer(const QString &path)> question);
    // Told after each photo that was exported or failed (done counts finished photos); returning false
    // stops the export.
    void setProgress(std::function<bool(int done, int total)> progress);
    // Stops the export from any thread: no further photo starts, and a photo a worker is still rendering is
    // dropped whole; run() returns once every worker has let go.
    void requestStop();

    Result run(const QList<CExportPhoto> &photos);

    // The number of workers a setting gives on this machine.
    static int workerCount(int wanted);

private:
    struct Task;
    struct Outcome;
    static Outcome exportOne(const Task &task, const std::atomic_bool &stop);
    bool mayWrite(const QString &path, const QSet<QString> &sources, QString *problem);

    Settings m_settings;
    std::function<OverwriteAnswer(const QString &)> m_question;
    std::function<bool(int, int)> m_progress;
    bool m_overwriteAll = false;
    std::atomic_bool m_stop{false};
};
