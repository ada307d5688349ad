/*
 * Gives the interface's virtual destructor its one definition, outside the header.
 */
#include "app/core/CFrameSource.h"

CFrameSource::~CFrameSource() = default;
