#pragma once

#include "publish/core/BackgroundWork.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class HttpCall;
class QJsonObject;

// Downloads the photos of one Facebook album into a folder, one after another. Only https addresses of the
// configured photo hosts (scheme, host and port) are fetched; a photo is kept only when its bytes arrived
// whole and decode as a JPEG, PNG, BMP or TIFF picture within the photo reader's size, written under a name
// of its own so no download replaces another. stop() ends the run at once; the photos saved so far stay.
// When the photo server stops answering (no answer within the deadline, the network gone), the photos after
// that one are not asked for: one failure line names them. The album's photo list (tens of thousands of
// entries, when the service wants) is parsed off the GUI thread.
class FacebookAlbumImport : public QObject
{
    Q_OBJECT
public:
    explicit FacebookAlbumImport(QObject *parent = nullptr);

    void start(const QString &albumId, const QString &folder);
    // The address of each photo of an album's photo list, in order: its first image with a "source"; empty
    // for a photo without one.
    static QStringList parsePhotos(const QJsonObject &reply);
    void stop();
    bool isRunning() const { return m_running; }

    QStringList savedFiles() const { return m_saved; }
    int photoCount() const { return int(m_sources.size()); }
    // The photos that were not saved, each "photo <n>: reason"; and why the album itself could not be read.
    QStringList failures() const { return m_failures; }
    QString runError() const { return m_runError; }
    bool wasStopped() const { return m_stopped; }

signals:
    void progress(int done, int total);
    void finished();

private:
    // Fetches the next photo that may be fetched, listing the ones passed over.
    void downloadPhoto();
    QString saveBytes(const QByteArray &bytes, QString *error) const;
    void end();

    QString m_folder;
    QStringList m_sources;
    int m_next = 0;
    QStringList m_saved;
    QStringList m_failures;
    QString m_runError;
    bool m_running = false;
    bool m_stopped = false;
    QPointer<HttpCall> m_call;
    BackgroundWork m_listParse;
};
