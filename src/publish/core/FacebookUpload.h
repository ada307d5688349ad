#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class HttpCall;

// One upload run to Facebook: optionally creates the album first, then sends the photos one after another,
// each streamed from its file. A photo counts as uploaded only when the service answered with its id; every
// other photo is listed with the reason. stop() ends the run at once: the photo being sent is abandoned (and
// listed), the photos after it are not sent. No photo is ever sent twice: one whose request went out whole but
// whose answer never came is named as possibly uploaded. When the service stops answering (no answer within the deadline,
// the network gone), the photos after that one are not tried: they are listed at once as not sent.
class FacebookUpload : public QObject
{
    Q_OBJECT
public:
    struct Failure
    {
        QString file;
        QString reason;
    };

    explicit FacebookUpload(QObject *parent = nullptr);

    // albumId "me" is the account's default album. With a newAlbumName the album is created first and the
    // photos go there; when that fails nothing is sent.
    void start(const QStringList &files, const QString &albumId, const QString &newAlbumName = QString());
    void stop();
    bool isRunning() const { return m_running; }

    QStringList files() const { return m_files; }
    int uploadedCount() const { return int(m_photoIds.size()); }
    QStringList photoIds() const { return m_photoIds; }
    QList<Failure> failures() const { return m_failures; }
    // Photos whose request went out whole but whose answer never came: they may be on Facebook.
    QList<Failure> possiblyUploaded() const { return m_possiblyUploaded; }
    bool wasStopped() const { return m_stopped; }
    // The service stopped answering during the run; the rest was not sent.
    bool lostService() const { return m_serviceLost; }
    // Why the run ended before any photo was sent (the album could not be created); empty otherwise.
    QString runError() const { return m_runError; }
    // The run's outcome in words, with the failed photos one per line.
    QString summary() const;

signals:
    void albumCreated(const QString &id, const QString &name);
    // done photos (sent or failed) of total.
    void progress(int done, int total);
    void finished();

private:
    void sendNext();
    void end();

    QStringList m_files;
    QString m_albumId;
    int m_next = 0;
    QStringList m_photoIds;
    QList<Failure> m_failures;
    QList<Failure> m_possiblyUploaded;
    QString m_runError;
    bool m_running = false;
    bool m_stopped = false;
    bool m_serviceLost = false;
    QPointer<HttpCall> m_call;
};
