#pragma once

#include <QList>

#include <functional>

class CLibraryThumbnail;
class QObject;
class QWidget;

// Deletes libraries or albums: each one's catalogue entry and folder go on a worker (a catalogue of 100,000
// libraries takes seconds to read and write) while the window keeps painting. Past half a second a busy
// window tells "Deleting library n of N" and offers Cancel, which stops before the next library: each one
// is then either deleted or left as it was. The user's input waits meanwhile, so nothing changes the
// libraries under the work.
class CLibraryDeletion
{
public:
    // Deletes the libraries of that kind (0 library, 1 album) and returns the tiles whose entries are gone
    // from the catalogue (still alive; the caller takes them off the panel). What failed is told to the user.
    static QList<CLibraryThumbnail *> run(QWidget *parent, const QList<CLibraryThumbnail *> &libraries, int kind);
    // A deletion is running: an import or another deletion waits for it.
    static bool isRunning();
    // Stops a running deletion before its next library, as its Cancel does, and calls then (on context's
    // thread, from the event loop) once it is over; at once when none runs. The window's close uses it.
    static void stopThen(QObject *context, const std::function<void()> &then);
};
