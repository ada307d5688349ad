#pragma once

#include "publish/core/UploadAnswer.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The photos of one upload run and what became of each, the one record every upload window keeps across its
// Upload presses. A run started again for the same photos keeps the ones the service already accepted, so a
// retry sends only the rest and nothing goes twice. A photo whose request went out whole but whose answer
// never came, or that the service said yes to in words the client cannot read, may be on the service: it is
// named as possibly uploaded and, like an accepted one, not sent again by a retry. A photo the service confirmed before its whole request had gone out may be on the
// service cut short: it is named as possibly incomplete, never counted as uploaded, and not sent again either
// (the service holds a copy under that id already).
class UploadRun
{
public:
    // Starts a run for these files, in order. Accepted photos of the previous run are kept when it had the
    // same files and some of them did not go; any other list, or a finished run, starts afresh.
    void start(const QStringList &files);
    QStringList files() const { return m_files; }
    // The files not yet accepted, in order.
    QStringList pending() const;
    // The next file of this attempt: neither accepted nor failed yet; empty when none is left.
    QString next() const;
    bool isAccepted(const QString &file) const { return m_accepted.contains(file); }
    void accept(const QString &file, const QString &remoteId = QString());
    void fail(const QString &file, const QString &reason);
    // The request of this file went out whole, but no answer came back (reason: what happened instead).
    void possiblyUploaded(const QString &file, const QString &reason);
    QStringList possiblyUploadedFiles() const { return m_uncertain.keys(); }
    // The service confirmed the photo while part of its request had not gone out yet (reason: in words).
    void possiblyIncomplete(const QString &file, const QString &reason);
    QStringList possiblyIncompleteFiles() const { return m_incomplete.keys(); }
    // Decides what became of the file from the service's answer, alike for every service. Only a refusal the
    // service can be read to have said (its own error shape, a 4xx/5xx) or a request that never went out whole
    // fails the photo, so it may be sent again; a confirmation with an id accepts it. Every other end after the
    // whole request went out (a 3xx, a 2xx without the id, an empty answer, a reset, the deadline, Stop) makes
    // it possibly uploaded; a yes before the request went out whole makes it possibly incomplete.
    void settle(const QString &file, const UploadAnswer &answer);
    // Every file not tried yet in this attempt fails for the same reason (the service stopped answering).
    void failRemaining(const QString &reason);
    int acceptedCount() const { return int(m_accepted.size()); }
    // The files of this attempt that have an outcome (accepted, failed, possibly uploaded or incomplete),
    // for a progress bar.
    int doneCount() const;
    QMap<QString, QString> failures() const { return m_failures; }
    // Every photo accepted. A photo that may have been uploaded keeps the run unfinished, so starting it again
    // sends neither it nor the accepted ones.
    bool complete() const
    {
        return !m_files.isEmpty() && pending().isEmpty() && m_uncertain.isEmpty() && m_incomplete.isEmpty();
    }
    // Something the user must be told of: a failed photo or one that may have been uploaded or be incomplete.
    bool hasProblems() const { return !m_failures.isEmpty() || !m_uncertain.isEmpty() || !m_incomplete.isEmpty(); }
    // "3 of 5 photos were uploaded." followed by one line per failed photo with its reason, then one per photo
    // that may have been uploaded, then one per photo that may be incomplete.
    QString summary() const;
    // The user stopped the run: every photo not tried yet in this attempt is named as not sent.
    void stop();
    // What every window says after the user stopped the run: "Stopped: 1 of 3 photos uploaded to <service>.",
    // then failureLines() (the photo in flight, the photos not tried, those that may have been uploaded).
    QString stoppedSummary(const QString &service) const;
    // The lines of summary() after its first: the failed photos, then problemLines().
    QStringList failureLines() const;
    // possiblyUploadedLines(), then possiblyIncompleteLines().
    QStringList problemLines() const;
    // possiblyUploadedLine() for each photo that may have been uploaded, in the order of their paths.
    QStringList possiblyUploadedLines() const;
    // The line that names a photo which may have been uploaded: "<name>: possibly uploaded; ... <reason>".
    static QString possiblyUploadedLine(const QString &file, const QString &reason);
    // "<name>: possibly incomplete; ... <reason>" for each photo the service confirmed before it went out whole.
    QStringList possiblyIncompleteLines() const;
    // A photo's file name as the windows' lines show it: a name holding a character that turns the text around
    // (U+202E makes "gpj.exe" read "exe.jpg") or has no width is shown without it.
    static QString shownName(const QString &file);

private:
    QStringList m_files;
    QMap<QString, QString> m_accepted; // file -> the service's id
    QMap<QString, QString> m_failures; // file -> reason, for this attempt
    QMap<QString, QString> m_uncertain; // file -> reason: sent whole without an answer, in this run or an earlier attempt
    QMap<QString, QString> m_incomplete; // file -> reason: confirmed before its request went out whole
};
