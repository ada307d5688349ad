#pragma once

#include <QImage>
#include <QString>

class CImageInfoFields;

// The rotation a rotate apply or restore stores in a photo's record, and the small turned picture the
// photo's entry shows afterwards. The record holds the whole rotation; the rendering pipeline turns the
// picture whenever one is made.
class CRotationEdit
{
public:
    // The rotate panel's direction: 1 turns left, any other value right.
    enum Direction { Left = 1, Right = 2 };

    // The angle after one quarter turn: 90 degrees less to the left, more to the right. A full turn is
    // stored as 0, so the angle always stays within 0, ±90, ±180, ±270.
    static int nextAngle(int angle, int direction);
    // Turns the record by a quarter: RotateAngle and SavedRotateAngle take the new angle, which is returned;
    // the resize turns with the picture.
    static int turnRecord(CImageInfoFields &record, int direction);
    // Back to no rotation (RotateAngle and SavedRotateAngle 0), the resize turned back with the picture.
    static void resetRecord(CImageInfoFields &record);
    // The photo's file turned by the angle, decoded at a reduced size fit for the entry's small picture;
    // every pixel comes from the photo. Null when the file cannot be read, *error then says why.
    static QImage turnedPicture(const QString &path, int angle, QString *error = nullptr);
};
