/*
 * Gives CNode's virtual destructor its one out-of-line definition.
 */
#include "library/CNode.h"

CNode::~CNode() = default;
