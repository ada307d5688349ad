#pragma once

#include "library/core/CExiv2Tool.h"

#include <QSize>
#include <QString>
#include <QStringList>

// Carries the metadata of a photo over to a new picture made from it (an export, a cropped copy) with exiv2:
// all EXIF including the maker notes, IPTC, XMP and the JPEG comment. The metadata travels through a sidecar
// file in a private folder of the working folder, where it is fitted to the new picture before it is put into the target, so the
// target never holds the source's metadata unfitted (an orientation that would turn upright pixels again).
class CMetadataCarrier
{
public:
    // The modifications (as "-M" options) that make carried metadata describe a new, upright picture of the
    // given size: orientation 1, its pixel size, no thumbnail of the old picture, and none of the tags that
    // describe the source file's own layout (a TIFF's strips and sample format, its profile tag). With
    // dotsPerInch above 0 the resolution tags give that resolution, the one the picture was written with.
    static QStringList fitTo(const QSize &size, int dotsPerInch = 0);

    // Copies the source's metadata into the target, changed on the way by the "-M" options in modifications.
    // fillIns ("-M" options that set one EXIF tag each) give values the photo may lack: each is made only where
    // the photo holds no value for its tag, so what the photo carries arrives exactly as it is.
    // The target's pixels and colour profile stay as they are. The source is only read; the target is changed
    // in the last step only, so a failure before it leaves the target as it was. Each of the exiv2
    // runs (read the source, list it, fit the metadata, put it in) may take at most timeoutMs.
    // A source of a kind that holds no metadata (a GIF, a PGM, an icon) gives nothing to carry: the
    // modifications are then made on the target alone. Every value of a repeated IPTC dataset (five keywords, two by-lines)
    // arrives; a comment arrives where the target's format has room for one (JPEG, PNG), and a target
    // without (TIFF) gets everything else all the same. Empty IPTC values arrive empty; an IPTC value exiv2
    // lists in a form that cannot be read costs that value alone: the outcome is ok and its message names the
    // dataset that lost it.
    // Whether the photo holds any metadata (EXIF, IPTC, XMP or a comment) that a copy could lose. A photo of a
    // kind without metadata holds none; one exiv2 cannot list (exiv2 missing, the run failed) is taken to hold some.
    static bool holdsMetadata(const QString &source, int timeoutMs = 30000);

    static CExiv2Tool::Outcome carry(const QString &source, const QString &target, const QStringList &modifications,
                                     const QStringList &fillIns = {}, int timeoutMs = 30000);
};
