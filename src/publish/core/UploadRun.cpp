/*
 * Sorts the photos of a run by outcome into four maps keyed by file path; a file in none of them
 * is still to be tried. The list goes in through start(), next() names a file, and settle() or one
 * of the recording methods stores what came of it, until next() returns an empty string. The text
 * methods only read the maps.
 */
#include "publish/core/UploadRun.h"

#include "publish/core/ServiceText.h"

#include <QCoreApplication>
#include <QFileInfo>

// The lists are compared in order, so the same photos in another order count as a new run. With A
// accepted, B possibly uploaded and C failed, starting A, B, C again leaves only C for next().
void UploadRun::start(const QStringList &files)
{
    // Only an unfinished run is resumed; a finished one sends everything again when asked to.
    if (files != m_files || complete()) {
        m_accepted.clear();
        m_uncertain.clear();
        m_incomplete.clear();
    }
    // Assigned after the check above, because complete() has to judge the previous list.
    m_files = files;
    m_failures.clear();
}

// Failed files are included; possibly uploaded and possibly incomplete ones are not, which is why
// complete() checks those two maps itself.
QStringList UploadRun::pending() const
{
    QStringList out;
    for (const QString &file : m_files) {
        if (!m_accepted.contains(file) && !m_uncertain.contains(file) && !m_incomplete.contains(file))
            out << file;
    }
    return out;
}

// Nothing is marked as taken: the same file comes back until an outcome is recorded for it.
QString UploadRun::next() const
{
    for (const QString &file : m_files) {
        if (!m_accepted.contains(file) && !m_uncertain.contains(file) && !m_incomplete.contains(file)
            && !m_failures.contains(file))
            return file;
    }
    return QString();
}

int UploadRun::doneCount() const
{
    int left = 0;
    for (const QString &file : m_files) {
        if (!m_accepted.contains(file) && !m_uncertain.contains(file) && !m_incomplete.contains(file)
            && !m_failures.contains(file))
            ++left;
    }
    return int(m_files.size()) - left;
}

void UploadRun::accept(const QString &file, const QString &remoteId)
{
    m_accepted.insert(file, remoteId);
    // Without this a photo failed earlier would be counted as uploaded and still be listed as
    // failed.
    m_failures.remove(file);
}

void UploadRun::fail(const QString &file, const QString &reason)
{
    m_failures.insert(file, reason);
}

void UploadRun::possiblyUploaded(const QString &file, const QString &reason)
{
    m_uncertain.insert(file, reason);
    m_failures.remove(file);
}

void UploadRun::possiblyIncomplete(const QString &file, const QString &reason)
{
    m_incomplete.insert(file, reason);
    m_failures.remove(file);
}

void UploadRun::settle(const QString &file, const UploadAnswer &answer)
{
    switch (answer.verdict()) {
    case UploadAnswer::Verdict::Made:
        return accept(file, answer.id);
    case UploadAnswer::Verdict::Refused:
        return fail(file, answer.reason());
    case UploadAnswer::Verdict::Possibly:
        return possiblyUploaded(file, answer.reason());
    case UploadAnswer::Verdict::PossiblyIncomplete:
        return possiblyIncomplete(file, answer.reason()); // the service holds what may be part of the photo
    }
}

void UploadRun::failRemaining(const QString &reason)
{
    // Ends because each fail() puts the file into m_failures, which next() skips.
    for (QString file = next(); !file.isEmpty(); file = next())
        fail(file, reason);
}

QString UploadRun::summary() const
{
    QString text = QCoreApplication::translate("UploadRun", "%1 of %2 photos were uploaded.")
                       .arg(acceptedCount())
                       .arg(m_files.size());
    for (const QString &line : failureLines())
        text += QLatin1Char('\n') + line;
    return text;
}

// A photo in flight has to be settled first, or next() still offers it and it is named as not
// sent.
void UploadRun::stop()
{
    failRemaining(QCoreApplication::translate("UploadRun", "not sent: Stopped."));
}

QString UploadRun::stoppedSummary(const QString &service) const
{
    // The service name is filled in last, so a "%1" inside it cannot be taken for a placeholder.
    QStringList lines{QCoreApplication::translate("UploadRun", "Stopped: %1 of %2 photos uploaded to %3.")
                          .arg(acceptedCount())
                          .arg(m_files.size())
                          .arg(service)};
    return (lines + failureLines()).join(QLatin1Char('\n'));
}

QStringList UploadRun::failureLines() const
{
    QStringList lines;
    for (auto it = m_failures.cbegin(); it != m_failures.cend(); ++it)
        lines << shownName(it.key()) + QStringLiteral(": ") + it.value();
    return lines + problemLines();
}

QStringList UploadRun::problemLines() const
{
    return possiblyUploadedLines() + possiblyIncompleteLines();
}

QStringList UploadRun::possiblyIncompleteLines() const
{
    QStringList lines;
    for (auto it = m_incomplete.cbegin(); it != m_incomplete.cend(); ++it)
        lines << QCoreApplication::translate("UploadRun", "%1: possibly incomplete; it is not sent again. %2")
                     .arg(shownName(it.key()), it.value());
    return lines;
}

QStringList UploadRun::possiblyUploadedLines() const
{
    QStringList lines;
    for (auto it = m_uncertain.cbegin(); it != m_uncertain.cend(); ++it)
        lines << possiblyUploadedLine(it.key(), it.value());
    return lines;
}

QString UploadRun::possiblyUploadedLine(const QString &file, const QString &reason)
{
    // Both values go in with one arg() call, so a "%2" in a file name stays plain text.
    return QCoreApplication::translate("UploadRun", "%1: possibly uploaded; it is not sent again. %2")
        .arg(shownName(file), reason);
}

QString UploadRun::shownName(const QString &file)
{
    return ServiceText::name(QFileInfo(file).fileName());
}
