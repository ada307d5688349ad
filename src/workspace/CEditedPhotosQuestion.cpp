/*
 * Asks at most once about the photos of the edit set that carry edits, and turns the answer into a
 * verdict. With no edited photo it returns before any box is built. The save callback runs only
 * after the user has picked saving, and its result then decides between letting go and staying.
 */
#include "workspace/CEditedPhotosQuestion.h"

#include "widgets/CMessageBoxes.h"
#include "panels/CEditSet.h"
#include "workspace/core/CEditedPhotos.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEditedPhotos, "pelicanstone.workspace", QtWarningMsg)

namespace {
QString translated(const char *text, int count = -1)
{
    return QCoreApplication::translate("CEditedPhotosQuestion", text, nullptr, count);
}
} // namespace

CEditedPhotosQuestion::Verdict CEditedPhotosQuestion::ask(QWidget *parent, const std::function<bool()> &saveProject)
{
    QList<const CImageInfo *> records;
    for (const CImageInfo *record : CEditSet::records())
        records << record;
    const int edited = CEditedPhotos::countEdited(records);
    if (edited == 0)
        return Verdict::NothingToLose;
    QString text = translated("%n photo(s) being edited carry edits (watermarks, frame, effect, size, name, turn or "
                              "crop) that are dropped when you leave them.",
                              edited);
    const QString saveChoice = translated("Save as Project...");
    const QString dropChoice = translated("Drop Edits");
    QStringList choices{dropChoice, translated("Stay")};
    if (saveProject) {
        text += QLatin1Char(' ') + translated("A watermark project keeps the watermarks of the photo shown with its other "
                                              "edits. Save it first?");
        // Prepending shifts the indexes: with a callback 0 is save, 1 drop and 2 stay, without one
        // 0 is drop and 1 stay. The answer is therefore compared by its text.
        choices.prepend(saveChoice);
    }
    // value() accepts an index outside the list; such an answer equals neither choice below and
    // ends in Stay.
    const QString picked = choices.value(CMessageBoxes::askChoice(parent, text, choices));
    qCDebug(lcEditedPhotos) << "CEditedPhotosQuestion: edited photos" << edited << "answer" << picked;
    if (picked == dropChoice)
        return Verdict::LetGo;
    if (picked == saveChoice && saveProject())
        return Verdict::LetGo;
    return Verdict::Stay;
}
