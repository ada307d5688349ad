#pragma once

#include <QString>

// The road a user takes through Facebook against the local web-service server (its "facebook" role granting
// the login): the login in the web view, the album list, a new album made with the selected photos, then that
// album imported back. Returns an empty text when every step ended as it should, else the step that did not.
namespace FacebookRoad {
QString loginUploadAndImport(const QString &newAlbumName);
} // namespace FacebookRoad
