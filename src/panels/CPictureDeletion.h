#pragma once

#include <QString>

class QWidget;

// Deleting a picture of a library (watermark pictures, frame patterns) that open photos may still use:
// the user is asked first when they do, and those photos then use the replacement.
class CPictureDeletion
{
public:
    // Returns true when the file is gone and the photos were given the replacement; false when the user
    // said no or the file could not be removed (the user is told why, and nothing changed).
    static bool confirmAndDelete(QWidget *parent, const QString &picture, const QString &replacement);
};
