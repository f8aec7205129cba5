#include "entry/membertarget.h"

namespace {
MemberTarget* registered = nullptr;
}

MemberTarget* memberTarget() { return registered; }
void setMemberTarget(MemberTarget* target) { registered = target; }
