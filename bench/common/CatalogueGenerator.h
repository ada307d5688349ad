#pragma once

#include <QString>

// The large catalogue the library benchmarks share: libraries of 500 photos each, every photo with a
// thumbnail file. The thumbnails come from one pool of 500 small pictures made once and named by every
// library, so a catalogue of 100,000 photos costs a few megabytes of disk.
namespace CatalogueGenerator {

constexpr int BaseLibraries = 200;
constexpr int PhotosPerLibrary = 500;

// The pool's photo path (never written: nothing at start-up reads the photos) and thumbnail file of photo i.
QString poolPhoto(const QString &pool, int i);
QString poolThumb(const QString &pool, int i);
// Writes the pool's thumbnails (500 unless fewer are asked for) of 200 x 133 pixels, each a little different.
void makeThumbnailPool(const QString &pool, int photos = PhotosPerLibrary);
// Writes a data folder under dataHome (which becomes XDG_DATA_HOME of this process): the catalogue with
// the given number of libraries, one folder and photo list per library, all photos from the pool (which
// holds at least photosPerLibrary thumbnails).
void makeCatalogue(const QString &dataHome, const QString &pool, int libraries, int photosPerLibrary = PhotosPerLibrary);

} // namespace CatalogueGenerator
