#pragma once

#include <QStringList>

// The start-up reading of the catalogue: builds the library tree in the application model. A damaged
// catalogue or photo list still gives everything read before the damage, and a byte that is not UTF-8 costs
// only the library or photo whose entry holds it; a copy of each damaged file is kept beside it (in the data
// folder's "Damaged" for a library kept outside the data folder, which is never written into) and the user is
// told once, with the entries left out. Before that, what a killed run left in the program's own
// folders is removed, and a damaged settings file is kept aside as a copy so its settings start from the
// defaults (told in the same message).
class CSession
{
public:
    CSession();
    ~CSession();
    CSession(const CSession &) = delete;
    CSession &operator=(const CSession &) = delete;

    // The copies kept of damaged files at this start (empty when everything read cleanly).
    QStringList getDamagedCopies() const { return m_damagedCopies; }

private:
    QStringList m_damagedCopies;
};
