#pragma once

#include <QString>
#include <QStringList>

// What the device-import program says about the files of a card it did not copy although they may hold
// photos (unreadable, a name it cannot pass on, a copy that failed, a folder it cannot open). Those stay
// only on the card, so the user must hear of them before formatting it, whatever else the run did. The
// program writes one line per file and a closing total; the launcher reads them back from its output.
class CDeviceImportReport
{
public:
    // "Stayed on the card: <path>: <reason>"; path as it can be shown on one line.
    static QString stayedLine(const QString &path, const QString &reason);
    // "Stayed on the card in all: <count>"
    static QString totalLine(int count);
    // Whether a line of the output names a file that stayed on the card.
    static bool isStayedLine(const QString &line);

    struct Stayed
    {
        QStringList files;      // "<path>: <reason>", in the order written
        int total = 0;          // the total line's figure, never less than the files read
        QStringList otherLines; // the rest of the output, in order
    };
    // Reads the program's output. Only the end of a long output may have been kept: a first line cut in
    // two is no file of the list, and the total still says how many there were.
    static Stayed read(const QString &output);
};
