/*
 * Cuts the arriving bytes into whole lines and sorts them into two bounded stores, one for lines
 * naming a file left on the card and one for the rest, which gives up its oldest bytes when full.
 * An unfinished line waits in m_partial, so a line may arrive split over several chunks.
 */
#include "app/core/CDeviceImportOutput.h"

#include "app/core/CDeviceImportReport.h"

void CDeviceImportOutput::keepOther(const QByteArray &bytes)
{
    m_other.append(bytes);
    if (m_other.size() > MaxOtherBytes)
        m_other.remove(0, m_other.size() - MaxOtherBytes);
}

void CDeviceImportOutput::append(const QByteArray &chunk)
{
    m_partial.append(chunk);
    qsizetype start = 0;
    for (qsizetype end = m_partial.indexOf('\n'); end >= 0; end = m_partial.indexOf('\n', start)) {
        const QByteArray line = m_partial.mid(start, end + 1 - start);
        start = end + 1;
        if (CDeviceImportReport::isStayedLine(QString::fromLocal8Bit(line))) {
            // A line that no longer fits is dropped whole, so no kept entry is cut.
            if (m_stayed.size() + line.size() <= MaxStayedBytes)
                m_stayed.append(line);
        } else {
            keepOther(line);
        }
    }
    m_partial.remove(0, start);
    // A line without end that outgrows what is kept of the others is one of them.
    if (m_partial.size() > MaxOtherBytes) {
        keepOther(m_partial);
        m_partial.clear();
    }
}

QString CDeviceImportOutput::text() const
{
    // The unfinished line gets a line end here, or the first card line would run onto it and lose
    // its prefix at the start.
    QByteArray kept = m_other + m_partial;
    if (!kept.isEmpty() && !kept.endsWith('\n'))
        kept.append('\n');
    return QString::fromLocal8Bit(kept + m_stayed).trimmed();
}
