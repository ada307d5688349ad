#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The photos of one upload run and what became of each. A run started again for the same photos keeps the
// ones the service already accepted, so a retry sends only the rest and nothing goes twice.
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
    // Every file not tried yet in this attempt fails for the same reason (the service stopped answering).
    void failRemaining(const QString &reason);
    int acceptedCount() const { return int(m_accepted.size()); }
    QMap<QString, QString> failures() const { return m_failures; }
    bool complete() const { return !m_files.isEmpty() && pending().isEmpty(); }
    // "3 of 5 photos were uploaded." followed by one line per failed photo with its reason.
    QString summary() const;

private:
    QStringList m_files;
    QMap<QString, QString> m_accepted; // file -> the service's id
    QMap<QString, QString> m_failures; // file -> reason, for this attempt
};
