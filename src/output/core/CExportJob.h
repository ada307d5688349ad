#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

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
// Every problem names the photo and the name it was to be exported under, never a file staged on the way.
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
    // Waits for the photos a stopped run left rendering; they end without touching the disk.
    ~CExportJob();
    CExportJob(const CExportJob &) = delete;
    CExportJob &operator=(const CExportJob &) = delete;

    // Asked for an existing file that may not be overwritten without asking; without a question every such
    // file is skipped.
    void setOverwriteQuestion(std::function<OverwriteAnswer(const QString &path)> question);
    // Told after each photo that was exported or failed (done counts finished photos); returning false
    // stops the export.
    void setProgress(std::function<bool(int done, int total)> progress);
    // Told whenever the photo shown as in work changes: the file name of the photo that has been in work the
    // longest, empty when none is.
    void setInWork(std::function<void(const QString &photoName)> inWork);
    // Stops the export from any thread: no further photo starts, a photo that is being written is dropped
    // whole (its exiv2 run ended, its staged file removed) and one that is still being rendered is dropped
    // when its render ends, without touching the disk. run() returns as soon as no photo has a file on the
    // disk any more, without waiting for the renders.
    void requestStop();

    Result run(const QList<CExportPhoto> &photos);

    // The number of workers a setting gives on this machine.
    static int workerCount(int wanted);

private:
    struct Task;
    struct Outcome;
    struct Mailbox;
    void exportOne(const Task &task);
    // Whether a worker may stage its photo: false once the export is stopped.
    bool enterDisk();
    void post(const Outcome &outcome, bool leavingDisk);
    // The outcomes that arrived, waiting in the event loop for at least one; *settled when the export is
    // stopped and no photo has a file on the disk any more.
    QList<Outcome> awaitOutcomes(bool *settled);
    bool mayWrite(const QString &path, const QSet<QString> &sources, QString *problem);

    Settings m_settings;
    std::function<OverwriteAnswer(const QString &)> m_question;
    std::function<bool(int, int)> m_progress;
    std::function<void(const QString &)> m_inWork;
    bool m_overwriteAll = false;
    std::atomic_bool m_stop{false};
    std::unique_ptr<Mailbox> m_mailbox;
    // The workers' private copies of the records; kept until the workers are done with them.
    std::vector<std::unique_ptr<CImageInfo>> m_copies;
    // Last, so it is waited for before anything the workers use goes.
    QThreadPool m_pool;
};
