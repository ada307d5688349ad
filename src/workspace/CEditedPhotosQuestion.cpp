#include "workspace/CEditedPhotosQuestion.h"

#include "library/CMessageBoxes.h"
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
    enum Choice { SaveProject, DropEdits, Stay };
    const int choice = CMessageBoxes::askChoice(
        parent,
        translated("%n photo(s) being edited carry edits (watermarks, frame, effect, size, name, turn or crop) that "
                   "are dropped when you leave them. Save the edits of the photo shown as a watermark project first?",
                   edited),
        {translated("Save as Project..."), translated("Drop Edits"), translated("Stay")});
    qCDebug(lcEditedPhotos) << "CEditedPhotosQuestion: edited photos" << edited << "answer" << choice;
    if (choice == DropEdits)
        return Verdict::LetGo;
    if (choice == SaveProject && saveProject && saveProject())
        return Verdict::LetGo;
    return Verdict::Stay;
}
