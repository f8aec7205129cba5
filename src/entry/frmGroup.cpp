#include "entry/frmGroup.h"

#include "app/globals.h"

namespace {
frmGroup* current = nullptr;
}

frmGroup::frmGroup()
{
    current = this;
    openWindowFlags[3] = 1;
}

frmGroup::~frmGroup()
{
    if (current == this)
        current = nullptr;
    openWindowFlags[3] = 0;
}

frmGroup* frmGroup::instance()
{
    return current;
}

void frmGroup::dispGroup(int16_t)
{
}

void frmGroup::groupUndo(int16_t)
{
}

void frmGroup::addGrpMem()
{
}

void frmGroup::delGrpMem()
{
}

int16_t frmGroup::checkGroup(int16_t, int16_t) const
{
    return 0;
}

bool frmGroup::IsEqualGroup() const
{
    return ::IsEqualGroup(groupRecSaved, groupRec);
}
