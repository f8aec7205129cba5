#include "entry/frmKojin.h"

#include "app/globals.h"

namespace {
frmKojin* current = nullptr;
}

frmKojin::frmKojin()
{
    current = this;
    openWindowFlags[4] = 1;
}

frmKojin::~frmKojin()
{
    if (current == this)
        current = nullptr;
    openWindowFlags[4] = 0;
}

frmKojin* frmKojin::instance()
{
    return current;
}

bool frmKojin::IsEqualKOJIN() const
{
    return ::IsEqualKOJIN(kojinRecSaved, kojinRec);
}

bool frmKojin::IsLegalFaxNumber(const QString& ch)
{
    if (ch.isEmpty())
        return false;
    const ushort c = ch.at(0).unicode();
    return c >= 32 && c <= 126 && c != '[' && c != ']';
}
