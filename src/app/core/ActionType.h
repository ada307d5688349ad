#pragma once

// What a library or album deletion covers.
enum ActionType : int {
    DeleteSelected = 0, // the workspace's current library or album
    DeleteAll = 1       // every library, or every album
};
