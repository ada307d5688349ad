#pragma once

#include <QByteArray>
#include <QString>

// What the device-import program writes, kept as it comes in: the end of what it says, which tells why it
// ended, and every file it names as still on the card, however much it wrote before them. A card of
// hundreds of unreadable photos must have each of them named to the user, not only the last few.
class CDeviceImportOutput
{
public:
    // The most kept of the lines that name no file left on the card.
    static constexpr int MaxOtherBytes = 16 * 1024;
    // The most kept of the lines that do: thousands of files. Past that the program's total still counts them.
    static constexpr int MaxStayedBytes = 4 * 1024 * 1024;

    void append(const QByteArray &chunk);
    // The lines kept, in a form CDeviceImportReport::read takes: the end of the other lines, then the files
    // still on the card.
    QString text() const;

private:
    void keepOther(const QByteArray &bytes);

    QByteArray m_partial; // a line not ended yet
    QByteArray m_other;
    QByteArray m_stayed;
};
