/*
 * Keeps one process-wide host pointer, null until setMainHost registers a host.
 */
#include "app/mainhost.h"

namespace {
MainHost* g_host = nullptr;
}

MainHost* mainHost() { return g_host; }
void setMainHost(MainHost* host) { g_host = host; }
