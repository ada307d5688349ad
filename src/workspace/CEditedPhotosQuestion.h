#pragma once

#include "app/CWorkspaceInterface.h"

#include <functional>

class QWidget;

// The question asked before the photos being edited lose their edits: the edit page's Cancel, making
// another library current and closing the program each put every photo of the edit set back as it came.
// When one of them carries an edit the user chooses once: save the edits as a watermark project first,
// drop them, or stay. A project keeps the watermarks of the photo shown with that photo's other edits, so it
// is offered only when that photo carries a watermark: the save would refuse any other photo.
class CEditedPhotosQuestion
{
public:
    using Verdict = CWorkspaceInterface::EditsVerdict;
    // saveProject: the workspace's own "Save Watermark" with its file dialog; true once the file is written.
    // A project that was not written (the dialog cancelled, the file refused) keeps the user with the edits.
    // An empty saveProject: the photo shown has nothing a project keeps, and the question does not offer one.
    static Verdict ask(QWidget *parent, const std::function<bool()> &saveProject);
};
