#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The one order in which photos come in, whatever the road (import window, drop, camera roll, the
// device-import program): names compared as people read them, a run of digits by its value, so "trip_2"
// comes before "trip_10", and letters regardless of case ("IMG_3" before "img_4"). Paths are compared folder
// by folder. Ties are settled so the order never depends on the file system's listing: "a_02" after "a_2",
// "A" before "a".
class CNaturalOrder
{
public:
    // Negative, zero or positive as a comes before, with or after b.
    static int compare(QStringView a, QStringView b);
    static int comparePaths(QStringView a, QStringView b);

    static void sortPaths(QStringList &paths);
};
